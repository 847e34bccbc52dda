// qvxinfo INITFILE: opens the data set with the engine and prints its
// indexes, special fields, masks and record count.
#include <cstdio>
#include <string>

#include "support/host_portable.h"
#include "textdb/zbtree.h"

namespace {

// Message boxes go to stderr.
class CliHost : public qvx::PortableHost {
public:
    int ShowBox(void* owner, const std::string& text, const std::string& caption,
                unsigned style) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return PortableHost::ShowBox(owner, text, caption, style);
    }
};

const char* KindName(int k) {
    static const char* names[] = {"", "search", "display", "print", "index"};
    return names[k];
}

void PrintMask(int kind, int number) {
    using namespace qvx;
    const FieldTable* t = masktable(kind, 0);
    std::printf("%s mask %d (%s): %d rows\n", KindName(kind), number,
                t->bIniMask ? "INI" : "text or all fields", t->nRows);
    for (int p = 0; p < t->nRows && p < kMaskRows; ++p) {
        int r = t->anOrder[p] - 1;
        if (r < 0 || r >= kMaskRows) continue;
        const MaskField& m = t->aRows[r];
        std::printf("  %3d  %-32s", p + 1, m.szLabel);
        int used = kind == kMaskSearch ? kRowIndexes : 1;
        for (int k = 0; k < used && m.aIndex[k] != -1; ++k) {
            int ix = m.aIndex[k];
            std::printf(" %s", ix >= 1 && ix <= indexcount() ? DbSpec.aIndex[ix - 1].szName : "-");
        }
        if (kind == kMaskSearch && t->anRestriction[r]) std::printf("  restriction %d", t->anRestriction[r]);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qvxinfo INITFILE\n");
        return 2;
    }
    CliHost h;
    qvx::SetHost(&h);
    using namespace qvx;
    if (!loadengineinit(argv[1])) {
        std::fprintf(stderr, "qvxinfo: %s names no SpecFile or Text\n", argv[1]);
        return 1;
    }
    if (!opentextdataset()) {
        std::fprintf(stderr, "qvxinfo: the data set cannot be opened\n");
        return 1;
    }
    std::printf("specification: %s\n", currentspecfile().c_str());
    std::printf("edition: %d%s\n", cDataType, bFlatData ? ", flat record store" : "");
    std::printf("records: %ld\n", long(lRecordCount));
    std::printf("indexes: %d (key size %d, browse key size %d, longest record %ld)\n", indexcount(),
                DbSpec.nDefaultIndexKeySize, DbSpec.nDefaultBrowseKeySize, long(DbSpec.lMaxRecordLen));
    std::printf("  no  name                           type param key browse alt\n");
    for (int i = 0; i < indexcount(); ++i) {
        const IndexSpec& x = DbSpec.aIndex[i];
        std::printf("  %2d  %-30s %4d %5d %3d %6d %3d\n", i + 1, x.szName, x.nIndexType[0],
                    x.nTypeParam[0], x.nIndexKeySize, x.nBrowseKeySize,
                    x.nAlternativeIndex >= 0 ? x.nAlternativeIndex + 1 : 0);
    }
    std::printf("special fields:");
    bool any = false;
    for (int f = 0; f < kSpecialCount; ++f)
        if (DbSpec.anSpecial[f] >= 0) {
            std::printf(" %s=%d", specialfieldtag(SpecialField(f)), DbSpec.anSpecial[f] + 1);
            any = true;
        }
    std::printf("%s\n", any ? "" : " none");
    if (nTitleIndex > 0) std::printf("title field: %d\n", nTitleIndex);
    std::printf("display mask title: %s\n", szDisplayMaskTitle);
    PrintMask(kMaskSearch, nSearchMask);
    PrintMask(kMaskDisplay, nDisplayMask);
    PrintMask(kMaskPrint, nPrintMask);
    closetextdataset();
    SetHost(nullptr);
    return 0;
}
