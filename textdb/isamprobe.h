// The engine's ISAM calls outside term lookup: probing whether a file opens
// as an ISAM file, holding the always-open test index, reading a record of
// an ISAM data file and searching and walking a key B-tree of text keys.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

// Whether `path` opens read-only as an ISAM file (closed again).
bool isamcanopen(const std::string& path);
// Opens `path` read-only and keeps it as the test index; false on failure.
bool opentestisam(const std::string& path);
void closetestisam();
bool testisamopen();

// Record `n` (from 1) of an ISAM data file: 1 with its bytes, 0 when it
// cannot be read, -1 when the file does not open as an ISAM file.
int ReadIsamRecord(const std::string& path, uint32_t n, std::string& out);

// A read-only ISAM B-tree of text keys.
struct KeyTree;
KeyTree* KeyTreeOpen(const std::string& path);
void KeyTreeClose(KeyTree* h);
// The key's data word, 0 when it is not there, 0xFFFFFFFF on failure.
uint32_t KeyTreeSearch(KeyTree* h, const std::string& key);
// Every key in order: calls fn(key, data) until it answers false; a key
// whose data word is -1 is passed over. Returns the number of keys visited,
// -1 when the keys cannot be counted or the first cannot be read.
long KeyTreeWalk(KeyTree* h, bool (*fn)(const std::string& key, uint32_t data, void* ctx),
                 void* ctx);

}  // namespace qvx
