// The record as its display-mask fields, one "label: text" line each, until
// the record composer shows records: into the read-only pane of an SGML data
// set, or into the plain-text view's feed.
#include <string>
#include <vector>

#include "config/ini.h"
#include "display/textfeed.h"
#include "platform/sgmltext.h"
#include "shell/win32/viewwnd.h"
#include "support/resource.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

std::string Trimmed(const char* s) {
    std::string t = s;
    size_t b = t.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// The lines of the record's shown fields; a field without text gives none.
std::vector<std::string> FieldLines(long lRecord) {
    std::vector<std::string> lines;
    if (bFlatData && (!openflatfiles(CurrentDb().szFlatPtrFile) || !readflat(lRecord))) {
        ErrorBox(hMainWnd, 182);
        closeflatfiles(1);
        return lines;
    }
    const FieldTable& t = DisplayFields[nCurrentSlave];
    std::vector<char> buf(size_t(DbSpec.lMaxRecordLen > 0 ? DbSpec.lMaxRecordLen : 0) + 4096);
    for (int p = 0; p < t.nRows && p < kMaskRows; ++p) {
        int row = t.anOrder[p] - 1;
        if (row < 0 || row >= kMaskRows) continue;
        const MaskField& f = t.aRows[row];
        // Pseudo-fields ("[STRUCTURE]" and the like) belong to the structure display.
        if (f.aIndex[0] < 1 || !displayfieldshown(f)) continue;
        if (!GetFieldData(lRecord, f.aIndex[0] - 1, buf.data(), buf.size(), 0)) continue;
        if (bSgmlDisplay || bSgmlStrip) sgmltoplaintext(buf.data());
        std::string text = Trimmed(buf.data());
        if (!text.empty()) lines.push_back(Trimmed(f.szLabel) + ": " + text);
    }
    if (bFlatData) closeflatfiles(1);
    return lines;
}

}  // namespace

void showrecordfields(HWND, long lRecord) {
    std::vector<std::string> lines = FieldLines(lRecord);
    if (hRecordPane) {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        SetWindowTextA(hRecordPane, text.c_str());
        return;
    }
    for (const std::string& l : lines) feedtext((l + "\r").c_str(), -1, -1);
}

}  // namespace qvx
