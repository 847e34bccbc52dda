#include "tools/lib/paintset.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace qvxtools {

bool FindStructure(const std::string& description, const std::string& title, DsStructure* out, std::string* why) {
    DataSetDescription d;
    if (!ParseDataSet(description, &d, why)) return false;
    for (const DsStructure& s : d.structures) {
        if (s.title == title) {
            *out = s;
            return true;
        }
    }
    if (why) *why = "no structure titled " + title;
    return false;
}

DsStructure FusedRings(int rings) {
    std::vector<std::string> lines;
    const double w = 32 * std::sqrt(3.0);
    const int x0 = 40, y0 = 80;
    auto px = [&](double x) { return std::to_string(int(std::lround(x))); };
    // Atoms: U_j, L_j (the left edge of ring j, j = 0 .. rings), T_j, B_j.
    int n = 0;
    std::vector<int> U, L, T, B;
    for (int j = 0; j <= rings; ++j) {
        const double x = x0 + j * w;
        U.push_back(++n);
        lines.push_back("atom " + std::to_string(n) + " C " + px(x) + " " + std::to_string(y0 - 16) + " H=1");
        L.push_back(++n);
        lines.push_back("atom " + std::to_string(n) + " C " + px(x) + " " + std::to_string(y0 + 16) + " H=1");
    }
    for (int j = 0; j < rings; ++j) {
        const double x = x0 + j * w + w / 2;
        T.push_back(++n);
        lines.push_back("atom " + std::to_string(n) + " C " + px(x) + " " + std::to_string(y0 - 32));
        B.push_back(++n);
        lines.push_back("atom " + std::to_string(n) + " C " + px(x) + " " + std::to_string(y0 + 32));
    }
    auto bond = [&](int a, int b, const char* kind, bool ring) {
        lines.push_back("bond " + std::to_string(a) + " " + std::to_string(b) + " " + kind + (ring ? " ring" : ""));
    };
    for (int j = 0; j <= rings; ++j) bond(U[size_t(j)], L[size_t(j)], j == 0 ? "double" : "single", true);
    for (int j = 0; j < rings; ++j) {
        bond(U[size_t(j)], T[size_t(j)], "single", true);
        bond(T[size_t(j)], U[size_t(j) + 1], "double", true);
        bond(L[size_t(j)], B[size_t(j)], "double", true);
        bond(B[size_t(j)], L[size_t(j) + 1], "single", true);
    }
    for (int j = 0; j < rings; j += 2) {
        const double x = x0 + j * w + w / 2;
        const int up = ++n;
        if ((j / 2) % 2 == 0)
            lines.push_back("atom " + std::to_string(up) + " O " + px(x) + " " + std::to_string(y0 - 64) +
                            " H=1 label=OH@0");
        else
            lines.push_back("atom " + std::to_string(up) + " N " + px(x) + " " + std::to_string(y0 - 64) +
                            " charge=+1");
        bond(T[size_t(j)], up, "single", false);
    }
    for (int j = 1; j + 4 < rings; j += 2) {
        const double x = x0 + j * w + w / 2;
        const int down = ++n;
        lines.push_back("atom " + std::to_string(down) + " C " + px(x) + " " + std::to_string(y0 + 64) + " H=3");
        bond(B[size_t(j)], down, (j / 2) % 2 == 0 ? "wedge" : "hash", false);
    }
    lines.push_back("text " + std::to_string(x0) + " " + std::to_string(y0 + 96) + " Fused rings, " +
                    std::to_string(n) + " atoms");
    DsStructure s;
    s.title = "Fused rings";
    std::string why;
    for (const std::string& l : lines) ParseStructureLine(l, &s, &why);
    return s;
}

}  // namespace qvxtools
