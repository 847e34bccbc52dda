/*
 * Turns the codes of a TOC browse list into readable lines. Two text files feed it:
 * readtoctypelist fills gTypeLines, and loadtocnlongnames builds an index in gLongNames that keeps
 * its file open. For a browse line, tocbrowseterm records the code in gLineCodes and goes through
 * gettocnlongname to TocLongNames::Read, which fetches the raw line, and to toclongnameline, which
 * cleans it and puts the type's name in front. The type list is consulted at that moment, so it
 * has to be read before lines are shown or they come without the name.
 */
#include "textdb/toc.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "config/ini.h"
#include "platform/qvxsgml.h"
#include "support/debuglog.h"
#include "support/hostfile.h"
#include "support/resource.h"
#include "textdb/specfile.h"

namespace qvx {

uint8_t nTocType = 0;
uint8_t nTocSelection = 0;
uint8_t cTocEntryCode = 0;
int32_t nTocFirstLine = -1;

namespace {

constexpr int kMsgNoFile = 80;
constexpr int kMsgSeek = 174;
constexpr int kMsgRead = 179;
constexpr int kMsgMemory = 178;
const char kLongNameFile[] = " TOCN.LON";

std::vector<std::string> gTypeLines;
TocLongNames gLongNames;
// Indexed by browse line. The codes outlast a long-name file that fails and are emptied together
// by freetocnlongnames, which a new load calls first.
std::string gLineCodes[kTocLineCodes];

// The accent codes: '^' and a letter stand for one Windows-1252 character.
struct Accent {
    char letter;
    unsigned char ch;
};
const Accent kAccents[] = {
    {'a', 0xE1}, {'b', 0xE2}, {'c', 0xE5}, {'d', 0xE4}, {'e', 0xE5}, {'f', 0xE6}, {'g', 0xE7}, {'h', 0xF9},
    {'i', 0xE9}, {'j', 0xEA}, {'k', 0xEB}, {'l', 0xEC}, {'m', 0xED}, {'n', 0xEE}, {'p', 0xF0}, {'q', 0xF8},
    {'r', 0xF2}, {'s', 0xF3}, {'t', 0xF4}, {'u', 0xF5}, {'v', 0xF6}, {'w', 0xF7}, {'x', 0xE8}, {'z', 0xFA},
    {'D', 0xC4}, {'F', 0xC6}, {'G', 0xC7}, {'J', 0xCA}, {'L', 0xCC}, {'P', 0xD0}, {'Q', 0xD8}, {'R', 0xD2},
    {'S', 0xD3}, {'U', 0xD5}, {'V', 0xD6}, {'W', 0xD7}, {'X', 0xC8},
};

// Case matters: 'd' gives 0xE4, 'D' gives 0xC4. The unsigned table value widens to a positive int,
// so -1 for an unlisted letter cannot be mistaken for a character.
int AccentOf(char c) {
    for (const Accent& a : kAccents)
        if (a.letter == c) return a.ch;
    return -1;
}

bool IsMark(char c) { return c == '~' || c == '&' || c == '_' || c == '|' || c == '@'; }

// The folder of the current database's Text path, with its separator.
std::string TextFolder() {
    const std::string text = CurrentDb().szText;
    // The colon counts as a separator, so "C:TEXT" gives "C:". A path with none gives an empty
    // folder, and the file names built on it are then relative.
    size_t cut = text.find_last_of("/\\:");
    return cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
}

void CutLineEnd(std::string* s) {
    while (!s->empty() && (s->back() == '\r' || s->back() == '\n')) s->pop_back();
}

}  // namespace

// Copies the line without its markup, which leaves nothing behind, not even a blank: "a&x;b"
// becomes "ab".
std::string removetocmarkup(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '<' || c == '&') {
            size_t end = line.find(c == '<' ? '>' : ';', i + 1);
            if (end != std::string::npos) {
                // The loop's own step then moves past the closing character.
                i = end;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::vector<std::string> parsetoctypelist(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t ignored = 0;
    // A last line without LF ends at the size, and at = size + 1 stops the loop; a final LF adds
    // no empty line. Blank lines elsewhere are kept and count toward the limit.
    for (size_t at = 0; at < bytes.size();) {
        size_t lf = bytes.find('\n', at);
        size_t end = lf == std::string::npos ? bytes.size() : lf;
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        CutLineEnd(&line);
        if (lines.size() >= size_t(kTocTypeLinesMax)) {
            ++ignored;
            continue;
        }
        // The cut comes before the markup goes, so a tag that crosses column 127 loses its end and
        // stays as text.
        if (line.size() > kTocTypeLineMax) line.erase(kTocTypeLineMax);
        lines.push_back(removetocmarkup(line));
    }
    if (ignored) DebugLogf("TOCN.TYP: %lu lines past line %d ignored", static_cast<unsigned long>(ignored), kTocTypeLinesMax);
    return lines;
}

const std::vector<std::string>& toctypelines() { return gTypeLines; }
void settoctypelines(const std::vector<std::string>& lines) { gTypeLines = lines; }

std::string toctypelistpath() { return TextFolder() + "TOCN.TYP"; }
std::string toclongnamepath() { return TextFolder() + "TOCN.LON"; }

// Type 2 and b 3 give "TOCNN.l03", or "TOCNN.k03" with tree. A type outside 0 to 5 takes the
// letter of type 0.
std::string toclistpath(int nType, int b, bool tree) {
    char ext[16];
    std::snprintf(ext, sizeof ext, tree ? ".k%02d" : ".l%02d", b);
    const char letter = nType >= 0 && nType < kTocTypes ? kTocTypeLetters[nType] : kTocTypeLetters[0];
    return TextFolder() + "TOCN" + letter + ext;
}

int readtoctypelist(void* hWnd) {
    const std::string path = toctypelistpath();
    std::vector<unsigned char> bytes;
    if (HostReadFile(path, &bytes) != kHostRead) {
        ErrorBoxText(hWnd, kMsgNoFile, (" " + path).c_str());
        return 0;
    }
    gTypeLines = parsetoctypelist(std::string(bytes.begin(), bytes.end()));
    return 1;
}

bool toctypeoffered(int nType) {
    if (nType < 0 || nType >= kTocTypes) return false;
    const char* letters = DbSpec.szTocLetters;
    return letters[0] == 0 || std::memchr(letters, kTocTypeLetters[nType], std::strlen(letters)) != nullptr;
}

// The index counts blank lines and other types' lines too, so it is a position in toctypelines(),
// not within the type.
int toctypefirstline(int nType) {
    if (nType < 0 || nType >= kTocTypes) return -1;
    for (size_t i = 0; i < gTypeLines.size(); ++i)
        if (!gTypeLines[i].empty() && gTypeLines[i][0] == kTocTypeLetters[nType]) return int(i);
    return -1;
}

std::vector<std::string> toctypeentries(int nType) {
    std::vector<std::string> names;
    if (nType < 0 || nType >= kTocTypes) return names;
    // A line too short for a name still adds an empty one, so that positions here agree with those
    // tocntypecode counts.
    for (const std::string& l : gTypeLines)
        if (!l.empty() && l[0] == kTocTypeLetters[nType])
            names.push_back(l.size() > kTocNameColumn ? l.substr(kTocNameColumn) : std::string());
    return names;
}

uint8_t tocntypecode(int nType, int nSel) {
    if (nType < 0 || nType >= kTocTypes || nSel < 0) return 0;
    int n = 0;
    // Lines of other types do not advance n. With "A1", "B1", "A2" and type 0, entry 1 skips the B
    // line and gives '2'. A line of the letter alone gives 0.
    for (const std::string& l : gTypeLines) {
        if (l.empty() || l[0] != kTocTypeLetters[nType]) continue;
        if (n++ == nSel) return l.size() > 1 ? uint8_t(l[1]) : 0;
    }
    return 0;
}

// Passes over the file once in 64 KB blocks and notes each line's start and code, leaving the
// names on disk for Read. The index is built in locals and moved into the members at the end, so a
// failure leaves the object closed and empty.
bool TocLongNames::Attach(void* owner, std::FILE* f) {
    Close();
    if (!f) return false;
    try {
        std::vector<Entry> entries;
        std::vector<char> buf(65536);
        uint64_t pos = 0;        // of the next byte read
        uint64_t lineStart = 0;  // of the line being read
        std::string head;        // its first bytes, for the code
        bool inLine = false, unreachable = false;
        auto finish = [&]() {
            CutLineEnd(&head);
            inLine = false;
            // A line the file position cannot reach.
            if (lineStart > 0x7FFFFFFFull) {
                unreachable = true;
                head.clear();
                return;
            }
            // Zero-filled, so a code of up to six bytes is terminated. A line too short for a code
            // is entered with an empty one: its offset still marks where the line before it ends.
            Entry e{};
            if (head.size() > kTocCodeColumn)
                std::memcpy(e.code, head.data() + kTocCodeColumn, std::min(kTocCodeLength, head.size() - kTocCodeColumn));
            e.offset = uint32_t(lineStart);
            entries.push_back(e);
            head.clear();
        };
        for (;;) {
            size_t n = std::fread(buf.data(), 1, buf.size(), f);
            for (size_t i = 0; i < n; ++i, ++pos) {
                if (!inLine) {
                    inLine = true;
                    lineStart = pos;
                }
                // Eleven bytes cover the code and one byte past it; the rest of the line is only
                // searched for its LF.
                if (head.size() < kTocCodeColumn + kTocCodeLength + 1) head += buf[i];
                if (buf[i] == '\n') finish();
            }
            // A short block means end of file or an error; ferror below tells which.
            if (n < buf.size()) break;
        }
        if (std::ferror(f)) {
            std::fclose(f);
            ErrorBoxText(owner, kMsgRead, kLongNameFile);
            return false;
        }
        // A last line without LF has not been entered yet.
        if (inLine) finish();
        if (unreachable) DebugLog("TOCN.LON: longer than 2 GB, the names past it are not read");
        // The order by code is kept as indexes, since Read needs the entries in file order to find
        // where a line ends. The stable sort leaves equal codes in file order, so the search meets
        // the first of them.
        std::vector<uint32_t> sorted(entries.size());
        for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = uint32_t(i);
        std::stable_sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
            return std::strcmp(entries[a].code, entries[b].code) < 0;
        });
        entries_ = std::move(entries);
        sorted_ = std::move(sorted);
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        ErrorBoxText(owner, kMsgMemory, " (TOCN.LON)");
        return false;
    }
    f_ = f;
    // The file size marks the end of the last entry, which has no next offset.
    size_ = std::fseek(f_, 0, SEEK_END) == 0 ? std::ftell(f_) : -1;
    if (size_ < 0) size_ = 0x7FFFFFFF;
    return true;
}

void TocLongNames::Close() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
    size_ = 0;
    entries_.clear();
    sorted_.clear();
}

int TocLongNames::Read(void* owner, const std::string& code, std::string* raw) {
    if (!f_ || code.size() > kTocCodeLength) return 0;
    // strcmp and std::string both compare bytes as unsigned, so the search follows the order of
    // the sort. It stops at the first code not less than the wanted one, hence the equality test
    // after it.
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), code,
                               [&](uint32_t e, const std::string& c) { return entries_[e].code < c; });
    if (it == sorted_.end() || code != entries_[*it].code) return 0;
    const size_t i = *it;
    const long from = long(entries_[i].offset);
    // Offsets 0 and 40 give entry 0 forty bytes, line end included; toclongnameline trims that.
    const long to = i + 1 < entries_.size() ? long(entries_[i + 1].offset) : size_;
    size_t want = to > from ? size_t(to - from) : 0;
    if (want > kTocLongNameMax) want = kTocLongNameMax;
    if (std::fseek(f_, from, SEEK_SET) != 0) {
        ErrorBoxText(owner, kMsgSeek, kLongNameFile);
        return -1;
    }
    raw->assign(want, '\0');
    if (want && std::fread(&(*raw)[0], 1, want, f_) != want) {
        ErrorBoxText(owner, kMsgRead, kLongNameFile);
        return -1;
    }
    return 1;
}

// The order of the steps matters. Marks go after the markup because '&' opens both: done first,
// they would cut "&x;" down to ";". They go after the accents so that "~^a" loses the whole
// accented letter; done first, they would leave a plain "a".
std::string toclongnameline(const std::string& code, const std::string& raw, const std::vector<std::string>& types) {
    std::string text = raw.size() > kTocTextColumn ? raw.substr(kTocTextColumn) : std::string();
    CutLineEnd(&text);
    // Markup to plain text (the conversion stops at a NUL, as the file's
    // text would).
    text.resize(std::strlen(text.c_str()));
    // Converted in place; the result is taken as the new length, a negative one counting as 0.
    if (!text.empty()) text.resize(size_t(std::max(0L, QvxSgmlToText(&text[0], 0, 1, 0))));
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An unlisted letter, or a '^' at the very end, stays as text.
        if (c == '^' && i + 1 < text.size()) {
            int a = AccentOf(text[i + 1]);
            if (a >= 0) {
                plain += char(a);
                ++i;
                continue;
            }
        }
        plain += c;
    }
    text.clear();
    for (size_t i = 0; i < plain.size(); ++i) {
        // Drops the mark and the character after it; a mark at the end goes alone.
        if (IsMark(plain[i])) {
            ++i;
            continue;
        }
        text += plain[i];
    }
    std::string prefix;
    // With code "A10203" and the type line "A1    Law" the prefix is "Law " and the result starts
    // "Law A10203 ". Without a match the line starts with the code.
    for (const std::string& l : types) {
        if (l.size() >= 2 && code.size() >= 2 && l.compare(0, 2, code, 0, 2) == 0) {
            prefix = (l.size() > kTocNameColumn ? l.substr(kTocNameColumn) : std::string()) + " ";
            break;
        }
    }
    std::string line = prefix + code + " " + text;
    CutLineEnd(&line);
    // With its terminator the line then fits the 512 bytes that gettocnlongname copies into.
    if (line.size() > kTocLongNameMax) line.erase(kTocLongNameMax);
    return line;
}

int loadtocnlongnames(void* hWnd) {
    freetocnlongnames();
    const std::string path = toclongnamepath();
    std::FILE* f = HostFopen(path, "rb");
    if (!f) {
        ErrorBoxText(hWnd, kMsgNoFile, (" " + path).c_str());
        return 0;
    }
    // Attach closes the file itself when it fails, so it must not be closed again here.
    if (!gLongNames.Attach(hWnd, f)) return 0;
    DebugLogf("TOCN.LON: %lu long names", static_cast<unsigned long>(gLongNames.Entries().size()));
    return 1;
}

void freetocnlongnames() {
    gLongNames.Close();
    for (std::string& c : gLineCodes) c.clear();
}

bool tocnlongnamesloaded() { return gLongNames.IsOpen(); }

// A result of 1 covers a null argument, an unknown code and a written line alike; the caller tells
// them apart by whether szOut changed.
int gettocnlongname(void* hWnd, const char* szCode, char* szOut, int iLine) {
    if (!szCode || !szOut) return 1;
    std::string raw;
    int r = gLongNames.Read(hWnd, szCode, &raw);
    if (r < 0) return 0;
    if (r == 0) return 1;
    const std::string line = toclongnameline(szCode, raw, gTypeLines);
    std::memcpy(szOut, line.c_str(), line.size() + 1);
    settocnlinecode(iLine, szCode);
    return 1;
}

std::string tocbrowseterm(const std::string& term, int iLine, size_t max) {
    // The line keeps its term even without a long name, so that adding it
    // never takes the code of a line shown before.
    settocnlinecode(iLine, term);
    // Lines too short for a code are indexed under the empty one, so an empty term would match
    // them.
    if (term.empty()) return term;
    char out[kTocLongNameMax + 1] = {};
    if (!gettocnlongname(nullptr, term.c_str(), out, iLine)) {
        // One message, not one a line: the page goes on with the codes.
        DebugLog("TOCN.LON cannot be read: the long names are dropped");
        // Closes the index alone: the codes recorded for lines stay, which freetocnlongnames would
        // clear. tocnlongnamesloaded is false from here on.
        gLongNames.Close();
        return term;
    }
    // Nothing written means that the code has no entry.
    if (!out[0]) return term;
    std::string line = out;
    if (line.size() > max) line.erase(max);
    return line;
}

std::string tocnlinecode(int iLine) {
    return iLine >= 0 && iLine < kTocLineCodes ? gLineCodes[iLine] : std::string();
}

void settocnlinecode(int iLine, const std::string& code) {
    // A longer term is cut to six characters. A line outside 0 to 127 is ignored, and tocnlinecode
    // answers it with an empty code.
    if (iLine >= 0 && iLine < kTocLineCodes) gLineCodes[iLine] = code.substr(0, kTocCodeLength);
}

}  // namespace qvx
