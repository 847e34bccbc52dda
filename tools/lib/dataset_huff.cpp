#include <stdexcept>
#include <string>
#include <vector>

#include "tools/lib/dataset_records.h"

namespace qvxtools {

std::string HuffmanRecord(const std::string&, const std::vector<unsigned char>&) {
    throw std::runtime_error("Huffman records are not written by this build");
}

std::vector<unsigned char> BuildTextModel(const std::vector<FieldTexts>&, bool) { return {}; }

}  // namespace qvxtools
