/*
 * Loads the table of report columns from the print mask and turns single record fields into export
 * output. readreportfields fills ReportFields and points lpszReportSection at the section that the
 * report code reads its settings from. For exports, exportfieldtext and exportfieldword share one
 * path: PrintRow finds the mask row, ExportFieldText loads and cleans the text, and only then is
 * anything written. That order lets both return 0 for an empty field without leaving a stray label
 * behind.
 */
#include "print/reportfields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/ini.h"
#include "config/prefs.h"
#include "display/fieldfmt.h"
#include "display/specialfmt.h"
#include "platform/qvxword.h"
#include "print/exporttext.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

ReportField ReportFields[kMaxReportFields];
int nReportFields = 0;
const char* lpszReportSection = "QVX REPORT2";

namespace {

// The number in columns [from, from + 2) of the line; 0 when the line is
// shorter or the columns hold no digits.
unsigned ColumnNumber(const char* line, size_t len, size_t from) {
    if (from >= len) return 0;
    // A number cut off by the end of the line is read from its one remaining digit, as the second
    // character becomes the terminator.
    char two[3] = {line[from], from + 1 < len ? line[from + 1] : '\0', '\0'};
    return unsigned(std::strtoul(two, nullptr, 10));
}

}  // namespace

// For example "05 00 01 02 Title" gives nField 5, bKind 1, nC 2 and the name "Title". The
// characters at columns 2, 5, 8 and 11 are skipped unread, so any separator does.
void parsereportfield(const char* szLine, ReportField* f) {
    std::memset(f, 0, sizeof *f);
    const size_t len = std::strlen(szLine);
    f->nField = ColumnNumber(szLine, len, 0);
    f->bA = uint8_t(ColumnNumber(szLine, len, 3));
    f->bKind = uint8_t(ColumnNumber(szLine, len, 6));
    f->nC = ColumnNumber(szLine, len, 9);
    if (len > 12) std::snprintf(f->szName, sizeof f->szName, "%s", szLine + 12);
}

int readreportfields(const char* szMaskFile) {
    // This points into InitSettings rather than at a copy, so a later change of the setting shows
    // through at once.
    lpszReportSection = InitSettings.szReportSection[0] ? InitSettings.szReportSection : "QVX REPORT2";
    std::memset(ReportFields, 0, sizeof ReportFields);
    nReportFields = 0;
    int count = 0;
    getiniint(szMaskFile, "REPORT", "number", 0, &count);
    if (count < 0) count = 0;
    // ReportFields has room for this many entries and no more; the loop below relies on the cap.
    if (count > kMaxReportFields) count = kMaxReportFields;
    for (int i = 1; i <= count; ++i) {
        char key[16], line[92];
        std::snprintf(key, sizeof key, "%02d", i);
        getinistring(szMaskFile, "REPORT", key, "", line, 91, 0);
        if (!line[0]) {
            AskYesNoText(hMainWnd, 7, 1, szMaskFile);
            DebugLogf("[REPORT] key %s missing", key);
            // Entries parsed before the gap are wiped as well, so callers see a full table or an
            // empty one.
            std::memset(ReportFields, 0, sizeof ReportFields);
            nReportFields = 0;
            return 0;
        }
        parsereportfield(line, &ReportFields[i - 1]);
    }
    nReportFields = count;
    return nReportFields;
}

namespace {
int ReportFieldHook(const char* maskFile) { return readreportfields(maskFile); }
}  // namespace

void installreportfieldhook() { gEngineHooks.pfnReadReportFields = ReportFieldHook; }

int getcachedrecord(long lRecord, int bFlag) { return readflat(lRecord); }
void freecachedrecords() {}
void releasecachedblocks() {}

std::string exportplaintext(const std::string& text, bool bOneLine) {
    static const char* const kTags[] = {"d", "/d", "u", "/u", "i", "/i"};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x82) {
            // An inline code: 0x82, one to three letters, 0x82.
            size_t end = text.find('\x82', i + 1);
            // A 0x82 without a partner one to three characters on is not a code: it falls through
            // and is kept as text.
            if (end != std::string::npos && end - i - 1 >= 1 && end - i - 1 <= 3) {
                i = end;
                continue;
            }
        } else if (c == 0xFF) {
            bool tag = false;
            for (const char* t : kTags) {
                size_t n = std::strlen(t);
                // The closing 0xFF is required too, so a lone 0xFF stays as it is. When 0xFF is
                // the last byte, i + 1 equals the size, which compare accepts and which matches no
                // tag.
                if (text.compare(i + 1, n, t) == 0 && i + 1 + n < text.size() &&
                    static_cast<unsigned char>(text[i + 1 + n]) == 0xFF) {
                    out += '<';
                    out += t;
                    out += '>';
                    // Steps over the tag and its closing byte, and the loop adds one more: 0xFF
                    // "/d" 0xFF is four bytes, so i moves by 3 and then by 1.
                    i += n + 1;
                    tag = true;
                    break;
                }
            }
            if (tag) continue;
        } else if (bOneLine && (c == '\r' || c == '\n')) {
            out += ' ';
            continue;
        }
        out += char(c);
    }
    return out;
}

namespace {

struct ExportRow {
    const MaskField* row = nullptr;
    uint8_t colour = 0;
    uint8_t special = 0;
};

ExportRow PrintRow(int iPos) {
    ExportRow r;
    const FieldTable& t = PrintFields[nCurrentSlave];
    // Outside the table the result keeps a null row, which ExportFieldText takes as "no text".
    if (iPos < 0 || iPos >= t.nRows || iPos >= kMaskRows) return r;
    r.row = &t.aRows[iPos];
    r.colour = t.abColourField[iPos];
    r.special = t.abDisplaySpecial[iPos];
    return r;
}

// Field texts are not cut: a longer one than the spec file says is kept.
size_t RecordRoom() { return std::string::npos - 1; }

// The field's text as exports take it: plain form, codes and tags
// resolved, and as the printed page has it, the row's stored leading text
// stripped and (a row with a special format) the links as their text;
// false when it has none.
bool ExportFieldText(const ExportRow& r, int iPos, long lRecord, std::string* text) {
    text->clear();
    if (!r.row) return false;
    if (!getcachedrecord(lRecord, 0)) return false;
    if (!GetFieldText(lRecord, r.row->aIndex[0] - 1, *text, RecordRoom(), 3)) return false;
    *text = exportplaintext(*text, false);
    // Runs after exportplaintext, so the leading text is looked for in text already free of inline
    // codes.
    stripprintleadingtext(*text, iPos);
    if (r.special) hyperlinktext(*text);
    return !text->empty();
}

void TrimRight(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

int exportfieldtext(int iPos, long lRecord, std::string* written) {
    ExportRow r = PrintRow(iPos);
    std::string text;
    if (!ExportFieldText(r, iPos, lRecord, &text)) return 0;
    std::string label = printfieldlabel(iPos);
    TrimRight(label);
    const size_t data = size_t(std::max<int>(r.row->aLayout[4], 0));
    std::string out;
    if (r.colour & 0x08) out += "\r\n";
    if (r.colour & 0x80) {
        out += label + "\r\n";
        label.clear();
    }
    // The first line: the label, the text at the data column, or a blank
    // after a label that reaches it. Later lines start at the data column.
    std::string line = label;
    // With the data column at 12, a 7-character label gets 5 blanks, a label of 12 or more gets
    // one, and an empty label (already written on its own line) gets 12.
    line.append(label.empty() || label.size() < data ? data - label.size() : 1, ' ');
    for (size_t at = 0;;) {
        size_t nl = text.find('\n', at);
        size_t end = nl == std::string::npos ? text.size() : nl;
        // Dropping the CR here makes LF and CR LF input both come out as a single CR LF.
        if (end > at && text[end - 1] == '\r') --end;
        line.append(text, at, end - at);
        // Also empties the indent of a blank line, which is then written as a bare line end.
        TrimRight(line);
        out += line + "\r\n";
        if (nl == std::string::npos) break;
        at = nl + 1;
        line.assign(data, ' ');
    }
    writeexporttext(out);
    if (written) *written = out;
    return 1;
}

int exportfieldword(int iPos, long lRecord) {
    ExportRow r = PrintRow(iPos);
    std::string text;
    if (!ExportFieldText(r, iPos, lRecord, &text)) return 0;
    const bool ownLine = (r.colour & 0x80) != 0;
    QvxWordFont(szWordFont, nWordPoints, kWordBold);
    // With 0x80 the label cell closes its row and label and value each take the full table width;
    // otherwise the two share one row.
    if (ownLine)
        QvxWordCell(printfieldlabel(iPos), nExportLabelWidth + nExportValueWidth, 1, 0, nullptr);
    else
        QvxWordCell(printfieldlabel(iPos), nExportLabelWidth, 0, 0, nullptr);
    QvxWordFont(szWordFont, nWordPoints, 0);
    text += "\r\n";
    QvxWordCell(text.c_str(), ownLine ? nExportLabelWidth + nExportValueWidth : nExportValueWidth, 1, 0,
                nullptr);
    QvxWordEndTable();
    return 1;
}

}  // namespace qvx
