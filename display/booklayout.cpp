// The book and group layouts of editions 1 and 3.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "display/composer.h"
#include "display/fieldfmt.h"
#include "display/highlight.h"
#include "display/specialfmt.h"
#include "display/layouts.h"
#include "display/linelist.h"
#include "display/stdlayout.h"
#include "display/symtrans.h"
#include "support/crlflines.h"
#include "support/debuglog.h"
#include "support/vuutil.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

constexpr int kFontPos = 10;  // the font digit of these layouts in the index attribute

std::string DataControl(const MaskField& row) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<data=%d,%d,%d>", int(row.aLayout[4]), int(row.aLayout[0]),
                  int(row.aLayout[4]));
    return buf;
}

// A field is read whole: the paragraph built before it takes no room from it.
size_t Room() { return DbSpec.lMaxRecordLen > 0 ? size_t(DbSpec.lMaxRecordLen) : 0; }

// The font digit is 1..9: the text loses the font codes 1 to 4.
bool HasFontDigit(int iField) {
    // The length is tested before the tenth character is read, as an attribute may be shorter.
    // Field numbers outside the index table have no font digit.
    if (iField < 0 || iField >= kIndexSlots) return false;
    const char* at = DbSpec.aIndex[iField].szAttribute;
    return std::strlen(at) >= size_t(kFontPos) && at[kFontPos - 1] >= '1' && at[kFontPos - 1] <= '9';
}

// The font codes, the text and the font end.
void AppendInFont(std::string& out, int iField, std::string text) {
    // The text comes by value, so stripping its own codes in favour of the field's font leaves the
    // caller's string as it was.
    const FontCodes font = fieldfontcodes(iField, kFontPos);
    out += font.prefix;
    if (HasFontDigit(iField)) stripfontcodes(text);
    out += text;
    out += font.suffix;
}

void TabAfterParagraphs(std::string& markup) {
    for (size_t p = 0; (p = markup.find("<p>", p)) != std::string::npos;) {
        // Steps over the paragraph mark (3 characters) and then the inserted tab (8), so the
        // search goes on behind both and two marks in a row each get a tab.
        p += 3;
        markup.insert(p, "<tab=12>");
        p += 8;
    }
}

bool GroupsOn(int iField) { return cDataType == 1 && isgroupfield(iField); }

}  // namespace

// A first attribute character above "2" makes a group field; an empty attribute gives NUL and so
// false.
int isgroupfield(int iField) {
    return iField >= 0 && iField < kIndexSlots && DbSpec.aIndex[iField].szAttribute[0] > '2';
}

// Removes the start and end codes of the four fonts. After a cut the position stays where it is,
// so a code that directly follows, or that the cut has just joined together, is removed too.
void stripfontcodes(std::string& text) {
    for (size_t pos = 0; pos < text.size();) {
        bool cut = false;
        for (int e = 0; e < 4 && !cut; ++e) {
            for (int side = 0; side < 2 && !cut; ++side) {
                const char* code = FontSymbols[e][side];
                const size_t n = std::strlen(code);
                // An empty code must be skipped: it would cut nothing, yet count as a cut, and the
                // loop would not move on.
                if (!n || !sameupto(text.c_str() + pos, code, n)) continue;
                text.erase(pos, std::min(n, text.size() - pos));
                cut = true;
            }
        }
        if (!cut) ++pos;
    }
}

// Keeps the values whose "(n)" tag equals nItem, joined by "; ". From "Red(1)", "Blue(2)" and
// "Green(1)", item 1 leaves "Red; Green". The first line without "(" ends the scan, and what was
// gathered before it stays.
void takegroupitem(std::string& text, int nItem, int iRow) {
    std::string result;
    for (std::string_view view : crlflines(text)) {
        const std::string line(view);
        const size_t open = line.find('(');
        if (open == std::string::npos) {
            DebugLog("problem break");
            break;
        }
        std::string num = line.substr(open + 1);
        while (!num.empty() && (num.back() == ' ' || num.back() == ')')) num.pop_back();
        if (std::atoi(num.c_str()) == nItem) {
            std::string value = line.substr(0, open);
            stripleadingtext(value, iRow);
            if (value.find_first_not_of(' ') == std::string::npos) continue;  // no "; " for it
            if (!result.empty()) result += "; ";
            result += value;
        }
    }
    text = std::move(result);
}

// Gathers the rows of the mask into one running paragraph. A structure row or the group fields
// interrupt it: the paragraph is closed and sent first, so that the picture or the groups land in
// mask order, and a new one starts with the layout of the interrupting row.
void bookdisplay(long lRecord, int bPrint, const FieldTable& table) {
    const int nRows = std::min<int>(table.nRows, kMaskRows);
    if (nRows <= 0) return;
    const std::string title = firststructuretitle();
    std::string out = DataControl(table.aRows[0]), work;
    bool groupDone = false;
    for (int i = 0; i < nRows; ++i) {
        const MaskField& row = table.aRows[i];
        const int f = row.aIndex[0] - 1;
        const uint8_t colour = table.abColourField[i];
        if (std::strstr(fieldlabel(!bPrint, i), "[STRUCTURE]")) {
            if (bViewFromStructures || (bPrint && !bPrintPictures)) continue;
            out += "</data>";
            emitbookchunk(out, i + 1, bPrint, table);
            AddSgmlText(!bPrint, "<p>", -1);
            out = DataControl(row);
            AddSgmlImage(!bPrint, lRecord);
            continue;
        }
        // Printing without text still passes the structure rows above, so pictures alone can be
        // printed.
        if ((bPrint && !bPrintText) || !structuremaskshows(row, title)) continue;
        if (GroupsOn(f)) {
            // One groupdisplay call covers all group fields of the mask, so only the first group
            // row that is shown starts it.
            if (groupDone) continue;
            groupDone = true;
            out += "</data>";
            emitbookchunk(out, i + 1, bPrint, table);
            groupdisplay(lRecord, f, bPrint, table, 0);
            out = DataControl(row);
            continue;
        }
        // Breaks are added before the field is read, so an empty field still leaves its paragraphs
        // in the text.
        if (colour & 0x08) out += "<p>";
        if (colour & 0x80) out += "<p>";
        if (!GetFieldText(lRecord, f, work, Room(), bPrint) || work.empty()) continue;
        stripleadingtext(work, i);
        // A row that names a [DISPLAY SPECIAL] format gets it and its links;
        // the stored blank that parts it from the next field stays.
        if (table.abDisplaySpecial[i]) {
            const bool blank = !work.empty() && work.back() == ' ';
            markhyperlinks(work, table.abDisplaySpecial[i], 1, f);
            if (blank && (work.empty() || work.back() != ' ')) work += ' ';
        }
        highlightfield(work, f);
        AppendInFont(out, f, work);
    }
    out += "</data>";
    TabAfterParagraphs(out);
    emitbookchunk(out, nRows, bPrint, table);
}

// Shows the group fields item by item: for each item number the rows are walked, and takegroupitem
// picks that item's values. With bLabels each field goes out as a chunk of its own with its label;
// without, everything is gathered into one chunk.
void groupdisplay(long lRecord, int iField, int bPrint, const FieldTable& table, int bLabels) {
    const int nRows = std::min<int>(table.nRows, kMaskRows);
    if (nRows <= 0) return;
    std::string work;
    if (!GetFieldText(lRecord, iField, work, Room(), bPrint) || work.empty()) return;
    // Looks backwards for the last "(" of iField's text, behind which the number of items stands:
    // "Claims (3)" gives 3.
    size_t end = work.size();
    while (end > 0 && work[end - 1] != '(') --end;
    if (!end) return;  // no item count
    const long nItems = std::strtol(work.c_str() + end, nullptr, 10);
    // Each group field read once; only the items some line is tagged with are
    // walked, so a huge count costs nothing.
    std::vector<std::string> texts(static_cast<size_t>(nRows));
    // The set drops repeated tags and sorts them, so items appear in ascending order whatever the
    // order of the lines.
    std::set<long> tags;
    for (int i = 0; i < nRows; ++i) {
        if (!isgroupfield(table.aRows[i].aIndex[0] - 1)) continue;
        if (!GetFieldText(lRecord, table.aRows[i].aIndex[0] - 1, texts[size_t(i)], Room(), bPrint))
            texts[size_t(i)].clear();
        const std::string& t = texts[size_t(i)];
        // This takes the number behind any "(", while takegroupitem looks only at the first one of
        // a line. A number gathered from a later "(" may therefore yield no value, and its rows
        // add no text.
        for (size_t p = 0; (p = t.find('(', p)) != std::string::npos; ++p) {
            const long tag = std::strtol(t.c_str() + p + 1, nullptr, 10);
            if (tag >= 1 && tag <= nItems) tags.insert(tag);
        }
    }
    std::string out = bLabels ? std::string() : DataControl(table.aRows[0]);
    bool any = false;
    for (long item : tags) {
        for (int i = 0; i < nRows; ++i) {
            const MaskField& row = table.aRows[i];
            const int f = row.aIndex[0] - 1;
            if (!isgroupfield(f)) continue;
            const uint8_t colour = table.abColourField[i];
            if (!bLabels) {
                if (colour & 0x08) out += "<p>";
                if (colour & 0x80) out += "<p>";
            }
            // takegroupitem overwrites its argument, so it works on a copy; the stored text is
            // needed again for the next item.
            work = texts[size_t(i)];
            if (work.empty()) continue;
            takegroupitem(work, int(item), i);
            if (work.empty()) continue;
            any = true;
            if (bLabels) {
                if (colour & 0x08) out += "<p>";
                char open[32];
                std::snprintf(open, sizeof open, "<field=%d>", int(row.aLayout[0]));
                out += open;
                out += fieldlabel(!bPrint, i);
                out += "  </field>";
                if (colour & 0x80) out += "<p>";
                out += DataControl(row);
            }
            // Each item is marked alone: a term two fields ask for is marked once.
            highlightfield(work, f);
            AppendInFont(out, f, work);
            if (bLabels) {
                out += "</data>";
                emitbookchunk(out, i + 1, bPrint, table);
                // The chunk has been sent, so the next labelled field starts from an empty one.
                out.clear();
            }
        }
    }
    // Labelled chunks are already out. Without labels, a paragraph that received no value is
    // dropped instead of being sent with layout marks alone.
    if (bLabels || !any) return;
    out += "</data>";
    TabAfterParagraphs(out);
    emitbookchunk(out, nRows, bPrint, table);
}

}  // namespace qvx
