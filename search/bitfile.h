// Plain bit files: exactly the bytes of a bit list, no header (the
// main-entry bit file ".ENT" of a data set of references: bit i set when
// record i is a main entry).
#pragma once

#include <string>

namespace qvx {

// Reads the file into bit list nList: as many bytes as the file holds, at
// most the list's byte size (a shorter file fills the first bytes and leaves
// the rest; bits past the list's bit count are cleared). 1 when read; 0 when
// the file is missing (logged), the list has no memory, or a read comes up
// short (message 182 with the path).
int loadbitfile(int nList, const std::string& szPath);

}  // namespace qvx
