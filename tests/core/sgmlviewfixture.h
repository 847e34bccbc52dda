// A view's state formatted over fixed cells with the program's user
// controls, their platform faked: what was asked for and drawn is logged.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "display/sgmluser.h"
#include "display/sgmlview.h"
#include "sgmlfixture.h"

namespace qvxtest {

// Resources and pictures as a test sets them up; drawing logged as text.
class FakeUserPlatform : public qvx::SgmlUserPlatform {
public:
    bool icon = true, chevron = true;
    // StructurePicture returns this number unchanged. Only a value above 0 also fills the record
    // and makes a metafile; with 0 or -1 the record is left as it came and nothing has to be
    // released.
    int structure = -1;                                  // StructurePicture's answer
    std::map<std::string, std::pair<int, int>> pictures;  // path -> extents
    // Being in the map is what counts: RecordPicture asks count(path), so even a path stored with
    // false is handed out as a ZOL drawing.
    std::map<std::string, bool> zol;                      // path -> a ZOL drawing
    bool playFails = false;
    qvx::SgmlDeviceCaps caps;
    std::vector<std::string> log;
    // Make adds one and Release takes one off for each non-null handle, so TearDown can tell from
    // a value other than 0 that the two did not pair up.
    int live = 0;  // resources made and not yet released

    // 800 over 200 and 600 over 150 both give 4, so the faked device has the same scale across and
    // down. The client area is as wide as Format's default width.
    FakeUserPlatform() {
        caps.horzRes = 800;
        caps.vertRes = 600;
        caps.horzSize = 200;
        caps.vertSize = 150;
        caps.clientLeft = 0;
        caps.clientRight = 400;
    }
    void* LoadIcon451() override { return icon ? Make("icon") : nullptr; }
    void DestroyIcon(void* p) override { Release(p); }
    // The width is stored before the answer is chosen, so a caller reads 12 even when chevron is
    // false and the handle is null.
    void* LoadChevron(int32_t* width) override {
        *width = 12;
        return chevron ? Make("chevron") : nullptr;
    }
    void FreeBitmap(void* p) override { Release(p); }
    int StructurePicture(qvx::SgmlFormatContext*, const char* name, qvx::SgmlPictureRecord* p) override {
        log.push_back(std::string("structure ") + name);
        if (structure > 0) {
            p->xExt = 5000;  // 50 mm
            p->yExt = 2500;
            p->hMF = Make("metafile");
        }
        return structure;
    }
    // The request is logged before the lookup, so a path that is not in pictures still shows in
    // the log. A known path gets its extents and exactly one handle: hEmf with bZol set, or hMF.
    bool RecordPicture(qvx::SgmlFormatContext*, const char* path, qvx::SgmlPictureRecord* p) override {
        log.push_back(std::string("picture ") + path);
        auto it = pictures.find(path);
        if (it == pictures.end()) return false;
        p->xExt = it->second.first;
        p->yExt = it->second.second;
        if (zol.count(path)) {
            p->hEmf = Make("drawing");
            p->bZol = 1;
        } else {
            p->hMF = Make("metafile");
        }
        return true;
    }
    // Both handles are passed on because Release skips a null one. They are not cleared in the
    // record, so a record may come here only once.
    void DeletePicture(qvx::SgmlPictureRecord* p) override {
        Release(p->hMF);
        Release(p->hEmf);
    }
    qvx::SgmlDeviceCaps Caps(qvx::SgmlFormatContext*) override { return caps; }
    // A drawing made for a device 1500 pixels wide, 20 x 10 units.
    qvx::SgmlEmfInfo EmfInfo(void*) override { return qvx::SgmlEmfInfo{1500, 20, 10}; }
    void Polyline(qvx::SgmlFormatContext*, const std::vector<qvx::SgmlPoint>& pts) override {
        std::string s = "line";
        for (const qvx::SgmlPoint& p : pts) s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        log.push_back(s);
    }
    void DrawIcon(qvx::SgmlFormatContext*, int32_t x, int32_t y, void*) override {
        log.push_back("icon at " + std::to_string(x) + "," + std::to_string(y));
    }
    void DrawTextAt(qvx::SgmlFormatContext*, int32_t x, int32_t y, const char* t, size_t n) override {
        log.push_back("text " + std::string(t, n) + " at " + std::to_string(x) + "," + std::to_string(y));
    }
    void DrawStretchedBitmap(qvx::SgmlFormatContext*, void*, int32_t x, int32_t y, int32_t w,
                             int32_t h) override {
        log.push_back("bitmap " + std::to_string(x) + "," + std::to_string(y) + " " +
                      std::to_string(w) + "x" + std::to_string(h));
    }
    // A play that is told to fail is logged like one that works, so a test can see the attempt as
    // well as what was drawn afterwards.
    bool PlayPicture(qvx::SgmlFormatContext*, const qvx::SgmlPictureRecord& pict, int32_t x, int32_t y,
                     int32_t w, int32_t h) override {
        log.push_back(std::string(pict.bZol ? "play drawing " : "play ") + std::to_string(x) + "," +
                      std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h));
        return !playFails;
    }

private:
    // Every handle is a heap string, which gives each resource its own address and lets Release
    // delete it with the right type.
    void* Make(const char* what) {
        ++live;
        return new std::string(what);
    }
    // The cast is unchecked: a non-null handle must come from Make. Null returns before the count
    // changes.
    void Release(void* p) {
        if (!p) return;
        --live;
        delete static_cast<std::string*>(p);
    }
};

// Controls the tests give tags to, beside the builder's.
inline std::string ViewIniSections() {
    return SgmlIniWith("SGML Controls",
                       "struc=user,1\r\nbox=user,2\r\n/box=user,3\r\nret=user,24\r\n/ret=user,25\r\n"
                       "link4=user,4\r\n/link4=user,5\r\nicon16=user,16\r\nbib=user,7\r\n"
                       "bmp17=user,17\r\nbg=user,110\r\n/bg=user,111\r\n");
}

// One view over fixed cells, bound to a window handle of its own.
class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tables_.Load(ViewIniSections()));
        old_ = qvx::SetSgmlUserPlatform(&platform_);
        qvx::BindSgmlViewData(window(), &vd_);
    }
    // The order matters: the view is freed while the fake platform is still installed, so its
    // handles come back to Release. With the old platform restored first they would go there and
    // live would stay above 0.
    void TearDown() override {
        qvx::SgmlViewFree(vd_);
        qvx::UnbindSgmlViewData(window());
        qvx::SetSgmlUserPlatform(old_);
        EXPECT_EQ(0, platform_.live) << "resources left after the document was freed";
    }
    // The address of vd_ serves only as a unique key. SetUp, Format and TearDown must all use this
    // same value for the binding to be found.
    void* window() { return &vd_; }
    // Formats the chunks `width` pixels wide (fixed cells: 8 x 16).
    void Format(std::initializer_list<std::string> chunks, int32_t width = 400) {
        qvx::ListGlobal l = SgmlChunks(chunks);
        qvx::SgmlViewNewLines(vd_, &l);
        // This assignment replaces the whole context, so the window handle and the callback have
        // to be set again after it and before SgmlViewFormat. At the default width of 400 a line
        // holds 50 cells of 8 pixels.
        vd_.context = tables_.Context(width);
        vd_.context.hWnd = window();
        vd_.context.userCallback = qvx::SgmlUserCallback;
        qvx::SgmlViewFormat(vd_);
    }
    // The user items of the document with that code.
    std::vector<const qvx::SgmlItem*> Items(int32_t code) {
        // The pointers come in line order, then item order. The caller does not own them and
        // should use them before the document is formatted again.
        std::vector<const qvx::SgmlItem*> v;
        for (const qvx::SgmlLine& l : vd_.document.lines)
            for (long i = 0; i < l.items.count; ++i) {
                const qvx::SgmlItem* it = qvx::SgmlLineItem(&l, i);
                if (it->kind == qvx::kSgmlItemUser && it->userCode == code) v.push_back(it);
            }
        return v;
    }
    void Paint() {
        // A square of 1,048,576 units from the origin keeps test documents wholly visible, so
        // drawing is not missed for lying outside it. Format must have run first, as it sets the
        // context used here.
        vd_.context.visibleRect = qvx::SgmlRect{0, 0, 1 << 20, 1 << 20};
        qvx::QvxSgmlPaint(&vd_.context, &vd_.document, &vd_.source, 0, 0);
    }

    ScopedPortableHost portable_;
    SgmlTables tables_;
    // Declared before vd_, so it is destroyed after it and outlives the view whose resources it
    // counts.
    FakeUserPlatform platform_;
    qvx::SgmlUserPlatform* old_ = nullptr;
    qvx::SgmlViewData vd_;
};

}  // namespace qvxtest
