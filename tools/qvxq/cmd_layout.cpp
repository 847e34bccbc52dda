// qvxq layout INIT WIDTH [--copy X1 Y1 X2 Y2]: the chunks read from standard
// input (one chunk a line) laid out WIDTH pixels wide over fixed-cell metrics
// (8 x 16, 6 x 12 small; platform/sgmlcell.h) with the formatter's tables of
// INIT. Prints the document, one item a line (SgmlDumpDocument); with --copy
// also "copy " and the markup copied between the hit tests of the two points.
// User controls are not made.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/qvxsgml.h"
#include "platform/sgmlcell.h"
#include "qvxq.h"
#include "tools/lib/sgmlini.h"

namespace qvxq {

namespace {

bool Number(const char* s, long lo, long hi, int32_t* out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) return false;
    *out = int32_t(v);
    return true;
}

}  // namespace

// args: INIT, WIDTH and the optional "--copy X1 Y1 X2 Y2"; a null ends them.
int Layout(char** args) {
    int count = 0;
    while (args[count]) ++count;
    const char* ini = args[0];
    int32_t width = 0;
    int32_t pt[4] = {};
    bool copy = count == 7;
    if (!Number(args[1], 1, 100000, &width) || (count != 2 && !copy) ||
        (copy && std::string(args[2]) != "--copy")) {
        std::fprintf(stderr, "qvxq: layout INIT WIDTH [--copy X1 Y1 X2 Y2]\n");
        return 1;
    }
    for (int i = 0; copy && i < 4; ++i) {
        if (!Number(args[3 + i], -1000000, 1000000, &pt[i])) {
            std::fprintf(stderr, "qvxq: %s is not a point coordinate\n", args[3 + i]);
            return 1;
        }
    }
    qvxtools::FormatterTables tables;
    if (!tables.Load(ini)) {
        std::fprintf(stderr, "qvxq: the formatter's tables of %s cannot be read\n", ini);
        return 1;
    }
    qvx::ListGlobal chunks;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        qvx::QvxListGlobalAdd(nullptr, &chunks, qvx::kGhnd, 0, line.c_str(), 0);
    }
    qvx::SgmlFormatContext X = tables.Context(width, 1 << 20, std::make_shared<qvx::SgmlCellDevice>());
    qvx::SgmlDocument D;
    qvx::QvxSgmlFormat(&X, &chunks, &D, nullptr);
    Out("%s", qvx::SgmlDumpDocument(D).c_str());
    if (copy) {
        qvx::SgmlTextPos a{}, b{};
        a.x = pt[0];
        a.y = pt[1];
        b.x = pt[2];
        b.y = pt[3];
        qvx::ListGlobal out;
        if (qvx::QvxSgmlHitTest(&X, &D, &chunks, &a, nullptr) &&
            qvx::QvxSgmlHitTest(&X, &D, &chunks, &b, &a))
            qvx::QvxSgmlCopyRange(&X, &D, &chunks, &a, &b, &out);
        std::string m;
        for (const qvx::BlockHandle& c : out.items) m += c->text();
        Out("copy %s\n", m.c_str());
    }
    return 0;
}

}  // namespace qvxq
