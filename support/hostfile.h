// Opening files named by data-set and INI paths.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qvx {

// fopen for paths that may use '\\' as the separator. On hosts other than
// Windows the backslashes become '/', and when the exact name is missing each
// path component is matched without regard to case.
std::FILE* HostFopen(const std::string& path, const char* mode);

// The name HostFopen would open (the same separator and case rules); the
// converted path itself when nothing matches.
std::string HostPath(const std::string& path);

// Reads the whole file `path` (HostFopen's rules) into *out.
enum HostReadResult { kHostRead, kHostNotOpened, kHostShortRead };
HostReadResult HostReadFile(const std::string& path, std::vector<unsigned char>* out);

// Flushes the open file `fp` and cuts it to `size` bytes; false when it cannot.
bool HostTruncate(std::FILE* fp, long size);

}  // namespace qvx
