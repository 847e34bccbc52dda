/*
 * Drives a Windows program from the outside for tests: it starts a copy in a scratch folder, finds
 * its windows by process id and class, posts commands, keys and clicks, and reads back texts,
 * pixels and log lines. Program comes first in that path: Start fills the process handles,
 * WaitMainWindow stores the main window, and the menu and key calls depend on both. Waiting is
 * done by polling against GetTickCount. Dialogs raised inside the test's own process are answered
 * by helper threads instead, since the test thread is then busy in the dialog. The later functions
 * build INIT texts and data folders and combine these steps into whole exchanges such as a search
 * or an exit.
 */
#include "qvxdriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/cmdids.h"
#include "testutil.h"
#include "tools/lib/dataset.h"

namespace qvxdrv {

namespace {

// Carries the request in and the result out through the one LPARAM that EnumWindows passes along;
// found stays null when nothing matches.
struct FindCtx {
    DWORD pid;
    const char* cls;
    HWND found;
};

// Returning TRUE goes on to the next window and FALSE ends the enumeration, so the first visible
// match is the one kept.
BOOL CALLBACK FindProc(HWND w, LPARAM lp) {
    auto* c = reinterpret_cast<FindCtx*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != c->pid || !IsWindowVisible(w)) return TRUE;
    char cls[64];
    if (!GetClassNameA(w, cls, sizeof cls) || lstrcmpiA(cls, c->cls) != 0) return TRUE;
    c->found = w;
    return FALSE;
}

HWND FindTop(DWORD pid, const char* cls) {
    FindCtx c{pid, cls, nullptr};
    EnumWindows(FindProc, LPARAM(&c));
    return c.found;
}

struct ListCtx {
    DWORD pid;
    const char* cls;
    std::vector<HWND> found;
};

// Returns TRUE even after a match, so that the enumeration goes on and gathers the other windows
// of the class too.
BOOL CALLBACK ListProc(HWND w, LPARAM lp) {
    auto* c = reinterpret_cast<ListCtx*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[64];
    if (pid == c->pid && IsWindowVisible(w) && GetClassNameA(w, cls, sizeof cls) &&
        lstrcmpiA(cls, c->cls) == 0)
        c->found.push_back(w);
    return TRUE;
}

// Lets posted messages and other processes move on.
void Pause(DWORD ms) {
    // The test thread can own windows itself. Dispatching what is queued for them keeps them
    // answering while the test waits for something else.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(ms);
}

}  // namespace

// Returns standard output and standard error mixed in one text, without carriage returns. The exit
// code is written only if the process started, so a caller should set it beforehand to a value
// that means failure.
std::string RunCapture(const std::string& commandLine, const std::string& input, DWORD* code) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE inR = nullptr, inW = nullptr, outR = nullptr, outW = nullptr;
    if (!CreatePipe(&inR, &inW, &sa, 0) || !CreatePipe(&outR, &outW, &sa, 0)) return "";
    // The parent's ends must not be inherited: a child holding its own copy of the write end of
    // its input would never see end of file there.
    SetHandleInformation(inW, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outR, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inR;
    si.hStdOutput = outW;
    si.hStdError = outW;
    PROCESS_INFORMATION pi{};
    // CreateProcessA takes a writable, null-terminated buffer, so the command line is copied.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &si, &pi);
    // The child has its own copies by now. Were outW still open here, the read loop below would
    // wait forever after the child ended, because the pipe would still have a writer.
    CloseHandle(inR);
    CloseHandle(outW);
    std::string out;
    if (started) {
        DWORD n = 0;
        WriteFile(inW, input.data(), DWORD(input.size()), &n, nullptr);
        // Closing the pipe gives the child end of file on its input; the null keeps the handle
        // from being closed a second time below.
        CloseHandle(inW);
        inW = nullptr;
        char buf[4096];
        while (ReadFile(outR, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
        // The output pipe can close a little before the process ends, and the exit code is final
        // only after the end.
        WaitForSingleObject(pi.hProcess, 30000);
        if (code) GetExitCodeProcess(pi.hProcess, code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    if (inW) CloseHandle(inW);
    CloseHandle(outR);
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    return out;
}

std::string ClassOf(HWND w) {
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    return cls;
}

// Direct children only, in Z order; grandchildren are not visited.
std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

HWND FindChild(HWND parent, const char* cls) {
    for (HWND c : Children(parent))
        if (lstrcmpiA(ClassOf(c).c_str(), cls) == 0) return c;
    return nullptr;
}

RECT RectIn(HWND w, HWND parent) {
    RECT r{};
    GetWindowRect(w, &r);
    // A RECT is laid out as two POINTs, so mapping two points turns both corners from screen
    // coordinates into the parent's client coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Selects the whole text, deletes it with a backspace and then posts one WM_CHAR per character, so
// the edit handles the text as typing. The messages are only queued; the pause gives the edit time
// to take them.
void TypeText(HWND edit, const std::string& text) {
    PostMessageA(edit, EM_SETSEL, 0, -1);
    PostMessageA(edit, WM_CHAR, VK_BACK, 1);
    // Without the cast a character above 0x7F would be sign-extended: 0xE9 would arrive as
    // 0xFFFFFFE9.
    for (char c : text) PostMessageA(edit, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
    Pause(50);
}

// Posted rather than sent, so the call returns at once even when the click opens a modal dialog.
void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

::testing::AssertionResult DockedAtTop(HWND bar, HWND owner) {
    RECT client, r;
    GetClientRect(owner, &client);
    POINT origin = {0, 0};
    ClientToScreen(owner, &origin);
    GetWindowRect(bar, &r);
    // A client rectangle starts at 0,0, so client.right is the width the bar must have.
    if (r.left != origin.x || r.top != origin.y || r.right - r.left != client.right)
        return ::testing::AssertionFailure() << "bar at " << r.left << "," << r.top << " width " << r.right - r.left
                                             << "; client at " << origin.x << "," << origin.y << " width "
                                             << client.right;
    return ::testing::AssertionSuccess();
}

// The coordinates are relative to the client area of w. The real cursor does not move.
void ClickAt(HWND w, int x, int y) {
    PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Pause(50);
}

// The condition is tested before the clock, so it runs at least once even with a timeout of 0.
// Unlike Pause, the sleep here dispatches no messages.
bool WaitTrue(const std::function<bool()>& f, DWORD timeoutMs) {
    const DWORD t0 = GetTickCount();
    while (!f()) {
        // The unsigned difference stays right when the tick count wraps: a start of 0xFFFFFFF0 and
        // a present count of 0x10 give 32 ms.
        if (GetTickCount() - t0 > timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

// Looks at least once. One look can itself take up to 3 seconds on a window that does not answer,
// so the timeout is not a strict limit.
bool WaitText(HWND w, const std::string& text, DWORD timeoutMs) {
    DWORD t0 = GetTickCount();
    do {
        if (Program::Text(w) == text) return true;
        Pause(20);
    } while (GetTickCount() - t0 < timeoutMs);
    return false;
}

// Reads one pixel of a 24-bit, bottom-up bitmap, with y counted from the top. A missing file reads
// as empty text and gives CLR_INVALID, as do other depths, places outside the picture and
// truncated data.
COLORREF BitmapPixel(const std::string& path, int x, int y) {
    const std::string b = ReadText(path);
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    if (b.size() < sizeof fh + sizeof ih) return CLR_INVALID;
    std::memcpy(&fh, b.data(), sizeof fh);
    std::memcpy(&ih, b.data() + sizeof fh, sizeof ih);
    // A top-down bitmap has a negative height, so y >= biHeight turns it away here as well.
    if (ih.biBitCount != 24 || x < 0 || y < 0 || x >= ih.biWidth || y >= ih.biHeight) return CLR_INVALID;
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes (15 + 3)
    // & ~3 = 16.
    const size_t rowBytes = size_t((ih.biWidth * 3 + 3) & ~3);
    // The bottom row is stored first. With a height of 10, y = 0 is therefore the row at index 9.
    const size_t at = fh.bfOffBits + rowBytes * size_t(ih.biHeight - 1 - y) + size_t(x) * 3;
    if (at + 3 > b.size()) return CLR_INVALID;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
    // The file holds blue, green, red, the reverse of RGB's argument order.
    return RGB(p[2], p[1], p[0]);
}

// The class name has to stay spelled as it is here; the comparison forgives differences in case
// only.
HWND SearchContainer(HWND main) { return FindChild(main, "Scolling Window Class"); }

// Rebuilds the rows from the positions of the controls on screen. Each control with id 433 starts
// a row, the rows are sorted from top to bottom, and the other controls are assigned by comparing
// their top edges.
std::vector<SearchScreenRow> SearchRows(HWND main) {
    HWND c = SearchContainer(main);
    std::vector<SearchScreenRow> rows;
    if (!c) return rows;
    const std::vector<HWND> kids = Children(c);
    auto top = [&](HWND w) { return RectIn(w, c).top; };
    for (HWND k : kids)
        if (GetDlgCtrlID(k) == 433) {
            SearchScreenRow r;
            r.name = k;
            rows.push_back(r);
        }
    std::sort(rows.begin(), rows.end(), [&](const SearchScreenRow& a, const SearchScreenRow& b) {
        return top(a.name) < top(b.name);
    });
    for (SearchScreenRow& r : rows) {
        const int y = top(r.name);
        for (HWND k : kids) {
            const int id = GetDlgCtrlID(k);
            if (id == 434 && top(k) == y) r.connector = k;
            if (id == 427 && top(k) == y) r.browse = k;
            // The edit is expected one pixel above the name: a name at top 41 goes with an edit at
            // top 40.
            if (id >= 900 && id < 1000 && top(k) == y - 1) r.edit = k;
        }
        if (!r.edit) continue;
        // The hit count is a static level with the edit that begins at or beyond its right edge.
        // If several qualify, the last one in Z order is kept.
        const RECT e = RectIn(r.edit, c);
        for (HWND k : kids)
            if (lstrcmpiA(ClassOf(k).c_str(), "static") == 0 && top(k) == e.top && RectIn(k, c).left >= e.right)
                r.hits = k;
    }
    return rows;
}

// The total is recognised by its look rather than by an id: a visible, right-aligned static among
// the main window's children, starting more than 300 pixels right of the container's left edge.
HWND SearchTotal(HWND main) {
    HWND c = SearchContainer(main);
    if (!c) return nullptr;
    for (HWND k : Children(main))
        if (lstrcmpiA(ClassOf(k).c_str(), "static") == 0 && (GetWindowLongA(k, GWL_STYLE) & SS_TYPEMASK) == SS_RIGHT &&
            IsWindowVisible(k) && RectIn(k, main).left > RectIn(c, main).left + 300)
            return k;
    return nullptr;
}

// The folder of the running executable, with its trailing separator, so a file name can be
// appended directly.
std::string BinDir() {
    char p[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, p, sizeof p);
    std::string s(p, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

// Returns a folder under the temp path with a trailing backslash. The same name gives the same
// folder again, so a second call removes the files the first caller left there.
std::string FreshDir(const std::string& name) {
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string base = std::string(tmp) + "qvx-program\\";
    CreateDirectoryA(base.c_str(), nullptr);
    std::string d = base + name + "\\";
    // Empty it: files only, the tests make no sub-folders except on purpose.
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((d + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((d + fd.cFileName).c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    // Creates the folder on first use; when it exists already, the call fails and changes nothing.
    CreateDirectoryA(d.c_str(), nullptr);
    return d;
}

// Needs a running test, because the folder takes its name from the suite and the test, as in
// "Suite.Name".
std::string TestDir() {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    return FreshDir(std::string(t->test_suite_name()) + "." + t->name());
}

bool WriteText(const std::string& path, const std::string& text) {
    // Binary mode writes line ends as given; text mode would turn "\r\n" into "\r\r\n".
    std::ofstream f(path, std::ios::binary);
    f << text;
    return bool(f);
}

// A missing file and an empty one both give "", so a caller that must tell them apart has to check
// for the file itself.
std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool CopyBinFile(const std::string& name, const std::string& to) {
    // FALSE lets the copy replace a file that is already there.
    return CopyFileA((BinDir() + name).c_str(), to.c_str(), FALSE) != 0;
}

// The names are appended to dir directly, so it must end with a separator, as the folders from
// FreshDir do.
Program::Program(std::string dir, std::string exeName) : dir_(std::move(dir)), exe_(std::move(exeName)) {
    CopyBinFile("qvx.exe", exePath());
    CopyBinFile("wylengl32.dll", dir_ + "wylengl32.dll");
}

// Ends the program even when a test stops early, so no process is left running and its files can
// be replaced.
Program::~Program() {
    Kill();
}

// The log lies beside the program under the same base name: "qvx.exe" gives "qvx.zzz".
std::string Program::logPath() const {
    std::string p = exePath();
    return p.substr(0, p.find_last_of('.')) + ".zzz";
}

// The path is quoted here because it may hold spaces. The arguments are passed on as they are, so
// the caller quotes those that need it.
bool Program::Start(const std::string& args) {
    std::string cmd = "\"" + exePath() + "\"";
    if (!args.empty()) cmd += " " + args;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    if (!CreateProcessA(exePath().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        dir_.c_str(), &si, &pi_)) {
        // A zeroed pi_ means "no process" to Running, WaitExit, Windows and Kill.
        pi_ = {};
        return false;
    }
    // The result is ignored: this only gives the program time to start up, and the window waits
    // poll for themselves.
    WaitForInputIdle(pi_.hProcess, 5000);
    return true;
}

// Ends early when waiting is pointless: a dialog box without the main window means startup has
// stopped at a message, whose text is kept in boxSeen_, and an ended process will not show a
// window any more.
HWND Program::WaitMainWindow(DWORD timeoutMs) {
    DWORD t0 = GetTickCount();
    do {
        if (HWND w = FindTop(pi_.dwProcessId, "ZUZOD")) return main_ = w;
        if (HWND b = FindTop(pi_.dwProcessId, "#32770")) {
            Pause(50);
            boxSeen_ = BoxText(b);
            return nullptr;
        }
        if (!Running()) return nullptr;
        Pause(20);
    } while (GetTickCount() - t0 < timeoutMs);
    return nullptr;
}

// Takes any visible dialog of the process, whether a message box or another dialog; BoxText gives
// "" for one without a message text.
HWND Program::WaitBox(DWORD timeoutMs) {
    DWORD t0 = GetTickCount();
    do {
        if (HWND w = FindTop(pi_.dwProcessId, "#32770")) {
            Pause(50);  // let it finish showing its controls
            return w;
        }
        if (!Running()) return nullptr;
        Pause(20);
    } while (GetTickCount() - t0 < timeoutMs);
    return nullptr;
}

HWND Program::WaitWindow(const char* cls, DWORD timeoutMs) {
    DWORD t0 = GetTickCount();
    do {
        if (HWND w = FindTop(pi_.dwProcessId, cls)) {
            Pause(50);
            return w;
        }
        if (!Running()) return nullptr;
        Pause(20);
    } while (GetTickCount() - t0 < timeoutMs);
    return nullptr;
}

std::vector<HWND> Program::Windows(const char* cls) const {
    ListCtx c{pi_.dwProcessId, cls, {}};
    // Without a started process the list stays empty.
    if (pi_.hProcess) EnumWindows(ListProc, LPARAM(&c));
    return c.found;
}

// Looks through all open boxes in each round, so the wanted one is found even when another lies
// over it.
HWND Program::WaitBoxText(const std::string& part, DWORD timeoutMs) {
    DWORD t0 = GetTickCount();
    do {
        for (HWND b : Windows("#32770"))
            if (BoxText(b).find(part) != std::string::npos) {
                Pause(50);
                return b;
            }
        if (!Running()) return nullptr;
        Pause(20);
    } while (GetTickCount() - t0 < timeoutMs);
    return nullptr;
}

std::string Program::AnswerBoxText(const std::string& part, int id, DWORD timeoutMs) {
    HWND b = WaitBoxText(part, timeoutMs);
    if (!b) return "";
    // The text has to be read before the answer, because the answer destroys the box.
    std::string t = BoxText(b);
    Answer(b, id);
    WaitGone(b);
    return t;
}

// Waits for the window to be destroyed; one that is merely hidden still counts as present.
bool Program::WaitGone(HWND w, DWORD timeoutMs) {
    DWORD t0 = GetTickCount();
    while (IsWindow(w)) {
        if (GetTickCount() - t0 >= timeoutMs) return false;
        Pause(20);
    }
    return true;
}

// A missing control and one that does not reply within 3 seconds both give false, the same as an
// unchecked one. The time limit keeps a hung program from hanging the test.
bool Program::Checked(HWND dlg, int id) {
    DWORD_PTR r = 0;
    HWND c = GetDlgItem(dlg, id);
    return c && SendMessageTimeoutA(c, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 3000, &r) &&
           r == BST_CHECKED;
}

bool Program::Enabled(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    return c && IsWindowEnabled(c);
}

// IsWindowVisible takes the parents into account, so a control on a hidden dialog gives false.
bool Program::Visible(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    return c && IsWindowVisible(c);
}

RECT Program::ScreenRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

bool Program::ListItem(HWND list, int i, std::string* text) {
    // Wide text: between processes Wine passes an ANSI LB_GETTEXT's text
    // back as wide characters read as bytes (only its first character).
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutW(list, LB_GETTEXTLEN, WPARAM(i), 0, SMTO_ABORTIFHUNG, 3000, &len) ||
        LRESULT(len) == LB_ERR)
        return false;
    // LB_GETTEXT has no size: the line may have grown since LB_GETTEXTLEN
    // (the list refilled meanwhile), so the buffer has room to spare.
    std::vector<wchar_t> buf(std::max<size_t>(size_t(len), 4096) + 1, 0);
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(list, LB_GETTEXT, WPARAM(i), LPARAM(buf.data()), SMTO_ABORTIFHUNG, 3000, &got) ||
        LRESULT(got) == LB_ERR || got >= buf.size())
        return false;
    // The conversion below runs up to a null character, so one is guaranteed at the end of the
    // buffer.
    buf.back() = 0;
    // Leaves two bytes for each wide character, as a double-byte code page may need, and one for
    // the terminator: 5 characters get 11 bytes.
    std::string a(size_t(got) * 2 + 1, '\0');
    // With a length of -1 the count returned includes the terminator, hence the m - 1 below.
    int m = WideCharToMultiByte(CP_ACP, 0, buf.data(), -1, &a[0], int(a.size()), nullptr, nullptr);
    a.resize(m > 0 ? size_t(m - 1) : 0);
    *text = a;
    return true;
}

// The number of lines read so far doubles as the index of the next one, so the loop stops at the
// count or at the first line that cannot be read.
std::vector<std::string> Program::ListItems(HWND list) {
    std::vector<std::string> out;
    DWORD_PTR n = 0;
    if (!SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 3000, &n)) return out;
    // A line gone meanwhile (the list emptied): the lines read so far stand.
    for (std::string line; int(out.size()) < int(n) && ListItem(list, int(out.size()), &line);) out.push_back(line);
    return out;
}

// The other dialog waits rest on this one. The match function runs on each open dialog in every
// round, so it should only look and change nothing.
HWND Program::WaitDialogWhere(const std::function<bool(HWND)>& match, DWORD timeoutMs) {
    DWORD t0 = GetTickCount();
    do {
        for (HWND d : Windows("#32770"))
            if (match(d)) {
                Pause(50);
                return d;
            }
        if (!Running()) return nullptr;
        Pause(20);
    } while (GetTickCount() - t0 < timeoutMs);
    return nullptr;
}

// Recognises a dialog by a control it contains, which works whatever its caption is.
HWND Program::WaitDialog(int controlId, DWORD timeoutMs) {
    return WaitDialogWhere([controlId](HWND d) { return GetDlgItem(d, controlId) != nullptr; }, timeoutMs);
}

HWND Program::WaitDialogCaption(const std::string& caption, DWORD timeoutMs) {
    return WaitDialogWhere([&caption](HWND d) { return Text(d) == caption; }, timeoutMs);
}

bool Program::SetItemText(HWND dlg, int id, const std::string& text) {
    HWND c = GetDlgItem(dlg, id);
    DWORD_PTR r = 0;
    if (!c || !SendMessageTimeoutA(c, WM_SETTEXT, 0, LPARAM(text.c_str()), SMTO_ABORTIFHUNG, 3000, &r)) return false;
    Pause(50);  // the dialog answers the edit's notification
    return true;
}

// Uses real keyboard input, so the key state changes as well and the program sees Ctrl as held.
// That input goes to the foreground window, which is why w is brought to the front first. A null w
// means the main window.
bool Program::Chord(std::initializer_list<UINT> keys, HWND w) {
    if (!w) w = main_;
    if (!w) return false;
    SetForegroundWindow(w);
    Pause(100);
    std::vector<INPUT> in;
    auto key = [&in](UINT vk, bool up) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = WORD(vk);
        i.ki.wScan = WORD(MapVirtualKeyA(vk, 0));
        // The navigation keys share scan codes with the numeric keypad; the extended flag tells
        // them apart. VK_LEFT to VK_DOWN are the four consecutive arrow codes.
        const bool extended = vk == VK_PRIOR || vk == VK_NEXT || vk == VK_END || vk == VK_HOME ||
                              (vk >= VK_LEFT && vk <= VK_DOWN) || vk == VK_DELETE || vk == VK_INSERT;
        i.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
        in.push_back(i);
    };
    for (UINT vk : keys) key(vk, false);
    // Releases in reverse order: {Ctrl, A} becomes Ctrl down, A down, A up, Ctrl up.
    for (auto it = keys.end(); it != keys.begin();) key(*--it, true);
    // One call for the whole sequence keeps other input from slipping in between the keys.
    bool ok = SendInput(UINT(in.size()), in.data(), sizeof(INPUT)) == in.size();
    Pause(100);
    return ok;
}

// Reads at most 1023 characters and cuts off the rest. A window that does not answer within 3
// seconds gives "", the same as an empty one.
std::string Program::Text(HWND w) {
    char buf[1024];
    DWORD_PTR n = 0;
    if (!SendMessageTimeoutA(w, WM_GETTEXT, sizeof buf, LPARAM(buf), SMTO_ABORTIFHUNG, 3000, &n))
        return "";
    return std::string(buf, size_t(n));
}

std::string Program::BoxText(HWND box) {
    // A message box keeps its text in a static with the id 0xFFFF.
    HWND t = GetDlgItem(box, 0xFFFF);
    return t ? Text(t) : "";
}

// Posts the command a click on the button would cause and does not wait for it. False means that
// the box has no such button or the post failed.
bool Program::Answer(HWND box, int id) {
    HWND b = GetDlgItem(box, id);
    if (!b) return false;
    return PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(b)) != 0;
}

// Answers whichever box is found first; AnswerBoxText is the choice when several may be open.
std::string Program::AnswerNextBox(int id, DWORD timeoutMs) {
    HWND b = WaitBox(timeoutMs);
    if (!b) return "";
    std::string t = BoxText(b);
    Answer(b, id);
    WaitGone(b);
    return t;
}

// True says only that the command was queued. Results have to be awaited through a window or the
// log.
bool Program::Command(unsigned id) {
    return main_ && PostMessageA(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0) != 0;
}

// Opens the popup by its mnemonic and then chooses the item by its own. The pause lets the menu
// start taking input before the second character arrives.
bool Program::MenuKeys(char popup, char item) {
    if (!main_) return false;
    if (!PostMessageA(main_, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(popup))) return false;
    Pause(200);
    return PostMessageA(main_, WM_CHAR, WPARAM(item), 1) != 0;
}

// Posts straight to the window, so it works without the foreground but does not change the
// keyboard state; Chord is for combinations.
bool Program::Key(UINT vk, HWND w) {
    if (!w) w = main_;
    if (!w) return false;
    // The lParam holds a repeat count of 1 and the scan code from bit 16 up; a release also sets
    // bits 30 and 31. Enter, with scan code 0x1C, gives 0x001C0001 and then 0xC01C0001.
    UINT scan = MapVirtualKeyA(vk, 0);
    return PostMessageA(w, WM_KEYDOWN, vk, LPARAM(1 | (scan << 16))) &&
           PostMessageA(w, WM_KEYUP, vk, LPARAM(1 | (scan << 16) | 0xC0000000u));
}

// Waits until the main window has handled the message, but drops the result. With WM_NULL it
// therefore serves to check that the program is answering.
bool Program::Send(UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs) {
    DWORD_PTR r = 0;
    return main_ && SendMessageTimeoutA(main_, msg, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &r);
}

// Turns a logged item list into a flat list with depths. At depth 1, "12g [30c 31] -" gives 12
// grayed at 1, a popup entry at 1, 30 checked and 31 at 2, and a separator at 1.
std::vector<MenuEntry> Program::ParseItems(const std::string& items, int depth) {
    std::vector<MenuEntry> out;
    std::istringstream in(items);
    std::string tok;
    while (in >> tok) {
        while (!tok.empty() && tok[0] == '[') {
            MenuEntry p;
            p.depth = depth;
            p.id = 0xFFFFFFFFu;
            out.push_back(p);
            depth++;
            tok.erase(0, 1);
        }
        int close = 0;
        while (!tok.empty() && tok.back() == ']') {
            close++;
            tok.pop_back();
        }
        if (!tok.empty()) {
            MenuEntry e;
            e.depth = depth;
            if (tok != "-") {
                // strtoul stops at the first character that is no digit, so the letters after the
                // number do not disturb the id.
                e.id = unsigned(std::strtoul(tok.c_str(), nullptr, 10));
                e.grayed = tok.find('g') != std::string::npos;
                e.checked = tok.find('c') != std::string::npos;
            }
            out.push_back(e);
        }
        // Applied after the item is stored, because an item written before "]" still belongs to
        // the popup being closed.
        depth -= close;
    }
    return out;
}

// Reads the menu from the program's log, not from the window. It goes by the last "menu bar" line,
// so a menu logged again later replaces the earlier one; without such a line the result is empty.
std::vector<MenuEntry> Program::Menu() const {
    std::vector<MenuEntry> out;
    auto lines = LogLines();
    size_t start = lines.size();
    for (size_t i = lines.size(); i-- > 0;)
        if (lines[i].rfind("cd.c  - menu bar ", 0) == 0) {
            start = i;
            break;
        }
    for (size_t i = start + 1; i < lines.size(); i++) {
        const std::string& l = lines[i];
        if (l.rfind("cd.c  - menu ", 0) != 0) break;
        // 13 is the length of "cd.c  - menu ". In "cd.c  - menu 0 &File\t12 13" the space is found
        // at 14, and the title is what lies between it and the tab.
        size_t sp = l.find(' ', 13), tab = l.find('\t');
        if (sp == std::string::npos || tab == std::string::npos) break;
        MenuEntry top;
        top.text = l.substr(sp + 1, tab - sp - 1);
        top.id = 0xFFFFFFFFu;
        out.push_back(top);
        auto items = ParseItems(l.substr(tab + 1), 1);
        out.insert(out.end(), items.begin(), items.end());
    }
    return out;
}

std::vector<MenuEntry> Program::OpenPopup(int pos, DWORD timeoutMs) {
    return OpenWindowPopup(main_, "cd.c  - popup ", pos, timeoutMs);
}

// Opens the popup with keys, waits for the program to log its items, and closes it again. An empty
// result means that nothing was logged in time.
std::vector<MenuEntry> Program::OpenWindowPopup(HWND w, const std::string& logTag, int pos, DWORD timeoutMs) {
    if (!w) return {};
    // The space at the end keeps popup 1 from matching the line of popup 10.
    std::string tag = logTag + std::to_string(pos) + " ";
    // Lines logged before the keys are sent do not count, or an earlier opening of the same popup
    // would be taken for this one.
    size_t before = LogLines().size();
    // Enters the menu bar at its first title; Right then moves on pos times and Down opens the
    // popup.
    PostMessageA(w, WM_SYSCOMMAND, SC_KEYMENU, 0);
    Pause(100);
    for (int i = 0; i < pos; i++) {
        Key(VK_RIGHT, w);
        Pause(30);
    }
    Key(VK_DOWN, w);
    std::vector<MenuEntry> out;
    DWORD t0 = GetTickCount();
    while (out.empty() && GetTickCount() - t0 < timeoutMs) {
        auto lines = LogLines();
        for (size_t i = before; i < lines.size(); i++)
            if (lines[i].rfind(tag, 0) == 0) {
                size_t tab = lines[i].find('\t');
                if (tab != std::string::npos) out = ParseItems(lines[i].substr(tab + 1), 1);
                if (out.empty()) out.push_back(MenuEntry{});  // an empty popup
            }
        if (out.empty()) Pause(20);
    }
    // Close the popup and leave the menu bar.
    Key(VK_ESCAPE, w);
    Pause(50);
    Key(VK_ESCAPE, w);
    Pause(100);
    return out;
}

bool Program::Running() const {
    if (!pi_.hProcess) return false;
    // A process handle becomes signalled when the process ends, so a wait of zero that times out
    // means it is still running.
    return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

bool Program::WaitExit(DWORD timeoutMs, DWORD* exitCode) {
    if (!pi_.hProcess) return false;
    DWORD t0 = GetTickCount();
    // The 20 ms wait sets the pace of the loop; Pause(0) is there just to dispatch the test's own
    // messages. The handle stays open afterwards, so the exit code can be read again until Kill.
    while (WaitForSingleObject(pi_.hProcess, 20) == WAIT_TIMEOUT) {
        if (GetTickCount() - t0 >= timeoutMs) return false;
        Pause(0);
    }
    DWORD c = 0;
    GetExitCodeProcess(pi_.hProcess, &c);
    if (exitCode) *exitCode = c;
    return true;
}

::testing::AssertionResult Program::EndsWith(DWORD code, DWORD timeoutMs) {
    DWORD got = 99;
    if (!WaitExit(timeoutMs, &got)) return ::testing::AssertionFailure() << "the program did not end";
    if (got != code)
        return ::testing::AssertionFailure() << "the program ended with " << got << ", not " << code;
    return ::testing::AssertionSuccess();
}

// Can be called repeatedly: the first call zeroes pi_, and later ones find no process. Clearing
// main_ makes Command, Send and MenuKeys return false afterwards.
void Program::Kill() {
    if (pi_.hProcess) {
        if (Running()) {
            TerminateProcess(pi_.hProcess, 99);
            // TerminateProcess returns before the process is gone; until then its files stay
            // locked.
            WaitForSingleObject(pi_.hProcess, 5000);
        }
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
        pi_ = {};
    }
    main_ = nullptr;
}

// Reads the whole file again on each call. Callers keep the line count as a mark and later look
// from there on, which holds as long as the program only appends. A leading time is cut:
// "12:34:56.789 text" gives "text", while lines without one stay whole.
std::vector<std::string> Program::LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(logPath()));
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        // "hh:mm:ss.mmm " first
        lines.push_back(l.size() >= 13 && l[2] == ':' && l[12] == ' ' ? l.substr(13) : l);
    }
    return lines;
}

// Searches the log from its beginning, so a line from before the call satisfies it too. For
// something that happens repeatedly, compare with an earlier line count instead.
bool Program::WaitLog(const std::string& part, DWORD timeoutMs) const {
    DWORD t0 = GetTickCount();
    do {
        for (const std::string& l : LogLines())
            if (l.find(part) != std::string::npos) return true;
        Pause(20);
    } while (GetTickCount() - t0 < timeoutMs);
    return false;
}

// Create this before opening the modal dialog, on the same thread: it notes the thread's id, and
// its worker looks for the dialog among that thread's windows. The members are set before the
// worker starts, because it uses them at once.
InProcessDialog::InProcessDialog(std::function<void(HWND)> act, int press)
    : act_(std::move(act)), press_(press), tid_(GetCurrentThreadId()) {
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

// The worker uses this object, so it must end before the object does. Without a dialog it gives up
// after 30 seconds; otherwise the wait lasts until act_ returns.
InProcessDialog::~InProcessDialog() {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
}

BOOL CALLBACK InProcessDialog::Find(HWND w, LPARAM lp) {
    if (IsWindowVisible(w) && ClassOf(w) == "#32770") {
        *reinterpret_cast<HWND*>(lp) = w;
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI InProcessDialog::Run(LPVOID p) {
    auto* self = static_cast<InProcessDialog*>(p);
    const DWORD start = GetTickCount();
    HWND dlg = nullptr;
    while (!dlg && GetTickCount() - start < 30000) {
        Sleep(20);
        EnumThreadWindows(self->tid_, Find, reinterpret_cast<LPARAM>(&dlg));
    }
    if (!dlg) return 0;
    Sleep(100);
    // Runs on the worker thread while the dialog's own thread is in its message loop, so what it
    // sends to the dialog gets handled there.
    self->act_(dlg);
    // A press of 0 leaves closing the dialog to act_ or to the caller.
    if (self->press_) PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(self->press_, BN_CLICKED), 0);
    return 0;
}

InProcessBoxAnswer::InProcessBoxAnswer(int id, DWORD timeoutMs)
    : InProcessBoxAnswer(id, "", nullptr, timeoutMs) {}

// Has to be created before the box opens and on the thread that opens it. An empty titlePart
// accepts any box, and before may be null.
InProcessBoxAnswer::InProcessBoxAnswer(int id, std::string titlePart,
                                       std::function<void(HWND)> before, DWORD timeoutMs)
    : id_(id), timeout_(timeoutMs), tid_(GetCurrentThreadId()), titlePart_(std::move(titlePart)),
      before_(std::move(before)) {
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

// Text waits for the worker, which still uses this object.
InProcessBoxAnswer::~InProcessBoxAnswer() { Text(); }

// Waits before reading, because the worker writes text_. The extra 5 seconds leave time to handle
// a box found just before the timeout. The thread handle is closed once, and later calls return
// the stored text.
std::string InProcessBoxAnswer::Text() {
    if (thread_) {
        WaitForSingleObject(thread_, timeout_ + 5000);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    return text_;
}

namespace {
struct ThreadBox {
    const std::string* titlePart;
    HWND found;
};

BOOL CALLBACK FindThreadBox(HWND w, LPARAM lp) {
    auto* f = reinterpret_cast<ThreadBox*>(lp);
    char cls[16];
    // A class name longer than the buffer is cut and cannot equal "#32770", so 16 characters are
    // enough.
    if (!IsWindowVisible(w) || !GetClassNameA(w, cls, sizeof cls) || lstrcmpA(cls, "#32770") != 0)
        return TRUE;
    if (!f->titlePart->empty() && Program::Text(w).find(*f->titlePart) == std::string::npos)
        return TRUE;
    f->found = w;
    return FALSE;
}
}  // namespace

DWORD WINAPI InProcessBoxAnswer::Run(void* p) {
    auto* self = static_cast<InProcessBoxAnswer*>(p);
    DWORD t0 = GetTickCount();
    while (GetTickCount() - t0 < self->timeout_) {
        ThreadBox f{&self->titlePart_, nullptr};
        EnumThreadWindows(self->tid_, FindThreadBox, LPARAM(&f));
        if (f.found) {
            Sleep(50);
            // The order matters: the text is read first, then before_ may work on the open box,
            // and the posted answer closes it last.
            self->text_ = Program::BoxText(f.found);
            if (self->before_) self->before_(f.found);
            HWND b = GetDlgItem(f.found, self->id_);
            PostMessageA(f.found, WM_COMMAND, MAKEWPARAM(self->id_, BN_CLICKED), LPARAM(b));
            return 0;
        }
        Sleep(20);
    }
    return 0;
}

Shot CaptureClient(HWND w) {
    RECT rc;
    GetClientRect(w, &rc);
    // A DC from the cache has default attributes, even when the window keeps a private one with
    // settings of its own.
    HDC dc = GetDCEx(w, nullptr, DCX_CACHE);
    Shot s = qvxtest::CaptureDc(dc, 0, 0, rc.right, rc.bottom);
    ReleaseDC(w, dc);
    return s;
}

Shot CaptureOnScreen(HWND w) { return qvxtest::CaptureOnScreen(w); }

// Returns the last shot on a timeout too, so the caller still has to check it but can show what
// was there.
Shot CaptureWhen(HWND w, const std::function<bool(const Shot&)>& ready, DWORD timeoutMs) {
    Shot shot;
    WaitTrue([&] {
        UpdateWindow(w);
        shot = CaptureOnScreen(w);
        return ready(shot);
    }, timeoutMs);
    return shot;
}

// Settled means that two shots in a row are equal. A null window stands for the whole desktop.
bool WaitSettled(HWND w, DWORD timeoutMs) {
    HWND target = w ? w : GetDesktopWindow();
    Shot last;
    bool first = true;
    return WaitTrue([&] {
        if (w) UpdateWindow(w);
        Shot now = CaptureOnScreen(target);
        // In the first round there is nothing to compare with, so it never counts as settled.
        const bool same = !first && now.w == last.w && now.h == last.h && now.px == last.px;
        first = false;
        last = std::move(now);
        // Together with the 20 ms in WaitTrue this puts about 80 ms between two shots.
        if (!same) Sleep(60);
        return same;
    }, timeoutMs);
}

// Leaves out a border of margin pixels on each side, such as a frame; a margin of half the width
// or height leaves nothing to count.
int InkInside(const Shot& s, int margin) {
    int ink = 0;
    for (int y = margin; y < s.h - margin; ++y)
        for (int x = margin; x < s.w - margin; ++x) ink += s.ink(x, y);
    return ink;
}

bool WriteBmp32(const std::string& path, const uint32_t* px, int w, int h) {
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = w;
    // The negative height marks the rows as stored from the top down, in the order px has them.
    ih.biHeight = -h;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    // Rows of 32-bit pixels are already multiples of four bytes, so no padding is needed.
    const DWORD bytes = DWORD(size_t(w) * h * 4);
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + bytes;
    std::string data(reinterpret_cast<const char*>(&fh), sizeof fh);
    data.append(reinterpret_cast<const char*>(&ih), sizeof ih);
    data.append(reinterpret_cast<const char*>(px), bytes);
    return WriteText(path, data);
}

// Clicks the middle of the window with real input while the given keys are down. The keys and the
// click go out in one batch, so the keys are still held when the button is pressed.
bool ClickHolding(HWND w, std::initializer_list<WORD> held) {
    SetForegroundWindow(GetAncestor(w, GA_ROOT));
    RECT r{};
    GetWindowRect(w, &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    SetCursorPos(x, y);
    // The press and release carry the place: a cursor moved just before may
    // not have been seen yet when they are taken (a busy machine).
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> in;
    auto key = [&](WORD vk, DWORD flags) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = flags;
        in.push_back(i);
    };
    auto mouse = [&](DWORD flags) {
        INPUT i{};
        i.type = INPUT_MOUSE;
        // Absolute positions run from 0 to 65535 across the primary screen, and half a screen
        // width is added for rounding. At 1920 pixels, x = 0 gives 0, 960 gives 32785 and 1919
        // gives 65535.
        i.mi.dx = LONG((x * 65535 + sw / 2) / (sw - 1));
        i.mi.dy = LONG((y * 65535 + sh / 2) / (sh - 1));
        i.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        in.push_back(i);
    };
    for (WORD vk : held) key(vk, 0);
    mouse(MOUSEEVENTF_LEFTDOWN);
    mouse(MOUSEEVENTF_LEFTUP);
    for (auto it = held.end(); it != held.begin();) key(*--it, KEYEVENTF_KEYUP);
    return SendInput(UINT(in.size()), in.data(), sizeof(INPUT)) == in.size();
}

// Returns the x positions of columns that are almost fully inked from y0 up to, but not including,
// y1.
std::vector<int> VerticalLines(const Shot& s, int y0, int y1) {
    std::vector<int> xs;
    for (int x = 0; x < s.w; ++x) {
        int ink = 0;
        for (int y = y0; y < y1 && y < s.h; ++y) ink += s.ink(x, y) ? 1 : 0;
        // Nine tenths of the height are enough: of 20 rows, 18 must have ink. A column within two
        // pixels of the last one found belongs to the same line, so after 10 the next possible
        // position is 13.
        if (ink * 10 >= (y1 - y0) * 9 && (xs.empty() || xs.back() < x - 2)) xs.push_back(x);
    }
    return xs;
}

// Takes client coordinates of w and drags with real mouse input, so the window must be in front
// and not covered at the start.
bool Drag(HWND w, int x0, int y0, int x1, int y1) {
    SetForegroundWindow(GetAncestor(w, GA_ROOT));
    POINT from{x0, y0}, to{x1, y1};
    ClientToScreen(w, &from);
    ClientToScreen(w, &to);
    // Each event carries its place: the button's release is taken where
    // the drag ends, not where the cursor was last seen.
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    auto send = [&](POINT at, DWORD flags) {
        INPUT i{};
        i.type = INPUT_MOUSE;
        i.mi.dx = LONG((at.x * 65535 + sw / 2) / (sw - 1));
        i.mi.dy = LONG((at.y * 65535 + sh / 2) / (sh - 1));
        i.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        const bool ok = SendInput(1, &i, sizeof(INPUT)) == 1;
        // Gives the program time to handle each step before the next, so the moves are not run
        // together.
        Sleep(100);
        return ok;
    };
    // The halfway point makes the program see movement with the button down before the end is
    // reached. The first step that fails ends the sequence.
    const POINT mid{(from.x + to.x) / 2, to.y};
    return send(from, 0) && send(from, MOUSEEVENTF_LEFTDOWN) && send(mid, 0) && send(to, 0) &&
           send(to, MOUSEEVENTF_LEFTUP);
}

// Gives "" when another program has the clipboard open or it holds no text. The data belongs to
// the clipboard, so it is copied before closing and not freed.
std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE h = GetClipboardData(CF_TEXT))
        if (const char* p = static_cast<const char*>(GlobalLock(h))) {
            text = p;
            GlobalUnlock(h);
        }
    CloseClipboard();
    return text;
}

// Copies from the screen, so whatever covers the window appears in the picture. A null window
// takes the whole primary screen. Returns the path of the file, or "" on failure.
std::string SaveShot(HWND w, const std::string& name) {
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (w) GetWindowRect(w, &r);
    int cx = r.right - r.left, cy = r.bottom - r.top;
    if (cx <= 0 || cy <= 0) return "";
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = cx;
    // The positive height stores the rows from the bottom up, the form BitmapPixel reads.
    bi.bmiHeader.biHeight = cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, cx, cy, screen, r.left, r.top, SRCCOPY);
    // GDI may hold drawing calls back in a batch; they must be finished before the pixels are read
    // directly from memory.
    GdiFlush();
    DWORD stride = (DWORD(cx) * 3 + 3) & ~3u;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + stride * DWORD(cy);
    std::string dir = BinDir() + "..\\shots\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string path = dir + name + ".bmp";
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    f.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
    f.write(static_cast<const char*>(bits), std::streamsize(stride) * cy);
    bool ok = bool(f);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok ? path : "";
}

namespace {

// The sample dictionary's own INIT file, "" when it did not build.
const std::string& BuiltSampleIni() {
    static const std::string text = SampleIniPath().empty() ? std::string() : ReadText(SampleIniPath());
    return text;
}

}  // namespace

// Builds the described data set in a fresh folder and returns its INIT text with initLines placed
// right after the [INIT] line. These must end with a line break, or the last one runs into the
// line that follows. Returns "" when the build fails.
std::string BuildDataSetIni(const std::string& text, const std::string& name, const std::string& initLines,
                            std::string* dataDir) {
    const std::string data = FreshDir(name);
    if (dataDir) *dataDir = data;
    qvxtools::DataSetDescription d;
    qvxtools::BuiltDataSet b;
    std::string err;
    if (!qvxtools::ParseDataSet(text, &d, &err) || !qvxtools::BuildDataSet(d, data, &b, &err)) {
        std::fprintf(stderr, "data set %s: %s\n", name.c_str(), err.c_str());
        return "";
    }
    std::string ini = ReadText(b.iniFile);
    const size_t at = ini.find("[INIT]");
    if (at == std::string::npos) return "";
    ini.insert(ini.find('\n', at) + 1, initLines);
    // The structures are found beside the INIT file, which goes beside the program.
    const size_t s = ini.find("\nStructures=");
    // 12 is the length of "\nStructures=", so the folder goes directly in front of the file name.
    if (s != std::string::npos) ini.insert(s + 12, data);
    return ini;
}

const std::string& SampleIniPath() {
    // Runs once per process. A second build would empty the folder that tests already use; a
    // failure is remembered too, as an empty path.
    static const std::string path = [] {
        std::string out = FreshDir("sample-dictionary");
        qvxtools::DataSetDescription d;
        qvxtools::BuiltDataSet b;
        std::string err;
        if (!qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &err) ||
            !qvxtools::BuildDataSet(d, out, &b, &err)) {
            std::fprintf(stderr, "sample dictionary: %s\n", err.c_str());
            return std::string();
        }
        return b.iniFile;
    }();
    return path;
}

// Copies the sample's INIT text line by line with "\r\n" ends and adds the test's own settings
// under [INIT]. With withText false the Text= lines are left out.
std::string SampleIni(const std::string& extra, bool withText) {
    std::string in = BuiltSampleIni(), out;
    EXPECT_FALSE(in.empty()) << "the sample dictionary did not build";
    size_t pos = 0;
    while (pos < in.size()) {
        size_t e = in.find('\n', pos);
        std::string line = in.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
        pos = e == std::string::npos ? in.size() : e + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!withText && line.rfind("Text=", 0) == 0) continue;
        // The structure library lies beside the sample's own INIT file, not
        // beside the program the test writes this one to.
        if (line.rfind("Structures=", 0) == 0 && line.find_first_of("\\/:") == std::string::npos) {
            const std::string& own = SampleIniPath();
            // 11 is the length of "Structures=". The sample's folder goes in after it, and what
            // follows is then the full base path checked below.
            line.insert(11, own.substr(0, own.find_last_of("\\/") + 1));
            const std::string base = line.substr(11);
            EXPECT_TRUE(GetFileAttributesA((base + ".idx").c_str()) != INVALID_FILE_ATTRIBUTES ||
                        GetFileAttributesA((base + ".idz").c_str()) != INVALID_FILE_ATTRIBUTES)
                << "the sample's structures are missing: " << base;
        }
        out += line + "\r\n";
        // Searches are not named unless the test asks for the naming dialogs.
        if (line == "[INIT]") {
            out += "Debug=yes\r\n";
            if (extra.find("NameSearch=") == std::string::npos) out += "NameSearch=No\r\n";
            out += extra;
        }
    }
    return out;
}

::testing::AssertionResult StartOnSample(Program& p, const std::string& iniText) {
    // The INIT text goes beside the program under the same base name, and before Start, since it
    // is meant for the startup.
    std::string exe = p.exePath();
    if (!WriteText(exe.substr(0, exe.find_last_of('.')) + ".ini", iniText))
        return ::testing::AssertionFailure() << "cannot write the INIT file";
    if (!p.Start()) return ::testing::AssertionFailure() << "the program did not start";
    if (!p.WaitMainWindow(15000))
        return ::testing::AssertionFailure() << "no main window; box: " << p.boxSeen();
    // The window exists before the program is ready for commands; the log line marks that point.
    if (!p.WaitLog("message loop")) return ::testing::AssertionFailure() << "no message loop";
    return ::testing::AssertionSuccess();
}

// Expects the exit to have been asked for already. It answers the question, saves the history if
// that is offered, and requires an exit code of 0.
void AnswerExitAndEnd(Program& p, DWORD timeoutMs) {
    HWND main = p.mainWindow();
    // An offer to save logged earlier in the run must not be taken for the one at this exit.
    const size_t before = p.LogLines().size();
    EXPECT_EQ("Do you want to end the program?", p.AnswerNextBox(IDYES, timeoutMs));
    // A changed history is offered for saving (save as): it is saved beside
    // the program (a cancel would keep the program running).
    auto offered = [&] {
        std::vector<std::string> lines = p.LogLines();
        for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].find("offer to save the history") != std::string::npos) return true;
        return false;
    };
    // Ends without a save dialog when the program simply exits.
    for (DWORD t0 = GetTickCount(); p.Running() && GetTickCount() - t0 < timeoutMs; Sleep(50)) {
        if (!offered()) continue;
        const std::string exe = p.exePath();
        const std::string kept = exe.substr(0, exe.find_last_of("\\/") + 1) + "exit-history.hit";
        // A file left from before could bring up a question about replacing it, which would hold
        // up the dialog.
        DeleteFileA(kept.c_str());
        EXPECT_TRUE(AnswerFileDialog(p, main, kept)) << "no save dialog at the exit";
        break;
    }
    ASSERT_TRUE(p.EndsWith(0, timeoutMs));
}

void ExitThroughMenu(Program& p, DWORD timeoutMs) {
    ASSERT_TRUE(p.Command(14));
    AnswerExitAndEnd(p, timeoutMs);
}

HWND OpenHit(Program& p, const std::string& n, DWORD timeoutMs) {
    const int kHitList = 317, kHitNumber = 400;
    // The menu keys open the hit list dialog; the number is typed there and confirmed, and the
    // record then appears in a window of its own.
    p.MenuKeys('s', 'v');
    HWND list = p.WaitDialog(kHitList, timeoutMs);
    if (!list) return nullptr;
    EXPECT_TRUE(p.SetItemText(list, kHitNumber, n));
    Program::Answer(list, IDOK);
    Program::WaitGone(list);
    return p.WaitWindow("VIEW", timeoutMs);
}

// Chooses the largest visible display among the view's children and polls until there is one. A
// child with an empty client area is never chosen, as its area is not above 0.
HWND RecordDisplay(HWND view, DWORD timeoutMs) {
    const DWORD t0 = GetTickCount();
    for (;;) {
        HWND best = nullptr;
        long area = 0;
        for (HWND c : Children(view)) {
            if (ClassOf(c) != "SGML View Window" || !IsWindowVisible(c)) continue;
            RECT r{};
            GetClientRect(c, &r);
            if (long(r.right) * r.bottom > area) {
                area = long(r.right) * r.bottom;
                best = c;
            }
        }
        if (best || GetTickCount() - t0 >= timeoutMs) return best;
        Sleep(50);
    }
}

std::string RecordText(Program& p, HWND view) {
    // Emptied first, so that text from an earlier copy cannot pass for this record's.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    if (!p.Chord({VK_CONTROL, 'A'}, view) || !p.Chord({VK_CONTROL, 'C'}, view)) return "";
    std::string copied;
    DWORD t0 = GetTickCount();
    while ((copied = ClipboardText()).empty() && GetTickCount() - t0 < 3000) Sleep(30);
    return copied;
}

// Repeats the whole copy until the part appears, since the record may still be loading. After 5
// seconds it returns the last text, so a failing test can show it.
std::string WaitRecordText(Program& p, HWND view, const std::string& part) {
    std::string t;
    DWORD t0 = GetTickCount();
    while ((t = RecordText(p, view)).find(part) == std::string::npos && GetTickCount() - t0 < 5000) Sleep(50);
    return t;
}

// Starts the search and confirms the message boxes that come up, collecting their texts if asked,
// until the log shows the search's closing line. False means that line did not come in time.
bool RunSearch(Program& p, DWORD timeoutMs, std::vector<std::string>* boxes) {
    const size_t before = p.LogLines().size();
    if (!p.Command(30)) return false;
    DWORD t0 = GetTickCount();
    while (GetTickCount() - t0 < timeoutMs) {
        // Message boxes only (their text is static 0xFFFF): a dialog open
        // meanwhile stays.
        HWND box = p.WaitBox(20);
        if (box && GetDlgItem(box, 0xFFFF)) {
            if (boxes) boxes->push_back(Program::BoxText(box));
            Program::Answer(box, IDOK);
            // Waits up to 2 seconds for the box to go, so that the same one is not recorded and
            // answered twice.
            for (int i = 0; i < 100 && IsWindow(box); ++i) Pause(20);
        }
        std::vector<std::string> lines = p.LogLines();
        for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].find("search2.c 4: SAVE TO BITS 11") != std::string::npos) {
                Pause(100);
                return true;
            }
        Pause(20);
    }
    return false;
}

// Passes the rows to the command-line tool as its input and returns the output through the line
// with "hits ". A failure comes back as text with the exit code, so a comparison in a test shows
// it.
std::string QvxqSearchCounts(const std::string& rows) {
    DWORD code = 99;
    std::string out =
        RunCapture("\"" + BinDir() + "qvxq.exe\" search \"" + SampleIniPath() + "\" --counts", rows, &code);
    if (code != 0) return "exit " + std::to_string(code) + ": " + out;
    // Output "a\nhits 12\nb" gives "a\nhits 12\n". Without "hits " both searches give npos, and
    // npos + 1 is 0, so the result is "".
    return out.substr(0, out.find('\n', out.find("hits ")) + 1);
}

// Other lines may lie between the matches. Lines a, b, c contain the parts a, c in order; for the
// parts c, a the missing one is a.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& parts,
             std::string* missing) {
    size_t i = 0;
    for (const std::string& p : parts) {
        while (i < lines.size() && lines[i].find(p) == std::string::npos) i++;
        if (i == lines.size()) {
            if (missing) *missing = p;
            return false;
        }
        // Moves past the matched line, so one line cannot serve for two parts.
        i++;
    }
    return true;
}

// Tells a file dialog from other dialogs by its owner and by having one of the two file name
// controls.
HWND FileDialogOf(HWND owner) {
    HWND w = nullptr;
    while ((w = FindWindowExA(nullptr, w, "#32770", nullptr)) != nullptr)
        if (w != owner && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == owner &&
            (GetDlgItem(w, 0x47c) || GetDlgItem(w, 0x480)))
            return w;
    return nullptr;
}

bool CancelReturningFileDialog(Program& p, DWORD timeoutMs) {
    HWND again = nullptr;
    if (!WaitTrue([&] { return (again = FileDialogOf(p.mainWindow())) != nullptr; }, timeoutMs)) return false;
    PostMessageA(again, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The answer to WM_NULL shows that the main window is handling messages again after the dialog
    // has gone.
    return Program::WaitGone(again, timeoutMs) && p.Send(WM_NULL, 0, 0);
}

bool AnswerFileDialog(Program& p, HWND owner, const std::string& path) {
    HWND f = nullptr;
    for (int i = 0; i < 100 && !f; ++i) {
        Sleep(50);
        f = FileDialogOf(owner);
    }
    if (!f) return false;
    Sleep(300);
    HWND name = GetDlgItem(f, 0x47c);  // cmb13, the file name
    if (!name) name = GetDlgItem(f, 0x480);
    if (!name) return false;
    // Sent rather than posted, so the name is in place before OK is queued.
    SendMessageA(name, WM_SETTEXT, 0, LPARAM(path.c_str()));
    PostMessageA(f, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(f, IDOK)));
    // Gives the dialog up to 5 seconds to close. If it stays open, perhaps because of a further
    // question, the result is false.
    for (int i = 0; i < 100 && IsWindow(f); ++i) Sleep(50);
    return !IsWindow(f);
}

// Hands one command line to the window and returns true only if it answers with a nonzero value.
// WM_COPYDATA must be sent, since the data is valid only during the call; cbData leaves out the
// terminator.
bool VugCommand(HWND vug, const std::string& line) {
    COPYDATASTRUCT cds = {};
    cds.dwData = 0x56554754;  // "VUGT"
    cds.cbData = DWORD(line.size());
    cds.lpData = const_cast<char*>(line.data());
    DWORD_PTR taken = 0;
    return SendMessageTimeoutA(vug, WM_COPYDATA, 0, LPARAM(&cds), SMTO_ABORTIFHUNG, 5000, &taken) && taken;
}

std::vector<std::string> VugLog(const std::string& path) {
    std::vector<std::string> out;
    const std::string text = ReadText(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        // A last line without a line break is still returned, while a break at the very end adds
        // no empty line.
        start = end + 1;
    }
    return out;
}

std::vector<std::string> VugLog(const std::string& path, const std::string& head) {
    std::vector<std::string> out;
    for (const std::string& l : VugLog(path))
        if (l.compare(0, head.size(), head) == 0) out.push_back(l);
    return out;
}

// Each step runs only if the ones before it succeeded; missing names the first that failed and is
// printed, so a null result can be explained.
HWND QueryInStandIn(Program& p, const std::string& query, DWORD timeoutMs) {
    HWND vug = nullptr;
    WaitTrue([&] { return (vug = FindWindowA("VugMainWindow", nullptr)) != nullptr; }, timeoutMs);
    const char* missing = !vug ? "the stand-in did not start"
                          : !p.WaitLog("setting hvugWnd", timeoutMs) ? "the program did not link to it"
                                                                      : nullptr;
    HWND edit = missing ? nullptr : FindWindowExA(vug, nullptr, "EDIT", nullptr);
    if (!missing && !edit) missing = "the stand-in has no query line";
    if (!missing) {
        SendMessageA(edit, WM_SETTEXT, 0, LPARAM(query.c_str()));
        PostMessageA(vug, WM_COMMAND, 102, 0);  // Return To Main...
        if (!p.WaitLog("GetVUGStructure: structure ok", timeoutMs)) missing = "the program did not get the query";
    }
    if (!missing) return vug;
    std::fprintf(stderr, "QueryInStandIn: %s\n", missing);
    return nullptr;
}

// Posts the history command and waits for a visible dialog of the program that contains the
// control 360.
HWND ShowFloatingHistory(Program& p, DWORD timeoutMs) {
    if (!p.Command(qvx::IDM_TOGGLEHISTORY)) return nullptr;
    HWND window = nullptr;
    WaitTrue([&] {
        for (HWND w : p.Windows("#32770"))
            if (GetDlgItem(w, 360) && IsWindowVisible(w)) window = w;
        return window != nullptr;
    }, timeoutMs);
    return window;
}

// Runs the search command and returns the first "search_block" line logged after it, or "" when
// none comes in time. Lines from earlier searches are passed over by their count.
std::string StructureSearchResult(Program& p, DWORD timeoutMs) {
    const size_t before = p.LogLines().size();
    if (!p.Command(30)) return "";
    std::string block;
    WaitTrue(
        [&] {
            const std::vector<std::string> lines = p.LogLines();
            for (size_t i = before; i < lines.size() && block.empty(); ++i)
                if (lines[i].find("search_block") != std::string::npos) block = lines[i];
            return !block.empty();
        },
        timeoutMs);
    return block;
}

}  // namespace qvxdrv
