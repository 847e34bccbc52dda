// A window-level driver for the program: starts qvx.exe in a prepared
// folder, waits for its windows, reads texts and menus, sends commands and
// keys, answers message boxes, and checks how it ended. Every wait has a
// timeout; a program still running when the driver goes is killed.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "winshot.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace qvxdrv {

// The folder of the running test program (qvx.exe and the language DLL are built beside it).
std::string BinDir();
// A fresh folder for one test (under the temporary folder, emptied first); ends in a backslash.
std::string FreshDir(const std::string& name);
// FreshDir named after the running test.
std::string TestDir();
bool WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
bool CopyBinFile(const std::string& name, const std::string& to);

// The data set described by `text` built into FreshDir(name): its INIT
// file's text with `initLines` (each ending in CR LF) at the top of [INIT]
// and the structure library found by path; the folder in *dataDir. Empty,
// with the reason on stderr, when it cannot be built.
std::string BuildDataSetIni(const std::string& text, const std::string& name,
                            const std::string& initLines = "Debug=yes\r\n", std::string* dataDir = nullptr);

// The sample dictionary (tools/sample/compounds.qds), built once per run:
// the path of its own INIT file, "" when it did not build.
const std::string& SampleIniPath();

// Runs a console program to its end with `input` on its standard input;
// its standard output ("" when it did not start), its exit code in *code.
std::string RunCapture(const std::string& commandLine, const std::string& input, DWORD* code = nullptr);

// Windows of another process, as a user sees them.
std::string ClassOf(HWND w);
// The direct children of `parent`, in z-order.
std::vector<HWND> Children(HWND parent);
// The first direct child of that class, nullptr when none.
HWND FindChild(HWND parent, const char* cls);
// The window's rectangle in the client coordinates of `parent`.
RECT RectIn(HWND w, HWND parent);
// Whether `bar` lies across the top of `owner`'s client area, as wide as it.
::testing::AssertionResult DockedAtTop(HWND bar, HWND owner);
// Replaces an edit's text as typed: select all, backspace, then each
// character as WM_CHAR (so the edit notifies its parent).
void TypeText(HWND edit, const std::string& text);
// Clicks a button (BM_CLICK, posted).
void Click(HWND button);
// A left click at (x, y) of the window's client area: button down and up, posted.
void ClickAt(HWND w, int x, int y);
// Waits until `f` holds, checking every 20 ms; false on timeout.
bool WaitTrue(const std::function<bool()>& f, DWORD timeoutMs = 5000);
// Waits until the window's text is `text`; false on timeout.
bool WaitText(HWND w, const std::string& text, DWORD timeoutMs = 5000);
// The colour at (x, y) from the top left of a BMP SaveShot wrote;
// CLR_INVALID outside it.
COLORREF BitmapPixel(const std::string& path, int x, int y);

// One row of the search screen, its windows grouped from the row
// container's children by their control ids and position (0 when absent).
struct SearchScreenRow {
    HWND connector = nullptr, name = nullptr, browse = nullptr, edit = nullptr, hits = nullptr;
};
// The row container of the main window, nullptr when none.
HWND SearchContainer(HWND main);
// The rows, top to bottom.
std::vector<SearchScreenRow> SearchRows(HWND main);
// The total hit count: the visible right-aligned static above the
// container, right of its left edge by more than 300; nullptr when none.
HWND SearchTotal(HWND main);

struct MenuEntry {
    int depth = 0;        // 0 for the menu bar's items
    std::string text;
    unsigned id = 0;      // 0xFFFFFFFF for a popup
    bool grayed = false;
    bool checked = false;
};

class Program {
public:
    // `dir` receives the program as `exeName` and the English language DLL.
    Program(std::string dir, std::string exeName = "qvx.exe");
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::string& dir() const { return dir_; }
    std::string exePath() const { return dir_ + exe_; }
    // The debug log: the program path with ".zzz".
    std::string logPath() const;

    bool Start(const std::string& args = "");
    // The main window "ZUZOD" of this process, visible; nullptr on timeout,
    // when the program ends, or when a message box comes first (its text is
    // then in boxSeen()).
    HWND WaitMainWindow(DWORD timeoutMs = 10000);
    const std::string& boxSeen() const { return boxSeen_; }
    HWND mainWindow() const { return main_; }
    // A visible dialog or message box (#32770) of this process; nullptr on timeout.
    HWND WaitBox(DWORD timeoutMs = 10000);
    // A visible top-level window of this process of class `cls`; nullptr on timeout.
    HWND WaitWindow(const char* cls, DWORD timeoutMs = 10000);
    // A visible message box whose text contains `part`; nullptr on timeout.
    HWND WaitBoxText(const std::string& part, DWORD timeoutMs = 10000);
    // Waits for that box and presses `id`; its whole text ("" when none came).
    std::string AnswerBoxText(const std::string& part, int id, DWORD timeoutMs = 10000);
    // Visible top-level windows of this process of class `cls`, top first.
    std::vector<HWND> Windows(const char* cls) const;
    // True once `w` is no window any more.
    static bool WaitGone(HWND w, DWORD timeoutMs = 5000);
    // The text of a message box.
    static std::string BoxText(HWND box);
    static std::string Text(HWND w);
    // Presses button `id` (IDOK, IDYES ...) of a box or dialog.
    static bool Answer(HWND box, int id);
    // Controls of a dialog of the program: state, place and list contents.
    static bool Checked(HWND dlg, int id);
    static bool Enabled(HWND dlg, int id);
    static bool Visible(HWND dlg, int id);
    static RECT ScreenRect(HWND w);  // window rectangle on the screen
    static std::vector<std::string> ListItems(HWND list);
    // Line i of a list box; false when there is none (the list emptied meanwhile).
    static bool ListItem(HWND list, int i, std::string* text);
    // A visible dialog of this process with control `controlId`, or with
    // this caption; nullptr on timeout.
    HWND WaitDialog(int controlId, DWORD timeoutMs = 10000);
    HWND WaitDialogCaption(const std::string& caption, DWORD timeoutMs = 10000);
    // Sets the text of control `id` (an edit notifies its dialog as when typed into).
    static bool SetItemText(HWND dlg, int id, const std::string& text);
    // Brings `w` (the main window when null) to the front and presses the
    // keys together as a user does (Ctrl first, then the key), through the
    // input queue, so that accelerators see the modifiers.
    bool Chord(std::initializer_list<UINT> keys, HWND w = nullptr);
    // Waits for a box and answers it; returns its text ("" when none came).
    std::string AnswerNextBox(int id, DWORD timeoutMs = 10000);

    bool Command(unsigned id);
    // Picks a menu item the way a user does with the keyboard: Alt with the
    // popup's mnemonic, then the item's mnemonic.
    bool MenuKeys(char popup, char item);
    // A key press (down and up) posted to `w` (the main window when null).
    bool Key(UINT vk, HWND w = nullptr);
    // Sends a message with a timeout; false when it did not get through.
    bool Send(UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs = 5000);

    // The main menu as the program logged it after its latest pruning (the
    // program writes it with [INIT] "Debug" on; menus of another process
    // cannot be read directly under Wine). Top-level items have depth 0 and
    // their caption; the items below them depth 1 and more.
    std::vector<MenuEntry> Menu() const;
    // Opens top-level popup `pos` through the keyboard (Alt, then Right
    // `pos` times, then Down) and returns its items as the program logged
    // them with its states; the menu is closed again. Empty on timeout.
    std::vector<MenuEntry> OpenPopup(int pos, DWORD timeoutMs = 5000);
    // The same for window `w`, whose popups the program logs as logTag,
    // their position and a blank first ("view  - popup " for the record window).
    std::vector<MenuEntry> OpenWindowPopup(HWND w, const std::string& logTag, int pos, DWORD timeoutMs = 5000);
    // Parses the items part of a logged menu line.
    static std::vector<MenuEntry> ParseItems(const std::string& items, int depth);

    bool WaitExit(DWORD timeoutMs, DWORD* exitCode);
    // Success when the program ends within the time with exit code `code`.
    ::testing::AssertionResult EndsWith(DWORD code, DWORD timeoutMs);
    bool Running() const;
    void Kill();

    // Debug-log lines without their time stamps.
    std::vector<std::string> LogLines() const;
    // Waits until a log line contains `part`.
    bool WaitLog(const std::string& part, DWORD timeoutMs = 5000) const;

private:
    // The first dialog of the process that `match` takes.
    HWND WaitDialogWhere(const std::function<bool(HWND)>& match, DWORD timeoutMs);
    std::string dir_, exe_;
    PROCESS_INFORMATION pi_{};
    HWND main_ = nullptr;
    std::string boxSeen_;
};

// Drives the next dialog the calling thread shows (for routines run in the
// test process itself): a watcher thread waits for it, runs `act` on it,
// then presses `press` (a command id: IDOK, IDCANCEL ...; 0 none, when `act`
// ends the dialog itself). The destructor waits for the watcher.
class InProcessDialog {
public:
    InProcessDialog(std::function<void(HWND)> act, int press);
    ~InProcessDialog();
    InProcessDialog(const InProcessDialog&) = delete;
    InProcessDialog& operator=(const InProcessDialog&) = delete;

private:
    static BOOL CALLBACK Find(HWND w, LPARAM lp);
    static DWORD WINAPI Run(LPVOID self);
    std::function<void(HWND)> act_;
    int press_;
    DWORD tid_;
    HANDLE thread_ = nullptr;
};

// Answers the next message box that a thread of this process shows (for
// routines run in the test process itself): a watcher thread presses `id`
// and keeps the box's text. Gives up after `timeoutMs`.
class InProcessBoxAnswer {
public:
    explicit InProcessBoxAnswer(int id, DWORD timeoutMs = 10000);
    // Only a box whose title contains `titlePart`; `before` runs on it (in the
    // watcher thread) before `id` is pressed.
    InProcessBoxAnswer(int id, std::string titlePart, std::function<void(HWND)> before,
                       DWORD timeoutMs = 10000);
    ~InProcessBoxAnswer();
    // Waits for the watcher; the text of the box answered ("" when none came).
    std::string Text();

private:
    static DWORD WINAPI Run(void* self);
    int id_;
    DWORD timeout_, tid_;
    std::string titlePart_;
    std::function<void(HWND)> before_;
    HANDLE thread_ = nullptr;
    std::string text_;
};

// A window's client area as drawn.
using Shot = qvxtest::Shot;
// The client area's pixels, read through a DC of its own (the window's DC
// may have its origin moved).
Shot CaptureClient(HWND w);
// The client area as the screen shows it (a child window of another
// process, whose own DC does not read back under Wine).
Shot CaptureOnScreen(HWND w);
// The client area as the screen shows it once `ready` holds for it (read
// again until then): the last one read when it does not within timeoutMs.
Shot CaptureWhen(HWND w, const std::function<bool(const Shot&)>& ready, DWORD timeoutMs = 5000);
// Waits until `w` (the whole screen for nullptr) is painted and its pixels
// stay the same between two reads; false when they still change after
// timeoutMs. What a shot of a screen waits for before it is taken.
bool WaitSettled(HWND w, DWORD timeoutMs = 5000);
// Ink pixels of a shot inside a margin of `margin` pixels.
int InkInside(const Shot& s, int margin);
// The x of each vertical line of ink in rows y0..y1 of the shot (a cell
// box's side), left to right.
std::vector<int> VerticalLines(const Shot& s, int y0, int y1);
// Writes 32-bit pixels, top row first, as a BMP file.
bool WriteBmp32(const std::string& path, const uint32_t* px, int w, int h);

// A real mouse click in the middle of `w` (its top window brought to the
// front first) while the keys `held` (VK_CONTROL, VK_MENU ...) are down, as
// input of the desktop; false when the input was not taken.
bool ClickHolding(HWND w, std::initializer_list<WORD> held);

// A real drag with the left button in `w` from client point (x0, y0) to
// (x1, y1), its top window brought to the front first.
bool Drag(HWND w, int x0, int y0, int x1, int y1);

// The visible file dialog of the program owned by `owner`, or nullptr.
HWND FileDialogOf(HWND owner);
// A file dialog of the program owned by `owner`: the name typed into it,
// then OK; false when none came or it stayed.
bool AnswerFileDialog(Program& p, HWND owner, const std::string& path);

// The program's save dialog back after a question: cancelled, then the main
// window pinged (it answers once the command has returned); false when no
// dialog came or the program did not answer.
bool CancelReturningFileDialog(Program& p, DWORD timeoutMs = 10000);

// The clipboard's text ("" when it holds none).
std::string ClipboardText();

// Saves what the screen shows of `w` (the whole screen for nullptr) as a
// 24-bit BMP file under the build's "shots" folder: SHOTS/NAME.bmp. Its path,
// "" when it could not be written.
std::string SaveShot(HWND w, const std::string& name);

// The sample dictionary's INIT file (the dictionary built once per run) with
// the debug log on, searches not named ("NameSearch=No" unless `extra` sets
// it) and `extra` lines in [INIT]; without its "Text" key when `withText` is
// false.
std::string SampleIni(const std::string& extra = "", bool withText = true);
// Writes `iniText` as the program's INIT file beside it, starts the program
// and waits for its message loop.
::testing::AssertionResult StartOnSample(Program& p, const std::string& iniText = SampleIni());
// Answers the exit question Yes (and the save offer of a changed history
// with "exit-history.hit" beside the program); the program ends with exit
// code 0.
void AnswerExitAndEnd(Program& p, DWORD timeoutMs = 15000);
// Ends the program through the exit command, answering its question Yes.
void ExitThroughMenu(Program& p, DWORD timeoutMs = 15000);

// Opens hit `n` (typed into the hit-list dialog of Search, View hits) in
// the record window; the record window, nullptr on timeout.
HWND OpenHit(Program& p, const std::string& n, DWORD timeoutMs = 15000);
// The record window's record display: its largest visible SGML view (the
// entry-name strip is one too), waited for up to `timeoutMs`; nullptr when none.
HWND RecordDisplay(HWND view, DWORD timeoutMs = 0);

// The record shown, as the user copies it: Select All and Copy in the
// record window, then the clipboard's text ("" when nothing came).
std::string RecordText(Program& p, HWND view);
// The record text once it holds `part` (within a few seconds); the last copy.
std::string WaitRecordText(Program& p, HWND view, const std::string& part);

// Presses Search (command 30) and waits for the search's last log line,
// answering the boxes it shows with OK (their texts in *boxes); false on timeout.
bool RunSearch(Program& p, DWORD timeoutMs, std::vector<std::string>* boxes = nullptr);
// What qvxq.exe search --counts answers for the rows on the sample, up to
// its "hits N" line; "exit N: ..." when it failed.
std::string QvxqSearchCounts(const std::string& rows);
// True when the lines contain, in this order, lines holding each of `parts`.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& parts,
             std::string* missing = nullptr);

// The stand-in structure program (vug.exe): one test command line sent by
// WM_COPYDATA (tools/vug/core/testcmds.h); true when it was taken.
bool VugCommand(HWND vug, const std::string& line);
// The lines of the stand-in's log (QVX_VUG_LOG), without line ends.
std::vector<std::string> VugLog(const std::string& path);
// The lines of that log that start with `head`.
std::vector<std::string> VugLog(const std::string& path, const std::string& head);

// Once the program has linked to the stand-in structure program, types
// `query` into the stand-in's line and returns it to the program, waiting
// until the program has the structure; the stand-in's window, nullptr when
// a step did not come (the reason on stderr).
HWND QueryInStandIn(Program& p, const std::string& query, DWORD timeoutMs = 15000);
// Command 27 (the floating history window shown) and the window once it is
// visible, nullptr when it did not show within timeoutMs.
HWND ShowFloatingHistory(Program& p, DWORD timeoutMs = 5000);
// Sends Search (command 30) for the structure query the stand-in holds and
// waits for the program's logged result ("search_block ..."); "" on timeout.
std::string StructureSearchResult(Program& p, DWORD timeoutMs = 15000);

}  // namespace qvxdrv
