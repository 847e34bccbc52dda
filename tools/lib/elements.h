// The elements a drawing names: symbol, object type code and atomic number.
// Carbon is drawn as type 2; its code here is that of a labelled carbon.
#pragma once

#include <string>

namespace qvxtools {

struct Element {
    const char* symbol;
    int type;
    int z;
};

// nullptr when the symbol (case as written) is no element of the table.
const Element* FindElement(const std::string& symbol);
const Element* ElementOfNumber(int z);

}  // namespace qvxtools
