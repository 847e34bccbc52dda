// What the record readers need to know of the open data set and the INIT
// settings, in one place: the flat store, titles, mapping, font entities and
// title expansion read it only through these calls.
#pragma once

#include <string>

namespace qvx {
namespace recstate {

int DataType();          // cDataType
int CurrentDatabase();   // nCurrentDatabase (1-based)
int IndexCount();        // nIndexes of the current database
long RecordCount();      // lRecordCount
long StrucCount();       // lStrucCount
void SetRecordCount(long n);
void SetStrucCount(long n);
long MaxRecordLen();     // lMaxRecordLen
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
std::string ProgramDir();  // with its trailing separator
// 0-based field of a special-field tag ("TITL", "MOLF" ...), -1 when none.
int SpecialField(const char* tag);
// bMappingFile
int MappingFileLoaded();
void SetMappingFileLoaded(int b);

}  // namespace recstate
}  // namespace qvx

// The values behind the calls above, for a reader used on its own (tools,
// tests) without an opened data set.
#include <map>

namespace qvx {
namespace recstate {

struct Values {
    int cDataType = 2;
    int nIndexes = 0;
    long lRecordCount = 0;
    long lStrucCount = 0;
    long lMaxRecordLen = 0;
    bool bFlatData = true;
    bool bLongData = false;
    bool bSgmlStrip = false;
    bool bSgmlDisplay = false;
    std::map<std::string, int> special;
    int bMappingFile = 0;
};
Values& Local();

}  // namespace recstate
}  // namespace qvx

#include <cstdio>
#include <cstdint>
#include <vector>

namespace qvx {
namespace recstate {

// Opens a data-set file (backslash paths allowed) for binary reading.
std::FILE* OpenRead(const std::string& path);
bool Exists(const std::string& path);
// Expands stored bytes by `method` with the model file `model`; 1 or 0.
int Expand(const unsigned char* data, size_t size, int method, const std::string& model,
           std::vector<unsigned char>& out);

}  // namespace recstate
}  // namespace qvx

namespace qvx {
namespace recstate {

// Record `n` (from 1) of an ISAM data file: 1 with its bytes, 0 when it
// cannot be read, -1 when the file does not open as an ISAM file.
int ReadIsamRecord(const std::string& path, uint32_t n, std::string& out);

// A read-only ISAM B-tree of text keys.
struct KeyIndex;
KeyIndex* KeyIndexOpen(const std::string& path);
void KeyIndexClose(KeyIndex* h);
// The key's data word, 0 when it is not there, 0xFFFFFFFF on failure.
uint32_t KeyIndexSearch(KeyIndex* h, const std::string& key);
// Every key in order: calls fn(key, data) until it answers false.
// Returns the number of keys visited, -1 on failure.
long KeyIndexWalk(KeyIndex* h, bool (*fn)(const std::string& key, uint32_t data, void* ctx),
                  void* ctx);

}  // namespace recstate
}  // namespace qvx
