// The structure painter through GDI: the calls GDI gets are the recorded
// ones, LineDDA's points, and what the sample's drawings look like in a
// DIB section: benzene's inner lines, ethanol's label cells, cholesterol's
// wedge and hash, caffeine from an enhanced metafile; a diagram line of the
// plain-text view. The bitmaps are saved beside the test program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/ini.h"
#include "config/win32/logfont_win.h"
#include "display/win32/textview_win.h"
#include "qvxdriver.h"
#include "screenmetrics.h"
#include "structures/ctcoord.h"
#include "structures/drawgeom.h"
#include "structures/drawmetrics.h"
#include "structures/metafilecanvas.h"
#include "structures/picformat.h"
#include "structures/painter.h"
#include "structures/qslots.h"
#include "structures/win32/gdicanvas.h"
#include "structures/win32/painter_win.h"
#include "testutil.h"
#include "tools/lib/paintset.h"
#include "winshot.h"

namespace {

using namespace qvx;
using qvxtest::DibCanvas;
using qvxtest::Shot;

class PainterWin : public ::testing::Test {
protected:
    qvxtest::ScopedPortableHost host;
    qvxtest::ScreenDrawMetrics screen;  // the screen's metrics and label font, as start-up has them

    // A structure of the sample, loaded as the program would have it.
    ConnectionTable& Sample(const char* title) {
        static const std::string text = qvxtest::ReadFile(qvxtest::SourcePath("tools/sample/compounds.qds"));
        qvxtools::DsStructure s;
        std::string why;
        EXPECT_TRUE(qvxtools::FindStructure(text, title, &s, &why)) << why;
        EXPECT_TRUE(qvxtools::LoadStructureDrawing(s, ct_, DeviceStrucMetrics(), &why)) << title << ": " << why;
        return ct_;
    }
    // Paints into a white DIB as large as the drawing and its margin; the
    // recorded primitives in *lines.
    Shot Paint(const ConnectionTable& ct, const char* saveAs, std::vector<std::string>* lines = nullptr) {
        const StrucRect ext = structureextent(ct, DeviceStrucMetrics());
        DibCanvas dib(ext.right + 24, ext.bottom + 24);
        RecordingCanvas rec;
        {
            GdiCanvas gdi(dib.dc());
            TeeCanvas tee(gdi, rec);
            paintstructure(ct, tee, 0, 0);
        }
        if (lines) *lines = rec.lines();
        Shot s = dib.shot();
        if (saveAs) qvxtest::SaveBmp(s, qvxdrv::BinDir() + saveAs);
        return s;
    }

private:
    ConnectionTable ct_;
};

// Pixels inked in one shot but not the other (same sizes); the first's ink in *ink.
int InkDiffers(const Shot& a, const Shot& b, int* ink) {
    int differ = 0;
    *ink = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            *ink += a.ink(x, y);
            differ += a.ink(x, y) != b.ink(x, y);
        }
    return differ;
}

bool Starts(const std::string& s, const char* p) { return s.compare(0, std::strlen(p), p) == 0; }

// What GDI was asked to draw, read back from an enhanced metafile in the
// recording canvas's form (text without its font; cells left out).
struct MetafileState {
    std::vector<std::string> out;
    std::vector<std::pair<DWORD, bool>> pens;     // object slot, dotted
    std::vector<std::pair<DWORD, bool>> brushes;  // object slot, a real brush
    bool dotted = false, filled = true;
    POINTL at{};
    template <class P>
    void Polygon(const P* p, DWORD n) {
        std::string s = filled ? "poly fill" : "poly frame";
        for (DWORD k = 0; k < n; ++k) s += " " + std::to_string(p[k].x) + " " + std::to_string(p[k].y);
        out.push_back(s);
    }
};

int CALLBACK MetafileRecord(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM lp) {
    MetafileState& st = *reinterpret_cast<MetafileState*>(lp);
    char b[200];
    switch (r->iType) {
        case EMR_CREATEPEN: {
            auto* p = reinterpret_cast<const EMRCREATEPEN*>(r);
            st.pens.push_back({p->ihPen, (p->lopn.lopnStyle & PS_STYLE_MASK) == PS_DOT});
            break;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            auto* p = reinterpret_cast<const EMRCREATEBRUSHINDIRECT*>(r);
            st.brushes.push_back({p->ihBrush, p->lb.lbStyle != BS_NULL});
            break;
        }
        case EMR_SELECTOBJECT: {
            const DWORD h = reinterpret_cast<const EMRSELECTOBJECT*>(r)->ihObject;
            if (h == (0x80000000u | NULL_BRUSH)) st.filled = false;
            for (auto& p : st.pens)
                if (p.first == h) st.dotted = p.second;
            for (auto& p : st.brushes)
                if (p.first == h) st.filled = p.second;
            break;
        }
        case EMR_MOVETOEX:
            st.at = reinterpret_cast<const EMRMOVETOEX*>(r)->ptl;
            break;
        case EMR_LINETO: {
            const POINTL to = reinterpret_cast<const EMRLINETO*>(r)->ptl;
            std::snprintf(b, sizeof b, "line %ld %ld %ld %ld %s", long(st.at.x), long(st.at.y), long(to.x),
                          long(to.y), st.dotted ? "dot" : "solid");
            st.out.push_back(b);
            st.at = to;
            break;
        }
        case EMR_POLYGON16: {
            auto* p = reinterpret_cast<const EMRPOLYGON16*>(r);
            st.Polygon(p->apts, p->cpts);
            break;
        }
        case EMR_POLYGON: {
            auto* p = reinterpret_cast<const EMRPOLYGON*>(r);
            st.Polygon(p->aptl, p->cptl);
            break;
        }
        case EMR_ELLIPSE: {
            const RECTL& e = reinterpret_cast<const EMRELLIPSE*>(r)->rclBox;
            std::snprintf(b, sizeof b, "ellipse %ld %ld %ld %ld", long(e.left), long(e.top), long(e.right),
                          long(e.bottom));
            st.out.push_back(b);
            break;
        }
        case EMR_EXTTEXTOUTW:
        case EMR_EXTTEXTOUTA: {
            auto* t = reinterpret_cast<const EMREXTTEXTOUTA*>(r);
            const char* base = reinterpret_cast<const char*>(r) + t->emrtext.offString;
            std::string text;
            for (DWORD k = 0; k < t->emrtext.nChars; ++k)
                text += r->iType == EMR_EXTTEXTOUTW ? char(reinterpret_cast<const WCHAR*>(base)[k]) : base[k];
            st.out.push_back("text " + std::to_string(t->emrtext.ptlReference.x) + " " +
                             std::to_string(t->emrtext.ptlReference.y) + " " + text);
            break;
        }
    }
    return 1;
}

std::vector<std::string> MetafileCalls(HENHMETAFILE emf) {
    MetafileState st;
    EnumEnhMetaFile(nullptr, emf, MetafileRecord, &st, nullptr);
    return st.out;
}

// The recorded lines as MetafileCalls gives them.
std::vector<std::string> WithoutFonts(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (Starts(l, "cell ")) continue;
        if (!Starts(l, "text ")) {
            out.push_back(l);
            continue;
        }
        std::istringstream in(l);
        std::string w, x, y, font, text;
        in >> w >> x >> y >> font >> text;
        out.push_back("text " + x + " " + y + " " + text);
    }
    return out;
}

TEST_F(PainterWin, GdiGetsTheRecordedCalls) {
    for (const char* title : {"Caffeine", "Cholesterol", "Ammonium nitrate", "Morphine"}) {
        ConnectionTable& ct = Sample(title);
        HDC screen = GetDC(nullptr);
        HDC meta = CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
        ReleaseDC(nullptr, screen);
        RecordingCanvas rec;
        {
            GdiCanvas gdi(meta);
            TeeCanvas tee(gdi, rec);
            paintstructure(ct, tee, 0, 0);
        }
        HENHMETAFILE emf = CloseEnhMetaFile(meta);
        ASSERT_TRUE(emf);
        EXPECT_EQ(MetafileCalls(emf), WithoutFonts(rec.lines())) << title;
        DeleteEnhMetaFile(emf);
    }
}

// A paint leaves the context as it found it: its pen, brush, font and text colour.
TEST_F(PainterWin, NoGdiObjectOutlivesAPaint) {
    ConnectionTable& ct = Sample("Cholesterol");
    DibCanvas dib(400, 220);
    HGDIOBJ pen = GetCurrentObject(dib.dc(), OBJ_PEN), brush = GetCurrentObject(dib.dc(), OBJ_BRUSH);
    HGDIOBJ font = GetCurrentObject(dib.dc(), OBJ_FONT);
    SetTextColor(dib.dc(), RGB(10, 20, 30));
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int k = 0; k < 20; ++k) {
        GdiCanvas c(dib.dc());
        paintstructure(ct, c, k % 2, 0);
    }
    EXPECT_EQ(GetCurrentObject(dib.dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dib.dc(), OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(dib.dc(), OBJ_FONT), font);
    EXPECT_EQ(GetTextColor(dib.dc()), RGB(10, 20, 30));
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

void CALLBACK DdaPoint(int x, int y, LPARAM p) {
    reinterpret_cast<std::vector<std::pair<int, int>>*>(p)->push_back({x, y});
}

// The points the hash and zig-zag count are LineDDA's.
TEST_F(PainterWin, LinePointsAreLineDdas) {
    const int lines[][4] = {{0, 0, 30, 7},  {0, 0, 7, 30},   {30, 7, 0, 0},   {5, 5, -20, 13}, {0, 0, -9, -31},
                            {3, 3, 3, 3},   {0, 0, 40, 0},   {0, 0, 0, -40},  {-7, 2, 9, -11}, {1, 1, 17, 17},
                            {0, 0, 200, 3}, {10, 10, 11, 40}};
    for (const auto& l : lines) {
        std::vector<std::pair<int, int>> gdi, ours;
        LineDDA(l[0], l[1], l[2], l[3], DdaPoint, reinterpret_cast<LPARAM>(&gdi));
        linedda(l[0], l[1], l[2], l[3], [&](int64_t x, int64_t y) { ours.push_back({int(x), int(y)}); });
        EXPECT_EQ(ours, gdi) << l[0] << "," << l[1] << " -> " << l[2] << "," << l[3];
    }
}

// Benzene: ink along each of its three inner lines, which lie inside the
// hexagon, and no ink outside the drawing's extent.
TEST_F(PainterWin, BenzeneInnerLinesInsideTheHexagon) {
    ConnectionTable& ct = Sample("Benzene");
    std::vector<std::string> lines;
    const Shot s = Paint(ct, "benzene.bmp", &lines);
    std::vector<std::pair<int, int>> ring;
    for (int i = 1; i < ct.atno; ++i) ring.push_back({ct.atoms[i].x, ct.atoms[i].y});
    auto isAtom = [&](int x, int y) {
        for (auto p : ring)
            if (p.first == x && p.second == y) return true;
        return false;
    };
    // Inside the hexagon: on the inner side of every edge (the ring runs in order).
    auto inside = [&](double x, double y) {
        double sign = 0;
        for (size_t k = 0; k < ring.size(); ++k) {
            const auto a = ring[k], b = ring[(k + 1) % ring.size()];
            const double c = double(b.first - a.first) * (y - a.second) - double(b.second - a.second) * (x - a.first);
            if (sign == 0) sign = c;
            if (c * sign <= 0) return false;
        }
        return true;
    };
    int inner = 0;
    for (const std::string& l : lines) {
        int x0, y0, x1, y1;
        ASSERT_EQ(std::sscanf(l.c_str(), "line %d %d %d %d", &x0, &y0, &x1, &y1), 4) << l;
        if (isAtom(x0, y0) && isAtom(x1, y1)) continue;  // a bond's centre line
        ++inner;
        EXPECT_TRUE(inside((x0 + x1) / 2.0, (y0 + y1) / 2.0)) << l;
        int points = 0, inked = 0;
        linedda(x0, y0, x1, y1, [&](int64_t x, int64_t y) {
            ++points;
            inked += s.ink(int(x), int(y));
        });
        EXPECT_EQ(inked, points) << l;
    }
    EXPECT_EQ(inner, 3);
    const StrucRect ext = structureextent(ct, DeviceStrucMetrics());
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (s.ink(x, y)) {
                ASSERT_TRUE(x >= ext.left && x < ext.right && y >= ext.top && y < ext.bottom) << x << "," << y;
            }
}

// Draws only the text it is given (and takes the fonts), for what labels alone look like.
class TextOnly : public StrucCanvas {
public:
    explicit TextOnly(StrucCanvas& c) : c_(c) {}
    void Line(int32_t, int32_t, int32_t, int32_t, bool) override {}
    void Polygon(const StrucPoint*, int, bool) override {}
    void Ellipse(int32_t, int32_t, int32_t, int32_t) override {}
    void WhiteCell(int32_t, int32_t, int32_t, int32_t) override {}
    void Text(int32_t x, int32_t y, const char* s, int n, bool t) override { c_.Text(x, y, s, n, t); }
    bool PushFont(const LogFont& lf, StrucTextMetrics* tm) override { return c_.PushFont(lf, tm); }
    void PopFont() override { c_.PopFont(); }
    StrucTextMetrics TextMetrics() override { return c_.TextMetrics(); }
    StrucSize TextExtent(const char* s, int n) override { return c_.TextExtent(s, n); }

private:
    StrucCanvas& c_;
};

// Ethanol on white: the label cells of "OH" hold the glyphs and none of the
// bond that ends in the O; just outside the cell the bond is there.
TEST_F(PainterWin, EthanolLabelCellsShowGlyphsButNoBond) {
    ConnectionTable& ct = Sample("Ethanol");
    std::vector<std::string> lines;
    const Shot full = Paint(ct, "ethanol.bmp", &lines);
    DibCanvas dib(full.w, full.h);
    {
        GdiCanvas gdi(dib.dc());
        TextOnly labels(gdi);
        paintstructure(ct, labels, 0, 0);
    }
    const Shot text = dib.shot();
    const int h = DrawMetrics.nAtomLabelHeight, cw = DrawMetrics.nAtomLabelWidth;
    int cells = 0;
    for (const std::string& l : lines) {
        int x, y;
        if (std::sscanf(l.c_str(), "text %d %d", &x, &y) != 2) continue;
        ++cells;
        int inked = 0;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + cw; ++xx) {
                EXPECT_EQ(full.at(xx, yy), text.at(xx, yy)) << l << " at " << xx << "," << yy;
                inked += full.ink(xx, yy);
            }
        EXPECT_GT(inked, 4) << l;
    }
    EXPECT_EQ(cells, 2);
    // The C-O bond arrives at the O cell's left edge.
    int ox = 0, oy = 0;
    ASSERT_EQ(std::sscanf(lines[lines.size() - 2].c_str(), "text %d %d", &ox, &oy), 2);
    EXPECT_TRUE(qvxtest::AnyInk(full, ox - 3, ox, oy, oy + h));
}

// Cholesterol: the wedge is solid, the hashed wedge striped along its axis.
TEST_F(PainterWin, CholesterolWedgeSolidHashStriped) {
    ConnectionTable& ct = Sample("Cholesterol");
    std::vector<std::string> lines;
    const Shot s = Paint(ct, "cholesterol.bmp", &lines);
    int wedges = 0, hashes = 0;
    for (const std::string& l : lines) {
        int x[3], y[3];
        char mode[8];
        if (std::sscanf(l.c_str(), "poly %7s %d %d %d %d %d %d", mode, &x[0], &y[0], &x[1], &y[1], &x[2], &y[2]) != 7)
            continue;
        // From the point towards the middle of the base, inside the frame
        // and short of a label cell at the wide end.
        const double bx = (x[1] + x[2]) / 2.0, by = (y[1] + y[2]) / 2.0;
        int inked = 0, white = 0, runs = 0;
        bool last = false;
        for (int k = 30; k <= 70; ++k) {
            const double t = k / 100.0;
            const bool ink = s.ink(int(std::lround(x[0] + t * (bx - x[0]))), int(std::lround(y[0] + t * (by - y[0]))));
            inked += ink;
            white += !ink;
            runs += ink && !last;
            last = ink;
        }
        if (std::strcmp(mode, "fill") == 0) {
            ++wedges;
            EXPECT_EQ(white, 0) << l;
        } else {
            ++hashes;
            EXPECT_GT(white, 0) << l;
            EXPECT_GE(runs, 2) << l;
        }
    }
    EXPECT_GE(wedges, 1);
    EXPECT_EQ(hashes, 1);
}

// Caffeine painted into an enhanced metafile replays with the ink of a direct paint.
TEST_F(PainterWin, CaffeineMetafileReplaysAsPainted) {
    ConnectionTable& ct = Sample("Caffeine");
    const Shot direct = Paint(ct, "caffeine.bmp");
    // The frame is the whole bitmap (in 0.01 mm), so it plays back one to one.
    HDC screen = GetDC(nullptr);
    const RECT frame = {0, 0, MulDiv(direct.w, GetDeviceCaps(screen, HORZSIZE) * 100, GetDeviceCaps(screen, HORZRES)),
                        MulDiv(direct.h, GetDeviceCaps(screen, VERTSIZE) * 100, GetDeviceCaps(screen, VERTRES))};
    HDC meta = CreateEnhMetaFileA(screen, nullptr, &frame, nullptr);
    ReleaseDC(nullptr, screen);
    SetBkMode(meta, OPAQUE);
    SetBkColor(meta, RGB(255, 255, 255));
    {
        GdiCanvas c(meta);
        paintstructure(ct, c, 0, 0);
    }
    HENHMETAFILE emf = CloseEnhMetaFile(meta);
    ASSERT_TRUE(emf);
    DibCanvas dib(direct.w, direct.h);
    const RECT at = {0, 0, direct.w, direct.h};
    PlayEnhMetaFile(dib.dc(), emf, &at);
    DeleteEnhMetaFile(emf);
    const Shot played = dib.shot();
    qvxtest::SaveBmp(played, qvxdrv::BinDir() + "caffeine_emf.bmp");
    int ink = 0;
    EXPECT_EQ(0, InkDiffers(direct, played, &ink));
    EXPECT_GT(ink, 300);
}

// The placeable metafile the builder stores for a record, played back one to
// one, draws what GDI paints, pixel for pixel.
TEST_F(PainterWin, StoredStructurePicturesPlayBackAsPainted) {
    for (const char* title : {"Benzene", "Cholesterol", "Caffeine"}) {
        SCOPED_TRACE(title);
        ConnectionTable& ct = Sample(title);
        const Shot direct = Paint(ct, nullptr);
        // Measured as GDI measures the label font, the labels sit where GDI
        // puts them (the builder measures fixed cells).
        MetafileCanvas mc;
        {
            DibCanvas probe(1, 1);
            GdiCanvas gdi(probe.dc());
            StrucTextMetrics tm;
            ASSERT_TRUE(gdi.PushFont(paintlabelfont(0), &tm));
            mc.SetFontMetrics(paintlabelfont(0), tm);
        }
        paintstructure(ct, mc, 0, 0);
        const std::vector<uint8_t> bytes = mc.Finish(8);
        PlaceableInfo info;
        ASSERT_EQ(PicCheck::kOk, ReadPlaceable(bytes.data(), bytes.size(), info));
        HMETAFILE mf = SetMetaFileBitsEx(UINT(info.MetaBytes()), bytes.data() + kPlaceableSize);
        ASSERT_TRUE(mf);
        DibCanvas dib(direct.w, direct.h);
        // One to one: the metafile's window origin lands on its own place.
        SetViewportOrgEx(dib.dc(), info.left, info.top, nullptr);
        EXPECT_TRUE(PlayMetaFile(dib.dc(), mf));
        DeleteMetaFile(mf);
        const Shot played = dib.shot();
        qvxtest::SaveBmp(played, qvxdrv::BinDir() + "wmf_" + title + ".bmp");
        int ink = 0;
        EXPECT_EQ(0, InkDiffers(direct, played, &ink));
        EXPECT_GT(ink, 200);
    }
}

}  // namespace
