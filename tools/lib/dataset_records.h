// Writers of the record files a data set ships: the flat record store, the
// hit-list title file, the record mapping file and the expanded-title pair.
// Layouts as the readers document them (textdb/flatstore.h,
// textdb/hittitle.h, textdb/recmap.h, display/titlexp.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qvxtools {

using FieldTexts = std::vector<std::string>;  // one text per field, in index order

// Stored form of the flat store's records.
enum class TextStore { Plain = 0, Huffman = 1, Zlib = 2 };

// The bytes of one record as stored before compression.
std::string EncodeFlatRecord(const FieldTexts& fields, bool longData);

// Writes `base` with ".rdx"/".rdt" (plain) or ".cdx"/".cdt" (compressed).
// `model` is the "comptext.dat" bytes for Huffman. Throws std::runtime_error
// when a file cannot be written or a record does not fit its form (a zlib
// record over 65535 bytes, a u16 length over 65535).
void WriteRecordStore(const std::string& base, const std::vector<FieldTexts>& records,
                    TextStore form, bool longData, const std::vector<unsigned char>& model = {});

// A model for the records' bytes (every byte that occurs has a count).
std::vector<unsigned char> BuildTextModel(const std::vector<FieldTexts>& records, bool longData);

// Title file: each title cut or padded with blanks to `width`, then a LF.
void WriteTitleFile(const std::string& path, const std::vector<std::string>& titles,
                    int width);

// Mapping file from the structures of each text record (0-based numbers)
// for `structures` structures; table B is derived.
void WriteMappingFile(const std::string& path, const std::vector<std::vector<uint32_t>>& strucs,
                      uint32_t structures);
// The same from explicit tables (for damaged-file fixtures).
std::string MappingFileBytes(uint32_t T, uint32_t S, const std::vector<uint32_t>& tableA,
                             const std::vector<uint32_t>& listA,
                             const std::vector<uint32_t>& tableB,
                             const std::vector<uint32_t>& listB);

// The builder's parts for these files (tools/lib/dataset.h): the Huffman
// store for "compress = huff", and the title, expanded-title and mapping
// files with their INIT keys, written after the INIT file.
struct DataSetDescription;
struct BuiltDataSet;
bool WriteHuffmanFlatStore(const DataSetDescription& d, BuiltDataSet* b, std::string* error);
bool WriteRecordExtras(const DataSetDescription& d, BuiltDataSet* b, std::string* error);

}  // namespace qvxtools
