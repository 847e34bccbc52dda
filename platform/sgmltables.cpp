/*
 * Loads the formatter's tables from INI sections into lists of fixed-size records and looks
 * records up in them. A table loader frees the old rows, parses the section into a local vector
 * and stores the result only once the last row has parsed. Controls and entities go through
 * LoadNamed, which sorts them with CompareNoCase; FindByName relies on that same order for its
 * binary search. Fonts and pages keep the numbering of their keys instead. The page list carries
 * one extra item in front, which QvxSgmlLoadPages writes and QvxSgmlSavePages reads to find the
 * file to write back to.
 */
#include "platform/sgmltables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qvxsgml.h"
#include "support/debuglog.h"
#include "support/host.h"

namespace qvx {

namespace {

// The index is the SgmlFunction value, so the words must stay in the order of the enum. A word too
// few would leave a null pointer at the end, which SgmlFunctionByName would then compare.
const char* const kFunctionNames[kSgmlFnCount] = {
    "none", "para", "bold", "italic", "bolditalic", "raise", "lower", "smallcaps",
    "red", "high", "curr", "data", "field", "tab", "settab", "backtab",
    "bkn", "line", "left", "right", "centre", "header", "footer", "indent", "user",
};

// Upper limits on what one section may hold. For controls and entities the keys are counted before
// duplicates are dropped.
constexpr size_t kMaxControls = 1024;
constexpr size_t kMaxEntities = 4096;
constexpr int kMaxPages = 64;

// Byte -> its lower case in the C locale (A-Z only), made at compile time:
// names are compared many times a layout, and tolower goes through the locale.
struct LowerTable {
    unsigned char to[256];
    constexpr LowerTable() : to() {
        for (int c = 0; c < 256; ++c) to[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
};
constexpr LowerTable kLower;

// Gives -1, 0 or 1. When one string is the start of the other the shorter sorts first: "Tab"
// against "table" gives -1. The sort and the search must both use this function, or lookups miss
// rows that are there.
int CompareNoCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
        int x = kLower.to[static_cast<unsigned char>(a[i])];
        int y = kLower.to[static_cast<unsigned char>(b[i])];
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Strips blanks and tabs only; a string of nothing else comes back empty.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

// Yields at least one field, so callers may read element 0 even for an empty value. Once max - 1
// fields are taken the rest stays whole in the last one, separators included. "a," gives "a" and
// "".
std::vector<std::string> Split(std::string_view s, char sep, size_t max = 64) {
    std::vector<std::string> out;
    size_t i = 0;
    while (out.size() + 1 < max) {
        size_t j = s.find(sep, i);
        if (j == std::string_view::npos) break;
        out.push_back(Trim(s.substr(i, j - i)));
        i = j + 1;
    }
    out.push_back(Trim(s.substr(i)));
    return out;
}

// A whole decimal number in [lo, hi].
bool ParseInt(const std::string& s, long lo, long hi, long* out) {
    // strtol accepts an empty string as 0, so it is refused here. Text after the digits, as in
    // "12x", leaves *end non-zero and fails too; *out is then untouched.
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// A length from 0 to 1000, fractions allowed, with the whole string used up.
bool ParseLength(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod also reads words such as "inf" and "nan", which isfinite turns away.
    if (*end || !std::isfinite(v) || v < 0 || v > 1000) return false;
    *out = v;
    return true;
}

// The key names of a section, in file order.
std::vector<std::string> Keys(const char* section, const std::string& file) {
    // A null key asks for the names instead of a value; they come back in one string, separated by
    // NULs.
    std::string list = host().ProfileString(section, nullptr, "", file);
    std::vector<std::string> keys;
    size_t i = 0;
    // An empty name ends the list, so "a\0b\0" gives "a" and "b" with or without a further NUL at
    // the end.
    while (i < list.size() && list[i]) {
        size_t j = list.find('\0', i);
        if (j == std::string::npos) j = list.size();
        keys.push_back(list.substr(i, j - i));
        i = j + 1;
    }
    return keys;
}

// Returns the loaders' failure value, so that a loader can log and leave in one statement.
int Fail(const char* section, const char* key, const char* what) {
    DebugLogf("sgml: [%s] %s: %s", section, key ? key : "", what);
    return 0;
}

// Rows are handed over as sizeof(T) raw bytes, so T has to be a plain record that owns nothing.
template <class T>
void Store(ListGlobal* table, const std::vector<T>& rows) {
    for (const T& r : rows) QvxListGlobalAdd(nullptr, table, kGhnd, sizeof(T), &r, 0);
}

// The size test comes before the cast: an item smaller than T is treated as absent, so a T is not
// read past the end of its block.
template <class T>
const T* At(const ListGlobal* table, size_t i) {
    if (!table || i >= table->items.size() || !table->items[i] ||
        table->items[i]->size() < sizeof(T))
        return nullptr;
    return reinterpret_cast<const T*>(table->items[i]->data());
}

// Binary search over a table sorted by name.
template <class T>
const T* FindByName(const ListGlobal* table, std::string_view name, int32_t* index) {
    // The match lies in [lo, hi) if there is one. *index is written only on a hit.
    if (!table) return nullptr;
    size_t lo = 0, hi = table->items.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        const T* e = At<T>(table, mid);
        // An item that is missing or too small gives no name to steer by, so the search gives up.
        if (!e) return nullptr;
        int c = CompareNoCase(e->name, name);
        if (c == 0) {
            if (index) *index = int32_t(mid);
            return e;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

// The sort has to be stable: rows with equal names keep their file order, which lets LoadNamed
// keep the first of them.
template <class T>
void SortByName(std::vector<T>* rows) {
    std::stable_sort(rows->begin(), rows->end(),
              [](const T& a, const T& b) { return CompareNoCase(a.name, b.name) < 0; });
}

// Refuses a name that is empty or does not fit with its terminator, rather than cutting it: a
// 32-byte field takes up to 31 characters.
bool CopyName(char* dst, size_t size, const std::string& s) {
    if (s.empty() || s.size() >= size) return false;
    std::memcpy(dst, s.c_str(), s.size() + 1);
    return true;
}

}  // namespace

const char* SgmlFunctionName(int fn) {
    return fn >= 0 && fn < kSgmlFnCount ? kFunctionNames[fn] : "";
}

// Ignores case, so "Bold" and "bold" name the same function.
int SgmlFunctionByName(std::string_view word) {
    for (int i = 0; i < kSgmlFnCount; ++i)
        if (CompareNoCase(word, kFunctionNames[i]) == 0) return i;
    return -1;
}

// Turns a byte offset into an index of v: 72 gives v[1] and 232 gives v[21]. The offset is not
// checked; it must be a multiple of 8 from 64 to 248, such as a SgmlPageField.
double& SgmlPageValue(SgmlPageRecord& r, int offset) { return r.v[(offset - 64) / 8]; }
double SgmlPageValue(const SgmlPageRecord& r, int offset) { return r.v[(offset - 64) / 8]; }

int32_t SgmlPagePixels(const SgmlPageRecord& r, int offset, int32_t dpi) {
    double v = SgmlPageValue(r, offset);
    // Written as a negation so that a NaN, like zero and negative lengths, gives 0.
    if (!(v > 0)) return 0;
    double inches = (r.flags & kSgmlPageInches) ? v : v / 2.54;
    double px = inches * dpi;
    // The cap keeps the conversion to int32_t in range. Otherwise the fraction is cut off: 1 cm at
    // 300 dpi is 118.11, which gives 118.
    return px > 1e6 ? 1000000 : int32_t(px);
}

const SgmlControlEntry* SgmlFindControl(const ListGlobal* table, std::string_view name) {
    return FindByName<SgmlControlEntry>(table, name, nullptr);
}

// The index stored for the caller is the row's place in the sorted table, the number SgmlEntityAt
// takes. It holds only until the table is loaded again.
const SgmlEntityEntry* SgmlFindEntityEntry(const ListGlobal* table, std::string_view name,
                                           int32_t* index) {
    return FindByName<SgmlEntityEntry>(table, name, index);
}

// A negative index is caught before the cast, which would turn it into a huge size_t.
const SgmlEntityEntry* SgmlEntityAt(const ListGlobal* table, int32_t index) {
    return index < 0 ? nullptr : At<SgmlEntityEntry>(table, size_t(index));
}

const SgmlFontEntry* SgmlFontAt(const ListGlobal* table, int face) {
    return face < 0 ? nullptr : At<SgmlFontEntry>(table, size_t(face));
}

// The caller's table is not const, so the cast only takes off the const that sharing the other
// overload put on.
SgmlFontEntry* SgmlFontAt(ListGlobal* table, int face) {
    return const_cast<SgmlFontEntry*>(SgmlFontAt(static_cast<const ListGlobal*>(table), face));
}

// The page table: item 0 is a SgmlPageTableInfo, the pages follow.
int SgmlPageCount(const ListGlobal* table) {
    // Item 0 is not a page, so a table holding nothing else counts as empty.
    return table && table->items.size() > 1 ? int(table->items.size()) - 1 : 0;
}

// Pages count from 0 here, while their INI keys count from 1: page 0 is item 1 of the list and key
// "1" of the section.
SgmlPageRecord* SgmlPageAt(ListGlobal* table, int i) {
    if (i < 0 || i >= SgmlPageCount(table)) return nullptr;
    return const_cast<SgmlPageRecord*>(At<SgmlPageRecord>(table, size_t(i) + 1));
}

// A linear scan, because pages stay in file order and are not sorted. With two pages of one name
// the first is found.
const SgmlPageRecord* SgmlFindPage(const ListGlobal* table, const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < SgmlPageCount(table); ++i) {
        const SgmlPageRecord* p = At<SgmlPageRecord>(table, size_t(i) + 1);
        if (p && CompareNoCase(p->name, name) == 0) return p;
    }
    return nullptr;
}

SgmlPageRecord* SgmlFindPage(ListGlobal* table, const char* name) {
    return const_cast<SgmlPageRecord*>(SgmlFindPage(static_cast<const ListGlobal*>(table), name));
}

namespace {
// The INI order of a page line's lengths.
const int kPageLineFields[16] = {
    kSgmlPageLeft, kSgmlPageHeaderLeft, kSgmlPageFooterLeft, kSgmlPageLeft4, kSgmlPageLeft5,
    kSgmlPageRight, kSgmlPageHeaderRight, kSgmlPageFooterRight, kSgmlPageRight4, kSgmlPageRight5,
    kSgmlPageTop, kSgmlPageBottom,
    kSgmlPageHeaderGap, kSgmlPageFooterGap, kSgmlPageLength3, kSgmlPageLength4,
};
}  // namespace

bool SgmlParsePageLine(std::string_view value, SgmlPageRecord* out) {
    std::vector<std::string> f = Split(value, ',', 32);
    // A name, the flags and 16 lengths make 18 fields. Splitting allows up to 32, so a line with
    // one field too many shows up as 19 and is refused.
    if (f.size() != 18) return false;
    // Parsed into a local record, so *out changes only when the whole line is good. The slots of v
    // that no field names stay zero.
    SgmlPageRecord r{};
    if (!CopyName(r.name, sizeof r.name, f[0])) return false;
    long flags = 0;
    if (!ParseInt(f[1], 0, 0x7FFFFFFF, &flags)) return false;
    r.flags = uint32_t(flags);
    for (int i = 0; i < 16; ++i)
        if (!ParseLength(f[size_t(i) + 2], &SgmlPageValue(r, kPageLineFields[i]))) return false;
    *out = r;
    return true;
}

// Uses the field order of SgmlParsePageLine, so that a saved line can be read back.
void SgmlFormatPageLine(const SgmlPageRecord& r, char* out, size_t size) {
    std::string s = std::string(r.name, strnlen(r.name, sizeof r.name)) + "," + std::to_string(r.flags);
    for (int i = 0; i < 16; ++i) {
        char b[40];
        double v = SgmlPageValue(r, kPageLineFields[i]);
        // SgmlParsePageLine refuses a line with a length outside 0..1000, so such a value, or a
        // NaN, is written as 0.
        if (!(v >= 0 && v <= 1000)) v = 0;
        std::snprintf(b, sizeof b, ",%.10g", v);
        s += b;
    }
    std::snprintf(out, size, "%s", s.c_str());
}

// --- Loaders -------------------------------------------------------------------

BlockHandle QvxSgmlInit(void* hWnd, const char* iniFile, int) {
    const char* f = iniFile ? iniFile : "";
    // The block holds the INI path with its terminator; a null path is kept as an empty string in
    // a block of one byte.
    BlockHandle b = GlobalBlockAlloc(std::strlen(f) + 1, kGhnd, hWnd);
    if (b) std::memcpy(b->data(), f, std::strlen(f) + 1);
    return b;
}

namespace {

// A section of one key per name: each key's value parsed into a row by
// `parse` (nullptr, or what is wrong with it); the rows kept sorted by name,
// the first key of a name winning as the profile reader reads it.
template <class T, class Parse>
int LoadNamed(void* hWnd, const char* iniFile, ListGlobal* table, const char* section,
              size_t maxRows, const char* badChars, Parse parse) {
    if (!table) return 0;
    // Freed before anything is read, so that each failure below leaves the table empty rather than
    // with its old rows.
    QvxListGlobalFree(hWnd, table);
    std::string file = iniFile ? iniFile : "";
    std::vector<std::string> keys = Keys(section, file);
    if (keys.empty()) return Fail(section, nullptr, "missing");
    if (keys.size() > maxRows) return Fail(section, nullptr, "too many names");
    std::vector<T> rows;
    for (const std::string& k : keys) {
        T e{};
        if (!CopyName(e.name, sizeof e.name, k) || k.find_first_of(badChars) != std::string::npos)
            return Fail(section, k.c_str(), "bad name");
        if (const char* bad = parse(host().ProfileString(section, k.c_str(), "", file), &e))
            return Fail(section, k.c_str(), bad);
        rows.push_back(e);
    }
    // Sorting comes before unique, which removes only neighbours and keeps the first of each run.
    SortByName(&rows);
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const T& a, const T& b) { return CompareNoCase(a.name, b.name) == 0; }),
               rows.end());
    Store(table, rows);
    return 1;
}

// Fills function and arg, or returns what is wrong. Only user and indent take an argument, and
// they must have one: "indent,4" is accepted, while "indent" and "bold,1" are not.
const char* ParseControl(const std::string& value, SgmlControlEntry* e) {
    std::vector<std::string> f = Split(value, ',');
    int fn = SgmlFunctionByName(f[0]);
    if (fn < 0 || f.size() > 2) return "bad function";
    long arg = 0;
    if (fn == kSgmlFnUser) {
        if (f.size() != 2 || !ParseInt(f[1], 1, 65535, &arg)) return "bad user code";
    } else if (fn == kSgmlFnIndent) {
        if (f.size() != 2 || !ParseInt(f[1], 0, 100, &arg)) return "bad indentation";
    } else if (f.size() != 1) {
        return "unexpected argument";
    }
    e->function = fn;
    e->arg = int32_t(arg);
    return nullptr;
}

// Cuts at the first comma only, so a text may hold commas itself: "T,a, b" gives the text "a, b".
// The text is not trimmed either.
const char* ParseEntity(const std::string& value, SgmlEntityEntry* e) {
    size_t comma = value.find(',');
    if (comma == std::string::npos) return "no comma";
    std::string head = Trim(std::string_view(value).substr(0, comma));
    if (head == "T" || head == "t") {
        std::string text = value.substr(comma + 1);
        if (text.size() >= sizeof e->text) return "text too long";
        std::memcpy(e->text, text.c_str(), text.size() + 1);
        e->kind = kSgmlEntityText;
        // Texts have no face of their own; -1 is an index for which SgmlFontAt returns null.
        e->face = -1;
        return nullptr;
    }
    long font = 0, byte = 0;
    if (!ParseInt(head, 1, kSgmlMaxFonts, &font) ||
        !ParseInt(Trim(std::string_view(value).substr(comma + 1)), 1, 255, &byte))
        return "bad font or byte";
    e->kind = kSgmlEntityGlyph;
    // Fonts count from 1 in the file and from 0 in the font table: "2,183" becomes face 1, byte
    // 183.
    e->face = int16_t(font - 1);
    e->byte = uint8_t(byte);
    return nullptr;
}

}  // namespace

// The refused characters are those that delimit a control or start its parameters, and the blank.
int QvxSgmlLoadControls(void* hWnd, const char* iniFile, int, ListGlobal* table) {
    return LoadNamed<SgmlControlEntry>(hWnd, iniFile, table, "SGML Controls", kMaxControls, "<>= ",
                                       ParseControl);
}

int QvxSgmlLoadEntities(void* hWnd, const char* iniFile, int, ListGlobal* table) {
    return LoadNamed<SgmlEntityEntry>(hWnd, iniFile, table, "SGML Entities", kMaxEntities, "&; ",
                                      ParseEntity);
}

int QvxSgmlLoadFonts(void* hWnd, const char* iniFile, int, ListGlobal* table) {
    static const char kSection[] = "SGML Fonts";
    if (!table) return 0;
    QvxListGlobalFree(hWnd, table);
    std::string file = iniFile ? iniFile : "";
    long n = host().ProfileInt(kSection, "Entries", 0, file);
    // A missing "Entries" reads as 0 and so fails the load.
    if (n < 1 || n > kSgmlMaxFonts) return Fail(kSection, "Entries", "missing or out of range");
    std::vector<SgmlFontEntry> rows;
    for (long i = 1; i <= n; ++i) {
        std::string key = std::to_string(i);
        // A key missing from 1..n reads as an empty value, which splits into one field and fails
        // the test for four.
        std::vector<std::string> f = Split(host().ProfileString(kSection, key.c_str(), "", file), ',');
        SgmlFontEntry e{};
        long points = 0, small = 0, charset = 0;
        if (f.size() != 4 || !CopyName(e.face, sizeof e.face, f[0]) ||
            !ParseInt(f[1], 1, 200, &points) || !ParseInt(f[2], 1, 200, &small) ||
            !ParseInt(f[3], 0, 255, &charset))
            return Fail(kSection, key.c_str(), "bad font");
        e.points = int32_t(points);
        e.smallPoints = int32_t(small);
        e.charset = int32_t(charset);
        rows.push_back(e);
    }
    // Rows go in by key number, unsorted, because the face of an entity is an index into this
    // table.
    Store(table, rows);
    return 1;
}

int QvxSgmlLoadPages(void* hWnd, const char* file, int, ListGlobal* table) {
    static const char kSection[] = "SGML Pages";
    if (!table) return 0;
    QvxListGlobalFree(hWnd, table);
    std::string path = file ? file : "";
    if (path.empty() || !host().FileExists(path)) return Fail(kSection, path.c_str(), "no file");
    long n = host().ProfileInt(kSection, "Entries", 0, path);
    if (n < 1 || n > kMaxPages) return Fail(kSection, "Entries", "missing or out of range");
    std::vector<SgmlPageRecord> rows;
    for (long i = 1; i <= n; ++i) {
        std::string key = std::to_string(i);
        SgmlPageRecord r{};
        if (!SgmlParsePageLine(host().ProfileString(kSection, key.c_str(), "", path), &r))
            return Fail(kSection, key.c_str(), "bad page");
        rows.push_back(r);
    }
    // Has to be added before the pages: SgmlPageCount, SgmlPageAt and SgmlFindPage all skip item
    // 0.
    SgmlPageTableInfo info{};
    std::snprintf(info.source, sizeof info.source, "%s", path.c_str());
    info.magic = kSgmlPageTableMagic;
    QvxListGlobalAdd(hWnd, table, kGhnd, sizeof info, &info, 0);
    Store(table, rows);
    return 1;
}

// The options are reset first, so a failed load leaves the defaults in them.
int QvxSgmlLoadFormat(const char* iniFile, int, SgmlOptions* options) {
    if (!options) return 0;
    *options = SgmlOptions{};
    std::string file = iniFile ? iniFile : "";
    std::string v = host().ProfileString("SGML Format", "Flags", "", file);
    long flags = 0;
    // Trimmed because ParseInt refuses blanks after the number.
    if (!ParseInt(Trim(v), 0, 0x7FFFFFFF, &flags)) return 0;
    options->flags = uint32_t(flags);
    return 1;
}

// Hands out a copy; changes to it reach the table only through QvxSgmlSetPage.
int QvxSgmlGetPage(const ListGlobal* pageTable, const char* name, SgmlPageRecord* out) {
    const SgmlPageRecord* p = SgmlFindPage(pageTable, name);
    if (!p || !out) return 0;
    *out = *p;
    return 1;
}

// Replaces the page that has the record's name. It neither adds a page nor renames one, beyond the
// case of its letters, since an unknown name returns 0.
int QvxSgmlSetPage(ListGlobal* pageTable, const SgmlPageRecord* record) {
    if (!record) return 0;
    // One byte longer than the field, so the name is terminated even when the record fills all 64
    // bytes.
    char name[sizeof record->name + 1];
    std::memcpy(name, record->name, sizeof record->name);
    name[sizeof record->name] = 0;
    SgmlPageRecord* p = SgmlFindPage(pageTable, name);
    if (!p) return 0;
    *p = *record;
    return 1;
}

int QvxSgmlSavePages(const ListGlobal* pageTable, const char* iniFile) {
    static const char kSection[] = "SGML Pages";
    int n = SgmlPageCount(pageTable);
    if (n <= 0) return 0;
    // The file noted at load time takes precedence; iniFile serves only when the table names none.
    const SgmlPageTableInfo* info = At<SgmlPageTableInfo>(pageTable, 0);
    std::string file = iniFile ? iniFile : "";
    if (info && info->magic == kSgmlPageTableMagic && info->source[0])
        file.assign(info->source, strnlen(info->source, sizeof info->source));
    if (file.empty()) return 0;
    host().ProfileWrite(kSection, nullptr, nullptr, file);
    if (!host().ProfileWrite(kSection, "Entries", std::to_string(n).c_str(), file)) return 0;
    for (int i = 0; i < n; ++i) {
        // Ample for a line: the name, the flags and 16 lengths of at most 17 characters each,
        // comma included, come to less than 400.
        char line[1024];
        SgmlFormatPageLine(*SgmlPageAt(const_cast<ListGlobal*>(pageTable), i), line, sizeof line);
        if (!host().ProfileWrite(kSection, std::to_string(i + 1).c_str(), line, file)) return 0;
    }
    return 1;
}

}  // namespace qvx
