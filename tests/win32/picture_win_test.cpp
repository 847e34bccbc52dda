// Pictures under Windows: a ZOL drawing's enhanced metafile, the viewer
// showing a bitmap and a metafile, and the clipboard copies as another
// process reads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include "config/prefs.h"
#include "structures/picsource.h"
#include "structures/win32/picture_win.h"
#include "testutil.h"
#include "tools/lib/picwrite.h"
#include "winshot.h"

namespace {

using namespace qvx;

// Checks picture lookup, the viewer window and the clipboard copies within the test process. The
// code under test works on global state, so the fixture swaps in a lookup that points at a fresh
// folder and restores the old one afterwards. A test writes a picture file, has isimageavailable
// find it, then displays, copies or converts it. For the clipboard, the test program starts itself
// again, and the child's Describe test reports through a file what it could read. The clipboard
// must be closed before each copy and before the child runs.
class PictureWin : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything is changed: `s` below is a reference, so assigning to it
        // overwrites the global lookup itself.
        saved_ = CurrentPictureLookup();
        dir_ = qvxtest::MakeTestDir();
        PictureLookup& s = CurrentPictureLookup();
        s = PictureLookup{};
        s.edition = 1;
        s.database = 1;
        s.imagePath = dir_;
        // Answers "1" whatever number is asked for, which goes with the name 00001 that the tests
        // give their picture files.
        s.monoField = [](long) { return std::string("1"); };
        CurrentPicture() = PictureState{};
        ASSERT_TRUE(registerwmfviewer(GetModuleHandleA(nullptr)));
        // Sends the viewer's saved position to the test folder, where ViewerShowsTheBitmapOnce
        // reads it back.
        std::strcpy(szPrefsIniFile, (dir_ + "prefs.ini").c_str());
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT can leave the viewer open. It is destroyed while
        // the test's own lookup is still in place.
        if (hWMFViewer) DestroyWindow(hWMFViewer);
        CurrentPictureLookup() = saved_;
        szPrefsIniFile[0] = 0;
    }
    void Write(const std::string& name, const qvxtools::PicBytes& b) {
        qvxtest::WriteFile(dir_ + name, std::string(b.begin(), b.end()));
    }
    // Handles what is queued and returns without waiting, as the tests run no message loop of
    // their own.
    static void Pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    qvxtest::ScopedPortableHost host;
    std::string dir_;

private:
    PictureLookup saved_;
};

// What another process reads of the clipboard: this program run again with
// QVX_CLIP_OUT set, its PictureClipChild test writing one line a format.
std::string ReadInAnotherProcess(const std::string& dir) {
    const std::string out = dir + "clip.txt";
    // Removes the previous report, so a child that writes nothing cannot pass with old results.
    std::remove(out.c_str());
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string cmd = std::string("\"") + exe + "\" --gtest_filter=PictureClipChild.Describe";
    // The child inherits this process's environment, so the variable is set just before the start
    // and cleared right after it.
    SetEnvironmentVariableA("QVX_CLIP_OUT", out.c_str());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcess takes a writable command line, hence the copy with its own terminating zero.
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    si.dwFlags = STARTF_USESTDHANDLES;  // the child's report goes to the file only
    BOOL ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableA("QVX_CLIP_OUT", nullptr);
    if (!ok) return "no process";
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return qvxtest::ReadFile(out);
}

TEST(PictureClipChild, Describe) {
    const char* out = std::getenv("QVX_CLIP_OUT");
    // In an ordinary run of all tests the variable is not set and there is nothing to report.
    if (!out) GTEST_SKIP() << "run by PictureWin.ClipboardCopies";
    std::string s;
    ASSERT_TRUE(OpenClipboard(nullptr));
    s += "formats " + std::to_string(CountClipboardFormats()) + "\n";
    if (HANDLE h = GetClipboardData(CF_DIB)) {
        const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(h));
        s += "dib";
        // GlobalSize can exceed the size that was asked for, so the report stops at 64 bytes. With
        // a 40-byte info header, the 3 by 2 picture of Dots comes to exactly that: 40 plus two
        // rows of 12, each padded from 9.
        for (size_t i = 0; i < GlobalSize(h) && i < 64; ++i) s += " " + std::to_string(p[i]);
        s += "\n";
        GlobalUnlock(h);
    }
    if (HANDLE h = GetClipboardData(CF_METAFILEPICT)) {
        const METAFILEPICT* m = static_cast<const METAFILEPICT*>(GlobalLock(h));
        s += "mfp " + std::to_string(m->mm) + " " + std::to_string(m->xExt) + " " + std::to_string(m->yExt) + "\n";
        GlobalUnlock(h);
    }
    // Windows converts between the two metafile formats on request, so this line can also appear
    // after a CF_METAFILEPICT copy. The handle stays the clipboard's and is not deleted here.
    if (HENHMETAFILE e = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE))) {
        qvxtest::DibCanvas dib(200, 100);
        RECT target{0, 0, 200, 100};
        PlayEnhMetaFile(dib.dc(), e, &target);
        qvxtest::Shot shot = dib.shot();
        int ink = 0;
        for (int y = 0; y < 100; ++y) ink += shot.ink(100, y);
        // Reduced to 0 or 1, because the number of inked pixels depends on how the lines are
        // scaled.
        s += "emf ink " + std::to_string(ink > 0) + "\n";
    }
    CloseClipboard();
    qvxtest::WriteFile(out, s);
}

// Colours are 0xRRGGBB with the top row first. Pure red, green and blue side by side would reveal
// swapped channels or columns, and the grey row swapped rows.
qvxtools::PicBytes Dots() {
    return qvxtools::WriteBitmap24(3, {{0xFF0000, 0x00FF00, 0x0000FF}, {0x000000, 0x808080, 0xFFFFFF}});
}

TEST_F(PictureWin, ZolLineLandsOnItsRow) {
    HENHMETAFILE emf = nullptr;
    // A vertical line from y 0 to 200 frames the drawing; the line across
    // at y 100 lies half-way down it.
    ASSERT_TRUE(create_metafile(
        nullptr, "L\r\n0 0 200 0 2 2 0 0\r\n100 0 300 90 2 2 0 0\r\n  -99\r\n******\r\n***\r\n", &emf));
    qvxtest::DibCanvas dib(200, 100);
    RECT target{0, 0, 200, 100};
    ASSERT_TRUE(PlayEnhMetaFile(dib.dc(), emf, &target));
    qvxtest::Shot s = dib.shot();
    int first = -1, last = -1;
    // Column 100 is the middle of the canvas, away from the vertical line at the left. The
    // drawing's height of 200 is played into 100 rows, so y 100 should land near row 50.
    for (int y = 0; y < 100; ++y)
        if (s.ink(100, y)) {
            if (first < 0) first = y;
            last = y;
        }
    ASSERT_GE(first, 0);
    EXPECT_NEAR((first + last) / 2.0, 50, 4);
    // The middle alone would not do: ink at rows 0 and 99 also averages 49.5. The small spread
    // shows that it is one line.
    EXPECT_LE(last - first, 6);
    DeleteEnhMetaFile(emf);
}

TEST_F(PictureWin, ViewerShowsTheBitmapOnce) {
    Write("00001.BMP", Dots());
    ASSERT_TRUE(isimageavailable(0));
    displayimage(nullptr, 1, 0);
    ASSERT_NE(hWMFViewer, nullptr);
    HWND first = hWMFViewer;
    Pump();
    // Forces any outstanding paint through now, so the capture does not catch an undrawn window.
    UpdateWindow(hWMFViewer);
    qvxtest::Shot s = qvxtest::Capture(hWMFViewer);
    ASSERT_GE(s.w, 3);
    EXPECT_EQ(s.at(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s.at(1, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(s.at(2, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(s.at(0, 1) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(s.at(1, 1) & 0xFFFFFF, 0x808080u);
    // A second request only raises it.
    displayimage(nullptr, 1, 0);
    EXPECT_EQ(hWMFViewer, first);
    // Moving rewrites "DiagramCoords".
    SetWindowPos(hWMFViewer, nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    char buf[64] = {};
    GetPrivateProfileStringA("QVX - TextSearchPrefs", "DiagramCoords", "", buf, sizeof buf, szPrefsIniFile);
    EXPECT_EQ(std::string(buf).substr(0, 6), "44,33,") << buf;  // top, left, ...
    SendMessageA(hWMFViewer, WM_CLOSE, 0, 0);
    // SendMessage returns only after the window has handled the close, so the handle can be
    // checked without pumping.
    EXPECT_EQ(hWMFViewer, nullptr);
}

TEST_F(PictureWin, ViewerStretchesTheMetafile) {
    CurrentPictureLookup().useBitmaps = false;
    qvxtools::WmfWriter m(0, 0, 200, 100, 96);
    // These are COLORREF values, 0x00BBGGRR, so 0x0000FF is red here although the shot below gives
    // red as 0xFF0000.
    m.Pen(0x0000FF);
    m.Brush(0x0000FF);
    m.Rectangle(0, 0, 200, 100);
    Write("00001.WMF", m.Finish());
    ASSERT_TRUE(isimageavailable(0));
    displayimage(nullptr, 1, 0);
    ASSERT_NE(hWMFViewer, nullptr);
    Pump();
    UpdateWindow(hWMFViewer);
    qvxtest::Shot s = qvxtest::Capture(hWMFViewer);
    ASSERT_GT(s.w, 20);
    // Red (0xRRGGBB in the shot) over the client.
    EXPECT_EQ(s.at(s.w / 2, s.h / 2) & 0xFFFFFF, 0xFF0000u);
    // Points near two opposite corners show that the picture fills the client area instead of
    // sitting at its own size in one part of it.
    EXPECT_EQ(s.at(2, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s.at(s.w - 3, s.h - 3) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(PictureWin, ClipboardCopies) {
    // Bitmap: CF_DIB, the file's bytes after its file header.
    qvxtools::PicBytes dots = Dots();
    Write("00001.BMP", dots);
    ASSERT_TRUE(isimageavailable(0));
    CopyIMAGEToClipboard(nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(dib));
    // The 14 bytes skipped are the BITMAPFILEHEADER; clipboard data in CF_DIB begins with the info
    // header.
    EXPECT_EQ(std::memcmp(p, dots.data() + 14, dots.size() - 14), 0);
    GlobalUnlock(dib);
    CloseClipboard();
    std::string dibLine = "dib";
    for (size_t i = 14; i < dots.size() && i < 14 + 64; ++i) dibLine += " " + std::to_string(dots[i]);
    std::string other = ReadInAnotherProcess(dir_);
    EXPECT_NE(other.find(dibLine + "\n"), std::string::npos) << other;

    // Metafile: CF_METAFILEPICT in 0.01 mm.
    CurrentPictureLookup().useBitmaps = false;
    qvxtools::WmfWriter m(0, 0, 200, 100, 96);
    m.Rectangle(0, 0, 200, 100);
    Write("00001.WMF", m.Finish());
    ASSERT_TRUE(isimageavailable(0));
    CopyIMAGEToClipboard(nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE mfp = GetClipboardData(CF_METAFILEPICT);
    ASSERT_NE(mfp, nullptr);
    const METAFILEPICT* pict = static_cast<const METAFILEPICT*>(GlobalLock(mfp));
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(pict->mm, MM_ANISOTROPIC);
    if (dpi == 96) {
        // 200 units at 96 to the inch are 200 / 96 * 2540 = 5291.7 hundredths of a millimetre,
        // rounded to 5292; 100 units give 2645.8, rounded to 2646. The figures are checked only on
        // a 96 dpi screen.
        EXPECT_EQ(pict->xExt, 5292);
        EXPECT_EQ(pict->yExt, 2646);
    }
    EXPECT_NE(pict->hMF, nullptr);
    GlobalUnlock(mfp);
    CloseClipboard();
    other = ReadInAnotherProcess(dir_);
    EXPECT_NE(other.find("mfp 8 "), std::string::npos) << other;  // MM_ANISOTROPIC
    if (dpi == 96) EXPECT_NE(other.find("mfp 8 5292 2646"), std::string::npos) << other;

    // ZOL drawing: CF_ENHMETAFILE.
    HENHMETAFILE emf = nullptr;
    ASSERT_TRUE(create_metafile(
        nullptr, "L\r\n0 0 200 0 2 2 0 0\r\n100 0 300 90 2 2 0 0\r\n  -99\r\n******\r\n***\r\n", &emf));
    // The global holds one drawing at a time, so the earlier one is freed before the new handle
    // replaces it.
    if (hZolEmf) DeleteEnhMetaFile(hZolEmf);
    hZolEmf = emf;
    CurrentPicture().bZolStyleImage = true;
    CurrentPicture().lmononumber = 1;
    CopyIMAGEToClipboard(nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_NE(GetClipboardData(CF_ENHMETAFILE), nullptr);
    CloseClipboard();
    other = ReadInAnotherProcess(dir_);
    EXPECT_NE(other.find("emf ink 1"), std::string::npos) << other;

    // No picture: an empty clipboard.
    CurrentPicture() = PictureState{};
    // With the picture state reset, the copy must also clear what the previous step left there.
    // The child's report is compared whole, so a line for any format would fail it.
    CopyIMAGEToClipboard(nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();
    EXPECT_EQ(ReadInAnotherProcess(dir_), "formats 0\n");
}

TEST_F(PictureWin, BrokenPicturesGiveNoMetafile) {
    CurrentPictureLookup().useBitmaps = false;
    qvxtools::WmfWriter m(0, 0, 200, 100, 96);
    qvxtools::PicBytes b = m.Finish();
    // One byte short is enough: the size stated in the header no longer fits the data.
    b.pop_back();  // the words run past the end
    Write("00001.WMF", b);
    ASSERT_TRUE(isimageavailable(0));
    METAFILEPICT p{};
    EXPECT_FALSE(getviewermetafile(nullptr, &p));
    b = m.Finish();
    // Changes the first byte of the key that marks a placeable metafile; the rest of the file
    // stays whole.
    b[0] ^= 1;
    Write("00001.WMF", b);
    EXPECT_FALSE(getviewermetafile(nullptr, &p));
    // One box for two failures: the shortened file is refused silently, and only the wrong key is
    // reported to the user.
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0].text, "metafile not placeable");
}

}  // namespace
