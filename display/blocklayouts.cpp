// The derivatives, references and main-field layouts of record blocks.
// Their chunks reach AddSgmlText without a highlight field: they mark the
// terms of the records they show themselves.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

#include "display/composer.h"
#include "display/generics.h"
#include "display/highlight.h"
#include "display/layouts.h"
#include "display/linelist.h"
#include "display/recblock.h"
#include "display/specialfmt.h"
#include "display/stdlayout.h"
#include "support/crlflines.h"
#include "support/debuglog.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"
#include "textdb/titlexp.h"

namespace qvx {

// Result of findgenerics for the main record, set at the end of each mainfielddisplay call; 0 when
// no block is loaded.
uint32_t bHasGenerics = 0;

namespace {

constexpr size_t kDiagSize = 8;  // DIAG: at most 7 characters

std::string DataControl(int a, int b, int c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<data=%d,%d,%d>", a, b, c);
    return buf;
}
std::string FieldControl(int a0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "<field=%d>", a0);
    return buf;
}

int Sp(SpecialField f) { return DbSpec.anSpecial[f]; }
// A negative s matches nothing. A row whose aIndex[0] is 0 gives f = -1, which must not pass for a
// special field that is -1 too.
bool Is(int f, int s) { return s >= 0 && f == s; }

// One more than the maximum record length, and still 1 when that length is 0 or negative.
size_t Room() { return DbSpec.lMaxRecordLen > 0 ? size_t(DbSpec.lMaxRecordLen) + 1 : 1; }

void RightTrim(std::string& s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
}

// "!" becomes "<b>", closed before the next ',' (or at the end).
void BoldFrom(std::string& text, size_t bang) {
    // The bold mark put in here is three characters long, so the comma is looked for from bang +
    // 3. In "!Smith J, Jones" only "Smith J" turns bold.
    text.replace(bang, 1, "<b>");
    const size_t comma = text.find(',', bang + 3);
    text.insert(comma == std::string::npos ? text.size() : comma, "</b>");
}

}  // namespace

// Reads one entry from each line: the number in parentheses and the number behind them, so "(3)1"
// yields 3 and 1. Without a "(" before the ")" the first number is read from the start of the
// line, as in "3)1". Lines without ")" are left out, and text that is no number counts as 0.
std::vector<RefOrder> parserefsorder(const std::string& text) {
    std::vector<RefOrder> order;
    for (std::string_view view : crlflines(text)) {
        const std::string line(view);
        const size_t open = line.find('('), close = line.find(')');
        if (close == std::string::npos) continue;
        const char* k = line.c_str() + (open != std::string::npos && open < close ? open + 1 : 0);
        order.push_back({std::atol(k), std::atol(line.c_str() + close + 1)});
    }
    return order;
}

// Replaces the text by the parts tagged with nItem, joined by ". ". From the lines "(1)a", "(2)b",
// "(2)c" and "(3)d", item 2 leaves "b. c". The text becomes empty when no line has the number.
void takerefitem(std::string& text, long nItem) {
    std::string result;
    for (std::string_view view : crlflines(text)) {
        const std::string line(view);
        const size_t close = line.find(')');
        if (close == std::string::npos) continue;
        const size_t open = line.find('(');
        const long k = std::atol(line.c_str() + (open != std::string::npos && open < close ? open + 1 : 0));
        // The first higher number ends the search, so the lines must be in ascending order; a
        // matching line behind a higher one would be missed.
        if (k > nItem) break;
        if (k != nItem) continue;
        std::string part = line.substr(close + 1);
        RightTrim(part);
        if (!result.empty()) result += ". ";
        result += part;
    }
    RightTrim(result);
    text = std::move(result);
}

// Shows the references of the block's main record as numbered groups. The RSRT field says which
// item (k) belongs to which group (m); for each entry of a group the mask rows are walked, and
// takerefitem cuts that item out of each reference field. Without RSRT text or usable entries
// nothing is sent, not even the heading.
void refsdisplay(long lRecord, int bPrint, const FieldTable& table, int bNotStandard) {
    DebugLog("call readblock from REFS");
    if (!readblock(lRecord)) return;
    const int nRows = std::min<int>(table.nRows, kMaskRows);
    if (nRows <= 0) return;
    const int RSRT = Sp(kSpRSRT), ETAL = Sp(kSpETAL), TITL = Sp(kSpTITL), RTAG = Sp(kSpRTAG);
    const long main = blockstart;
    std::string work;
    if (!GetBlockRecordText(main, RSRT, work, Room()) || work.empty()) return;
    const std::vector<RefOrder> order = parserefsorder(work);
    if (order.empty()) return;
    long groups = 0;
    for (const RefOrder& e : order) groups = std::max(groups, e.m);
    const int bView = !bPrint;
    std::string head = "<p>";
    if (bNotStandard) head += FieldControl(table.aRows[0].aLayout[0]) + "References:<p></field>";
    AddSgmlText(bView, head, -1);
    // Groups run from 1 to the highest m found, so an entry with m of 0 or less is not shown.
    // Within a group the entries keep their order in RSRT.
    for (long g = 1; g <= groups; ++g) {
        std::string out;
        bool wrote = false;
        for (const RefOrder& e : order) {
            if (e.m != g) continue;
            bool firstPart = true;
            for (int i = 0; i < nRows; ++i) {
                const MaskField& row = table.aRows[i];
                const int f = row.aIndex[0] - 1;
                if (!isreffield(f)) continue;
                if (!GetBlockRecordText(main, f, work, Room())) continue;
                takerefitem(work, e.k);
                if (work.empty()) continue;
                // The first row that has text for the group sets the layout of the whole chunk;
                // later rows only append to it.
                if (out.empty()) out = DataControl(row.aLayout[4], row.aLayout[0], row.aLayout[4]);
                // RTAG may hold several marks, and each pass removes one "!", so the loop ends. In
                // the other fields only a leading "!" is a mark, and one further on stays as text.
                if (Is(f, RTAG)) {
                    for (size_t b; (b = work.find('!')) != std::string::npos;) BoldFrom(work, b);
                } else if (work[0] == '!') {
                    BoldFrom(work, 0);
                }
                // ETAL is a flag, not text: "y" in either case gives the words, and other content
                // empties the field so that it is dropped below.
                if (Is(f, ETAL)) work = strcasecmp(work.c_str(), "y") == 0 ? " et al." : "";
                if (Is(f, TITL)) expandtitle(work);
                markhyperlinks(work, table.abDisplaySpecial[i], bNotStandard ? 0 : 1, f);
                highlightfield(work, f);
                if (work.empty()) continue;
                // A new entry is parted from the one before by "; " and the fields of one entry by
                // ", ": fields A and B followed by an entry C read "A, B; C". The et al. text
                // brings its own blank and gets no separator.
                if (wrote && !Is(f, ETAL)) out += firstPart ? "; " : ", ";
                // Bits of the row's colour byte: 0x10 red, 0x01 italic, 0x02 bold, 0x04
                // parentheses. They are closed in reverse order so that they nest; 0x06 puts the
                // parentheses inside the bold.
                const uint8_t colour = table.abColourField[i];
                if (colour & 0x10) out += "<red>";
                if (colour & 0x01) out += "<i>";
                if (colour & 0x02) out += "<b>";
                if (colour & 0x04) out += "(";
                out += work;
                if (colour & 0x04) out += ")";
                if (colour & 0x02) out += "</b>";
                if (colour & 0x01) out += "</i>";
                if (colour & 0x10) out += "</red>";
                wrote = true;
                firstPart = false;
            }
        }
        if (!out.empty()) {
            out += "</data>";
            AddSgmlText(bView, out, -1);
        }
    }
}

// Shows a single mask row of the main record, with bExtras followed by the KYB codes and the SUBS
// text. A bad row number, a failed read or an empty field only skips the text; the picture and
// generics state is still set, and the block buffers are released in each case.
void mainfielddisplay(long lRecord, int iRow, int bPrint, const FieldTable& table, int bNotStandard,
                      int bExtras) {
    const int bView = !bPrint;
    if (iRow >= 0 && iRow < std::min<int>(table.nRows, kMaskRows) && readblock(lRecord)) {
        const long main = blockstart;
        const MaskField& row = table.aRows[iRow];
        const int f = row.aIndex[0] - 1;
        const uint8_t colour = table.abColourField[iRow];
        std::string text;
        if (GetBlockRecordText(main, f, text, Room()) && !text.empty()) {
            std::string out;
            const char* label = fieldlabel(bView, iRow);
            if (*label) out += FieldControl(row.aLayout[0]) + label + "  </field>";
            if (colour & 0x80) out += "<p>";
            out += DataControl(row.aLayout[4], row.aLayout[0], row.aLayout[4]);
            markhyperlinks(text, table.abDisplaySpecial[iRow], bNotStandard ? 0 : 1, f);
            highlightfield(text, f);
            if (colour & 0x08) out += "<p>";
            out += text;
            std::string extra;
            if (bExtras && GetBlockRecordText(main, Sp(kSpKYB), extra, Room()) && !extra.empty()) {
                RightTrim(extra);
                std::string codes;
                size_t pos = 0;
                while (pos <= extra.size()) {
                    size_t end = extra.find("\r\n", pos);
                    if (end == std::string::npos) end = extra.size();
                    std::string line = extra.substr(pos, end - pos);
                    const size_t last = line.find_last_not_of("0123456789 ");
                    // Keeps the line from its last character that is neither digit nor blank:
                    // "Tablet B05" leaves "B05". A line of digits and blanks alone stays whole.
                    if (last != std::string::npos) line.erase(0, last);
                    // pos is 0 only for the first line, so line ends come between the codes and
                    // not before them. The last line sets pos past the size, which ends the loop.
                    if (pos) codes += "\r\n";
                    codes += line;
                    pos = end + 2;
                }
                out += codes + " ";
            }
            if (bExtras && GetBlockRecordText(main, Sp(kSpSUBS), extra, Room())) {
                RightTrim(extra);
                if (!extra.empty()) {
                    // SUBS is not taken from a mask row here, so its display format number is
                    // fixed instead of coming from abDisplaySpecial.
                    markhyperlinks(extra, 7, 0, Sp(kSpSUBS));
                    highlightfield(extra, Sp(kSpSUBS));
                    out += " " + extra;
                }
            }
            out += "</data>";
            AddSgmlText(bView, out, -1);
        }
    }
    std::string name;
    // readblock may not have been called above, hence the test of bBlockRead. Both lookups need
    // blockstart, so the buffers are released after them.
    bTalvoimageexists = bBlockRead && picturesource().isimageavailable(blockstart, &name) ? 1 : 0;
    bHasGenerics = bBlockRead ? uint32_t(findgenerics(blockstart, &lGenericsOffset, &lGenericsSize)) : 0;
    freeblockbuffers(1);
}

// Shows the records of the block one after another, each through all mask rows, and sends one
// chunk per field that has text. lCurrMarkRec is reset before the read, so a failed read leaves no
// record marked; it is set again when a field of clickedrec is shown.
void derivsdisplay(long lRecord, int bPrint, const FieldTable& table) {
    lCurrMarkRec = -1;
    DebugLog("call readblock from DERIVS");
    if (!readblock(lRecord)) return;
    DebugLogf("FULL printing=%d,rec=%ld,blockstart=%ld,blockend=%ld", bPrint, lRecord,
              long(blockstart), long(blockend));
    const int bView = !bPrint;
    const int NAME = Sp(kSpNAME), DERD = Sp(kSpDERD), VARD = Sp(kSpVARD), SREF = Sp(kSpSREF),
              RGRP = Sp(kSpRGRP), DIAG = Sp(kSpDIAG), ENTR = Sp(kSpENTR), UKEY = Sp(kSpUKEY);
    const int nRows = std::min<int>(table.nRows, kMaskRows);
    long nextStruct = lStrucCount > 0 ? NextSetBit(kBitsStruc, 0) : -1;
    if (bView) AddSgmlText(bView, "<p>", -1);
    std::string work, key, diag;
    for (long r = blockstart; r <= blockend; ++r) {
        bool para = r != blockstart;
        int indent = 0;
        if (GetBlockRecordText(r, UKEY, key, Room())) {
            const size_t h1 = key.find('-');
            const size_t h2 = h1 == std::string::npos ? h1 : key.find('-', h1 + 1);
            // A nonzero number behind the second hyphen of UKEY shifts the record by 5: "12-3-4"
            // is indented, "12-3-0" and "12-3" are not.
            if (h2 != std::string::npos && std::atol(key.c_str() + h2 + 1) != 0) indent = 5;
        }
        int lastField = -1;
        bool srefSeen = false;
        const bool hit = CountBits(nWhichList, r, r) > 0;
        for (int i = 0; i < nRows; ++i) {
            const MaskField& row = table.aRows[i];
            const int f = row.aIndex[0] - 1;
            const uint8_t colour = table.abColourField[i];
            const char* label = fieldlabel(bView, i);
            if (bView && Is(f, NAME)) {
                lastField = f;
                continue;
            }
            // Pictures are added here only in print and only for the main record. Each such row
            // takes the next set bit of the structure list, until none is left.
            if (std::strstr(label, "[STRUCTURE]")) {
                if (bPrint && r == blockstart && nextStruct >= 0) {
                    AddSgmlImage(0, nextStruct);
                    nextStruct = NextSetBit(kBitsStruc, nextStruct + 1);
                }
                lastField = f;
                continue;
            }
            if (Is(f, SREF) || Is(f, RGRP)) {
                // SREF and RGRP are dropped when DIAG begins with something other than "0"; an
                // empty DIAG lets them through.
                if (GetBlockRecordText(r, DIAG, diag, kDiagSize) && !diag.empty() && diag[0] != '0') {
                    lastField = f;
                    continue;
                }
                if (Is(f, SREF)) srefSeen = true;
            }
            if (isreffield(f) || Is(f, ENTR)) {
                lastField = f;
                continue;
            }
            // Sub-records start with a paragraph anyway; the main record gets one only where a row
            // asks for it. The flag is set before the text is read, so a paragraph asked for by an
            // empty field passes to the next field shown.
            if (r == blockstart && (colour & 0x08)) para = true;
            if (!GetBlockRecordText(r, f, work, Room()) || work.empty()) continue;
            const int a0 = row.aLayout[0] + indent, a4 = row.aLayout[4] + indent;
            std::string out;
            if (Is(f, DERD) || Is(f, VARD)) out += "<scl>";
            if (para) {
                out += "<p>";
                para = false;
            }
            if (colour & 0x10) out += "<red>";
            out += FieldControl(a0);
            // On screen the NAME row is passed over, and the row after it takes the marks instead.
            // A row with empty text leaves lastField at NAME and so hands the role on, while a row
            // skipped by the checks above ends it.
            const bool named = Is(f, NAME) || Is(f, DERD) || Is(f, VARD) || (bView && Is(lastField, NAME));
            // Print marks each hit in the block; the screen marks only the current record.
            if (hit && named && (bPrint || r == lCurrentRec)) out += "<chev>&chev;&chev;</chev>";
            const bool curr = r == clickedrec && named;
            if (r == clickedrec) lCurrMarkRec = int32_t(r);
            if (curr) out += "<curr>";
            out += label;
            out += "  </field>";
            const bool rgrpAfterSref = Is(f, RGRP) && srefSeen;
            lastField = f;
            if (r == blockstart && (colour & 0x80) && !rgrpAfterSref) out += "<p>";
            if (colour & 0x01) out += "<i>";
            if (colour & 0x02) out += "<b>";
            out += DataControl(a4, a0, a4);
            markhyperlinks(work, table.abDisplaySpecial[i], 0, f);
            if (hit) highlightfield(work, f);
            out += work;
            if (curr) out += "</curr>";
            if (colour & 0x02) out += "</b>";
            if (colour & 0x01) out += "</i>";
            if (colour & 0x10) out += "</red>";
            out += "</data>";
            AddSgmlText(bView, out, -1);
        }
    }
}

}  // namespace qvx
