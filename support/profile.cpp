// Private-profile files with the Windows profile functions' rules.
#include "support/profile.h"

#include "support/host.h"
#include "support/hostfile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <unordered_map>
#include <vector>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace qvx {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) b++;
    while (e > b && IsBlank(s[e - 1])) e--;
    return s.substr(b, e - b);
}

// A name or value ends at its first NUL byte.
std::string UpToNul(const char* p, size_t n) {
    const void* z = std::memchr(p, 0, n);
    return std::string(p, z ? size_t(static_cast<const char*>(z) - p) : n);
}

// Trim(UpToNul(p, n)) in one step.
std::string TrimmedUpToNul(const char* p, size_t n) {
    const void* z = std::memchr(p, 0, n);
    size_t e = z ? size_t(static_cast<const char*>(z) - p) : n, b = 0;
    while (b < e && IsBlank(p[b])) b++;
    while (e > b && IsBlank(p[e - 1])) e--;
    return std::string(p + b, e - b);
}

enum LineKind { kBlank, kHeader, kKey, kKeyNoValue };

struct Line {
    size_t begin = 0, end = 0;  // text without its line ending
    size_t next = 0;            // start of the following line
    LineKind kind = kBlank;
    std::string name, value;
};

struct Section {
    std::string name;
    size_t header;      // line index of the header, npos for the unnamed first one
    size_t first, last; // lines [first, last) after the header
};

struct Doc {
    std::string path;
    bool exists = false;
    std::string bytes;
    size_t body = 0;          // after a UTF-8 byte order mark
    std::string eol = "\r\n"; // the file's first line ending
    std::vector<Line> lines;
    std::vector<Section> sections;
    // Each key of the first section of each name, by KeyOf(section, key):
    // the line index of the first key line of that name (the one a lookup
    // finds).
    std::unordered_map<std::string, size_t> keys;

    void Parse();
    // The key line a lookup of (section, key) finds, names as given (they
    // are trimmed and compared ignoring ASCII case); nullptr when none.
    const Line* Find(const char* section, const char* key) const {
        static std::string k;  // kept: a lookup allocates nothing once it has grown
        const size_t sn = std::strlen(section), kn = std::strlen(key);
        char folded[256];
        if (sn + kn < sizeof folded) {
            size_t n = FoldName(section, sn, folded);
            folded[n++] = '\n';
            n += FoldName(key, kn, folded + n);
            k.assign(folded, n);
        } else {
            KeyOf(section, sn, key, kn, true, &k);
        }
        auto it = keys.find(k);
        return it == keys.end() ? nullptr : &lines[it->second];
    }
    // A name asked for, trimmed and in lower case, into `out`; its length.
    static size_t FoldName(const char* p, size_t n, char* out) {
        size_t b = 0, e = n;
        while (b < e && IsBlank(p[b])) b++;
        while (e > b && IsBlank(p[e - 1])) e--;
        for (size_t i = b; i < e; i++) *out++ = LowerAscii(p[i]);
        return e - b;
    }
    // "section\nkey" in lower case ('\n' is in no name): names asked for
    // trimmed, names in the file as they are kept (a key line without '='
    // keeps the blanks before a NUL byte, and matches only with them).
    static void KeyOf(const char* s, size_t sn, const char* k, size_t kn, bool trim, std::string* out) {
        out->clear();
        out->reserve(sn + kn + 1);
        AppendName(s, sn, trim, out);
        out->push_back('\n');
        AppendName(k, kn, trim, out);
    }
    static void AppendName(const char* p, size_t n, bool trim, std::string* out) {
        size_t b = 0, e = n;
        while (trim && b < e && IsBlank(p[b])) b++;
        while (trim && e > b && IsBlank(p[e - 1])) e--;
        for (size_t i = b; i < e; i++) out->push_back(LowerAscii(p[i]));
    }
    const Section* FindSection(const std::string& name) const {
        for (const Section& s : sections)
            if (SameName(s.name, name)) return &s;
        return nullptr;
    }
    const Line* FindKey(const Section& s, const std::string& key) const {
        for (size_t i = s.first; i < s.last; i++) {
            const Line& l = lines[i];
            if ((l.kind == kKey || l.kind == kKeyNoValue) && SameName(l.name, key)) return &l;
        }
        return nullptr;
    }
};

void Doc::Parse() {
    lines.clear();
    sections.clear();
    body = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    eol = "\r\n";
    bool eolSeen = false;
    const char* c = bytes.data();
    const size_t n = bytes.size();
    sections.push_back({"", std::string::npos, 0, 0});
    size_t p = body;
    while (p < n) {
        Line l;
        l.begin = p;
        size_t q = p;
        while (q < n && c[q] != '\r' && c[q] != '\n') q++;
        l.end = q;
        if (q < n) {
            size_t len = (c[q] == '\r' && q + 1 < n && c[q + 1] == '\n') ? 2 : 1;
            if (!eolSeen) {
                eol.assign(c + q, len);
                eolSeen = true;
            }
            q += len;
        }
        l.next = q;
        p = q;

        size_t s = l.begin, e = l.end;
        while (s < e && IsBlank(c[s])) s++;
        while (e > s && IsBlank(c[e - 1])) e--;
        if (s == e) {
            l.kind = kBlank;
        } else {
            size_t close = e - 1;
            if (c[s] == '[')
                while (close > s && c[close] != ']') close--;
            if (c[s] == '[' && close > s) {
                l.kind = kHeader;
                l.name = TrimmedUpToNul(c + s + 1, close - s - 1);
            } else {
                const void* eq = std::memchr(c + s, '=', e - s);
                if (eq) {
                    size_t at = size_t(static_cast<const char*>(eq) - c);
                    l.kind = kKey;
                    l.name = TrimmedUpToNul(c + s, at - s);
                    l.value = TrimmedUpToNul(c + at + 1, e - at - 1);
                } else {
                    l.kind = kKeyNoValue;
                    l.name = UpToNul(c + s, e - s);
                }
            }
        }
        if (l.kind == kHeader) {
            sections.back().last = lines.size();
            sections.push_back({l.name, lines.size(), lines.size() + 1, lines.size() + 1});
        }
        lines.push_back(std::move(l));
    }
    sections.back().last = lines.size();
    keys.clear();
    keys.reserve(lines.size());
    std::unordered_map<std::string, bool> seen;
    std::string k;
    for (const Section& sec : sections) {
        std::string lower;
        AppendName(sec.name.data(), sec.name.size(), false, &lower);
        if (!seen.emplace(lower, true).second) continue;  // not the first of its name
        for (size_t i = sec.first; i < sec.last; i++) {
            const Line& ln = lines[i];
            if (ln.kind != kKey && ln.kind != kKeyNoValue) continue;
            KeyOf(sec.name.data(), sec.name.size(), ln.name.data(), ln.name.size(), false, &k);
            keys.emplace(k, i);
        }
    }
}

bool ReadAll(const std::string& path, std::string& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t got;
    try {
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, got);
    } catch (const std::bad_alloc&) {
        out.clear();  // too large to hold: read as an empty file
    }
    std::fclose(f);
    return true;
}

// What a file's directory entry says: whether it exists, its size and
// modification time. A change of any means the file changed.
struct Stamp {
    bool exists = false;
    uint64_t size = 0;
    int64_t time = 0;
    bool operator==(const Stamp& o) const { return exists == o.exists && size == o.size && time == o.time; }
};

Stamp StampOf(const std::string& path) {
    Stamp s;
    s.exists = host().FileStamp(path, &s.size, &s.time);
    return s;
}

// Every file read, kept parsed by the name it was asked for: a lookup
// answers from memory while the file's stamp stays the one it was read
// with (one stat, no open) and the reading was settled (StampSettled); the
// reader's own writes forget it.
struct Cached {
    std::string native;  // the file as opened (separators and case mapped)
    Stamp stamp;
    bool settled = false;
    Doc doc;
    uint64_t seenIn = 0;  // the snapshot its stamp was last checked in
    int reads = 0;        // times its bytes were read
};
std::map<std::string, Cached> g_files;
constexpr size_t kMaxCachedFiles = 256;
int g_snapshotDepth = 0;
uint64_t g_snapshot = 0;  // the current (or last) snapshot, from 1

// The file of the last lookup (a reading pass asks one file many times).
Cached* g_last = nullptr;
std::string g_lastName;

const Doc& Load(const std::string& file) {
    if (g_last && g_snapshotDepth > 0 && g_last->seenIn == g_snapshot && file == g_lastName) return g_last->doc;
    auto it = g_files.find(file);
    if (it != g_files.end()) {
        Cached& c = it->second;
        if (g_last != &c) {
            g_last = &c;
            g_lastName = file;
        }
        if (g_snapshotDepth > 0 && c.seenIn == g_snapshot) return c.doc;
        bool same = StampOf(c.native) == c.stamp;
        if (g_snapshotDepth > 0) c.seenIn = g_snapshot;
        if (same && c.settled) return c.doc;
    } else {
        if (g_files.size() >= kMaxCachedFiles) {
            g_files.clear();
            g_last = nullptr;
        }
        it = g_files.emplace(file, Cached()).first;
        it->second.native = NativeFilePath(file);
        if (g_snapshotDepth > 0) it->second.seenIn = g_snapshot;
    }
    Cached& c = it->second;
    if (g_last != &c) {
        g_last = &c;
        g_lastName = file;
    }
    // The stamp first: a change while the file is read shows at the next lookup.
    c.stamp = StampOf(c.native);
    c.doc.path = c.native;
    c.doc.exists = ReadAll(c.native, c.doc.bytes);
    ++c.reads;
    if (c.doc.exists != c.stamp.exists) c.stamp = Stamp();  // read again next time
    c.settled = !c.stamp.exists || StampSettled(c.stamp.time);
    c.doc.Parse();
    return c.doc;
}

// Forgets every cached reading of the file at `native`.
void Forget(const std::string& native) {
    g_last = nullptr;
    for (auto it = g_files.begin(); it != g_files.end();)
        it = it->second.native == native ? g_files.erase(it) : std::next(it);
}

// A value as the profile functions give it: one pair of matching quotes
// removed, cut to `size` - 1 characters (the closing quote counts while the
// cut is measured, as the system functions do).
std::string CutValue(const std::string& v, unsigned long size) {
    if (size == 0) return "";
    size_t from = 0;
    bool quote = false;
    if (v.size() > 1 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) {
        quote = true;
        from = 1;
    }
    size_t rest = v.size() - from;
    std::string out = v.substr(from, size - 1);
    if (quote && size >= rest && !out.empty()) out.pop_back();
    return out;
}

std::string DefaultValue(const char* def) {
    std::string d = def ? def : "";
    while (!d.empty() && d.back() == ' ') d.pop_back();
    return d;
}

std::vector<std::string> ListNames(const Doc& d, const char* section) {
    std::vector<std::string> names;
    if (!section) {
        for (const Section& s : d.sections)
            if (!s.name.empty()) names.push_back(s.name);
        return names;
    }
    const Section* s = d.FindSection(Trim(section));
    if (!s) return names;
    for (size_t i = s->first; i < s->last; i++) {
        const Line& l = d.lines[i];
        if (l.kind == kKey && (l.name.empty() || l.name[0] != ';')) names.push_back(l.name);
    }
    return names;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    Forget(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

bool HasLineBreak(const char* s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

}  // namespace

unsigned long PortableProfileStringBuf(const char* section, const char* key, const char* def,
                                       char* buf, unsigned long size, const std::string& file) {
    if (!buf || size == 0) return 0;
    const Doc& d = Load(file);
    if (!section || !key) {
        std::vector<std::string> names = ListNames(d, section);
        unsigned long at = 0, room = size;
        bool cut = false;
        for (const std::string& nm : names) {
            if (room <= 2) {
                cut = true;
                break;
            }
            unsigned long take = nm.size() < room - 2 ? (unsigned long)nm.size() : room - 2;
            std::memcpy(buf + at, nm.data(), take);
            buf[at + take] = 0;
            at += take + 1;
            room -= take + 1;
            if (take < nm.size()) {
                cut = true;
                break;
            }
        }
        if (at > 0) {
            buf[at] = 0;
            return cut ? size - 2 : at;
        }
        // Nothing listed: the default as a plain value.
    } else {
        const Line* l = d.Find(section, key);
        if (l && l->kind == kKey) {
            std::string v = CutValue(l->value, size);
            std::memcpy(buf, v.data(), v.size());
            buf[v.size()] = 0;
            return (unsigned long)v.size();
        }
    }
    std::string v = CutValue(DefaultValue(def), size);
    std::memcpy(buf, v.data(), v.size());
    buf[v.size()] = 0;
    return (unsigned long)v.size();
}

std::string PortableProfileString(const char* section, const char* key, const std::string& def,
                                  const std::string& file) {
    const Doc& d = Load(file);
    if (!section || !key) {
        std::vector<std::string> names = ListNames(d, section);
        std::string out;
        for (const std::string& nm : names) {
            out += nm;
            out += '\0';
        }
        if (out.empty()) return CutValue(DefaultValue(def.c_str()), (unsigned long)-1) + '\0';
        out += '\0';
        return out;
    }
    const Line* l = d.Find(section, key);
    const std::string& v = (l && l->kind == kKey) ? l->value : DefaultValue(def.c_str());
    return CutValue(v, (unsigned long)-1);
}

long PortableProfileInt(const char* section, const char* key, long def, const std::string& file) {
    if (!section || !key) return def;
    char buf[30];
    if (PortableProfileStringBuf(section, key, "", buf, sizeof buf, file) == 0) return def;
    const char* p = buf;
    while (*p && (unsigned char)*p <= ' ') p++;
    bool neg = false;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'o' || p[1] == 'b')) {
        base = p[1] == 'x' ? 16 : p[1] == 'o' ? 8 : 2;
        p += 2;
    }
    uint32_t v = 0;
    for (; *p; p++) {
        unsigned dgt;
        if (*p >= '0' && *p <= '9') dgt = unsigned(*p - '0');
        else if (*p >= 'a' && *p <= 'z') dgt = unsigned(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'Z') dgt = unsigned(*p - 'A' + 10);
        else break;
        if (dgt >= base) break;
        v = v * base + dgt;
    }
    if (neg) v = 0u - v;
    return long(int32_t(v));
}

bool PortableProfileWrite(const char* section, const char* key, const char* value,
                          const std::string& file) {
    if (!section || HasLineBreak(section) || HasLineBreak(key)) return false;
    Doc d = Load(file);  // a copy: it is edited below
    const std::string sec = Trim(section);
    const Section* s = d.FindSection(sec);
    std::string out;

    if (!key || !value) {
        if (!d.exists) return true;
        if (!key) {
            if (!s) return true;
            size_t from = s->header == std::string::npos ? d.body : d.lines[s->header].begin;
            size_t to = s->last < d.lines.size() ? d.lines[s->last].begin : d.bytes.size();
            out = d.bytes.substr(0, from) + d.bytes.substr(to);
        } else {
            const Line* hit = nullptr;
            const std::string k = Trim(key);
            for (const Section& each : d.sections) {
                if (!SameName(each.name, sec)) continue;
                if ((hit = d.FindKey(each, k)) != nullptr) break;
            }
            if (!hit) return true;
            out = d.bytes.substr(0, hit->begin) + d.bytes.substr(hit->next);
        }
        return WriteAll(d.path, out);
    }

    std::string v = value;
    v.erase(0, v.find_first_not_of(" \t\v\f"));
    v = v.substr(0, v.find_first_of("\r\n"));
    const std::string k = Trim(key);

    if (s) {
        if (const Line* l = d.FindKey(*s, k)) {
            out = d.bytes.substr(0, l->begin) + l->name + "=" + v + d.bytes.substr(l->end);
        } else {
            // After the section's last non-blank line, else after its header.
            size_t at;
            size_t i = s->last;
            while (i > s->first && d.lines[i - 1].kind == kBlank) i--;
            if (i > s->first) at = d.lines[i - 1].next;
            else if (s->header != std::string::npos) at = d.lines[s->header].next;
            else at = d.body;
            std::string pre = d.bytes.substr(0, at);
            if (at > d.body && pre.back() != '\n' && pre.back() != '\r') pre += d.eol;
            out = pre + k + "=" + v + d.eol + d.bytes.substr(at);
        }
    } else {
        out = d.bytes;
        if (out.size() > d.body && out.back() != '\n' && out.back() != '\r') out += d.eol;
        out += "[" + sec + "]" + d.eol + k + "=" + v + d.eol;
    }
    return WriteAll(d.path, out);
}

std::string NativeFilePath(const std::string& path) { return HostPath(path); }

int ProfileFileReads(const std::string& file) {
    auto it = g_files.find(file);
    return it == g_files.end() ? 0 : it->second.reads;
}

ProfileSnapshot::ProfileSnapshot() {
    if (g_snapshotDepth++ == 0) ++g_snapshot;
}

ProfileSnapshot::~ProfileSnapshot() { --g_snapshotDepth; }

std::string DataProfileString(const char* section, const char* key, const std::string& def,
                              const std::string& file) {
    return PortableProfileString(section, key, def, file);
}

long DataProfileInt(const char* section, const char* key, long def, const std::string& file) {
    return PortableProfileInt(section, key, def, file);
}

std::set<std::string> DataProfileKeys(const char* section, const std::string& file) {
    std::set<std::string> keys;
    if (!section) return keys;
    for (const std::string& name : ListNames(Load(file), section)) {
        std::string lower;
        Doc::AppendName(name.data(), name.size(), true, &lower);
        keys.insert(lower);
    }
    return keys;
}

}  // namespace qvx
