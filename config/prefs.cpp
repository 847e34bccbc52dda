// INI access routines and the text forms of preference values.
#include "config/prefs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/ini.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"

namespace qvx {

// Every read and write goes through `host()`'s profile calls, and the text is converted here to
// and from colours, fonts, rectangles and view coordinates. A null INI name stands for
// `szPrefsIniFile`, so that buffer has to be filled before the text search preferences are read or
// saved. Readers take the text with `getinistring` and hand it to a parser; writers format the
// value and pass it to `writepreference`, which reports a failed save. The results land in the
// globals below or in the caller's variables. The SGML symbol table is read from `szIniFile`
// instead and must be loaded before `SgmlSymbol` can return entries.
const char kTsPrefsSection[] = "QVX - TextSearchPrefs";

Colour rgbTSBool, rgbTSFieldName, rgbTSHits;
LogFont lfTSStrBool, lfTSBool, lfTSName, lfTSEdit, lfTSHits;
// Set by `readtsfont`: non-zero when the key had text, 0 when the matching font holds the built-in
// default.
int bTSStrBoolFont, bTSBoolFont, bTSNameFont, bTSEditFont, bTSHitsFont;

char szPrefsIniFile[kPathLen];
int nSgmlSymbols;
// One flat block of `nSgmlSymbols` slots, each `kSgmlSymbolSize` bytes; the two variables must
// change together because `SgmlSymbol` checks only the count.
std::string hSgmlSymbols;

namespace {

std::string File(const char* ini) { return ini ? ini : szPrefsIniFile; }

// Changes ASCII letters only; bytes above 127 stay as they are, whatever the locale.
void LowerInPlace(char* s) {
    for (; *s; s++)
        if (*s >= 'A' && *s <= 'Z') *s = char(*s - 'A' + 'a');
}

bool EqualNoCase(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b)) return false;
    // Equal only if both strings ended together, so a mere prefix such as "Ye" does not match
    // "Yes".
    return *a == *b;
}

// atoi with 32-bit wrap-around in place of overflow.
int ToInt(const char* p) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
    bool neg = false;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    // Unsigned arithmetic makes overflow well defined: "4294967297" gives 1. Text without leading
    // digits gives 0.
    uint32_t v = 0;
    for (; *p >= '0' && *p <= '9'; p++) v = v * 10u + uint32_t(*p - '0');
    return int32_t(neg ? 0u - v : v);
}

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The fields of the font form, face name first.
std::vector<std::string> SplitCommas(const std::string& s) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        size_t c = s.find(',', at);
        out.push_back(s.substr(at, c == std::string::npos ? std::string::npos : c - at));
        if (c == std::string::npos) return out;
        at = c + 1;
    }
}

// Runs of commas and blanks separate the numbers of rectangles.
std::vector<int> Numbers(const std::string& s, const char* seps) {
    std::vector<int> out;
    size_t at = 0;
    while (at < s.size()) {
        at = s.find_first_not_of(seps, at);
        if (at == std::string::npos) break;
        size_t e = s.find_first_of(seps, at);
        out.push_back(ToInt(s.substr(at, e == std::string::npos ? std::string::npos : e - at).c_str()));
        at = e == std::string::npos ? s.size() : e;
    }
    return out;
}

}  // namespace

// Copies at most `size` bytes including the terminator and returns the length without it. A null
// section or key asks for a list of names, which has NULs inside and therefore must not go through
// the string path below.
int getinistring(const char* ini, const char* section, const char* key, const char* def,
                 char* buf, int size, int bLower) {
    if (!buf || size <= 0) return 0;
    std::string v = host().ProfileString(section, key, def ? def : "", File(ini));
    if (!section || !key) {
        // A name list: keep whole names and the closing double NUL.
        size_t n = v.size() < size_t(size) ? v.size() : size_t(size);
        std::memcpy(buf, v.data(), n);
        // The list filled the whole buffer, so its last two bytes are overwritten to keep the
        // double NUL that ends a name list.
        if (n == size_t(size)) {
            buf[size - 1] = 0;
            if (size >= 2) buf[size - 2] = 0;
            if (v.size() > n) return size >= 2 ? size - 2 : 0;  // cut short
        }
        return int(n ? n - 1 : 0);
    }
    size_t n = v.size() < size_t(size - 1) ? v.size() : size_t(size - 1);
    std::memcpy(buf, v.data(), n);
    buf[n] = 0;
    if (bLower) LowerInPlace(buf);
    return int(std::strlen(buf));
}

int getiniint(const char* ini, const char* section, const char* key, int def, int* out) {
    *out = int(host().ProfileInt(section, key, def, File(ini)));
    return 1;
}

// An absent or empty value gives `def`; any other text except "Yes", in any case, gives 0, so "1"
// and "true" count as no.
int getinibool(const char* ini, const char* section, const char* key, int def) {
    char buf[81];
    if (getinistring(ini, section, key, "", buf, sizeof buf, 0) == 0) return def;
    return EqualNoCase(buf, "Yes") ? 1 : 0;
}

int writeinistring(const char* ini, const char* section, const char* key, const char* value) {
    return host().ProfileWrite(section, key, value, File(ini)) ? 1 : 0;
}

int bPrefsWriteFailed = 0;

// Returns 1 when saved, else 0. Each failure is logged, but the message box appears only for the
// first one, as `bPrefsWriteFailed` is not cleared here.
int writepreference(const char* ini, const char* section, const char* key, const char* value) {
    if (writeinistring(ini, section, key, value)) return 1;
    std::string file = File(ini);
    // Only the name shown to the user changes; the write above was already tried with the empty
    // name.
    if (file.empty()) file = "win.ini";
    DebugLogf("preference not saved: [%s] %s in %s", section ? section : "", key ? key : "", file.c_str());
    if (!bPrefsWriteFailed) {
        // Set before the box is shown, so that another failure while it is open would not raise a
        // second one.
        bPrefsWriteFailed = 1;
        ShowTextBox(hMainWnd, "Your settings cannot be saved: " + file, BoxCaption(),
                    kBoxOk | kBoxIconExclamation);
    }
    return 0;
}

// Expects three numbers separated by blanks. `p` moves past one number at a time: "255 128 0"
// leaves " 128 0" for green and " 0" for blue. Missing numbers become 0.
void parsecolour(const char* text, Colour* out) {
    const char* p = text ? text : "";
    int r = ToInt(p);
    while (IsWhite(*p)) p++;
    while (*p >= '0' && *p <= '9') p++;
    int g = ToInt(p);
    while (IsWhite(*p)) p++;
    while (*p >= '0' && *p <= '9') p++;
    int b = ToInt(p);
    *out = MakeRgb(r, g, b);
}

// `buf` must hold 12 bytes: the longest text, "255 255 255", is 11 characters plus the NUL.
void formatcolour(Colour c, char* buf) {
    std::snprintf(buf, 12, "%d %d %d", RedOf(c), GreenOf(c), BlueOf(c));
}

// Fields absent from the end of the text keep the value already in `lf`, so callers set their
// defaults first. The face name is always replaced, even by an empty one.
void parsefont(const char* text, LogFont* lf) {
    std::vector<std::string> f = SplitCommas(text ? text : "");
    std::memset(lf->lfFaceName, 0, sizeof lf->lfFaceName);
    std::strncpy(lf->lfFaceName, f[0].c_str(), sizeof lf->lfFaceName - 1);
    int32_t* wide[] = {&lf->lfHeight, &lf->lfWidth, &lf->lfEscapement, &lf->lfOrientation,
                       &lf->lfWeight};
    uint8_t* bytes[] = {&lf->lfItalic,       &lf->lfUnderline,     &lf->lfStrikeOut,
                        &lf->lfCharSet,      &lf->lfOutPrecision,  &lf->lfClipPrecision,
                        &lf->lfQuality,      &lf->lfPitchAndFamily};
    // Field 0 is the face; fields 1 to 5 fill the 32-bit members and 6 to 13 the byte members, so
    // field 6 goes to `bytes[0]`. Byte values keep their low 8 bits, and fields past 13 are
    // ignored.
    for (size_t i = 1; i < f.size() && i <= 13; i++) {
        int v = ToInt(f[i].c_str());
        if (i <= 5) *wide[i - 1] = v;
        else *bytes[i - 6] = uint8_t(v);
    }
}

// Writes the fields in the order `parsefont` reads them; a change to one needs the same change in
// the other.
std::string formatfont(const LogFont& lf) {
    char face[sizeof lf.lfFaceName];
    // Copied so that the name is terminated even if the caller's face array is completely full.
    std::memcpy(face, lf.lfFaceName, sizeof face);
    face[sizeof face - 1] = 0;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", face,
                  int(lf.lfHeight), int(lf.lfWidth), int(lf.lfEscapement), int(lf.lfOrientation),
                  int(lf.lfWeight), lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet,
                  lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily);
    return buf;
}

// Returns 0 and leaves `*out` untouched when the key is absent or empty, so the caller's default
// survives.
int readinifont(const char* ini, const char* key, LogFont* out) {
    char buf[256];
    if (getinistring(ini ? ini : szIniFile, "INIT", key, "", buf, sizeof buf, 0) == 0) return 0;
    LogFont lf;  // fields missing at the end are 0
    parsefont(buf, &lf);
    *out = lf;
    return 1;
}

void readtsfont(const char* key, LogFont* out, int* present) {
    *out = LogFont();
    // These defaults also complete a short entry: a value of just "Arial" keeps height -10. The
    // face arrives in lower case, because the read below asks for that.
    out->lfHeight = -10;
    std::strcpy(out->lfFaceName, "Fixedsys");
    char buf[256];
    *present = getinistring(nullptr, kTsPrefsSection, key, "", buf, sizeof buf, 1) > 0;
    if (*present) parsefont(buf, out);
}

int writetsfont(const char* key, const LogFont& lf) {
    return writepreference(nullptr, kTsPrefsSection, key, formatfont(lf).c_str());
}

// The text order is top, left, bottom, right. On a return of 0 `*out` is an empty rectangle, not
// its earlier content.
int readrectkey(const char* section, const char* key, Rect* out, int maxWidth, int maxHeight,
                const char* ini) {
    *out = Rect();
    char buf[256];
    // With an explicit file, the "\x01" default marks a key that is absent, as distinct from one
    // that is present but empty.
    int n = ini ? getinistring(ini, section, key, "\x01", buf, sizeof buf, 0)
                : getinistring(nullptr, section, key, "", buf, sizeof buf, 1);
    if (ini ? (n == 1 && buf[0] == '\x01') : n == 0) return 0;
    std::vector<int> v = Numbers(buf, ", \t");
    // Missing numbers become 0, so a short entry such as "10,20" fails the next test, its bottom 0
    // being above its top 10.
    v.resize(4, 0);
    int top = v[0], left = v[1], bottom = v[2], right = v[3];
    if (bottom <= top || right <= left || top < 0 || left < 0) return 0;
    // A limit of 0 turns its test off. Otherwise both conditions must hold: with `maxHeight` 600,
    // top 700 and bottom 1400 is refused, while top 0 and bottom 700 is accepted.
    if (maxHeight != 0 && int64_t(bottom) - top > maxHeight && top >= maxHeight) return 0;
    if (maxWidth != 0 && int64_t(right) - left > maxWidth && left >= maxWidth) return 0;
    out->left = left;
    out->top = top;
    out->right = right;
    out->bottom = bottom;
    return 1;
}

int writerectkey(const char* section, const char* key, const Rect& r, const char* ini) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", int(r.top), int(r.left), int(r.bottom),
                  int(r.right));
    return writepreference(ini, section, key, buf);
}

// Values not found in the text leave the caller's variables as they were, so they should hold
// defaults before the call.
void readviewcoords(int* x, int* y, int* width, int* height) {
    char buf[128];
    if (getinistring(nullptr, kTsPrefsSection, "VugViewCoords", "", buf, sizeof buf, 0) == 0) return;
    std::vector<int> v = Numbers(buf, ",");
    int* outs[] = {x, y, width, height};
    for (size_t i = 0; i < v.size() && i < 4; i++) *outs[i] = v[i];
}

// Negative origins become 0, and a size below 1 or beyond the screen becomes the full screen size.
// On a screen 1024 wide, left -8 and right 1032 give x 0 and width 1024.
void viewcoordsfromrect(const Rect& win, int screenW, int screenH, int* x, int* y, int* w,
                        int* h) {
    // Widened to 64 bits because subtracting a large negative left or top could overflow an int.
    int64_t width = int64_t(win.right) - win.left, height = int64_t(win.bottom) - win.top;
    *x = win.left < 0 ? 0 : int(win.left);
    *y = win.top < 0 ? 0 : int(win.top);
    *w = (width < 1 || width > screenW) ? screenW : int(width);
    *h = (height < 1 || height > screenH) ? screenH : int(height);
}

int writeviewcoords(const Rect& win, int screenW, int screenH) {
    int x, y, w, h;
    viewcoordsfromrect(win, screenW, screenH, &x, &y, &w, &h);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", x, y, w, h);
    return writepreference(nullptr, kTsPrefsSection, "VugViewCoords", buf);
}

namespace {
// An absent or empty key gives the system's window text colour, so `rgbWindowText` has to be set
// before this runs.
void ReadTsColour(const char* key, Colour* out) {
    char buf[81];
    if (getinistring(nullptr, kTsPrefsSection, key, "", buf, sizeof buf, 0) == 0)
        *out = rgbWindowText;
    else
        parsecolour(buf, out);
}

int WriteTsColour(const char* key, Colour c) {
    char buf[12];
    formatcolour(c, buf);
    return writepreference(nullptr, kTsPrefsSection, key, buf);
}
}  // namespace

void readtsprefs() {
    ReadTsColour("TSBoolColour", &rgbTSBool);
    ReadTsColour("TSFieldNameColour", &rgbTSFieldName);
    ReadTsColour("TSHitsColour", &rgbTSHits);
    readtsfont("TSStrBoolFont", &lfTSStrBool, &bTSStrBoolFont);
    readtsfont("TSBoolFont", &lfTSBool, &bTSBoolFont);
    readtsfont("TSNameFont", &lfTSName, &bTSNameFont);
    readtsfont("TSEditFont", &lfTSEdit, &bTSEditFont);
    readtsfont("TSHitsFont", &lfTSHits, &bTSHitsFont);
}

void savetsprefs() {
    WriteTsColour("TSBoolColour", rgbTSBool);
    WriteTsColour("TSFieldNameColour", rgbTSFieldName);
    WriteTsColour("TSHitsColour", rgbTSHits);
    writetsfont("TSBoolFont", lfTSBool);
    writetsfont("TSNameFont", lfTSName);
    writetsfont("TSEditFont", lfTSEdit);
    writetsfont("TSHitsFont", lfTSHits);
}

// Replaces the whole table on each call. Keys are numbered from 1 but slots from 0, so key "1"
// fills slot 0; a missing key leaves its slot empty.
void readsgmlsymbols() {
    int n = 0;
    getiniint(szIniFile, "SGML Symbols", "Entries", 0, &n);
    // The count comes from the file: keep the table to a sane size.
    if (n < 0) n = 0;
    if (n > kMaxSgmlSymbols) {
        DebugLogf("SGML Symbols: %d entries cut to %d", n, kMaxSgmlSymbols);
        n = kMaxSgmlSymbols;
    }
    // Zero-filling first means the copy below need not add a terminator of its own.
    hSgmlSymbols.assign(size_t(n) * kSgmlSymbolSize, '\0');
    nSgmlSymbols = n;
    for (int i = 1; i <= n; i++) {
        char key[16], buf[9];
        std::snprintf(key, sizeof key, "%d", i);
        getinistring(szIniFile, "SGML Symbols", key, "", buf, sizeof buf, 0);
        // Only the part before the comma is kept. The value was already cut to 8 characters by
        // `buf`, so a later comma is not seen.
        if (char* c = std::strchr(buf, ',')) *c = 0;
        std::memcpy(&hSgmlSymbols[size_t(i - 1) * kSgmlSymbolSize], buf, std::strlen(buf));
    }
}

// The pointer leads into `hSgmlSymbols` and is valid only until `readsgmlsymbols` runs again. An
// index out of range gives an empty string.
const char* SgmlSymbol(int i) {
    if (i < 0 || i >= nSgmlSymbols) return "";
    return hSgmlSymbols.c_str() + size_t(i) * kSgmlSymbolSize;
}

// Fills the numbers only when the pattern ends in exactly `kTail`: "Hits: Record %ld of %ld" with
// 3 and 12 gives "Hits: Record 3 of 12". Any other pattern is returned unchanged, and a percent
// sign in the INIT part stays plain text since nothing is used as a format.
std::string FormatRecordTitle(const char* pattern, long n, long m) {
    static const char kTail[] = ": Record %ld of %ld";
    std::string p = pattern ? pattern : "";
    size_t tl = sizeof kTail - 1;
    if (p.size() < tl || p.compare(p.size() - tl, tl, kTail) != 0) return p;
    return p.substr(0, p.size() - tl) + ": Record " + std::to_string(n) + " of " +
           std::to_string(m);
}

}  // namespace qvx
