// The window-class helper on real windows: classes as registered, messages
// routed to the object each window or dialog was made for.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/wndclass.h"

using namespace qvx;

namespace {

// WM_USER and above is the range for private messages, so Windows itself does not send this one
// during window creation or destruction.
const UINT kAsk = WM_USER + 7;  // answered with the object's id

// Message numbers in order of arrival. The tests use the order as well as the content: front()
// must be the creation message and back() the destruction message.
struct Seen {
    std::vector<UINT> messages;
    bool Has(UINT m) const {
        for (UINT x : messages)
            if (x == m) return true;
        return false;
    }
};

class Recorder : public QvxWindow {
public:
    explicit Recorder(LRESULT id) : id_(id) {}
    // Logs first and answers afterwards, so a message that gets a special reply is still in the
    // log. Everything else must reach DefWindowProcA: its TRUE for WM_NCCREATE lets creation go
    // on, and it stores the title that the tests read back.
    LRESULT Message(HWND w, UINT msg, WPARAM wp, LPARAM lp) override {
        seen.messages.push_back(msg);
        if (msg == kAsk) return id_;
        return DefWindowProcA(w, msg, wp, lp);
    }
    Seen seen;

private:
    LRESULT id_;
};

class DialogRecorder : public QvxDialog {
public:
    // Follows the dialog procedure convention: TRUE means handled, FALSE leaves the message to the
    // dialog manager. A FALSE for WM_INITDIALOG does not stop the dialog from being created; it
    // only keeps the system from setting the default focus.
    INT_PTR Message(HWND d, UINT msg, WPARAM wp, LPARAM lp) override {
        seen.messages.push_back(msg);
        if (msg == WM_INITDIALOG) initParam = lp;
        if (msg == kAsk) {
            // SendMessage on a dialog returns the value stored here, not the TRUE below. It is set
            // just before returning, because a nested message could overwrite it.
            SetWindowLongPtrA(d, DWLP_MSGRESULT, 42);
            return TRUE;
        }
        return FALSE;
    }
    Seen seen;
    LPARAM initParam = 0;
};

HINSTANCE Inst() { return GetModuleHandleA(nullptr); }

// Registers the class on the first call and keeps the outcome in a static, so several tests can
// share it without registering the name twice. A failed registration gives null, which callers
// assert on before they create a window. c.proc is left alone, so the class gets the helper's own
// procedure.
const char* RoutedClass() {
    static const char name[] = "QvxRoutedTestWindow";
    static bool done = [] {
        QvxClass c;
        c.name = name;
        c.style = CS_DBLCLKS;
        c.instance = Inst();
        c.cursor = LoadCursor(nullptr, IDC_ARROW);
        return QvxRegisterClass(c) != 0;
    }();
    return done ? name : nullptr;
}

TEST(WindowClass, RegistersTheClassAsGiven) {
    // The null procedure in the last row checks the fallback: the class must then come back with
    // QvxWindowProc.
    struct Case {
        const char* name;
        UINT style;
        WNDPROC proc;
        int extra;
        int background;  // COLOR_ + 1, 0 none
    } cases[] = {
        {"QvxClassPlain", 0, DefWindowProcA, 0, 0},
        {"QvxClassDialog", CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW, DefDlgProcA,
         DLGWINDOWEXTRA, COLOR_WINDOW + 1},
        {"QvxClassRouted", CS_DBLCLKS, nullptr, 4, COLOR_BTNFACE + 1},
    };
    for (const Case& c : cases) {
        QvxClass k;
        k.name = c.name;
        k.style = c.style;
        k.proc = c.proc;
        k.windowExtra = c.extra;
        k.instance = Inst();
        // Win32 accepts a system colour index plus one in place of a brush handle. The added one
        // keeps colour 0 distinct from null, which means no background brush.
        k.background = c.background ? HBRUSH(INT_PTR(c.background)) : nullptr;
        ASSERT_NE(0, QvxRegisterClass(k)) << c.name;
        // Windows refuses a second class of the same name for the same module, and the helper must
        // pass that on as 0.
        EXPECT_EQ(0, QvxRegisterClass(k)) << c.name << ": registered twice";
        WNDCLASSA wc{};
        ASSERT_TRUE(GetClassInfoA(Inst(), c.name, &wc)) << c.name;
        EXPECT_EQ(c.style, wc.style) << c.name;
        EXPECT_EQ(c.proc ? c.proc : QvxWindowProc, wc.lpfnWndProc) << c.name;
        EXPECT_EQ(c.extra, wc.cbWndExtra) << c.name;
        EXPECT_EQ(0, wc.cbClsExtra) << c.name;
        EXPECT_EQ(k.background, wc.hbrBackground) << c.name;
        // Removes the class again, so that the names are free if the test is repeated in the same
        // process.
        EXPECT_TRUE(UnregisterClassA(c.name, Inst())) << c.name;
    }
}

TEST(WindowClass, MessagesGoToTheWindowsOwnObject) {
    ASSERT_NE(nullptr, RoutedClass());
    // Different ids make a mixed-up route visible in the reply. The objects are declared before
    // the windows and outlive them, since messages arrive until WM_NCDESTROY.
    Recorder a(11), b(22);
    HWND wa = QvxCreateWindow(&a, 0, RoutedClass(), "a", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80,
                              nullptr, nullptr, Inst());
    HWND wb = QvxCreateWindow(&b, 0, RoutedClass(), "b", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80,
                              nullptr, nullptr, Inst());
    ASSERT_NE(nullptr, wa);
    ASSERT_NE(nullptr, wb);
    EXPECT_EQ(&a, QvxWindowObject(wa));
    EXPECT_EQ(&b, QvxWindowObject(wb));
    ASSERT_FALSE(a.seen.messages.empty());
    // Windows may send an overlapped window WM_GETMINMAXINFO ahead of WM_NCCREATE. The object must
    // not see it, so the log has to begin with WM_NCCREATE.
    EXPECT_EQ(UINT(WM_NCCREATE), a.seen.messages.front()) << "the object sees its window from the start";
    EXPECT_TRUE(a.seen.Has(WM_CREATE));
    EXPECT_EQ(11, SendMessageA(wa, kAsk, 0, 0));
    EXPECT_EQ(22, SendMessageA(wb, kAsk, 0, 0));
    char title[8] = "";
    GetWindowTextA(wa, title, sizeof title);
    EXPECT_STREQ("a", title) << "the object's DefWindowProc did the work";

    ASSERT_TRUE(DestroyWindow(wa));
    EXPECT_TRUE(a.seen.Has(WM_DESTROY));
    // WM_NCDESTROY is the last message a window gets, so the object must stay attached up to and
    // including it.
    EXPECT_EQ(UINT(WM_NCDESTROY), a.seen.messages.back());
    EXPECT_EQ(nullptr, QvxWindowObject(wa));
    EXPECT_EQ(22, SendMessageA(wb, kAsk, 0, 0)) << "the other window keeps its object";
    DestroyWindow(wb);
}

TEST(WindowClass, AWindowWithoutObjectGetsTheDefaults) {
    ASSERT_NE(nullptr, RoutedClass());
    HWND w = CreateWindowExA(0, RoutedClass(), "none", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr,
                             nullptr, Inst(), nullptr);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(nullptr, QvxWindowObject(w));
    // DefWindowProc answers 0 to private messages, so a 0 here shows that no object replied.
    EXPECT_EQ(0, SendMessageA(w, kAsk, 0, 0));
    char title[8] = "";
    GetWindowTextA(w, title, sizeof title);
    EXPECT_STREQ("none", title);
    DestroyWindow(w);
}

// An in-memory dialog template: a popup with no controls.
std::vector<WORD> EmptyDialogTemplate() {
    // DLGTEMPLATE takes 18 bytes, that is 9 words; with the three trailing words the vector holds
    // 12. All start at zero, so the control count is 0 as well, and without DS_SETFONT in the
    // style no font data has to follow.
    std::vector<WORD> t(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    DLGTEMPLATE* d = reinterpret_cast<DLGTEMPLATE*>(t.data());
    d->style = WS_POPUP | WS_CAPTION;
    d->cx = 100;
    d->cy = 50;
    // menu, class and title are the three zero words after the header.
    return t;
}

TEST(WindowClass, DialogsReachTheirObject) {
    std::vector<WORD> tmpl = EmptyDialogTemplate();
    DialogRecorder rec;
    HWND d = CreateDialogIndirectParamA(Inst(), reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()),
                                        nullptr, QvxDialogProc, QvxDialogParam(&rec));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(&rec, QvxDialogObject(d));
    EXPECT_TRUE(rec.seen.Has(WM_INITDIALOG));
    // The creation parameter must arrive in WM_INITDIALOG unchanged, although the dialog procedure
    // also uses it to find the object.
    EXPECT_EQ(QvxDialogParam(&rec), rec.initParam);
    EXPECT_EQ(42, SendMessageA(d, kAsk, 0, 0)) << "the dialog's answer in DWLP_MSGRESULT";
    ASSERT_TRUE(DestroyWindow(d));
    EXPECT_EQ(UINT(WM_NCDESTROY), rec.seen.messages.back());
    EXPECT_EQ(nullptr, QvxDialogObject(d));
    // Without an object the dialog procedure handles nothing.
    HWND bare = CreateDialogIndirectParamA(Inst(), reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()),
                                           nullptr, QvxDialogProc, 0);
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(nullptr, QvxDialogObject(bare));
    EXPECT_EQ(0, SendMessageA(bare, kAsk, 0, 0));
    DestroyWindow(bare);
}

}  // namespace
