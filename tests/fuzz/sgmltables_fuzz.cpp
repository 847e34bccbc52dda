// Any bytes as the INIT file's formatter sections: the loaders answer and
// never fail hard; what they load lays a record out and saves pages back.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/qvxsgml.h"
#include "platform/sgmlcell.h"
#include "support/host_portable.h"
#include "tools/lib/sgmlini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static qvx::PortableHost host;
    qvx::SetHost(&host);
    static const std::string path = "/tmp/qvx-sgmltables-fuzz-" + std::to_string(getpid()) + ".ini";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // Each loader on its own, whatever the others answer.
    qvxtools::FormatterTables t;
    qvx::QvxSgmlLoadControls(nullptr, path.c_str(), 0, &t.controls);
    qvx::QvxSgmlLoadEntities(nullptr, path.c_str(), 0, &t.entities);
    qvx::QvxSgmlLoadFonts(nullptr, path.c_str(), 0, &t.fonts);
    int havePages = qvx::QvxSgmlLoadPages(nullptr, path.c_str(), 0, &t.pages);
    qvx::QvxSgmlLoadFormat(path.c_str(), 0, &t.options);
    qvx::SgmlFormatContext X = t.Context(300, 200, std::make_shared<qvx::SgmlCellDevice>());
    X.flags = qvx::kSgmlFlagPaginate;
    qvx::ListGlobal L;
    const char* markup = "<b>x</b> <data=1,2,3>&alpha;&amp;<p><line=1><high>y</high> <ht>z</ht>";
    qvx::QvxListGlobalAdd(nullptr, &L, qvx::kGhnd, 0, markup, 0);
    qvx::SgmlDocument D;
    if (!qvx::QvxSgmlFormat(&X, &L, &D, "<print page>")) __builtin_trap();
    qvx::QvxSgmlPaint(&X, &D, &L, 0, 0);
    if (havePages) {
        qvx::SgmlPageRecord r{};
        if (qvx::QvxSgmlGetPage(&t.pages, "<print page>", &r)) qvx::QvxSgmlSetPage(&t.pages, &r);
        qvx::QvxSgmlSavePages(&t.pages, path.c_str());
        qvx::ListGlobal again;
        if (!qvx::QvxSgmlLoadPages(nullptr, path.c_str(), 0, &again)) __builtin_trap();
    }
    std::remove(path.c_str());
    return 0;
}
