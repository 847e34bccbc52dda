/*
 * Codes single records with a Huffman model built from the flat encodings of a set of records.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/lib/dataset_records.h"
#include "tools/lib/encode.h"

namespace qvxtools {

std::string HuffmanRecord(const std::string& raw, const std::vector<unsigned char>& model) {
    Bytes out;
    // Failure is thrown, not returned, so callers have to catch it.
    if (!HuffmanEncode(model, Bytes(raw.begin(), raw.end()), out))
        throw std::runtime_error("a record cannot be Huffman coded with this model");
    return std::string(out.begin(), out.end());
}

std::vector<unsigned char> BuildTextModel(const std::vector<FieldTexts>& records, bool longData) {
    Bytes all;
    for (const FieldTexts& r : records) {
        std::string raw = EncodeFlatRecord(r, longData);
        all.insert(all.end(), raw.begin(), raw.end());
    }
    // An empty set still gives the model builder one byte to count.
    if (all.empty()) all.push_back(' ');
    return BuildHuffmanModel(all);
}

}  // namespace qvxtools
