// Any bytes as the chunks of a record view, each added to the screen list as
// the composers add it (and kept whole): formatted with the program's
// user controls (every resource and picture there, or not, by the bytes),
// the hot spots split, clicked, reformatted at another width, painted and
// freed. Every hot spot is final after a format, the first one made at a
// point is found there, picks stay in the block, and every resource made is
// released with the document.
#include <cstdint>
#include <string>

#include "display/linelist.h"
#include "display/sgmluser.h"
#include "display/sgmlview.h"
#include "platform/sgmlcell.h"
#include "support/host_portable.h"
#include "textdb/specfile.h"
#include "tools/lib/sgmlini.h"

namespace {

const qvxtools::FormatterTables& Tables() {
    static const qvxtools::FormatterTables t = [] {
        static qvx::PortableHost host;
        qvx::SetHost(&host);
        std::string ini = qvxtools::FormatterIniSections();
        // 17 skips the section header and its line end. Tags such as s2 and /s2 get separate user
        // codes, so the callback sees the opening and the closing tag as different controls.
        ini.insert(ini.find("[SGML Controls]\r\n") + 17,
                   "s1=user,1\r\ns2=user,2\r\n/s2=user,3\r\ns4=user,4\r\n/s4=user,5\r\ns7=user,7\r\n"
                   "s16=user,16\r\ns24=user,24\r\n/s24=user,25\r\ns27=user,27\r\ns110=user,110\r\n"
                   "s111=user,111\r\n");
        qvxtools::FormatterTables f;
        f.LoadText(ini);
        return f;
    }();
    return t;
}

// Stands in for the system's icons, bitmaps and pictures. The bits of the input decide which of
// them exist and how large they are; live counts those handed out and not yet given back.
class Platform : public qvx::SgmlUserPlatform {
public:
    // Bytes 1 and 2 of the input, the second as the high byte: 5 and 1 give 261.
    unsigned bits = 0;
    long live = 0;
    void* LoadIcon451() override { return (bits & 1) ? Make() : nullptr; }
    void DestroyIcon(void* p) override { Release(p); }
    // The width is set even when no bitmap is returned, so a caller can meet a width without a
    // picture.
    void* LoadChevron(int32_t* w) override {
        *w = int32_t(bits % 40);
        return (bits & 2) ? Make() : nullptr;
    }
    void FreeBitmap(void* p) override { Release(p); }
    int StructurePicture(qvx::SgmlFormatContext*, const char* name, qvx::SgmlPictureRecord* p) override {
        // Gives -1, 0 or 1, and only 1 fills the record and makes a handle. With bits at 5, 5 % 3
        // - 1 = 1.
        int r = int(bits % 3) - 1;
        if (r > 0) {
            // Where char is signed, a name starting with a byte above 127 gives a negative extent.
            p->xExt = int32_t(name[0]) * 100;
            p->yExt = int32_t(bits % 5000);
            p->hMF = Make();
        }
        return r;
    }
    bool RecordPicture(qvx::SgmlFormatContext*, const char* path, qvx::SgmlPictureRecord* p) override {
        if (!(bits & 4)) return false;
        p->xExt = int32_t(path[0]) * 7;
        p->yExt = int32_t(bits % 900);
        p->hMF = Make();
        return true;
    }
    void DeletePicture(qvx::SgmlPictureRecord* p) override {
        Release(p->hMF);
        // This class never sets hEmf; Release passes over null, so both handles can go through it.
        Release(p->hEmf);
    }
    qvx::SgmlDeviceCaps Caps(qvx::SgmlFormatContext*) override {
        qvx::SgmlDeviceCaps c;
        c.horzRes = int32_t(bits % 2000);
        c.horzSize = int32_t(bits % 7);  // 0 at times: no division by it
        c.vertRes = 600;
        // Also 0 at times: with bits at 21 both sizes are 0, as 21 divides by 7 and by 3.
        c.vertSize = int32_t(bits % 3);
        c.clientRight = int32_t(bits % 500);
        c.display = bits & 8;
        return c;
    }
    bool PlayPicture(qvx::SgmlFormatContext*, const qvx::SgmlPictureRecord&, int32_t, int32_t,
                     int32_t, int32_t) override {
        return bits & 16;
    }

private:
    // Each resource is a heap block of its own, so a memory checker sees a double release that the
    // count alone could miss when a leak balances it.
    void* Make() {
        ++live;
        return new char(0);
    }
    void Release(void* p) {
        if (!p) return;
        --live;
        delete static_cast<char*>(p);
    }
};

void CheckSpots(const qvx::SgmlViewData& vd) {
    for (size_t i = 0; i < vd.hotspots.size(); ++i) {
        const qvx::SgmlHotSpot& h = vd.hotspots[i];
        if (!(h.flags & qvx::kHotFinal)) __builtin_trap();
        // An inverted rectangle holds no point, so there is nothing to look up.
        if (h.left > h.right || h.top > h.bottom) continue;
        long k = qvx::FindSgmlHotSpot(vd.hotspots, h.left, h.top, 0, 0);
        // Spots may overlap, and an earlier one may answer for this corner: for spot 3, an answer
        // of 1 passes, but 4 or none fails.
        if (k < 0 || size_t(k) > i) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static Platform platform;
    platform.bits = data[1] | unsigned(data[2]) << 8;
    // The platform outlives each input, so the count starts afresh here.
    platform.live = 0;
    qvx::SetSgmlUserPlatform(&platform);
    qvx::cDataType = uint8_t(1 + data[1] % 3);
    const int32_t width = 8 + data[0] * 2;
    std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);

    qvx::SgmlViewData vd;
    // The address of vd also serves as the window: the same pointer goes into context.hWnd and
    // into the unbinding at the end.
    qvx::BindSgmlViewData(&vd, &vd);
    size_t pos = 0, chunks = 0;
    while (pos <= text.size()) {
        size_t nul = text.find('\0', pos);
        std::string chunk = text.substr(pos, nul == std::string::npos ? std::string::npos : nul - pos);
        qvx::AddSgmlText(1, chunk, int(data[0] % 3) - 1);
        ++chunks;
        if (nul == std::string::npos) break;
        pos = nul + 1;
    }
    // A chunk is kept whole or dropped, never split.
    if (qvx::SgmlViewLines.size() > chunks) __builtin_trap();
    qvx::ListGlobal lines;
    for (const std::string& c : qvx::SgmlViewLines) {
        qvx::QvxListGlobalAdd(nullptr, &lines, qvx::kGhnd, 0, c.c_str(), 0);
        // The list block must hold the chunk byte for byte, since formatting works from the block.
        if (c != lines.items.back()->text()) __builtin_trap();
    }
    // This list is global; left filled, it would carry these chunks into the next input.
    qvx::SgmlViewLines.clear();
    qvx::SgmlViewNewLines(vd, &lines);
    // The lines must have moved out of the local list; from here on the view works from vd.source.
    if (lines.count != 0) __builtin_trap();
    vd.context = Tables().Context(width, 300 + data[2], std::make_shared<qvx::SgmlCellDevice>());
    vd.context.hWnd = &vd;
    vd.context.userCallback = qvx::SgmlUserCallback;
    if (data[2] & 1) vd.context.flags &= ~qvx::kSgmlFlagScreen;

    for (int pass = 0; pass < 2; ++pass) {
        qvx::SgmlViewFormat(vd);
        CheckSpots(vd);
        // Covers the whole layout in both passes: width is at least 8, so width * 3 exceeds the
        // second right edge of width * 2 + 7 (24 against 23 at the smallest).
        vd.context.visibleRect = qvx::SgmlRect{0, 0, width * 3, vd.document.height + 1};
        qvx::QvxSgmlPaint(&vd.context, &vd.document, &vd.source, 0, 0);
        for (int i = 0; i < 6; ++i) {
            int32_t x = int32_t(data[(i * 7) % size]) * 2, y = int32_t(data[(i * 11) % size]) * 3;
            qvx::FindSgmlHotSpot(vd.hotspots, x, y, 0, pass * 16);
            // 1000 is the first compound number passed in, so no click, even one below the
            // document, may give a smaller one.
            if (qvx::SgmlClickedCompound(vd.document, y, 1000) < 1000) __builtin_trap();
        }
        vd.context.formatRect.right = width * 2 + 7;
    }
    // Asks for four markers whether or not the document has that many.
    for (long n = 0; n < 4; ++n) qvx::SgmlCompoundMarkerY(vd.document, n);
    // Must come before the count is checked and while the platform is still set, as the document's
    // resources go back through it.
    qvx::SgmlViewFree(vd);
    qvx::UnbindSgmlViewData(&vd);
    if (platform.live != 0) __builtin_trap();
    qvx::SetSgmlUserPlatform(nullptr);
    return 0;
}
