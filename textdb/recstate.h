// What the record readers need to know of the open data set and the INIT
// settings, and the few engine services they use, in one place: the flat
// store, titles, mapping, font entities and title expansion go through here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvx {
namespace recstate {

int DataType();          // cDataType
int CurrentDatabase();   // nCurrentDatabase (1-based)
int IndexCount();        // nIndexes of the current database
long RecordCount();      // lRecordCount
long StrucCount();       // lStrucCount
void SetRecordCount(long n);
void SetStrucCount(long n);
bool FlatData();         // bFlatData
bool LongData();         // bLongData
bool SgmlStrip();        // bSgmlStrip
bool SgmlDisplay();      // bSgmlDisplay
int TextCompressed();    // cTextCompressed
std::string FlatPtrFile();
std::string FlatPtrLocalPath();
std::string TextPath();
std::string DisplayHitsFile();
std::string RefTitlExpandIndexFile();
// 0-based field of a special-field tag ("TITL", "MOLF" ...), -1 when none.
int SpecialField(const char* tag);
// bMappingFile
int MappingFileLoaded();
void SetMappingFileLoaded(int b);

// Opens a data-set file (backslash paths allowed) for binary reading.
std::FILE* OpenRead(const std::string& path);
bool Exists(const std::string& path);
// Expands stored bytes by `method` with the model file `model`; 1 or 0.
int Expand(const unsigned char* data, size_t size, int method, const std::string& model,
           std::vector<unsigned char>& out);

// Record `n` (from 1) of an ISAM data file: 1 with its bytes, 0 when it
// cannot be read, -1 when the file does not open as an ISAM file.
int ReadIsamRecord(const std::string& path, uint32_t n, std::string& out);

// A read-only ISAM B-tree of text keys.
struct KeyIndex;
KeyIndex* KeyIndexOpen(const std::string& path);
void KeyIndexClose(KeyIndex* h);
// The key's data word, 0 when it is not there, 0xFFFFFFFF on failure.
uint32_t KeyIndexSearch(KeyIndex* h, const std::string& key);
// Every key in order: calls fn(key, data) until it answers false; a key
// whose data word is -1 is passed over. Returns the number of keys visited,
// -1 when the keys cannot be counted or the first cannot be read.
long KeyIndexWalk(KeyIndex* h, bool (*fn)(const std::string& key, uint32_t data, void* ctx),
                  void* ctx);

}  // namespace recstate
}  // namespace qvx
