// Writers of ISAM files for tests and the data-set builder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvxtools {

struct IsamTreeSpec {
    int keyLength;           // key bytes without the serial number
    int type = 1;            // key type 1, 3, 4 or 5
    int order = 4;           // a node holds at most 2 * order keys
    bool duplicates = false;
    bool serialFirst = false;
    int direction = 1;
};

struct IsamEntry {
    std::string key;         // padded with zero bytes / cut to keyLength
    uint32_t data;
};

// Shape of the written tree; 0 = the default.
struct IsamTreeShape {
    int depth = 0;           // levels from root to leaf; default the fewest that hold the keys
    int fill = 0;            // most keys the writer puts in a node; default 2 * order
    int slots = 1;           // member header slots; members past the first are empty
};

// Writes an ISAM index file with one B-tree member. Entries are sorted in the
// engine's order for the key type; duplicates get serial numbers 1, 2, ... in
// their input order; without duplicates equal keys are an error.
bool WriteIsamIndex(const std::string& path, const IsamTreeSpec& spec, std::vector<IsamEntry> entries,
                    std::string* error);
bool WriteIsamIndex(const std::string& path, const IsamTreeSpec& spec, std::vector<IsamEntry> entries,
                    std::string* error, const IsamTreeShape& shape);

// Writes an ISAM data file of fixed-length records (each padded with zeros /
// cut to recordLength), with optional extra header bytes.
bool WriteIsamData(const std::string& path, int recordLength, const std::vector<std::string>& records,
                   std::string* error, const std::string& extra = "");

// The same files as bytes in memory.
bool BuildIsamIndex(const IsamTreeSpec& spec, std::vector<IsamEntry> entries, const IsamTreeShape& shape,
                    std::string* bytes, std::string* error);

}  // namespace qvxtools
