// The writers of the data-set builder, one per file kind.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>
#include <strings.h>

#include "support/profile.h"
#include "tools/lib/dataset.h"
#include "tools/lib/dataset_index.h"
#include "tools/lib/dataset_records.h"
#include "tools/lib/encode.h"
#include "tools/lib/isamwrite.h"
#include "tools/lib/sgmlini.h"

namespace qvxtools {

namespace {

// Returns false so that a caller can report and leave in one statement; a null error drops the
// message.
bool Err(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// Replaces an existing file of that name, yet lists its path once in b->files, so a store may be
// written a second time during the same build.
bool SaveBytes(const std::string& path, const std::string& bytes, BuiltDataSet* b, std::string* error) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // Tested after close, so that a failure while flushing the last buffered bytes is noticed as
    // well.
    if (!out) return Err(error, "cannot write " + path);
    if (std::find(b->files.begin(), b->files.end(), path) == b->files.end()) b->files.push_back(path);
    return true;
}

bool SaveIni(const IniDoc& doc, const std::string& path, BuiltDataSet* b, std::string* error) {
    if (!doc.Save(path, error)) return false;
    b->files.push_back(path);
    return true;
}

// Low byte first: 0x1234 is stored as 34 12. Bits above the sixteenth are dropped, so the caller
// must check the range beforehand, as FlatRecordBytes does.
void PutU16(std::string* s, uint32_t v) {
    s->push_back(char(v & 0xFF));
    s->push_back(char((v >> 8) & 0xFF));
}

void PutU32(std::string* s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s->push_back(char((v >> (8 * i)) & 0xFF));
}

bool IsYes(const std::string& v) { return strcasecmp(v.c_str(), "yes") == 0; }

bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// An index reference as the files write it: 1-based; numbers pass as written.
bool IndexRef(const DataSetDescription& d, const std::string& v, std::string* out, std::string* error) {
    // A string of digits, with or without a leading minus, is taken as a number and not checked
    // against the number of indexes. An index whose name is all digits can therefore not be
    // reached by name here.
    if (AllDigits(v) || (v.size() > 1 && v[0] == '-' && AllDigits(v.substr(1)))) {
        *out = v;
        return true;
    }
    // IndexNumber counts from 0 and the files from 1, so the first index is written as "1".
    int n = d.IndexNumber(v);
    if (n < 0) return Err(error, "no index named " + v);
    *out = std::to_string(n + 1);
    return true;
}

std::string IndexLine(const DsIndex& ix, int number) {
    // A raw line replaces the whole formatted line, including the index number.
    if (ix.hasRawLine) return ix.rawLine;
    char buf[128];
    // Fixed columns: the name is padded or cut to 29 characters, the three sizes are right-aligned
    // in five each, and the type is padded or cut to four. The index number follows, counted from
    // 1.
    std::snprintf(buf, sizeof buf, "%-29.29s%5ld%5ld%5ld %-4.4s %d", ix.name.c_str(), ix.size1, ix.size2,
                  ix.size3, ix.type.c_str(), number);
    return buf;
}

// The kind selects the extension and must be 1 to 4, since slot 0 is an empty placeholder. Kind 2
// with number 1 gives .df1 for an INI mask and .dm1 for a text mask.
std::string MaskFileName(const BuiltDataSet* b, const DsMask& m) {
    static const char* ini[] = {"", ".sf%d", ".df%d", ".pf%d", ".if%d"};
    static const char* text[] = {"", ".sm%d", ".dm%d", ".pm%d", ".im%d"};
    char ext[16];
    std::snprintf(ext, sizeof ext, m.ini ? ini[m.kind] : text[m.kind], m.number);
    return b->base + ext;
}

// Gives the 1-based field number of a mask row from either digits or an index name. The limit of
// 99 keeps the number within the two columns that both mask formats reserve for it.
bool FieldNumber(const DataSetDescription& d, const std::string& f, int* n, std::string* error) {
    if (AllDigits(f)) {
        *n = std::atoi(f.c_str());
    } else {
        int i = d.IndexNumber(f);
        if (i < 0) return Err(error, "mask row names no index: " + f);
        *n = i + 1;
    }
    if (*n > 99) return Err(error, "a mask field number has two digits: " + f);
    return true;
}

}  // namespace

// Settings that are absent fall back to the defaults given here. An unknown index name or setting
// fails before anything is saved, because the document goes to disk in the last statement.
bool WriteSpecFile(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    IniDoc doc;
    doc.Set("DATA", "Type", d.Setting("type", "wyl-talvo"));
    doc.Set("DATA", "Flatdata", d.Setting("flatdata", "yes"));
    doc.Set("DATA", "Longdata", d.Setting("longdata", "no"));
    doc.Set("DATA", "SGML", d.Setting("sgml", "no"));
    doc.Set("DATA", "SGMLStrip", d.Setting("sgmlstrip", "no"));
    if (!d.Setting("partdelim").empty()) doc.Set("DATA", "PartDelim", d.Setting("partdelim"));
    doc.Set("INDEX", "number", std::to_string(d.indexes.size()));
    doc.Set("INDEX", "indexkeysize", d.Setting("indexkeysize", "19"));
    doc.Set("INDEX", "browsekeysize", d.Setting("browsekeysize", "19"));
    // Both are optional, and each may be given as an index name or a number; IndexRef turns a name
    // into its number.
    for (const char* k : {"title", "master"}) {
        std::string v = d.Setting(k);
        if (v.empty()) continue;
        std::string ref;
        if (!IndexRef(d, v, &ref, error)) return false;
        doc.Set("INDEX", k, ref);
    }
    for (size_t i = 0; i < d.indexes.size(); ++i)
        doc.Set("INDEX", std::to_string(i + 1), IndexLine(d.indexes[i], int(i + 1)));
    // Maps a setting of an index to the section that holds it, with the index number as the key.
    // Where isRef is true the value refers to another index and goes through IndexRef, so a name
    // becomes a number; other values are copied as written. Settings that need more than that are
    // handled before the table is searched.
    static const struct {
        const char* key;
        const char* section;
        bool isRef;
    } kSettings[] = {
        {"fieldtype", "FIELDTYPE", false},        {"signed", "SIGNED", false},
        {"reverse", "REVERSE INDEXING", false},   {"browsefile", "BROWSEFILE", true},
        {"indexfile", "INDEXFILE", true},         {"reorder", "REORDERBROWSETERMS", false},
        {"browsebtkeysize", "BROWSEBTKEYSIZE", false}, {"indexkeysize", "INDEXKEYSIZE", false},
        {"indexkeysize1", "INDEXKEYSIZE1", false}, {"alternative", "ALTERNATIVEINDEX", true},
        {"browsekeysize", "BROWSEKEYSIZE", false}, {"allindex", "ALLINDEX", false},
    };
    for (size_t i = 0; i < d.indexes.size(); ++i) {
        std::string n = std::to_string(i + 1);
        for (const auto& kv : d.indexes[i].settings) {
            if (kv.first == "attribute") {
                doc.Set("INDEX", "AT" + n, kv.second);
                continue;
            }
            if (kv.first == "keepcase") {
                // The sense is inverted: the setting asks to keep case, the key asks for upper
                // case, so yes is written as 0 and anything else as 1.
                doc.Set("BrowseUpr", n, IsYes(kv.second) ? "0" : "1");
                continue;
            }
            if (kv.first == "highlight") {
                std::string list, one;
                size_t p = 0;
                // The added blank ends the last word like the others, so find_first_of finds a
                // separator on each pass. With title as the first index, "title, 4" becomes "1,4";
                // the empty word between comma and blank is skipped.
                std::string v = kv.second + " ";
                while (p < v.size()) {
                    size_t q = v.find_first_of(" ,", p);
                    std::string w = v.substr(p, q - p);
                    p = q + 1;
                    if (w.empty()) continue;
                    if (!IndexRef(d, w, &one, error)) return false;
                    list += (list.empty() ? "" : ",") + one;
                }
                doc.Set("HIGHLIGHT", n, list);
                continue;
            }
            bool known = false;
            for (const auto& s : kSettings) {
                if (kv.first != s.key) continue;
                known = true;
                std::string v = kv.second;
                if (s.isRef && !IndexRef(d, kv.second, &v, error)) return false;
                doc.Set(s.section, n, v);
            }
            // A misspelt setting stops the build here instead of being left out of the spec file
            // unnoticed.
            if (!known) return Err(error, "index " + d.indexes[i].name + ": unknown setting " + kv.first);
        }
    }
    std::string toc = d.Setting("toc");
    if (!toc.empty()) {
        int n = 0;
        // Each character other than a blank or comma is an entry of its own: "A, B" gives 1=A, 2=B
        // and Entries=2.
        for (char c : toc)
            if (c != ' ' && c != ',') doc.Set("TOC", std::to_string(++n), std::string(1, c));
        doc.Set("TOC", "Entries", std::to_string(n));
    }
    for (const IniEntry& e : d.specExtra) doc.Set(e.section, e.key, e.value);
    // WriteInitFile copies this path into the INIT file, so the spec step has to run before it.
    b->specFile = b->base + ".spc";
    return SaveIni(doc, b->specFile, b, error);
}

// Writes each mask in one of two forms: an INI document with twelve layout numbers per row, or
// plain text lines with two. A failure leaves the masks already written in the build folder, which
// BuildDataSet removes.
bool WriteMaskFiles(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    for (const DsMask& m : d.masks) {
        std::string path = MaskFileName(b, m);
        if (m.ini) {
            IniDoc doc;
            if (!m.title.empty()) doc.Set("TITLE", "Title", m.title);
            // [MASK] before [MASK2] so a reader sees the sections in that order.
            for (int pass = 0; pass < 2; ++pass) {
                // The rows are walked twice and filtered by their second flag, which groups them
                // by section while keeping their order within each.
                for (const DsMaskRow& r : m.rows) {
                    if (r.second != (pass == 1)) continue;
                    int field = 0;
                    if (!FieldNumber(d, r.field, &field, error)) return false;
                    char line[160];
                    int len = std::snprintf(line, sizeof line, "%02d", field);
                    for (int k = 0; k < 12; ++k) {
                        // A short layout is filled up with zeros to twelve numbers; entries beyond
                        // the twelfth are ignored.
                        long v = k < int(r.layout.size()) ? r.layout[size_t(k)] : 0;
                        // From -99 to 999 a number fits three characters. With its leading blank
                        // each takes four, so the label part starts after 2 + 12 * 4 = 50
                        // characters in every row.
                        if (v < -99 || v > 999) return Err(error, "layout number out of 3 characters");
                        len += std::snprintf(line + len, sizeof line - size_t(len), " %3ld", v);
                    }
                    std::snprintf(line + len, sizeof line - size_t(len), " %s", r.label.c_str());
                    char key[8];
                    std::snprintf(key, sizeof key, "%02d", r.key);
                    doc.Set(r.second ? "MASK2" : "MASK", key, line);
                }
            }
            for (const IniEntry& e : m.extra) doc.Set(e.section, e.key, e.value);
            if (!SaveIni(doc, path, b, error)) return false;
            continue;
        }
        // Extra entries need a section and a key, which the text form has no place for.
        if (!m.extra.empty()) return Err(error, "set entries belong to INI masks");
        std::string text;
        if (!m.title.empty()) text += ";TITLE " + m.title + "\r\n";
        for (const DsMaskRow& r : m.rows) {
            if (r.comment) {
                text += ";" + r.label + "\r\n";
                continue;
            }
            // A raw row passes its label through as the entire line, with no field lookup or range
            // check.
            if (r.raw) {
                text += r.label + "\r\n";
                continue;
            }
            int field = 0;
            if (!FieldNumber(d, r.field, &field, error)) return false;
            // Numbers missing from the layout default to 0 for the first and 10 for the second.
            long lc = r.layout.size() > 0 ? r.layout[0] : 0, dc = r.layout.size() > 1 ? r.layout[1] : 10;
            if (lc < -99 || lc > 999 || dc < -99 || dc > 999) return Err(error, "layout number out of 3 characters");
            char line[160];
            std::snprintf(line, sizeof line, "%02d %3ld %3ld %s\r\n", field, lc, dc, r.label.c_str());
            text += line;
        }
        if (!SaveBytes(path, text, b, error)) return false;
    }
    return true;
}

namespace {

// The count file is a single 32-bit number, low byte first. BuildDataSet writes it through
// WriteRecordCount, and WriteRecordsFrom writes it again with its own count.
bool SaveRecordCount(size_t count, BuiltDataSet* b, std::string* error) {
    std::string bytes;
    PutU32(&bytes, uint32_t(count));
    return SaveBytes(b->base + ".ndx", bytes, b, error);
}

// The flat store of `count` records, record(i) giving each (uncompressed or zlib).
bool SaveFlatStore(const DataSetDescription& d, size_t count, const std::function<const DsRecord&(size_t)>& record,
                   BuiltDataSet* b, std::string* error) {
    // Builds two files in memory: the records end to end, and an index with one 32-bit offset per
    // record. Uncompressed records of 10 and 25 bytes get offsets 0 and 10. The huff mode is
    // refused here because WriteFlatStore sends it elsewhere beforehand.
    std::string mode = d.Setting("compress", "none");
    bool zlib = strcasecmp(mode.c_str(), "zlib") == 0;
    if (!zlib && strcasecmp(mode.c_str(), "none") != 0)
        return Err(error, "compress must be none or zlib");
    std::string index, data, rec;
    index.reserve(4 * count);
    for (size_t i = 0; i < count; ++i) {
        const DsRecord& r = record(i);
        if (!FlatRecordBytes(d, r, &rec, error)) return false;
        // Offsets have 32 bits, so the store must stay below 4 GB. The test uses the uncompressed
        // size of the record and keeps 64 bytes in reserve.
        if (data.size() > 0xFFFFFFFFu - rec.size() - 64) return Err(error, "record store over 4 GB");
        // Taken before the record is appended, so the offset points at its first byte.
        PutU32(&index, uint32_t(data.size()));
        if (!zlib) {
            data += rec;
            continue;
        }
        // This limit concerns compressed stores alone; an uncompressed record has already been
        // appended by now and may be larger.
        if (rec.size() > 0xFFFF)
            return Err(error, "record at line " + std::to_string(r.line) + ": over 65535 bytes, cannot be compressed");
        Bytes stored;
        if (!EncodeStored(2, Bytes(rec.begin(), rec.end()), Bytes(), stored)) return Err(error, "zlib failed");
        data.append(reinterpret_cast<const char*>(stored.data()), stored.size());
    }
    // The extensions differ by mode, so compressed and uncompressed stores of the same base name
    // do not overwrite each other.
    const char* ix = zlib ? ".cdx" : ".rdx";
    const char* dt = zlib ? ".cdt" : ".rdt";
    return SaveBytes(b->base + ix, index, b, error) && SaveBytes(b->base + dt, data, b, error);
}

}  // namespace

bool WriteRecordCount(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    return SaveRecordCount(d.records.size(), b, error);
}

// Lays out a record as one length and text per index, in index order rather than the order of
// r.fields. An index the record lacks still gets a zero length, so position alone identifies a
// field. With two indexes and just the second set to "ab", the bytes are 00 00 02 00 61 62.
// Lengths take four bytes instead of two when longdata is yes.
bool FlatRecordBytes(const DataSetDescription& d, const DsRecord& r, std::string* bytes,
                     std::string* error) {
    bool longData = IsYes(d.Setting("longdata", "no"));
    std::vector<std::string> texts(d.indexes.size());
    std::vector<bool> seen(d.indexes.size(), false);
    for (const auto& f : r.fields) {
        int i = d.IndexNumber(f.first);
        if (i < 0) return Err(error, "record at line " + std::to_string(r.line) + ": no index " + f.first);
        // Repeated fields are joined by a line break. The seen flag is used rather than a test for
        // empty text, so an empty first value still counts: "" followed by "x" gives a line break
        // and then x.
        if (seen[size_t(i)]) texts[size_t(i)] += "\r\n";
        texts[size_t(i)] += f.second;
        seen[size_t(i)] = true;
    }
    bytes->clear();
    for (const std::string& t : texts) {
        // A two-byte length can express at most 65535, and PutU16 would drop the higher bits
        // without notice.
        if (!longData && t.size() > 0xFFFF)
            return Err(error, "record at line " + std::to_string(r.line) + ": field over 65535 bytes");
        if (longData) PutU32(bytes, uint32_t(t.size()));
        else PutU16(bytes, uint32_t(t.size()));
        *bytes += t;
    }
    return true;
}

bool WriteFlatStore(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    // With flatdata set to no, WriteFieldRecordFiles stores the texts instead; the two steps test
    // the same setting so that exactly one of them writes.
    if (!IsYes(d.Setting("flatdata", "yes"))) return true;
    std::string mode = d.Setting("compress", "none");
    if (strcasecmp(mode.c_str(), "huff") == 0) return WriteHuffmanFlatStore(d, b, error);
    return SaveFlatStore(d, d.records.size(), [&](size_t i) -> const DsRecord& { return d.records[i]; }, b, error);
}

// Takes the records from a callback instead of d.records, so they need not all be held as DsRecord
// objects at once; the encoded store still grows in memory. It writes the same file names as
// WriteRecordCount and WriteFlatStore, and may follow them because SaveBytes replaces a file
// without listing it twice.
bool WriteRecordsFrom(const DataSetDescription& d, size_t count,
                      const std::function<void(size_t, DsRecord*)>& record, BuiltDataSet* b, std::string* error) {
    if (!d.records.empty()) return Err(error, "the description holds records of its own");
    if (!IsYes(d.Setting("flatdata", "yes")) || strcasecmp(d.Setting("compress", "none").c_str(), "huff") == 0)
        return Err(error, "records one at a time need the flat store, uncompressed or zlib");
    // One record is reused for all calls. The reference handed out is valid until the next call,
    // which suffices because SaveFlatStore finishes with a record before asking for another.
    DsRecord r;
    return SaveRecordCount(count, b, error) && SaveFlatStore(d, count, [&](size_t i) -> const DsRecord& {
        // Cleared first, so that fields of the previous record do not carry over when the callback
        // merely adds its own.
        r = DsRecord();
        record(i, &r);
        return r;
    }, b, error);
}

// Writes one file per index, holding that field of all records. Each record contributes a text,
// empty if it lacks the field, so the texts line up with the record order across the files.
bool WriteFieldRecordFiles(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    if (IsYes(d.Setting("flatdata", "yes"))) return true;
    for (size_t i = 0; i < d.indexes.size(); ++i) {
        std::vector<std::string> texts;
        // Starts at 1 so that the length passed to WriteIsamData is not zero when all texts are
        // empty or there are no records.
        size_t longest = 1;
        for (const DsRecord& r : d.records) {
            std::string t;
            for (const auto& f : r.fields)
                if (d.IndexNumber(f.first) == int(i)) t += (t.empty() ? "" : "\r\n") + f.second;
            longest = t.size() > longest ? t.size() : longest;
            texts.push_back(t);
        }
        if (longest > 0xFFFF) return Err(error, "field " + d.indexes[i].name + " over 65535 bytes");
        char ext[16];
        // These extensions count from 0, unlike the index references inside the spec file: the
        // first index goes to .r00.
        std::snprintf(ext, sizeof ext, ".r%02d", int(i));
        if (!WriteIsamData(b->base + ext, int(longest), texts, error)) return false;
        b->files.push_back(b->base + ext);
    }
    return true;
}

// Changes a key in the INIT file already on disk, so it can be used once WriteInitFile has set
// b->iniFile.
bool SetInitKey(BuiltDataSet* b, const char* key, const std::string& value, std::string* error) {
    if (qvx::PortableProfileWrite("INIT", key, value.c_str(), b->iniFile)) return true;
    return Err(error, std::string("cannot write ") + key + " into " + b->iniFile);
}

// The paths written here still point into the build folder; RenameInIni changes them before the
// files are moved. Needs b->specFile from WriteSpecFile.
bool WriteInitFile(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    IniDoc doc;
    doc.Set("INIT", "Text", b->base);
    doc.Set("INIT", "SpecFile", b->specFile);
    doc.Set("INIT", "MaskFile", b->base);
    doc.Set("INIT", "QuickFile", b->base);
    doc.Set("INIT", "BrowseFile", b->base);
    doc.Set("INIT", "FlatPtrFile", b->base);
    if (strcasecmp(d.Setting("compress", "none").c_str(), "zlib") == 0) doc.Set("INIT", "TextCompressed", "zlib");
    doc.Set("INIT", "Update", IsYes(d.Setting("update", "no")) ? "Yes" : "No");
    std::string t = d.Setting("testindex", "0");
    // The [TEST] entry is written for values other than the default "0" alone.
    if (t != "0") doc.Set("TEST", "BTREEOpenFile", t);
    for (const SgmlIniEntry& e : FormatterIniEntries()) doc.Set(e.section, e.key, e.value);
    for (const SgmlIniEntry& e : PairedControlsIniEntries()) doc.Set(e.section, e.key, e.value);
    for (const IniEntry& e : d.initExtra) doc.Set(e.section, e.key, e.value);
    b->iniFile = b->base + ".ini";
    return SaveIni(doc, b->iniFile, b, error);
}

namespace {

std::string WithSlash(std::string dir) {
    // Either kind of slash counts as an ending, and an empty name stays empty rather than turning
    // into the root folder.
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += char(std::filesystem::path::preferred_separator);
    return dir;
}

// `p` with the folder prefix `from` replaced by `to`.
std::string Moved(const std::string& p, const std::string& from, const std::string& to) {
    // A path that does not start with the prefix comes back unchanged.
    return p.compare(0, from.size(), from) == 0 ? to + p.substr(from.size()) : p;
}

// The INIT file names the files by their paths: from the building folder to
// the data set's own.
bool RenameInIni(const std::string& ini, const std::string& from, const std::string& to, std::string* error) {
    std::ifstream in(ini, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return Err(error, "cannot read " + ini);
    in.close();
    // The search resumes behind the inserted text, so the replacement itself is not scanned again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    std::ofstream out(ini, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    if (!out) return Err(error, "cannot write " + ini);
    return true;
}

// Moves every file built in `from` into `to`, the INIT file last; an earlier
// INIT file there goes first, so that a half-moved set never opens.
bool Install(const std::string& from, const std::string& to, const std::string& ini, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The file keeps its position relative to the folder, here and for the other files below.
    const fs::path iniTo = fs::path(to) / fs::path(ini).lexically_relative(from);
    // Removing a file that does not exist is no error, so a first build into an empty folder
    // passes.
    fs::remove(iniTo, ec);
    if (ec) return Err(error, "cannot replace " + iniTo.string() + ": " + ec.message());
    std::vector<fs::path> files;
    // The list is completed before anything moves, since renaming files during the walk would
    // change the folders being read. The INIT file is left out and appended afterwards to make it
    // the last.
    for (fs::recursive_directory_iterator it(from, ec), e; !ec && it != e; it.increment(ec))
        if (it->is_regular_file(ec) && it->path() != fs::path(ini)) files.push_back(it->path());
    if (ec) return Err(error, "cannot list " + from + ": " + ec.message());
    files.push_back(ini);
    for (const fs::path& f : files) {
        const fs::path target = fs::path(to) / f.lexically_relative(from);
        // Files built in subfolders need the same subfolders in the target before they can be
        // renamed.
        fs::create_directories(target.parent_path(), ec);
        if (!ec) fs::remove(target, ec);  // a rename does not replace a file on Windows
        // The build folder lies inside the target, so this is normally a rename within one file
        // system and copies no data.
        if (!ec) fs::rename(f, target, ec);
        if (ec) return Err(error, "cannot move " + f.string() + " to " + target.string() + ": " + ec.message());
    }
    return true;
}

}  // namespace

// When set, it is called with the name of each step just before that step runs.
void (*buildStepHook)(const char* step) = nullptr;

// Runs the steps in a build folder, then finish if given, then corrects the INIT file and installs
// the result. finish therefore sees *built with paths inside the build folder and can still add or
// change files there. On success *built holds the final paths; when a step, finish or the
// installation fails it is reset to empty.
bool BuildDataSet(const DataSetDescription& d, const std::string& outDir, BuiltDataSet* built,
                  std::string* error, const std::function<bool(BuiltDataSet*, std::string*)>& finish) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (!fs::is_directory(outDir, ec)) return Err(error, "cannot make " + outDir);
    *built = BuiltDataSet();
    // Absolute and normalized, because the later path changes compare text: RenameInIni and Moved
    // look for the folder as an exact string.
    const std::string dir = WithSlash(fs::absolute(outDir, ec).lexically_normal().string());
    // Everything is written into a folder of its own inside the target and
    // moved into place only when every file is there: a failed build leaves
    // the target as it was.
    const std::string work = WithSlash(dir + ".qvxbuild-" + std::to_string(getpid()));
    // Clears a folder left behind under the same process number; create_directory returns false
    // for one that already exists.
    fs::remove_all(work, ec);
    if (!fs::create_directory(work, ec)) return Err(error, "cannot make " + work);
    built->dir = work;
    built->base = work + d.Setting("base");
    // The order matters: init uses the spec path set by the first step, and a step that calls
    // SetInitKey has to come after init.
    static const struct {
        const char* name;
        bool (*write)(const DataSetDescription&, BuiltDataSet*, std::string*);
    } kSteps[] = {
        {"spec", WriteSpecFile},       {"masks", WriteMaskFiles},       {"count", WriteRecordCount},
        {"flat", WriteFlatStore},      {"fields", WriteFieldRecordFiles}, {"indexes", WriteIndexes},
        {"init", WriteInitFile},       {"extras", WriteRecordExtras},   {"generics", WriteGenerics},
        {"toc", WriteTocFiles},        {"structures", WriteStructures}, {"pictures", WritePictures},
    };
    bool ok = true;
    for (const auto& step : kSteps) {
        if (buildStepHook) buildStepHook(step.name);
        // The first failing step ends the loop, and its message stays in *error.
        if (!(ok = step.write(d, built, error))) break;
    }
    // Each part runs only if the ones before it succeeded. The INIT file is corrected while still
    // in the build folder, so it already names the final paths when Install moves it.
    ok = ok && (!finish || finish(built, error)) && RenameInIni(built->iniFile, work, dir, error) &&
         Install(work, dir, built->iniFile, error);
    // Runs after success and failure alike: it removes the emptied folders in the first case and
    // the partial build in the second.
    fs::remove_all(work, ec);
    if (!ok) {
        *built = BuiltDataSet();
        return false;
    }
    // The files have moved, so the paths recorded during the build are switched from the build
    // folder to the target.
    for (std::string* p : {&built->dir, &built->base, &built->iniFile, &built->specFile}) *p = Moved(*p, work, dir);
    for (std::string& f : built->files) f = Moved(f, work, dir);
    return true;
}

}  // namespace qvxtools
