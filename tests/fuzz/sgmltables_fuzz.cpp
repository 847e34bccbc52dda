// Any bytes as the INIT file's formatter sections: the loaders answer and
// never fail hard; what they load lays a record out and saves pages back.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/qvxsgml.h"
#include "platform/sgmlcell.h"
#include "support/host_portable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static qvx::PortableHost host;
    qvx::SetHost(&host);
    static const std::string path = "/tmp/qvx-sgmltables-fuzz-" + std::to_string(getpid()) + ".ini";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    qvx::ListGlobal controls, entities, fonts, pages;
    qvx::SgmlOptions options;
    qvx::QvxSgmlLoadControls(nullptr, path.c_str(), 0, &controls);
    qvx::QvxSgmlLoadEntities(nullptr, path.c_str(), 0, &entities);
    qvx::QvxSgmlLoadFonts(nullptr, path.c_str(), 0, &fonts);
    int havePages = qvx::QvxSgmlLoadPages(nullptr, path.c_str(), 0, &pages);
    qvx::QvxSgmlLoadFormat(path.c_str(), 0, &options);

    qvx::SgmlFormatContext X;
    X.fontData.device = std::make_shared<qvx::SgmlCellDevice>();
    X.formatRect = qvx::SgmlRect{0, 0, 300, 200};
    X.flags = qvx::kSgmlFlagPaginate;
    X.controlTable = &controls;
    X.entityTable = &entities;
    X.fontTable = &fonts;
    X.pageTable = &pages;
    qvx::ListGlobal L;
    const char* markup = "<b>x</b> <data=1,2,3>&alpha;&amp;<p><line=1><high>y</high> <ht>z</ht>";
    qvx::QvxListGlobalAdd(nullptr, &L, qvx::kGhnd, 0, markup, 0);
    qvx::SgmlDocument D;
    if (!qvx::QvxSgmlFormat(&X, &L, &D, "<print page>")) __builtin_trap();
    qvx::QvxSgmlPaint(&X, &D, &L, 0, 0);
    if (havePages) {
        qvx::SgmlPageRecord r{};
        if (qvx::QvxSgmlGetPage(&pages, "<print page>", &r)) qvx::QvxSgmlSetPage(&pages, &r);
        qvx::QvxSgmlSavePages(&pages, path.c_str());
        qvx::ListGlobal again;
        if (!qvx::QvxSgmlLoadPages(nullptr, path.c_str(), 0, &again)) __builtin_trap();
    }
    std::remove(path.c_str());
    return 0;
}
