/*
 * Formats one field of one mask row for the screen or for print. Both SGML paths build the head
 * first, because its length limits how much text may be read, then strip the leading text, apply
 * the special formats and mark line ends. The display path also highlights, and passes long
 * results to thod35 for cutting. With SGML display off, the display path writes a plain line to
 * the text feed instead.
 */
#include "display/fieldfmt.h"

#include <cstring>
#include <string>
#include <vector>

#include "display/composer.h"
#include "display/highlight.h"
#include "display/linelist.h"
#include "display/pairedctl.h"
#include "display/specialfmt.h"
#include "platform/sgmltext.h"
#include "support/debuglog.h"
#include "support/vuutil.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

std::string DataControl(int a, int b, int c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<data=%d,%d,%d>", a, b, c);
    return buf;
}

// The head of a field: breaks, label and the opening data control.
std::string FieldHead(const char* fieldControl, const MaskField& row, const char* label,
                      uint8_t colour) {
    std::string h;
    if (colour & 0x08) h += "<p>";
    char open[32];
    // With aLayout[0] = 2 and aLayout[4] = 20 a "field" head reads "<field=2>", the label, "
    // </field>" and "<data=20,2,20>", plus any paragraph breaks.
    std::snprintf(open, sizeof open, "<%s=%d>", fieldControl, int(row.aLayout[0]));
    h += open;
    h += label;
    h += "  </field>";
    if (colour & 0x80) h += "<p>";
    h += DataControl(row.aLayout[4], row.aLayout[0], row.aLayout[4]);
    return h;
}

// Room for a field read after `built` characters of markup.
std::string Trimmed(const std::string& t) {
    // Only blanks are trimmed; tabs and line ends stay.
    size_t b = t.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

size_t Room(size_t built) {
    long max = long(DbSpec.lMaxRecordLen);
    // The comparison is signed so that markup longer than the limit gives 0 instead of wrapping
    // round. A limit of 1000 with 120 characters built leaves 880.
    return max > long(built) ? size_t(max - long(built)) : 0;
}

}  // namespace

FontCodes fieldfontcodes(int iField, int nPos) {
    FontCodes none = {"", ""};
    if (iField < 0 || iField >= kIndexSlots || nPos < 1) return none;
    const char* at = DbSpec.aIndex[iField].szAttribute;
    // The attribute may be shorter than nPos, so its length is checked before the character is
    // read.
    if (std::strlen(at) < size_t(nPos)) return none;
    // A '3' picks FontSymbols[2]; '0' and anything that is not a digit give no font.
    char c = at[nPos - 1];
    if (c < '1' || c > '9') return none;
    return FontCodes{FontSymbols[c - '1'][0], FontSymbols[c - '1'][1]};
}

namespace {

void StripLeading(std::string& text, const char* strip) {
    const size_t sl = std::strlen(strip);
    // Without a strip text nothing changes, not even the leading blanks.
    if (!sl) return;
    size_t p = text.find_first_not_of(' ');
    if (p == std::string::npos) p = text.size();
    // The text's trailing blanks count as its end.
    size_t end = text.find_last_not_of(' ');
    end = end == std::string::npos || end < p ? p : end + 1;
    if (!sameupto(text.substr(p, end - p).c_str(), strip, sl)) return;
    // The minimum keeps the position inside a text shorter than the strip text. Stripping "Name:"
    // from "  Name: abc" gives position 7, the blank after it is skipped, and "abc" remains.
    size_t e = std::min(p + sl, text.size());
    e = text.find_first_not_of(' ', e);
    text.erase(0, e == std::string::npos ? text.size() : e);
}

}  // namespace

void stripleadingtext(std::string& text, int iRow) {
    if (iRow >= 0 && iRow < kMaskRows) StripLeading(text, aszStripLeadingText[iRow]);
}

void stripprintleadingtext(std::string& text, int iRow) {
    if (iRow >= 0 && iRow < kMaskRows) StripLeading(text, aszPrintStripLeadingText[iRow]);
}

void markfieldcrlf(std::string& text) {
    // The step of 3 passes the inserted ";" and the CR LF behind it; a smaller step would find the
    // same line end again and never finish.
    for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 3) text.insert(p, 1, ';');
}

int textstructureline() {
    TextFeed& feed = textfeed();
    feed.feedtext(std::string("\x14[STRUCTURE]\x0e \r\n"));
    int h = feed.lineheight();
    // The test of h comes first and prevents a division by zero. A height of 16 gives two empty
    // lines, and one above 32 gives none.
    for (int i = 0; h > 0 && i < 32 / h; ++i) feed.feedtext("\r\n");
    return 1;
}

int thod35(int bView, const std::string& head, const std::string& text, int iRow, int a4,
           const FontCodes& font) {
    const std::string cont = DataControl(a4, a4, a4);
    std::string markup = head;
    // Styles and marks open at a cut are closed before it and opened again
    // after it: each chunk is balanced alone.
    CutPairs open(text);
    auto put = [&](size_t from, size_t to) {
        // The order matters: opening() must be asked before track() moves over the piece, and
        // closing() after it, so each reflects its own end of the piece. The font codes stay
        // outermost, so the pairs nest properly within them.
        markup += font.prefix;
        markup += open.opening();
        markup.append(text, from, to - from);
        open.track(from, to);
        markup += open.closing();
        markup += font.suffix;
        markup += "</data>";
    };
    auto give = [&] {
        // The next chunk starts with the continuation control, since the head belongs to the first
        // chunk only.
        AddSgmlText(bView, markup, iRow);
        markup = cont;
    };
    // A piece longer than kLongPiece is cut at its last "<bibl>" before that.
    auto cutlong = [&](size_t& from, size_t to) {
        while (to - from > kLongPiece) {
            // The search accepts a match starting at most kLongPiece after `from`. For a piece of
            // 10000 characters with "<bibl>" at 3000, 6100 and 7000, the cut falls at 6100 and the
            // remaining 3900 need no other.
            size_t j = text.rfind("<bibl>", from + kLongPiece);
            // A match at `from` itself is the mark the piece begins with; cutting there would make
            // no progress, so such a piece stays long.
            if (j == std::string::npos || j <= from || j + 6 > to) break;
            put(from, j);
            give();
            from = j;
        }
    };
    size_t pos = 0;
    // Resuming at occ + 6 drops the pair from the text; the single "<p>" chunk below stands in for
    // it.
    for (size_t occ; (occ = text.find("<p><p>", pos)) != std::string::npos; pos = occ + 6) {
        size_t from = pos;
        cutlong(from, occ);
        put(from, occ);
        give();
        AddSgmlText(bView, "<p>", iRow);
    }
    size_t from = pos;
    cutlong(from, text.size());
    if (from < text.size()) put(from, text.size());
    AddSgmlText(bView, markup, iRow);
    return 1;
}

// Without SGML display a field is one "label: text" line of the plain-text
// view; a field without text gives none.
int formatfieldhook(int iRow, long lRecord) {
    if (bSgmlDisplay) return displayfield(iRow, lRecord);
    const FieldTable& t = DisplayFields[nCurrentSlave];
    if (iRow < 0 || iRow >= t.nRows || iRow >= kMaskRows) return 0;
    const MaskField& row = t.aRows[iRow];
    if (row.aIndex[0] < 1) return 0;
    std::string text;
    if (!GetFieldText(lRecord, row.aIndex[0] - 1, text, Room(0), 0)) return 0;
    if (bSgmlStrip) {
        // sgmltoplaintext changes a terminated character buffer in place, so it gets a copy with a
        // zero byte added.
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back(0);
        sgmltoplaintext(buf.data());
        text = buf.data();
    }
    // Trimming comes after the markup is removed, because a field of nothing but markup may become
    // empty only then.
    text = Trimmed(text);
    if (text.empty()) return 0;
    textfeed().feedtext(Trimmed(displayfieldlabel(iRow)) + ": " + text + "\r\n");
    return 1;
}

int displayfield(int iRow, long lRecord) {
    if (!bSgmlDisplay) return formatfieldhook(iRow, lRecord);
    const FieldTable& t = DisplayFields[nCurrentSlave];
    if (iRow < 0 || iRow >= t.nRows || iRow >= kMaskRows) return 0;
    const MaskField& row = t.aRows[iRow];
    const int field = row.aIndex[0] - 1;
    const std::string head = FieldHead("field", row, displayfieldlabel(iRow), t.abColourField[iRow]);
    const FontCodes font = fieldfontcodes(field, 9);
    std::string text;
    if (!GetFieldText(lRecord, field, text, Room(head.size() + std::strlen(font.prefix)), 0)) return 0;
    // Stripping has to come before links and highlights are marked, since inserted markup could
    // hide the leading text from the comparison.
    stripleadingtext(text, iRow);
    // A row that names a [DISPLAY SPECIAL] format gets it and its links
    // marked, as the block layouts write them (a code above 12: links only).
    if (t.abDisplaySpecial[iRow])
        markhyperlinks(text, t.abDisplaySpecial[iRow], 1, field);
    markfieldcrlf(text);
    highlightfield(text, field);
    std::string markup = head + font.prefix + text + font.suffix + "</data>";
    // The limit applies to the finished markup, head and font codes included; exactly 4096
    // characters still go out as one chunk.
    if (markup.size() <= kLongFieldChunk) {
        AddSgmlText(1, markup, iRow);
        return 1;
    }
    DebugLog("long string - call thod35");
    // Head and text go separately, because thod35 puts the font codes around each piece itself.
    return thod35(1, head, text, iRow, row.aLayout[4], font);
}

int printfield(int iRow, long lRecord) {
    const FieldTable& t = PrintFields[nCurrentSlave];
    if (iRow < 0 || iRow >= t.nRows || iRow >= kMaskRows) return 0;
    const MaskField& row = t.aRows[iRow];
    const int field = row.aIndex[0] - 1;
    const std::string head = FieldHead(bCatalogue ? "pfield" : "field", row, printfieldlabel(iRow),
                                       t.abColourField[iRow]);
    const FontCodes font = fieldfontcodes(field, 9);
    std::string text;
    // The last argument is 1 here and 0 in the display formatters.
    if (!GetFieldText(lRecord, field, text, Room(head.size() + std::strlen(font.prefix)), 1)) return 0;
    stripprintleadingtext(text, iRow);
    // Plain pages take the links' text but no SGML formats.
    if (t.abDisplaySpecial[iRow]) printspecial(text, bSgmlDisplay ? t.abDisplaySpecial[iRow] : 0, field);
    markfieldcrlf(text);
    AddSgmlText(0, head + font.prefix + text + "</data>" + font.suffix, iRow);
    return 1;
}

}  // namespace qvx
