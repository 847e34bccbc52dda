#include "print/recexport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "print/pagesize.h"
#include "print/rptfile.h"
#include "print/units.h"
#include "support/host.h"
#include "textdb/flatstore.h"

namespace qvx {

namespace {

constexpr size_t kWordPiece = 32000;
constexpr size_t kTabbedTextMax = 100;
constexpr int kBold = 0x80;

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

std::string PlainText(const std::string& text) {
    std::string s = text;
    dropstylecontrols(&s[0]);
    s.resize(std::char_traits<char>::length(s.c_str()));
    return s;
}

}  // namespace

std::string exporttabs(const std::string& text, bool proportional) {
    if (!proportional || text.size() > kTabbedTextMax) return text;
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != ' ') {
            out += text[i++];
            continue;
        }
        size_t run = text.find_first_not_of(' ', i);
        if (run == std::string::npos) run = text.size();
        size_t n = run - i;
        if (n >= 4) out.append((n + 7) / 8, '\t');
        else out.append(n, ' ');
        i = run;
    }
    return out;
}

void ExportWriter::write(const std::string& text) {
    if (!doc_) {
        bytes_ += text;
        return;
    }
    std::string t = exporttabs(text, doc_->proportional);
    for (size_t at = 0; at < t.size(); at += kWordPiece) QvxWordText(t.substr(at, kWordPiece).c_str());
}

bool ExportWriter::fieldtext(const ExportRow& row, const std::string& text) {
    std::string plain = PlainText(text);
    if (plain.empty()) return false;
    std::string out;
    if (row.colour & 0x08) out += "\r\n";
    if (row.colour & 0x80) {
        std::string label = row.label;
        size_t width = size_t(std::max(row.labelColumn, 0)) + 2;
        if (label.size() < width) label.resize(width, ' ');
        out += label + "\r\n";
    }
    std::string line = row.colour & 0x80 ? "" : row.label;
    size_t at = size_t(std::max(row.dataColumn, 0));
    if (line.size() < at) line.resize(at, ' ');
    line.replace(at, std::string::npos, plain);
    size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    out += line + "\r\n";
    write(out);
    return true;
}

bool ExportWriter::fieldword(const ExportRow& row, const std::string& text) {
    if (text.empty() || !doc_) return false;
    const bool ownLine = (row.colour & 0x80) != 0;
    const long both = doc_->labelWidth + doc_->valueWidth;
    QvxWordFont(doc_->wordFont.c_str(), doc_->wordPoints, kBold);
    QvxWordCell(row.label.c_str(), ownLine ? both : doc_->labelWidth, ownLine ? 1 : 0, 0, nullptr);
    QvxWordFont(doc_->wordFont.c_str(), doc_->wordPoints, 0);
    QvxWordCell((text + "\r\n").c_str(), ownLine ? both : doc_->valueWidth, 1, 0, nullptr);
    QvxWordEndTable();
    return true;
}

void ExportWriter::structure(const QvxPicture* picture) {
    if (!doc_) {
        write("\r\nStructure\r\n");
        return;
    }
    QvxWordFont(doc_->wordFont.c_str(), doc_->wordPoints, kBold);
    QvxWordCell("Structure", doc_->labelWidth, 0, 0, nullptr);
    QvxWordFont(doc_->wordFont.c_str(), doc_->wordPoints, 0);
    QvxWordCell("", doc_->valueWidth, 1, 0, picture);
    QvxWordEndTable();
}

int exportrecordrange(ExportSource& source, const std::vector<long>& records, ExportWriter& out) {
    const std::vector<ExportRow> rows = source.rows();
    bool separatorDone = false;
    for (long r : records) {
        if (!source.loadrecord(r)) continue;
        bool structureDone = false;
        for (size_t p = 0; p < rows.size(); ++p) {
            const ExportRow& row = rows[p];
            if (Contains(row.label, "[STRUCTURE]")) {
                if (structureDone) continue;
                structureDone = true;
                if (!source.hasstructure(r)) continue;
                if (!out.document()) {
                    out.structure(nullptr);
                } else {
                    QvxPicture pic;
                    if (source.structurepicture(r, &pic)) out.structure(&pic);
                }
            } else if (Contains(row.label, "[SEPARATOR]")) {
                if (separatorDone) continue;
                out.write("\r\n");
                out.write(std::string(70, '-'));
                out.write("\r\n");
                separatorDone = true;
            } else {
                std::string text = source.fieldtext(r, int(p));
                bool wrote = out.document() ? out.fieldword(row, text) : out.fieldtext(row, text);
                if (wrote) separatorDone = false;
            }
        }
        out.write("\f");
        source.releaserecord();
    }
    return 1;
}

void exportcolumnwidths(long pageWidth, long left, long right, long fieldWidth, ExportDocument* doc) {
    doc->labelWidth = fieldWidth;
    long value = pageWidth - fieldWidth - left - right;
    doc->valueWidth = value <= 1440 ? 1440 : value;
}

ExportPage exportpage(long paperWidth, long paperHeight, bool portrait,
                      const std::function<std::string(const std::string&)>& get, ExportDocument* doc) {
    ExportPage page;
    if (paperWidth > 0 && paperHeight > 0) {
        page.width = paperWidth;
        page.height = paperHeight;
    }
    const PrintUnits u = ParseUnits(get("Units").c_str(), PrintUnits::kInch);
    auto margin = [&](const char* key) {
        std::string v = get(key);
        return long(MarginPixels(ParseMargin(v.empty() ? "1.0" : v.c_str()), u, int(kTwipsPerInch)));
    };
    page.left = margin("Left");
    page.right = margin("Right");
    page.top = margin("Top");
    page.bottom = margin("Bottom");
    std::string fw = get("ExportFieldWidth");
    exportcolumnwidths(page.width, page.left, page.right, fw.empty() ? 1440 : std::atol(fw.c_str()), doc);
    if (!portrait) std::swap(page.width, page.height);
    return page;
}

std::string exportrecordfile(const std::string& path, bool document, ExportSource& source,
                             const std::vector<long>& records, const ExportDocument& doc,
                             const ExportPage& page, const std::string& footer) {
    if (!document) {
        if (path.empty() || !host().CanSaveFile(path)) return "Unable to create file";
        ExportWriter out;
        exportrecordrange(source, records, out);
        return savewholefile(path, out.bytes());
    }
    if (!QvxWordCreate(path.c_str())) return "Unable to create word file";
    QvxWordPageSetup(page.width, page.height, page.left, page.top, page.right, page.bottom);
    QvxWordFont(doc.wordFont.c_str(), doc.wordPoints, 0);
    ExportWriter out(&doc);
    exportrecordrange(source, records, out);
    out.write("\r\n");
    if (!footer.empty()) {
        QvxWordFont(doc.wordFont.c_str(), doc.wordPoints, 0xC0);
        QvxWordFooter(("\r\n" + footer).c_str());
    }
    return QvxWordClose() ? "" : "Error writing file";
}

}  // namespace qvx
