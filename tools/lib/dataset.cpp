// The description parser and the ordered INI writer.
#include "tools/lib/dataset.h"
#include "tools/lib/parseutil.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace qvxtools {

namespace {

// An empty string is no number, and neither is one with a sign or blank, so "-3" fails. The cast
// is needed because isdigit is undefined for negative char values.
bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Returns false in every case, so that a parser can report and leave in one statement. A null
// error drops the message.
bool Fail(std::string* error, int line, const std::string& what) {
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// "set [SECTION] KEY = VALUE"
bool ParseSet(const std::string& t, IniEntry* e) {
    size_t open = t.find('['), close = t.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    // The search for '=' starts at the bracket, so one inside the section name does no harm, and
    // later ones stay in the value: "set [A=B] K = x=y" gives section "A=B", key "K" and value
    // "x=y". An empty value is accepted, an empty section or key is not.
    size_t eq = t.find('=', close);
    if (eq == std::string::npos) return false;
    e->section = t.substr(open + 1, close - open - 1);
    e->key = Trim(t.substr(close + 1, eq - close - 1));
    e->value = Trim(t.substr(eq + 1));
    return !e->section.empty() && !e->key.empty();
}

// "row[2][@KK] FIELD [N ...] : LABEL"
bool ParseRow(const std::string& t, DsMask* m, int* nextKey, std::string* why) {
    // The first colon ends the field and layout part, so a label may contain further colons.
    size_t colon = t.find(':');
    if (colon == std::string::npos) {
        *why = "mask row without ':' before its label";
        return false;
    }
    std::vector<std::string> w = Words(t.substr(0, colon));
    DsMaskRow r;
    std::string head = w.empty() ? "" : w[0];
    r.second = head.compare(0, 4, "row2") == 0;
    size_t at = head.find('@');
    if (at != std::string::npos) {
        std::string k = head.substr(at + 1);
        if (!AllDigits(k) || std::atoi(k.c_str()) < 1 || std::atoi(k.c_str()) > 100) {
            *why = "mask key must be 1 to 100";
            return false;
        }
        r.key = std::atoi(k.c_str());
    } else {
        // A "row2" without a key belongs to the row before it. In a new mask "row", "row2", "row"
        // get the keys 1, 1 and 2.
        r.key = r.second ? *nextKey - 1 : *nextKey;
    }
    // An explicit key moves the count too: after "row@20" the next plain row gets 21. A "row2"
    // leaves the count alone.
    if (!r.second) *nextKey = r.key + 1;
    // Catches the counted keys, which the test above does not see: a "row2" before any row would
    // get 0, and a row after key 100 would get 101.
    if (m->ini && (r.key < 1 || r.key > 100)) {
        *why = "mask key must be 1 to 100";
        return false;
    }
    if (w.size() < 2) {
        *why = "mask row without a field";
        return false;
    }
    r.field = w[1];
    for (size_t i = 2; i < w.size(); ++i) {
        char* end = nullptr;
        long v = std::strtol(w[i].c_str(), &end, 10);
        // strtol stops at the first character it can't use, so anything left over, as in "12a",
        // makes the word invalid.
        if (!end || *end) {
            *why = "layout number expected: " + w[i];
            return false;
        }
        r.layout.push_back(v);
    }
    size_t maxLayout = m->ini ? 12 : 2;
    if (r.layout.size() > maxLayout) {
        *why = "too many layout numbers";
        return false;
    }
    r.label = Trim(t.substr(colon + 1));
    // A "row" and a "row2" may share a key; only two rows of the same sort with one key clash.
    // Text masks are not checked.
    if (m->ini)
        for (const DsMaskRow& o : m->rows)
            if (o.key == r.key && o.second == r.second && !o.raw && !o.comment) {
                // The mask file keeps one line a key: the earlier row would be lost.
                char k[8];
                std::snprintf(k, sizeof k, "%02d", r.key);
                *why = std::string("duplicate mask key ") + (r.second ? "row2@" : "row@") + k;
                return false;
            }
    m->rows.push_back(r);
    return true;
}

// Gives -1 for a character that is no hex digit, which Unescape uses as its test.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "\xHH" becomes the byte HH; any other backslash stays.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The bound makes sure that both digits exist, so a cut-off "\x4" at the end of the text
        // is copied as it stands. "\x41b" becomes "Ab".
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && HexDigit(s[i + 2]) >= 0 &&
            HexDigit(s[i + 3]) >= 0) {
            out += char(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
            // Together with the loop's own step this passes all four characters. The new byte is
            // not looked at again, so "\x5Cx41" yields the literal text "\x41".
            i += 3;
            continue;
        }
        out += s[i];
    }
    return out;
}

// RECORDS = "FIRST-LAST" in every record of a block that gives none.
void WriteBlockBounds(DataSetDescription* d) {
    // Without an index of exactly this name there is nothing to fill, and the records stay as they
    // are.
    if (d->IndexNumber("RECORDS") < 0) return;
    // A block is a record with the subrecords that directly follow it, counted from 1 in the
    // bounds. For record, subrecord, subrecord, record the first three get "1-3" and the last gets
    // "4-4".
    for (size_t first = 0; first < d->records.size();) {
        size_t last = first;
        while (last + 1 < d->records.size() && d->records[last + 1].sub) ++last;
        const std::string bounds = std::to_string(first + 1) + "-" + std::to_string(last + 1);
        for (size_t r = first; r <= last; ++r) {
            bool given = false;
            // A record with its own RECORDS value keeps it, while the others in its block still
            // get the computed bounds.
            for (const auto& nv : d->records[r].fields) given = given || nv.first == "RECORDS";
            if (!given) d->records[r].fields.emplace_back("RECORDS", bounds);
        }
        first = last + 1;
    }
}

}  // namespace

std::string DataSetDescription::Setting(const std::string& key, const std::string& def) const {
    // Searching from the end makes the last of several equal keys win. Keys match without regard
    // to case.
    for (auto it = settings.rbegin(); it != settings.rend(); ++it)
        if (strcasecmp(it->first.c_str(), key.c_str()) == 0) return it->second;
    return def;
}

// Takes a position counted from 1 or a name, and returns a position counted from 0, or -1. "3"
// gives 2 when there are three indexes. An all-digit string is never tried as a name, and names
// must match in case.
int DataSetDescription::IndexNumber(const std::string& s) const {
    if (AllDigits(s)) {
        long n = std::atol(s.c_str());
        return n >= 1 && n <= long(indexes.size()) ? int(n - 1) : -1;
    }
    for (size_t i = 0; i < indexes.size(); ++i)
        if (indexes[i].name == s) return int(i);
    return -1;
}

// Reads the text line by line: a section header adds an element or switches the state, and the
// statements below it go to the newest element of that sort. The first error stops the reading
// with its line number, and out then holds what was read up to there.
bool ParseDataSet(const std::string& text, DataSetDescription* out, std::string* error) {
    *out = DataSetDescription();
    enum { kNone, kDataSet, kIndex, kMask, kSpec, kInit, kRecord, kStructure, kPicture, kToc } where = kNone;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // The key for the next mask row without one of its own; ParseRow moves it on.
    int nextKey = 1;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string t = Trim(raw);
        if (t.empty() || t[0] == '#') continue;
        // The closing bracket must end the trimmed line, so "[index A] x" is not taken as a header
        // but as a statement of the current section.
        if (t[0] == '[' && t.back() == ']') {
            std::vector<std::string> w = Words(t.substr(1, t.size() - 2));
            std::string kind = w.empty() ? "" : w[0];
            if (kind == "dataset") {
                where = kDataSet;
            } else if (kind == "index") {
                if (w.size() < 2) return Fail(error, lineNo, "index without a name");
                // Cut from the line instead of the word list, so that blanks inside the name
                // survive. For "[index My Name]" the word starts at 1 and the line has 15
                // characters: 8 are taken from position 6, and Trim leaves "My Name".
                std::string name = Trim(t.substr(t.find("index") + 5, t.size() - t.find("index") - 6));
                if (name.size() > 29) return Fail(error, lineNo, "index name longer than 29 characters");
                if (out->indexes.size() >= 999) return Fail(error, lineNo, "too many indexes");
                DsIndex ix;
                ix.name = name;
                out->indexes.push_back(ix);
                where = kIndex;
            } else if (kind == "mask") {
                static const char* kinds[] = {"search", "display", "print", "index"};
                DsMask m;
                // 0 marks a kind not found; the four names in the list give 1 to 4.
                m.kind = 0;
                for (int k = 0; k < 4; ++k)
                    if (w.size() > 1 && w[1] == kinds[k]) m.kind = k + 1;
                if (!m.kind) return Fail(error, lineNo, "mask kind must be search, display, print or index");
                // Number and form may be left out: "[mask search]" is number 1 in ini form. A word
                // that is no number becomes 0 through atoi and fails the range test.
                m.number = w.size() > 2 ? std::atoi(w[2].c_str()) : 1;
                if (m.number < 1 || m.number > 9) return Fail(error, lineNo, "mask number must be 1 to 9");
                std::string form = w.size() > 3 ? w[3] : "ini";
                if (form != "ini" && form != "text") return Fail(error, lineNo, "mask form must be ini or text");
                m.ini = form == "ini";
                out->masks.push_back(m);
                // Each mask counts its rows from 1 again.
                nextKey = 1;
                where = kMask;
            } else if (kind == "spec") {
                where = kSpec;
            } else if (kind == "toc") {
                out->hasToc = true;
                where = kToc;
            } else if (kind == "init") {
                where = kInit;
            } else if (kind == "record" || kind == "subrecord") {
                DsRecord r;
                r.line = lineNo;
                r.sub = kind == "subrecord";
                // A subrecord continues the block of the record before it, so it can't come first.
                if (r.sub && out->records.empty()) return Fail(error, lineNo, "[subrecord] before any [record]");
                out->records.push_back(r);
                where = kRecord;
            } else if (kind == "structure") {
                if (out->records.empty()) return Fail(error, lineNo, "[structure] before any record");
                DsStructure st;
                // Ties the structure to the latest record or subrecord by its position, counted
                // from 0.
                st.record = int(out->records.size()) - 1;
                st.line = lineNo;
                out->structures.push_back(st);
                where = kStructure;
            } else if (kind == "picture") {
                if (w.size() != 2) return Fail(error, lineNo, "[picture NAME] expected");
                DsPicture p;
                p.name = w[1];
                p.line = lineNo;
                out->pictures.push_back(p);
                where = kPicture;
            } else {
                return Fail(error, lineNo, "unknown section " + t);
            }
            continue;
        }
        // Only the first '=' divides the line. Without one the whole line is the key, and the
        // sections that need a value refuse it themselves.
        size_t eq = t.find('=');
        std::string key = eq == std::string::npos ? t : Trim(t.substr(0, eq));
        std::string value = eq == std::string::npos ? "" : Trim(t.substr(eq + 1));
        switch (where) {
            case kNone:
                return Fail(error, lineNo, "statement before any section");
            case kDataSet:
                if (eq == std::string::npos) return Fail(error, lineNo, "key = value expected");
                out->settings.emplace_back(key, value);
                break;
            case kIndex: {
                DsIndex& ix = out->indexes.back();
                if (eq == std::string::npos) return Fail(error, lineNo, "key = value expected");
                if (key == "sizes") {
                    std::vector<std::string> w = Words(value);
                    // Since only digits pass, no size can be negative and just the upper limits
                    // need a test.
                    if (w.size() != 3 || !AllDigits(w[0]) || !AllDigits(w[1]) || !AllDigits(w[2]))
                        return Fail(error, lineNo, "sizes = three numbers expected");
                    ix.size1 = std::atol(w[0].c_str());
                    ix.size2 = std::atol(w[1].c_str());
                    ix.size3 = std::atol(w[2].c_str());
                    if (ix.size2 > 99999 || ix.size3 > 99999)
                        return Fail(error, lineNo, "a size has at most five digits");
                    // Written from column 29, which the reader also takes as the name's last.
                    if (ix.size1 > 9999) return Fail(error, lineNo, "the first size has at most four digits");
                } else if (key == "type") {
                    if (value.empty() || value.size() > 4) return Fail(error, lineNo, "type code of 1 to 4 characters");
                    ix.type = value;
                } else if (key == "line") {
                    ix.hasRawLine = true;
                    // Taken from the untrimmed line, because blanks at the end and beyond the
                    // first one after '=' belong to the value. Only line end characters are
                    // removed.
                    size_t p = raw.find('=');
                    ix.rawLine = raw.substr(p + 1);
                    if (!ix.rawLine.empty() && ix.rawLine[0] == ' ') ix.rawLine.erase(0, 1);
                    while (!ix.rawLine.empty() && (ix.rawLine.back() == '\r' || ix.rawLine.back() == '\n'))
                        ix.rawLine.pop_back();
                } else {
                    // Other keys are kept unchecked and in order, repeated ones included.
                    ix.settings.emplace_back(key, value);
                }
                break;
            }
            case kMask: {
                DsMask& m = out->masks.back();
                // A row's label may contain '=', which leaves part of the row in key. So only the
                // start of key is tested, and ParseRow gets the whole line.
                if (key.compare(0, 3, "row") == 0 && (key.size() == 3 || key[3] == '2' || key[3] == '@' ||
                                                       key[3] == ' ')) {
                    std::string why;
                    if (!ParseRow(t, &m, &nextKey, &why)) return Fail(error, lineNo, why);
                } else if (key.compare(0, 4, "set ") == 0 || key == "set") {
                    IniEntry e;
                    if (!ParseSet(t.substr(3), &e)) return Fail(error, lineNo, "set [SECTION] KEY = VALUE expected");
                    m.extra.push_back(e);
                } else if (key == "title") {
                    m.title = value;
                } else if (key == "comment" || key == "raw") {
                    // Ini masks therefore hold nothing but keyed rows.
                    if (m.ini) return Fail(error, lineNo, key + " is for text masks");
                    DsMaskRow r;
                    r.comment = key == "comment";
                    r.raw = key == "raw";
                    size_t p = raw.find('=');
                    r.label = raw.substr(p + 1);
                    if (!r.label.empty() && r.label[0] == ' ') r.label.erase(0, 1);
                    while (!r.label.empty() && (r.label.back() == '\r')) r.label.pop_back();
                    m.rows.push_back(r);
                } else {
                    return Fail(error, lineNo, "unknown mask statement: " + key);
                }
                break;
            }
            case kSpec:
            case kInit: {
                IniEntry e;
                // Cuts off "set" before the call, as ParseSet looks only for the brackets and the
                // '='.
                if (key.compare(0, 3, "set") != 0 || !ParseSet(t.substr(3), &e))
                    return Fail(error, lineNo, "set [SECTION] KEY = VALUE expected");
                (where == kSpec ? out->specExtra : out->initExtra).push_back(e);
                break;
            }
            case kRecord: {
                if (eq == std::string::npos) return Fail(error, lineNo, "FIELD = text expected");
                // These three words are taken before the index names are looked up. Pictures and
                // generics add up, while a later hittitle replaces the earlier one.
                if (key == "picture") {
                    out->records.back().pictures.push_back(value);
                    break;
                }
                if (key == "generic") {
                    out->records.back().generics.push_back(value);
                    break;
                }
                if (key == "hittitle") {
                    out->records.back().hitTitle = value;
                    break;
                }
                // IndexNumber would accept a position as well, but a record must name its index,
                // so digits are refused. The index has to be declared above the record.
                if (out->IndexNumber(key) < 0 || AllDigits(key))
                    return Fail(error, lineNo, "no index named " + key);
                // A field given twice is stored twice, in the order written.
                out->records.back().fields.emplace_back(key, Unescape(value));
                break;
            }
            case kPicture: {
                DsPicture& p = out->pictures.back();
                if (key == "kind") {
                    p.kind = value;
                } else if (key == "zol") {
                    // The drawing's line exactly as written after "= ".
                    std::string z = raw.substr(raw.find('=') + 1);
                    if (!z.empty() && z[0] == ' ') z.erase(0, 1);
                    while (!z.empty() && z.back() == '\r') z.pop_back();
                    p.statements.push_back("zol=" + z);
                } else {
                    // Every other statement is kept whole and in order, unchecked here.
                    p.statements.push_back(t);
                }
                break;
            }
            case kStructure: {
                std::string why;
                if (!ParseStructureLine(t, &out->structures.back(), &why)) return Fail(error, lineNo, why);
                break;
            }
            case kToc: {
                std::string why;
                // Escapes are resolved over the whole line, so ParseTocLine already sees the final
                // bytes.
                if (!ParseTocLine(Unescape(t), out, &why)) return Fail(error, lineNo, why);
                break;
            }
        }
    }
    // Can be tested only at the end, since [dataset] may stand anywhere. The line reported is
    // therefore the last one read.
    if (out->Setting("base").empty()) return Fail(error, lineNo, "[dataset] base is missing");
    // Has to wait for the end as well: a block's last record and the presence of a RECORDS index
    // are not known earlier.
    WriteBlockBounds(out);
    return true;
}

bool LoadDataSetFile(const std::string& path, DataSetDescription* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string why;
    if (!ParseDataSet(ss.str(), out, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

// Sections and keys match without regard to case, and an existing key keeps its place and spelling
// while its value is replaced. New keys go to the end of their section and new sections to the end
// of the document, so the order of the first calls sets the order in the file.
void IniDoc::Set(const std::string& section, const std::string& key, const std::string& value) {
    for (Section& s : sections_) {
        if (strcasecmp(s.name.c_str(), section.c_str()) != 0) continue;
        for (auto& kv : s.keys)
            if (strcasecmp(kv.first.c_str(), key.c_str()) == 0) {
                kv.second = value;
                return;
            }
        s.keys.emplace_back(key, value);
        return;
    }
    sections_.push_back(Section{section, {{key, value}}});
}

// Writes the CR LF line ends itself and closes each section with a blank line.
std::string IniDoc::Text() const {
    std::string out;
    for (const Section& s : sections_) {
        out += "[" + s.name + "]\r\n";
        for (const auto& kv : s.keys) out += kv.first + "=" + kv.second + "\r\n";
        out += "\r\n";
    }
    return out;
}

bool IniDoc::Save(const std::string& path, std::string* error) const {
    // Binary mode keeps the line ends from Text() as they are; text mode on Windows would add a
    // second carriage return.
    std::ofstream out(path, std::ios::binary);
    out << Text();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace qvxtools
