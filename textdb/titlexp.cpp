/*
 * Replaces abbreviated titles by their full form and finds the abbreviation for a full title, for
 * the combined data type only. A key tree maps each abbreviation to a data word, and that word
 * leads to a length-prefixed title in a text file. opentitlefiles must have opened both before a
 * lookup can succeed; the handles are shared, and each read moves the text file's position. The
 * char buffer versions copy into a string, call the string version and copy back, cut to the
 * buffer.
 */
#include "textdb/titlexp.h"

#include <cstring>
#include <new>

#include "support/hostfile.h"
#include "support/resource.h"
#include "textdb/specfile.h"

namespace qvx {

// Both handles are set together or both are null: a failed open of either leaves neither behind.
KeyTree* hTitleIndexFile = nullptr;
std::FILE* hTitleTextFile = nullptr;

namespace {

bool Combined() { return cDataType == 2; }

std::string WithExtension(const std::string& path, const char* ext) {
    size_t sep = path.find_last_of("\\/:");
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path + ext;
    return path.substr(0, dot) + ext;
}

void TrimTrailingBlanks(std::string& s) {
    size_t n = s.size();
    while (n && s[n - 1] == ' ') --n;
    s.resize(n);
}

// The full title at data word `data`: 1 read, 0 passed over (no entry there),
// -1 a short read.
int ReadFullTitle(uint32_t data, std::string& out) {
    out.clear();
    // The data word is the file offset plus one, so 101 means offset 100 and 0 is free to mean no
    // title. The last test keeps the offset inside a signed 32-bit range.
    if (!hTitleTextFile || data == 0 || data == 0xFFFFFFFFu || data - 1 > 0x7FFFFFFEu) return 0;
    if (std::fseek(hTitleTextFile, long(data - 1), SEEK_SET) != 0) return 0;
    unsigned char b[4];
    if (std::fread(b, 1, 4, hTitleTextFile) != 4) return -1;
    uint32_t len = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                   uint32_t(b[3]) << 24;
    // The length comes from the file and must fit buf. A larger one counts as no entry, so a walk
    // over the titles goes on past it.
    if (len > kMaxFullTitle) return 0;
    char buf[kMaxFullTitle + 1] = {};
    if (std::fread(buf, 1, len, hTitleTextFile) != len) return -1;
    // buf is zeroed and one byte longer than the longest title, so strlen always finds an end; a
    // title with a zero byte inside stops there.
    out.assign(buf, std::strlen(buf));
    return 1;
}

// Both strings must have at least n characters; the callers compare sizes first. Only ASCII
// letters are folded.
bool SameNoCase(const std::string& a, const std::string& b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

void ToBuffer(const std::string& s, char* buf, size_t size) {
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    std::memcpy(buf, s.data(), n);
    buf[n] = 0;
}

}  // namespace

int opentitlefiles() {
    if (!Combined()) return 1;
    // Closing first lets a data set be opened again without leaking the earlier handles.
    closetitlefiles();
    std::string base = InitSettings.szRefTitlExpandIndexFile;
    std::string idx = WithExtension(base, ".tdx");
    hTitleIndexFile = KeyTreeOpen(idx);
    if (!hTitleIndexFile) {
        ErrorBoxText(hMainWnd, 86, idx.c_str());
        return 0;
    }
    std::string txt = WithExtension(base, ".tdt");
    hTitleTextFile = HostFopen(txt, "rb");
    if (!hTitleTextFile) {
        KeyTreeClose(hTitleIndexFile);
        hTitleIndexFile = nullptr;
        ErrorBoxText(hMainWnd, 86, txt.c_str());
        return 0;
    }
    return 1;
}

void closetitlefiles() {
    if (hTitleIndexFile) KeyTreeClose(hTitleIndexFile);
    if (hTitleTextFile) std::fclose(hTitleTextFile);
    hTitleIndexFile = nullptr;
    hTitleTextFile = nullptr;
}

// Always returns 1. A title that is not found stays as it was except for its trailing blanks,
// which have to go before the key lookup.
int expandtitle(std::string& title) {
    if (!Combined() || !hTitleTextFile) return 1;
    TrimTrailingBlanks(title);
    if (!hTitleIndexFile || title.empty()) return 1;
    uint32_t data = KeyTreeSearch(hTitleIndexFile, title);
    std::string full;
    if (ReadFullTitle(data, full) == 1) title = full;
    return 1;
}

int expandtitle(char* pTitle, size_t size) {
    if (!pTitle || size == 0) return 0;
    std::string t(pTitle, strnlen(pTitle, size - 1));
    int r = expandtitle(t);
    ToBuffer(t, pTitle, size);
    return r;
}

void expandtitles(std::string& text, size_t nMax) {
    if (!Combined() || !hTitleTextFile) return;
    std::string work;
    try {
        size_t p = 0;
        // Reaching p equal to the size is intended: a text ending in a line break then yields one
        // last empty line, and the break is kept.
        while (p <= text.size()) {
            size_t e = text.find("\r\n", p);
            size_t lineEnd = e == std::string::npos ? text.size() : e;
            std::string line = text.substr(p, lineEnd - p);
            if (!work.empty()) work += "\r\n";
            // What stands up to the first ')' is copied as it is and only the rest is looked up:
            // "12)J. Chem." keeps "12)" and searches for "J. Chem.".
            size_t paren = line.find(')');
            std::string title = line;
            if (paren != std::string::npos) {
                work.append(line, 0, paren + 1);
                title = line.substr(paren + 1);
            }
            expandtitle(title);
            work += title;
            // More lines could only be cut off again, so the work ends once the limit is passed.
            if (work.size() > nMax) break;
            if (e == std::string::npos) break;
            p = e + 2;
        }
    } catch (const std::bad_alloc&) {
        ErrorBoxText(hMainWnd, 178, "Expand title");
        return;
    }
    if (work.size() > nMax) work.resize(nMax);
    // text is replaced only here, so running out of memory above leaves it untouched.
    text.swap(work);
}

void expandtitles(char* pText, size_t size) {
    if (!pText || size == 0) return;
    std::string t(pText, strnlen(pText, size - 1));
    expandtitles(t, size - 1);
    ToBuffer(t, pText, size);
}

namespace {

// Carries the wanted title into the tree walk and the result out of it; failed tells a read error
// from a plain miss.
struct AbbrevSearch {
    std::string want;
    bool exact;
    std::string found;
    bool matched = false;
    bool failed = false;
};

// Returns true to go on to the next key and false to stop, either at the first match or at a short
// read.
bool Visit(const std::string& key, uint32_t data, void* ctx) {
    AbbrevSearch& s = *static_cast<AbbrevSearch*>(ctx);
    std::string full;
    int r = ReadFullTitle(data, full);
    if (r < 0) {
        s.failed = true;
        return false;
    }
    if (r == 0) return true;
    // An exact search needs equal length; otherwise the full title only has to begin with the
    // wanted text, so "journal of" matches "Journal of Chemistry". The size test comes first
    // because SameNoCase does not check lengths.
    bool match = s.exact ? full.size() == s.want.size() && SameNoCase(full, s.want, full.size())
                         : full.size() >= s.want.size() && SameNoCase(full, s.want, s.want.size());
    if (!match) return true;
    s.found = key;
    s.matched = true;
    return false;
}

}  // namespace

// The tree is ordered by abbreviation, so a full title can be found only by walking the keys and
// reading each title. Returns 1 with text replaced on a match, and 0 when nothing matches or a
// read fails; for other data types it returns 1 and leaves text alone.
int findtitleabbrev(std::string& text, int bExact) {
    if (!Combined()) return 1;
    TrimTrailingBlanks(text);
    if (!hTitleIndexFile || !hTitleTextFile) return 0;
    AbbrevSearch s;
    s.want = text;
    s.exact = bExact != 0;
    if (KeyTreeWalk(hTitleIndexFile, Visit, &s) < 0 || s.failed || !s.matched)
        return 0;
    text = s.found;
    return 1;
}

int findtitleabbrev(char* pText, size_t size, int bExact) {
    if (!pText || size == 0) return 0;
    std::string t(pText, strnlen(pText, size - 1));
    int r = findtitleabbrev(t, bExact);
    ToBuffer(t, pText, size);
    return r;
}

}  // namespace qvx
