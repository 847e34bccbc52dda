/*
 * Encodes records, titles and record-to-structure maps as little-endian byte strings in memory,
 * then writes each string to disk in one go. For a record store, the fields are joined with length
 * prefixes, optionally compressed record by record, and appended to a data buffer while an index
 * buffer collects the start offsets. The mapping writer inverts the lists it is given, so both
 * directions end up in one file. Failures are raised as std::runtime_error, and a store that fails
 * while encoding leaves no file behind, since saving comes last.
 */
#include "tools/lib/dataset_records.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace qvxtools {

namespace {

void Put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

void Save(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A dot counts as an extension only after the last separator: "out.d/set" becomes "out.d/set.rdx",
// but "set.v1" becomes "set.rdx".
std::string WithExtension(const std::string& path, const char* ext) {
    size_t sep = path.find_last_of("\\/:");
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path + ext;
    return path.substr(0, dot) + ext;
}

std::string Zlib2(const std::string& raw) {
    // The raw length goes in front of the stream as two bytes, so a longer record could not state
    // its size.
    if (raw.size() > 0xFFFF) throw std::runtime_error("zlib record over 65535 bytes");
    uLongf cap = compressBound(uLong(raw.size()));
    std::string z(cap, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&z[0]), &cap,
                  reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9) != Z_OK)
        throw std::runtime_error("zlib failed");
    // compress2 has replaced the capacity in cap with the length it wrote; the unused tail must go
    // or it would be stored too.
    z.resize(cap);
    std::string out;
    Put16(out, uint32_t(raw.size()));
    return out + z;
}

}  // namespace

// The record has no field count and no end mark, so a reader must know how many fields to expect.
// With short lengths, "AB" and an empty field give 02 00 41 42 00 00.
std::string EncodeFlatRecord(const FieldTexts& fields, bool longData) {
    std::string s;
    for (const std::string& f : fields) {
        if (longData) {
            Put32(s, uint32_t(f.size()));
        } else {
            if (f.size() > 0xFFFF) throw std::runtime_error("field over 65535 bytes");
            Put16(s, uint32_t(f.size()));
        }
        s += f;
    }
    return s;
}

std::string HuffmanRecord(const std::string& raw, const std::vector<unsigned char>& model);

void WriteRecordStore(const std::string& base, const std::vector<FieldTexts>& records,
                    TextStore form, bool longData, const std::vector<unsigned char>& model) {
    std::string idx, data;
    for (const FieldTexts& r : records) {
        std::string raw = EncodeFlatRecord(r, longData);
        // Taken before the append, so entry i is the byte offset where record i starts; there is
        // no closing entry for the end.
        Put32(idx, uint32_t(data.size()));
        switch (form) {
            case TextStore::Plain: data += raw; break;
            case TextStore::Zlib: data += Zlib2(raw); break;
            case TextStore::Huffman: data += HuffmanRecord(raw, model); break;
        }
    }
    bool packed = form != TextStore::Plain;
    Save(WithExtension(base, packed ? ".cdx" : ".rdx"), idx);
    Save(WithExtension(base, packed ? ".cdt" : ".rdt"), data);
}

void WriteTitleFile(const std::string& path, const std::vector<std::string>& titles,
                    int width) {
    std::string out;
    for (std::string t : titles) {
        // Equal lengths put title i at byte i * (width + 1).
        t.resize(size_t(width), ' ');
        out += t;
        out += '\n';
    }
    Save(path, out);
}

std::string MappingFileBytes(uint32_t T, uint32_t S, const std::vector<uint32_t>& tableA,
                             const std::vector<uint32_t>& listA,
                             const std::vector<uint32_t>& tableB,
                             const std::vector<uint32_t>& listB) {
    std::string out;
    Put32(out, T);
    Put32(out, uint32_t(listA.size()));
    Put32(out, S);
    Put32(out, uint32_t(listB.size()));
    for (uint32_t w : tableA) Put32(out, w);
    for (uint32_t w : listA) Put32(out, w);
    for (uint32_t w : tableB) Put32(out, w);
    for (uint32_t w : listB) Put32(out, w);
    return out;
}

namespace {

// Table and list area for partners[i] (0-based partner numbers).
void BuildSide(const std::vector<std::vector<uint32_t>>& partners, std::vector<uint32_t>& table,
               std::vector<uint32_t>& list) {
    // Each entry takes two words: the first partner, then where its further partners start in the
    // list, or 0xFFFFFFFF for none. Numbers are stored plus one so that 0 can mean no partner and
    // end a list. Partners {4, 7, 9} with an empty list give table words 5, 0 and list words 8,
    // 10, 0.
    for (const auto& p : partners) {
        if (p.empty()) {
            table.push_back(0);
            table.push_back(0xFFFFFFFFu);
            continue;
        }
        table.push_back(p[0] + 1);
        if (p.size() == 1) {
            table.push_back(0xFFFFFFFFu);
            continue;
        }
        table.push_back(uint32_t(list.size()));
        for (size_t k = 1; k < p.size(); ++k) list.push_back(p[k] + 1);
        list.push_back(0);
    }
}

}  // namespace

void WriteMappingFile(const std::string& path, const std::vector<std::vector<uint32_t>>& strucs,
                      uint32_t structures) {
    std::vector<std::vector<uint32_t>> texts(structures);
    // Records are visited in rising order, so the record list derived for a structure is rising
    // too.
    for (size_t t = 0; t < strucs.size(); ++t)
        for (uint32_t s : strucs[t]) {
            // Must come before the push, which uses s as an index.
            if (s >= structures) throw std::runtime_error("structure number past the count");
            texts[s].push_back(uint32_t(t));
        }
    std::vector<uint32_t> ta, la, tb, lb;
    BuildSide(strucs, ta, la);
    BuildSide(texts, tb, lb);
    Save(WithExtension(path, ".mpg"),
         MappingFileBytes(uint32_t(strucs.size()), structures, ta, la, tb, lb));
}

}  // namespace qvxtools
