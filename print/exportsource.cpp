#include "print/exportsource.h"

#include <cstdio>
#include <cstdlib>

#include "config/ini.h"
#include "config/prefs.h"
#include "structures/recstrucs.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

// Record export reads fields in the plain form of report output.
constexpr int kReportForm = 3;

}  // namespace

DataSetExportSource::DataSetExportSource() {
    ok_ = true;
    if (bFlatData) {
        ok_ = openflatfiles(CurrentDb().szFlatPtrFile) != 0;
        opened_ = ok_;
    }
}

DataSetExportSource::~DataSetExportSource() {
    if (opened_) closeflatfiles(1);
}

std::vector<ExportRow> DataSetExportSource::rows() {
    std::vector<ExportRow> out;
    fields_.clear();
    const FieldTable& t = PrintFields[nCurrentSlave];
    for (int p = 0; p < t.nRows && p < kMaskRows; ++p) {
        ExportRow row;
        row.label = printfieldlabel(p);
        int r = t.anOrder[p] - 1;
        int field = -1;
        if (r >= 0 && r < t.nRows) {
            const MaskField& m = t.aRows[r];
            row.labelColumn = m.aLayout[2];
            row.dataColumn = m.aLayout[4];
            row.colour = t.abColourField[r];
            field = m.aIndex[0] - 1;
        }
        fields_.push_back(field);
        out.push_back(row);
    }
    return out;
}

bool DataSetExportSource::loadrecord(long r) {
    if (r < 0 || r >= lRecordCount) return false;
    return !bFlatData || readflat(r) != 0;
}

std::string DataSetExportSource::fieldtext(long r, int p) {
    std::string text;
    if (p < 0 || size_t(p) >= fields_.size() || fields_[size_t(p)] < 0) return text;
    size_t max = DbSpec.lMaxRecordLen > 0 ? size_t(DbSpec.lMaxRecordLen) : 0;
    GetFieldText(r, fields_[size_t(p)], text, max, kReportForm);
    return text;
}

bool DataSetExportSource::hasstructure(long r) {
    long s = recordtostruc(r);
    return s >= 0 && s < lStrucCount;
}

bool DataSetExportSource::structurepicture(long r, QvxPicture* out) { return picture && picture(r, out); }

std::vector<long> exporthits(int nList, long lFirst, long lLast) {
    std::vector<long> out;
    if (lFirst < 0) lFirst = 0;
    for (long r = NextSetBit(nList, lFirst); r >= 0 && r <= lLast; r = NextSetBit(nList, r + 1)) out.push_back(r);
    return out;
}

int exportlistof(int whichList) {
    const long n = GetBitsCount(kBitsMarked);
    return n > 0 && CountBits(kBitsMarked, 0, n - 1) > 0 ? int(kBitsMarked) : whichList;
}

std::vector<long> exportrecordsof(int list, int whichList, bool currentOnly, long current, long first,
                                  long last) {
    if (currentOnly) {
        if (current < 0 || current >= lRecordCount || !CountBits(whichList, current, current)) return {};
        return {current};
    }
    if (first < 0 || last >= lRecordCount || first > last) return {};
    return exporthits(list, first, last);
}

std::string exportfooter() {
    std::string out;
    if (!InitSettings.szFooterFile[0]) return out;
    std::FILE* f = std::fopen(InitSettings.szFooterFile, "rb");
    if (!f) return out;
    std::string line;
    for (int c; (c = std::fgetc(f)) != EOF || !line.empty();) {
        if (c == EOF || c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out += line.substr(0, 144) + "\r\n";
            line.clear();
            if (c == EOF) break;
        } else {
            line += char(c);
        }
    }
    std::fclose(f);
    return out;
}

ExportDocument exportdocument(long paperWidth, long paperHeight, bool portrait, ExportPage* page) {
    ExportDocument doc;
    const char* report = InitSettings.szReportSection[0] ? InitSettings.szReportSection : "QVX REPORT2";
    char face[64];
    getinistring(nullptr, report, "WordFont", "Arial", face, sizeof face, 0);
    doc.wordFont = face[0] ? face : "Arial";
    int points = 10;
    getiniint(nullptr, report, "WordPoints", 10, &points);
    doc.wordPoints = points > 0 ? points : 10;
    auto get = [](const std::string& key) {
        char buf[80];
        getinistring(nullptr, kTsPrefsSection, key.c_str(), "", buf, sizeof buf, 0);
        return std::string(buf);
    };
    *page = exportpage(paperWidth, paperHeight, portrait, get, &doc);
    return doc;
}

}  // namespace qvx
