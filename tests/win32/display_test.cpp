// The window tests need a working display; this says so plainly when there is none.
#include <windows.h>

#include <gtest/gtest.h>

TEST(Display, WindowsCanBeCreated) {
    HWND w = CreateWindowExA(0, "STATIC", "probe", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, w) << "no window: is DISPLAY set to a running X server?";
    DestroyWindow(w);
}

TEST(Display, AnsiCodePageIs1252) { EXPECT_EQ(1252u, GetACP()); }
