/*
 * Looks up chemical elements in one fixed table, by symbol or by atomic number, and returns a
 * pointer into that table or null if the element is not listed.
 */
#include "tools/lib/elements.h"

namespace qvxtools {

namespace {

// The last number is the atomic number. The table has gaps, such as 4 after Li, so a position
// cannot stand in for it.
const Element kElements[] = {
    {"H", 97, 1},    {"He", 98, 2},   {"Li", 143, 3},  {"B", 138, 5},   {"C", 110, 6},   {"N", 111, 7},
    {"O", 142, 8},   {"F", 145, 9},   {"Ne", 119, 10}, {"Na", 140, 11}, {"Mg", 141, 12}, {"Al", 120, 13},
    {"Si", 127, 14}, {"P", 144, 15},  {"S", 129, 16},  {"Cl", 130, 17}, {"Ar", 131, 18}, {"K", 132, 19},
    {"Ca", 133, 20}, {"Ti", 134, 22}, {"Cr", 135, 24}, {"Mn", 136, 25}, {"Fe", 121, 26}, {"Ni", 122, 28},
    {"Cu", 123, 29}, {"Zn", 124, 30}, {"Ga", 125, 31}, {"Se", 126, 34}, {"Br", 112, 35}, {"Ag", 113, 47},
    {"Sn", 114, 50}, {"I", 139, 53},  {"Cs", 146, 55}, {"W", 116, 74},  {"Pt", 115, 78}, {"Au", 118, 79},
    {"Hg", 117, 80}, {"Pb", 137, 82},
};

}  // namespace

// The match is exact, case included: "He" is found, "HE" is not.
const Element* FindElement(const std::string& s) {
    for (const Element& e : kElements)
        if (s == e.symbol) return &e;
    return nullptr;
}

const Element* ElementOfNumber(int z) {
    for (const Element& e : kElements)
        if (e.z == z) return &e;
    return nullptr;
}

}  // namespace qvxtools
