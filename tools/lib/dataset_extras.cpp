// The builder's record extras: the Huffman-coded flat store, the hit-list
// title file, the expanded-title pair and the record mapping file.
//
// [dataset] keys read here:
//   compress = huff             flat store in the static Huffman code; the
//                               model "comptext.dat" is written into OUTDIR
//   hittitles = W               BASE.dsp: the title field of each record, line
//                               ends as blanks, cut or padded to W, then LF;
//                               [INIT] "DisplayHitsFile"
//   journal = ABBR = Full title (repeatable) BASE.tdx / BASE.tdt;
//                               [INIT] "RefTITLExpandIndexFile"
//   structures = S              the structure count of the mapping file
//   strucmap = R: S1 S2 ...     (repeatable) 1-based text record R has the
//                               1-based structures S1 ...; BASE.mpg;
//                               [INIT] "MappingFile"
// and the generics store (display/generics.h) of the records' "generic"
// lines: one .PGX row per record, the texts in .PGT.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "support/profile.h"
#include "tools/lib/dataset.h"
#include "tools/lib/parseutil.h"
#include "tools/lib/dataset_records.h"
#include "tools/lib/encode.h"
#include "tools/lib/isamwrite.h"

namespace qvxtools {

namespace {

std::vector<std::string> All(const DataSetDescription& d, const char* key) {
    std::vector<std::string> out;
    // Collects every value in description order, as repeatable keys such as journal and strucmap
    // need.
    for (const auto& kv : d.settings)
        if (strcasecmp(kv.first.c_str(), key) == 0) out.push_back(kv.second);
    return out;
}

bool Save(const std::string& path, const std::string& bytes, BuiltDataSet* b, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers it, and such
    // a path is not added to the list of files.
    if (!out) return Err(error, "cannot write " + path);
    b->files.push_back(path);
    return true;
}


// The text of field `f` of record r as the description gives it.
std::string FieldText(const DataSetDescription& d, const DsRecord& r, int f) {
    std::string text;
    bool any = false;
    for (const auto& nv : r.fields) {
        if (d.IndexNumber(nv.first) != f) continue;
        // The flag, not text.empty(), decides on the separator, so an empty first value still
        // counts as a line: "" then "x" gives CR LF and "x".
        if (any) text += "\r\n";
        text += nv.second;
        any = true;
    }
    return text;
}

}  // namespace

bool WriteHuffmanFlatStore(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    std::vector<std::string> raw;
    std::vector<unsigned char> all;
    // The first pass gathers the bytes of all records, because one model built from the whole set
    // codes each of them; coding can start only afterwards.
    for (const DsRecord& r : d.records) {
        std::string bytes;
        if (!FlatRecordBytes(d, r, &bytes, error)) return false;
        raw.push_back(bytes);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    // A set without any bytes still needs a model, so a single blank stands in as its input.
    if (all.empty()) all.push_back(' ');
    Bytes model = BuildHuffmanModel(all);
    std::string index, data;
    for (size_t i = 0; i < raw.size(); ++i) {
        Bytes coded;
        if (!HuffmanEncode(model, Bytes(raw[i].begin(), raw[i].end()), coded))
            return Err(error, "record " + std::to_string(i + 1) + ": Huffman coding failed");
        // The index entry is taken before the record is appended, so it is the record's start:
        // coded lengths 10 and 7 give offsets 0 and 10. Four bytes each, lowest first.
        for (int k = 0; k < 4; ++k) index += char((data.size() >> (8 * k)) & 0xFF);
        data.append(coded.begin(), coded.end());
    }
    return Save(b->base + ".cdx", index, b, error) && Save(b->base + ".cdt", data, b, error) &&
           Save(b->dir + "comptext.dat", std::string(model.begin(), model.end()), b, error);
}

// Each block acts only when its setting is present and stops the whole step on its first error.
// The INIT file must already exist in the build, since SetInitKey adds the keys to it.
bool WriteRecordExtras(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    if (strcasecmp(d.Setting("compress", "none").c_str(), "huff") == 0)
        if (!SetInitKey(b, "TextCompressed", "huff", error)) return false;

    std::string w = d.Setting("hittitles");
    if (!w.empty()) {
        int width = std::atoi(w.c_str());
        if (width < 1 || width > 4096) return Err(error, "hittitles must be 1 to 4096");
        // Without a title setting this is field "1", the first index, as numbers given by name or
        // number count from 1.
        int f = d.IndexNumber(d.Setting("title", "1"));
        if (f < 0) return Err(error, "hittitles: no title field");
        std::string out;
        for (const DsRecord& r : d.records) {
            std::string t = r.hitTitle.empty() ? FieldText(d, r, f) : r.hitTitle;
            // Must come before the line's own LF is added, or a text with line breaks would split
            // the fixed-length lines. A CR LF pair becomes two blanks.
            for (char& c : t)
                if (c == '\r' || c == '\n') c = ' ';
            // Equal widths let a line be found by arithmetic: with width 41 a line takes 42 bytes,
            // so the third record starts at byte 84.
            t.resize(size_t(width), ' ');
            out += t + "\n";
        }
        if (!Save(b->base + ".dsp", out, b, error)) return false;
        if (!SetInitKey(b, "DisplayHitsFile", b->base + ".dsp", error)) return false;
    }

    if (strcasecmp(d.Setting("mainentries", "no").c_str(), "yes") == 0) {
        // Bit i (most significant first) set when record i is a main entry.
        std::string bits((d.records.size() + 7) / 8, '\0');
        // Ten records take two bytes, the spare bits staying 0. A main entry, a subrecord and a
        // main entry give 0xA0 in the first byte.
        for (size_t i = 0; i < d.records.size(); ++i)
            if (!d.records[i].sub) bits[i / 8] = char(bits[i / 8] | (0x80 >> (i % 8)));
        if (!Save(b->base + ".ENT", bits, b, error)) return false;
    }

    std::vector<std::string> journals = All(d, "journal");
    if (!journals.empty()) {
        std::string tdt;
        std::vector<IsamEntry> keys;
        size_t keyLength = 1;
        for (const std::string& j : journals) {
            // Only the first '=' separates, so the full title may itself contain one.
            size_t eq = j.find('=');
            if (eq == std::string::npos) return Err(error, "journal needs ABBR = Full title");
            std::string abbr = Trim(j.substr(0, eq)), full = Trim(j.substr(eq + 1));
            if (abbr.empty() || abbr.size() > 100 || full.size() > 255)
                return Err(error, "journal: abbreviation of 1 to 100, title of at most 255 characters");
            // The data word is the 1-based position of the title's length prefix in the .tdt text.
            // After a first title of 20 characters, which takes 24 bytes with its prefix, the
            // second gets 25.
            keys.push_back({abbr, uint32_t(tdt.size() + 1)});
            // All keys of the tree share one length, that of the longest abbreviation.
            if (abbr.size() > keyLength) keyLength = abbr.size();
            for (int k = 0; k < 4; ++k) tdt += char((full.size() >> (8 * k)) & 0xFF);
            tdt += full;
        }
        IsamTreeSpec spec;
        spec.keyLength = int(keyLength);
        if (!WriteIsamIndex(b->base + ".tdx", spec, keys, error)) return false;
        b->files.push_back(b->base + ".tdx");
        if (!Save(b->base + ".tdt", tdt, b, error)) return false;
        // The value is the base path without an extension, as it stands for the .tdx and .tdt
        // pair.
        if (!SetInitKey(b, "RefTITLExpandIndexFile", b->base, error)) return false;
    }

    std::vector<std::string> maps = All(d, "strucmap");
    std::string sc = d.Setting("structures");
    if (!maps.empty() || !sc.empty()) {
        long structures = std::atol(sc.c_str());
        // Either setting alone leads here, so strucmap without a structure count fails: the empty
        // text reads as 0.
        if (structures < 1) return Err(error, "strucmap needs structures = count");
        // One list per record, in record order; a record that no strucmap line names keeps an
        // empty list.
        std::vector<std::vector<uint32_t>> strucs(d.records.size());
        for (const std::string& m : maps) {
            size_t colon = m.find(':');
            long rec = std::atol(m.substr(0, colon).c_str());
            if (colon == std::string::npos || rec < 1 || size_t(rec) > d.records.size())
                return Err(error, "strucmap = RECORD: STRUCTURES, record 1 to the record count");
            std::istringstream in(m.substr(colon + 1));
            long s;
            while (in >> s) {
                if (s < 1 || s > structures) return Err(error, "strucmap: structure out of range");
                // Numbers turn from 1-based to 0-based here: "3: 5 6" puts 4 and 5 into list 2. A
                // second line for the same record adds to its list.
                strucs[size_t(rec - 1)].push_back(uint32_t(s - 1));
            }
        }
        // WriteMappingFile can report failure by throwing, so the exception is turned into the
        // error text and false that callers of this step expect.
        try {
            WriteMappingFile(b->base + ".mpg", strucs, uint32_t(structures));
        } catch (const std::exception& e) {
            return Err(error, e.what());
        }
        b->files.push_back(b->base + ".mpg");
        if (!SetInitKey(b, "MappingFile", b->base, error)) return false;
    }
    return true;
}

namespace {

// Four bytes little-endian.
void PutU32(std::string& out, size_t v) {
    for (int k = 0; k < 4; ++k) out += char((v >> (8 * k)) & 0xFF);
}

}  // namespace

bool WriteGenerics(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    bool any = false;
    for (const DsRecord& r : d.records) any |= !r.generics.empty();
    // Leaves before anything is written, so a set without generics gets neither the two files nor
    // the INIT key.
    if (!any) return true;
    std::string rows, texts;
    for (size_t i = 0; i < d.records.size(); ++i) {
        const DsRecord& r = d.records[i];
        std::string text;
        for (const std::string& g : r.generics) {
            const size_t blank = g.find(' ');
            const std::string number = g.substr(0, blank);
            // A number with no blank after it is accepted with an empty title, and extra blanks
            // before the title are skipped. A leading blank leaves the number empty and is refused
            // below.
            const size_t at = blank == std::string::npos ? blank : g.find_first_not_of(' ', blank);
            const std::string title = at == std::string::npos ? "" : g.substr(at);
            if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 4)
                return Err(error, "record " + std::to_string(i + 1) + ": generic = NUMBER TITLE, 1 to 4 digits: " + g);
            text += number + "\t" + title + "\r\n";
        }
        // Every record gets an 8-byte row, start and length, so rows stay in step with record
        // numbers. The start is 1-based and 0 means no list: "7 Title" makes 9 bytes and the row
        // 1, 9; a record without generics gets 0, 0; the next list starts at 10.
        PutU32(rows, text.empty() ? 0 : texts.size() + 1);
        PutU32(rows, text.size());
        texts += text;
    }
    if (!Save(b->base + ".PGX", rows, b, error) || !Save(b->base + ".PGT", texts, b, error)) return false;
    if (!SetInitKey(b, "ZEFGenericsFile", b->base + ".PGX", error)) return false;
    return true;
}

}  // namespace qvxtools
