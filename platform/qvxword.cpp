/*
 * Builds an RTF document in memory and hands it to the host to save as one string. The functions
 * share one document record and one page record; text is turned into RTF as soon as it arrives,
 * with the font current at that moment. Cells wait in a pending row until the last one is given,
 * or until text, a picture or the table's end flushes it, so the body keeps the order of the
 * calls. Except for the page set-up, calls that add content need a successful create first, and
 * the close empties the document whether or not the save works.
 */
#include "platform/qvxword.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

#include "support/debuglog.h"
#include "support/host.h"

namespace qvx {

namespace {

// The contents are already RTF, so later font changes do not reach them. Width and style wait,
// because RTF wants every cell boundary of a row before the first cell's contents.
struct PendingCell {
    std::string rtf;  // the cell's contents, formatted
    long width = 0;
    int style = 0;
};

struct PageSettings {
    long width = 11906, height = 16838;  // A4
    long left = 1134, top = 1134, right = 1134, bottom = 1134;
};

struct WordDoc {
    bool open = false;
    std::string path;
    // A face's position is its \f number. Text already written refers to it, so entries may only
    // be appended, never moved or removed.
    std::vector<std::string> fonts;  // the font table
    int font = 0, halfPoints = 20, style = 0;
    std::string header, footer, body;
    std::vector<PendingCell> row;
    bool headerRows = false;  // option 18 until option 9
};

// Kept apart from gDoc because create and close reset that record by assigning a fresh one.
PageSettings gPage;
WordDoc gDoc;

int FontIndex(const std::string& face) {
    for (size_t i = 0; i < gDoc.fonts.size(); ++i)
        if (gDoc.fonts[i] == face)
            return int(i);
    gDoc.fonts.push_back(face);
    return int(gDoc.fonts.size() - 1);
}

// The character formatting of the current font, as a group opener.
std::string FontRtf() {
    char buf[64];
    // \plain clears inherited formatting first, and the closing space ends the last control word
    // so that the text does not run into it. Bold 12 point in font 0 gives "\plain\f0\fs24\b ".
    std::snprintf(buf, sizeof buf, "\\plain\\f%d\\fs%d%s%s ", gDoc.font, gDoc.halfPoints,
                  gDoc.style & kWordBold ? "\\b" : "", gDoc.style & kWordItalic ? "\\i" : "");
    return buf;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2 + bytes.size() / 64 + 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
        if (i % 64 == 63)
            out += '\n';
    }
    return out;
}

// A picture group of `width` twips; empty for no picture.
std::string PictRtf(const QvxPicture* pic, long width) {
    // PngFromPicture copies whole rows without checking, so a picture with fewer grey bytes than
    // width x height must stop here.
    if (!pic || pic->width <= 0 || pic->height <= 0 ||
        pic->grey.size() < size_t(pic->width) * size_t(pic->height))
        return "";
    if (width <= 0)
        width = pic->width * 15;  // 96 dpi
    // In proportion and rounded: 200 x 100 pixels at 3000 twips wide gives 1500. The product is
    // formed in double, so it cannot overflow a 32-bit long.
    long height = long(double(width) * pic->height / pic->width + 0.5);
    char buf[160];
    // The newline ends the \pichgoal number; without it the first hex digits would be read as part
    // of it.
    std::snprintf(buf, sizeof buf, "{\\pict\\pngblip\\picw%d\\pich%d\\picwgoal%ld\\pichgoal%ld\n",
                  pic->width, pic->height, width, height);
    return buf + Hex(PngFromPicture(*pic)) + "}";
}

void AppendU32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        s += char((v >> (8 * i)) & 0xFF);
}

void PngChunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, while the checksum below covers the four type letters and
    // the data.
    AppendU32(out, uint32_t(data.size()));
    std::string td = std::string(type, 4) + data;
    out += td;
    AppendU32(out, uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(td.data()), uInt(td.size()))));
}

// Writes the row in two passes, first its definition and then its contents. An empty row does
// nothing, so callers may flush without checking.
void FlushRow() {
    if (gDoc.row.empty())
        return;
    std::string& b = gDoc.body;
    b += "\\trowd\\trgaph70\\trleft0";
    if (gDoc.headerRows)
        b += "\\trhdr";
    long x = 0;
    char buf[48];
    for (const PendingCell& c : gDoc.row) {
        // \cellx takes the cell's right edge, not its width, so widths add up: 2000, 0 and 1000
        // give 2000, 3440 and 4440.
        x += c.width > 0 ? c.width : 1440;
        std::snprintf(buf, sizeof buf, "\\cellx%ld", x);
        b += buf;
    }
    b += "\n";
    for (const PendingCell& c : gDoc.row) {
        b += "\\pard\\intbl";
        // Centred wins when both alignment bits are set.
        b += c.style & kWordCentre ? "\\qc" : c.style & kWordRight ? "\\qr" : "\\ql";
        b += "{" + c.rtf + "}\\cell\n";
    }
    b += "\\row\n";
    gDoc.row.clear();
}

}  // namespace

namespace {

// An inline code of report text at p: 0x82, letters, 0x82. Its RTF ("" for
// an end code) and its length; 0 when there is none.
size_t InlineCode(const unsigned char* p, const char** rtf) {
    static const struct {
        const char* letters;
        const char* rtf;
    } kCodes[] = {{"u", "{\\super "}, {"d", "{\\sub "}, {"i", "{\\i "},   {"b", "{\\b "},
                  {"bi", "{\\b\\i "}, {"/u", ""},         {"/d", ""},       {"/i", ""},
                  {"/b", ""},        {"/bi", ""}};
    if (p[0] != 0x82)
        return 0;
    for (const auto& c : kCodes) {
        size_t n = std::strlen(c.letters);
        // The closing 0x82 must follow the letters at once, so "b" cannot match the start of "bi"
        // and the table's order does not matter. The byte after the letters is read only once they
        // matched, which keeps the read inside the string.
        if (std::strncmp(reinterpret_cast<const char*>(p + 1), c.letters, n) == 0 && p[n + 1] == 0x82) {
            *rtf = c.rtf;
            return n + 2;
        }
    }
    return 0;
}

// An escaped tag at p: 0xFF, d /d u /u i /i, 0xFF. Its length, 0 when none.
size_t EscapedTag(const unsigned char* p, std::string* tag) {
    static const char* const kTags[] = {"d", "/d", "u", "/u", "i", "/i"};
    if (p[0] != 0xFF)
        return 0;
    for (const char* t : kTags) {
        size_t n = std::strlen(t);
        if (std::strncmp(reinterpret_cast<const char*>(p + 1), t, n) == 0 && p[n + 1] == 0xFF) {
            *tag = std::string("<") + t + ">";
            return n + 2;
        }
    }
    return 0;
}

}  // namespace

std::string RtfEscape(const char* text) {
    std::string out;
    if (!text)
        return out;
    static const char digits[] = "0123456789abcdef";
    int open = 0;  // groups of inline codes not yet closed
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        const char* rtf = nullptr;
        std::string tag;
        // Codes and tags are tried before the single bytes, since their markers lie above 127 and
        // would otherwise come out as \'82 and \'ff. A marker that starts no known code still
        // does.
        if (size_t n = InlineCode(p, &rtf)) {
            // An empty string marks an end code. It closes the innermost open group, whatever its
            // letters, and the count keeps it from closing a group the caller opened.
            if (*rtf) {
                out += rtf;
                ++open;
            } else if (open > 0) {
                out += '}';
                --open;
            }
            // One less than the code's length, because the loop's own step passes the last byte.
            p += n - 1;
        } else if (size_t n = EscapedTag(p, &tag)) {
            out += tag;
            p += n - 1;
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\r') {
            out += "\\par\n";
            if (p[1] == '\n')
                ++p;
        } else if (c == '\n') {
            out += "\\par\n";
        } else if (c == '\f') {
            // The break ends its paragraph: word processors drop a page
            // break in a paragraph a table follows.
            out += "\\par\\page\n";
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c < 32) {
            // other control bytes have no place in the document
        } else if (c > 127) {
            out += "\\'";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += char(c);
        }
    }
    out.append(size_t(open), '}');
    return out;
}

std::string PngFromPicture(const QvxPicture& pic) {
    std::string raw;
    // Each row is stored with one filter byte before its pixels, so 3 x 2 pixels take 8 bytes.
    raw.reserve(size_t(pic.height) * (size_t(pic.width) + 1));
    for (int y = 0; y < pic.height; ++y) {
        raw += '\0';  // filter: none
        raw.append(reinterpret_cast<const char*>(pic.grey.data()) + size_t(y) * size_t(pic.width),
                   size_t(pic.width));
    }
    // The worst-case size goes in; compress2 puts the real size in zlen, to which the buffer is
    // then cut.
    uLongf zlen = compressBound(uLong(raw.size()));
    std::string z(zlen, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&z[0]), &zlen,
                  reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9) != Z_OK)
        return "";
    z.resize(zlen);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    AppendU32(ihdr, uint32_t(pic.width));
    AppendU32(ihdr, uint32_t(pic.height));
    // The explicit length is needed because the literal holds NUL bytes, which would otherwise end
    // it after the first byte.
    ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, deflate, no filter, no interlace
    PngChunk(out, "IHDR", ihdr);
    PngChunk(out, "IDAT", z);
    PngChunk(out, "IEND", "");
    return out;
}

int QvxWordCreate(const char* path) {
    // Whatever document was open is dropped unsaved, even when this call then fails.
    gDoc = WordDoc();
    if (!path || !*path)
        return 0;
    // Make sure the save can be made now, so the caller can say so; the
    // target keeps its content until the close replaces it.
    if (!host().CanSaveFile(path))
        return 0;
    gDoc.open = true;
    gDoc.path = path;
    // The first face added gets index 0, the one \deff0 names as the default.
    gDoc.font = FontIndex("Times New Roman");
    return 1;
}

void QvxWordPageSetup(long width, long height, long left, long top, long right, long bottom) {
    // A width or height of zero or less keeps the earlier value, while a negative margin becomes
    // 0. The settings are read when the document is put together, so a late call still affects all
    // of it.
    if (width > 0)
        gPage.width = width;
    if (height > 0)
        gPage.height = height;
    gPage.left = left >= 0 ? left : 0;
    gPage.top = top >= 0 ? top : 0;
    gPage.right = right >= 0 ? right : 0;
    gPage.bottom = bottom >= 0 ? bottom : 0;
}

void QvxWordFont(const char* face, int points, int style) {
    if (!gDoc.open)
        return;
    gDoc.font = FontIndex(face && *face ? face : "Times New Roman");
    // \fs counts half points: 12 becomes 24. Sizes outside 1 to 799 fall back to 20, which is 10
    // point.
    gDoc.halfPoints = points > 0 && points < 800 ? points * 2 : 20;
    gDoc.style = style & (kWordBold | kWordItalic);
}

void QvxWordHeader(const char* text) {
    if (gDoc.open)
        gDoc.header += "{" + FontRtf() + RtfEscape(text) + "}";
}

void QvxWordFooter(const char* text) {
    if (gDoc.open)
        gDoc.footer += "{" + FontRtf() + RtfEscape(text) + "}";
}

void QvxWordSetOption(int option) {
    if (!gDoc.open)
        return;
    // The flag is read when a row is flushed, so it must be set before the row's last cell.
    if (option == 18)
        gDoc.headerRows = true;
    else if (option == 9)
        gDoc.headerRows = false;
}

void QvxWordCell(const char* text, long width, int lastInRow, int style, const QvxPicture* picture) {
    if (!gDoc.open)
        return;
    PendingCell c;
    c.width = width;
    c.style = style;
    int fontStyle = gDoc.style | (style & (kWordBold | kWordItalic));
    int saved = gDoc.style;
    // FontRtf reads the shared style, so the cell's bold and italic are added to it for this one
    // call and then taken out again.
    gDoc.style = fontStyle;
    c.rtf = FontRtf() + RtfEscape(text);
    gDoc.style = saved;
    // A picture keeps its natural width; only one wider than the cell is scaled down.
    const long room = width > 200 ? width - 140 : width;
    const long natural = picture ? (picture->widthTwips > 0 ? picture->widthTwips : long(picture->width) * 15) : 0;
    // A 3000-twip cell has room for 2860: a picture of 100 pixels keeps its 1500 twips, one of 250
    // pixels (3750) is cut to 2860.
    c.rtf += PictRtf(picture, natural > 0 && natural < room ? natural : room);
    gDoc.row.push_back(std::move(c));
    if (lastInRow)
        FlushRow();
}

void QvxWordEndTable() {
    if (!gDoc.open)
        return;
    FlushRow();
    // \pard drops the \intbl setting, so what follows is not taken as part of the table.
    gDoc.body += "\\pard\\plain\n";
}

void QvxWordText(const char* text) {
    if (!gDoc.open || !text)
        return;
    // A pending row goes out first, or it would land after this text. No paragraph end is added;
    // only line breaks in the text make one.
    FlushRow();
    gDoc.body += "{" + FontRtf() + RtfEscape(text) + "}\n";
}

void QvxWordPicture(const QvxPicture* picture, long width) {
    if (!gDoc.open)
        return;
    FlushRow();
    gDoc.body += PictRtf(picture, width) + "\n";
}

std::string QvxWordDocumentText() {
    if (!gDoc.open)
        return "";
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
    char buf[200];
    for (size_t i = 0; i < gDoc.fonts.size(); ++i)
        s += "{\\f" + std::to_string(i) + "\\fnil " + RtfEscape(gDoc.fonts[i].c_str()) + ";}";
    s += "}\n";
    std::snprintf(buf, sizeof buf, "\\paperw%ld\\paperh%ld\\margl%ld\\margt%ld\\margr%ld\\margb%ld\n",
                  gPage.width, gPage.height, gPage.left, gPage.top, gPage.right, gPage.bottom);
    s += buf;
    if (!gDoc.header.empty())
        s += "{\\header\\pard\\plain " + gDoc.header + "\\par}\n";
    if (!gDoc.footer.empty())
        s += "{\\footer\\pard\\plain " + gDoc.footer + "\\par}\n";
    s += "\\pard\\plain\n";
    s += gDoc.body;
    if (!gDoc.row.empty()) {
        // A row the caller did not end still belongs to the document.
        WordDoc saved = gDoc;
        FlushRow();
        // Flushing appends to the body and clears the row, so only the added part is taken and the
        // state is put back. A preview therefore does not end a row still being filled.
        s += gDoc.body.substr(saved.body.size());
        gDoc = saved;
    }
    s += "}\n";
    return s;
}

int QvxWordClose() {
    if (!gDoc.open)
        return 0;
    std::string text = QvxWordDocumentText();
    std::string path = gDoc.path;
    // The reset comes before the save, with path and text copied out first; after a failure the
    // document must be built again from create.
    gDoc = WordDoc();
    // A new file beside the target, then put in its place: a failure
    // leaves the target as it was and no partial file.
    if (!host().SaveFileSafely(path, text.data(), text.size())) {
        DebugLogf("Error writing file %s", path.c_str());
        return 0;
    }
    return 1;
}

}  // namespace qvx
