// Message boxes for real: the language DLL loaded through the Win32 host, the
// program's own string table linked into this test program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/win32/host_win32.h"
#include "support/langtable.h"
#include "support/resource.h"
#include "support/win32/langdialog.h"

namespace {

struct SeenBox {
    bool found = false;
    std::string caption;
    std::vector<std::string> texts;  // the box's static texts
    bool ok = false, cancel = false, yes = false, no = false;
};

// Watches the calling thread for a message box (#32770), records it and
// presses `press`; gives up when none shows within `timeoutMs`. Construct it
// only before a call that is expected to show a box.
class BoxWatcher {
public:
    explicit BoxWatcher(int press, DWORD timeoutMs = 30000)
        : press_(press), timeout_(timeoutMs), tid_(GetCurrentThreadId()) {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~BoxWatcher() { Wait(); }
    const SeenBox& Wait() {
        if (thread_) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
            thread_ = nullptr;
        }
        return seen_;
    }

private:
    static BOOL CALLBACK FindBox(HWND w, LPARAM lp) {
        char cls[16];
        if (IsWindowVisible(w) && GetClassNameA(w, cls, sizeof cls) && !std::strcmp(cls, "#32770")) {
            *reinterpret_cast<HWND*>(lp) = w;
            return FALSE;
        }
        return TRUE;
    }
    static BOOL CALLBACK Texts(HWND w, LPARAM lp) {
        char cls[16], text[512];
        if (GetClassNameA(w, cls, sizeof cls) && !lstrcmpiA(cls, "Static") &&
            GetWindowTextA(w, text, sizeof text) > 0)
            reinterpret_cast<SeenBox*>(lp)->texts.push_back(text);
        return TRUE;
    }
    static DWORD WINAPI Run(LPVOID p) {
        auto* self = static_cast<BoxWatcher*>(p);
        DWORD start = GetTickCount();
        HWND box = nullptr;
        while (!box && GetTickCount() - start < self->timeout_) {
            Sleep(20);
            EnumThreadWindows(self->tid_, FindBox, reinterpret_cast<LPARAM>(&box));
        }
        if (!box) return 0;
        Sleep(100);  // let the box finish its set-up
        SeenBox& s = self->seen_;
        s.found = true;
        char caption[256] = "";
        GetWindowTextA(box, caption, sizeof caption);
        s.caption = caption;
        EnumChildWindows(box, Texts, reinterpret_cast<LPARAM>(&s));
        s.ok = GetDlgItem(box, IDOK) != nullptr;
        s.cancel = GetDlgItem(box, IDCANCEL) != nullptr;
        s.yes = GetDlgItem(box, IDYES) != nullptr;
        s.no = GetDlgItem(box, IDNO) != nullptr;
        HWND button = GetDlgItem(box, self->press_);
        if (button)
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(self->press_, BN_CLICKED), LPARAM(button));
        else
            PostMessageA(box, WM_CLOSE, 0, 0);
        // Never leave a box behind (a Yes/No box ignores WM_CLOSE).
        for (int i = 0; i < 200 && IsWindow(box); i++) {
            Sleep(50);
            if (i % 20 != 19) continue;
            for (int id : {IDCANCEL, IDNO, IDOK})
                if (HWND b = GetDlgItem(box, id))
                    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(b));
        }
        return 0;
    }

    int press_;
    DWORD timeout_;
    DWORD tid_;
    HANDLE thread_ = nullptr;
    SeenBox seen_;
};

std::string Builtin(int id) {
    std::string s;
    qvx::BuiltinLangString(id, s);
    return s;
}

bool Holds(const SeenBox& b, const std::string& text) {
    for (const std::string& t : b.texts)
        if (t == text) return true;
    return false;
}

class Win32Boxes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.LoadLanguageDll()) << "wylengl32.dll beside the test program";
        old = qvx::SetHost(&host);
        std::strcpy(qvx::szExeName, "qvx");
        qvx::bSearching = 0;
    }
    void TearDown() override { qvx::SetHost(old); }

    qvx::Win32Host host;
    qvx::Host* old = nullptr;
};

TEST_F(Win32Boxes, LanguageDllHoldsTheBuiltInTexts) {
    const qvx::LangTableView lang = qvx::BuiltinLangTable(), own = qvx::BuiltinOwnTable();
    ASSERT_GT(lang.size(), 0u);
    std::string s;
    for (const qvx::LangTableEntry& e : lang) {
        ASSERT_TRUE(host.LoadLangString(e.id, s)) << e.id;
        EXPECT_EQ(e.text, s) << e.id;
    }
    for (const qvx::LangTableEntry& e : own) {
        ASSERT_TRUE(host.LoadOwnString(e.id, s)) << e.id;
        EXPECT_EQ(e.text, s) << e.id;
        // Faces share numbers with language strings; the others are the program's alone.
        if (e.id < 1201 || e.id > 1228) {
            EXPECT_FALSE(host.LoadLangString(e.id, s)) << e.id << " is the program's own";
        }
    }
    EXPECT_FALSE(host.LoadLangString(65000, s));
    EXPECT_STREQ("", qvx::LangString1100(64000));
}

TEST_F(Win32Boxes, ErrorBoxShowsMessageWithCapitalisedCaption) {
    BoxWatcher w(IDOK);
    qvx::ErrorBox(nullptr, 178);
    const SeenBox& b = w.Wait();
    ASSERT_TRUE(b.found);
    EXPECT_EQ("QVX", b.caption);
    EXPECT_TRUE(Holds(b, Builtin(278))) << "text of string 278";
    EXPECT_TRUE(b.ok);
    EXPECT_FALSE(b.cancel);
    EXPECT_STREQ("qvx", qvx::szExeName);
}

TEST_F(Win32Boxes, ErrorBoxTextAppendsThePlace) {
    BoxWatcher w(IDOK);
    qvx::ErrorBoxText(nullptr, 123, " (global utility)");
    const SeenBox& b = w.Wait();
    ASSERT_TRUE(b.found);
    EXPECT_TRUE(Holds(b, Builtin(223) + " (global utility)"));
}

TEST_F(Win32Boxes, AskYesNoAnswersByTheButtonPressed) {
    {
        BoxWatcher w(IDYES);
        EXPECT_EQ(1, qvx::AskYesNo(nullptr, 1011, 0));
        const SeenBox& b = w.Wait();
        ASSERT_TRUE(b.found);
        EXPECT_TRUE(b.yes && b.no);
        EXPECT_TRUE(Holds(b, "AND"));
    }
    {
        BoxWatcher w(IDNO);
        EXPECT_EQ(0, qvx::AskYesNo(nullptr, 1011, 0));
        ASSERT_TRUE(w.Wait().found);
    }
    {
        BoxWatcher w(IDCANCEL);
        EXPECT_EQ(0, qvx::AskYesNo(nullptr, 4, 1));
        const SeenBox& b = w.Wait();
        ASSERT_TRUE(b.found);
        EXPECT_TRUE(b.ok && b.cancel);
    }
    {
        // A notice: OK alone.
        BoxWatcher w(IDOK);
        EXPECT_EQ(1, qvx::AskYesNo(nullptr, 11, 1));
        const SeenBox& b = w.Wait();
        ASSERT_TRUE(b.found);
        EXPECT_TRUE(b.ok);
        EXPECT_FALSE(b.cancel);
    }
}

TEST_F(Win32Boxes, AppLoadErrorBoxUsesTheProgramsOwnTable) {
    BoxWatcher w(IDOK);
    qvx::bSearching = 1;  // shown all the same
    qvx::AppLoadErrorBox(nullptr, 2, "C:\\VUG\\VUG.EXE");
    qvx::bSearching = 0;
    const SeenBox& b = w.Wait();
    ASSERT_TRUE(b.found);
    EXPECT_EQ("QVX", b.caption);
    EXPECT_TRUE(Holds(b, "Cannot Load Application: File not found C:\\VUG\\VUG.EXE"));
}

TEST_F(Win32Boxes, LangDialogBoxWithoutProcedureShowsMessage40) {
    BoxWatcher w(IDOK);
    EXPECT_EQ(-1, qvx::LangDialogBox(nullptr, nullptr, 63));
    const SeenBox& b = w.Wait();
    ASSERT_TRUE(b.found);
    EXPECT_TRUE(Holds(b, Builtin(140)));
}

INT_PTR CALLBACK NoDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(Win32Boxes, LangDialogBoxOfMissingTemplateFails) {
    EXPECT_EQ(-1, qvx::LangDialogBox(nullptr, NoDialog, 32000));
}

TEST(AddSubMenuItem, FindsThePopupByExactCaption) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu(), edit = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP, UINT_PTR(file), "&File");
    AppendMenuA(bar, MF_STRING, 9, "&Help");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(edit), "&Edit");

    EXPECT_EQ(1, qvx::AddSubMenuItem(bar, "&Copy", "&Edit", 300));
    EXPECT_EQ(1, qvx::AddSubMenuItem(bar, "", "&Edit", 0));
    EXPECT_EQ(0, qvx::AddSubMenuItem(bar, "&Paste", "&edit", 301)) << "case differs";
    EXPECT_EQ(0, qvx::AddSubMenuItem(bar, "&Paste", "Edit", 301));
    EXPECT_EQ(0, qvx::AddSubMenuItem(bar, "&Paste", "&Help", 301)) << "not a popup";
    ASSERT_EQ(2, GetMenuItemCount(edit));
    EXPECT_EQ(0, GetMenuItemCount(file));
    char text[32] = "";
    GetMenuStringA(edit, 300, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ("&Copy", text);
    MENUITEMINFOA mi = {};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoA(edit, 1, TRUE, &mi));
    EXPECT_TRUE(mi.fType & MFT_SEPARATOR);
    DestroyMenu(bar);
}

}  // namespace
