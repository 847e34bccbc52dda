/*
 * Writes a range of records to a text file or a word-processor document through one shared row
 * loop. nExportKind decides where writeexporttext and the field writers send their output, so it
 * must be set before exportrecordrange runs. Text collects in a local string through pExportBuffer
 * and is saved once at the end, while a document is created, filled, given its footer and closed.
 * Failures come back as the text of a box to show, and an empty string means there is none to
 * show.
 */
#include "print/recexport.h"

#include "config/prefs.h"
#include "print/exporttext.h"
#include "print/reportcols.h"
#include "print/rptfile.h"
#include "support/resource.h"
#include "support/host.h"

namespace qvx {

namespace {

constexpr int kBold = 0x80;

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

void ExportStructure(const QvxPicture* picture) {
    // Text gets only the heading, so picture may be null on this path.
    if (nExportKind == kExportText) {
        writeexporttext("\r\nStructure\r\n");
        return;
    }
    QvxWordFont(szWordFont, nWordPoints, kBold);
    QvxWordCell("Structure", nExportLabelWidth, 0, 0, nullptr);
    QvxWordFont(szWordFont, nWordPoints, 0);
    QvxWordCell("", nExportValueWidth, 1, 0, picture);
    QvxWordEndTable();
}

}  // namespace

int exportrecordrange(ExportSource& source, const std::vector<long>& records) {
    const bool document = nExportKind != kExportText;
    const std::vector<ExportRow> rows = source.rows();
    // Kept across records: a rule that ends one record suppresses a rule that opens the next. Only
    // a field with text clears it; a structure does not.
    bool separatorDone = false;
    for (long r : records) {
        if (!source.loadrecord(r)) continue;
        bool structureDone = false;
        for (size_t p = 0; p < rows.size(); ++p) {
            const ExportRow& row = rows[p];
            if (Contains(row.label, "[STRUCTURE]")) {
                if (structureDone) continue;
                // Set before the record is asked for its structure, so a second structure row is
                // skipped even when the first wrote nothing.
                structureDone = true;
                if (!source.hasstructure(r)) continue;
                if (!document) {
                    ExportStructure(nullptr);
                } else {
                    QvxPicture pic;
                    if (source.structurepicture(r, &pic)) ExportStructure(&pic);
                }
            } else if (Contains(row.label, "[SEPARATOR]")) {
                if (separatorDone) continue;
                writeexporttext("\r\n");
                writeexporttext(std::string(70, '-'));
                writeexporttext("\r\n");
                separatorDone = true;
            } else {
                if (source.writefield(r, int(p), document)) separatorDone = false;
            }
        }
        writeexporttext("\f");
        source.releaserecord();
    }
    return 1;
}

std::string exporttextfile(const std::string& path, const std::function<void()>& write) {
    if (path.empty() || !host().CanSaveFile(path)) return "Unable to create file";
    std::string bytes;
    nExportKind = kExportText;
    pExportBuffer = &bytes;
    write();
    // The buffer is a local string, so the global pointer must be cleared before this function
    // returns.
    pExportBuffer = nullptr;
    return savewholefile(path, bytes);
}

std::string exportrecordfile(const std::string& path, bool document, ExportSource& source,
                             const std::vector<long>& records, const ReportDevice* device) {
    bExportWriteError = 0;
    if (!document) return exporttextfile(path, [&] { exportrecordrange(source, records); });
    bPageFailed = 0;
    // Checked before QvxWordCreate, so a page without room never reaches the target file.
    if (!documentpagehasroom(kTsPrefsSection, device)) {
        ErrorBox(pfnReportBoxOwner ? pfnReportBoxOwner() : hMainWnd, kMsgNoPageRoom);
        bPageFailed = 1;
        return "";
    }
    if (!QvxWordCreate(path.c_str())) return "Unable to create word file";
    nExportKind = kExportDocument;
    setupdocumentpage(kTsPrefsSection, device);
    QvxWordFont(szWordFont, nWordPoints, 0);
    exportrecordrange(source, records);
    writeexporttext("\r\n");
    loadreportfooter();
    if (!szReportFooter.empty()) {
        QvxWordFont(szWordFont, nWordPoints, 0xC0);
        QvxWordFooter(("\r\n" + szReportFooter).c_str());
    }
    freereportfooter();
    const bool ok = QvxWordClose() != 0;
    nExportKind = kExportText;
    return ok ? "" : "Error writing file";
}

}  // namespace qvx
