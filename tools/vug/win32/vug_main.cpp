// vug.exe: the stand-in structure program. Its main window is its DDE
// window: a line to type the query in (tools/vug/core/queryline.h), the
// drawing of the query below it, and a menu "search" with "&Search" (the
// query over the library; the hits go to the program and into the list)
// and, when started with -c, "Return To &Main...".
//
//   vug -l<library> -c<the program's path>
//
// Searches run on a timer in slices; the program polls them. With the
// environment variable QVX_VUG_LOG naming a file, every message it gets is
// written there decoded, one a line.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "structures/ctcoord.h"
#include "structures/drawmetrics.h"
#include "structures/painter.h"
#include "structures/win32/ddetransport_win.h"
#include "structures/win32/gdicanvas.h"
#include "support/host.h"
#include "support/host_portable.h"
#include "tools/vug/core/server.h"
#include "tools/vug/win32/vug_testfile.h"
#include "tools/vug/win32/vug_hits.h"

namespace {

constexpr int kEditId = 100, kSearchId = 101, kLeaveId = 102, kFirstMenuId = 200;
constexpr UINT_PTR kTimer = 1, kWatch = 2;
constexpr int kSliceBudget = 20000;
const char kClass[] = "VugMainWindow";

struct App {
    HWND wnd = nullptr, edit = nullptr;
    HMENU searchMenu = nullptr;
    std::unique_ptr<qvx::Win32DdeTransport> dde;
    std::unique_ptr<vug::VugServer> server;
    std::FILE* log = nullptr;
    std::vector<std::string> menuItems;
    bool settingText = false;
    bool typing = false;  // the query comes from the line as typed: it stays as it is
};
App app;

void Log(const std::string& s) {
    if (!app.log) return;
    std::fprintf(app.log, "%s\n", s.c_str());
    std::fflush(app.log);
}

// Paints the drawing into rect of dc, white behind it. Also into a
// metafile, which a player plays at an origin of its own: nothing here sets
// the origin or restores a state by its absolute number.
void PaintInto(HDC dc, const RECT& r, const qvx::ConnectionTable& ct) {
    SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    if (r.left || r.top) OffsetViewportOrgEx(dc, r.left, r.top, nullptr);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    {
        qvx::GdiCanvas gdi(dc);
        qvx::paintstructure(ct, gdi, 0, 0);
    }
    RestoreDC(dc, -1);
}

// A child window of the program is painted through its top-level window
// (children not clipped out), at the child's place: under Wine what another
// process draws on a child's own DC never reaches the screen.
bool PaintWindow(uint32_t hWnd, const qvx::VugRect& rc, const qvx::ConnectionTable& ct) {
    HWND w = qvx::AsWindow(hWnd);
    if (!IsWindow(w)) return false;
    RECT r = {rc.left, rc.top, rc.right, rc.bottom};
    HWND on = w;
    if (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) {
        on = GetAncestor(w, GA_ROOT);
        MapWindowPoints(w, on, reinterpret_cast<POINT*>(&r), 2);
    }
    HDC dc = on == w ? GetDC(w) : GetDCEx(on, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    if (!dc) return false;
    PaintInto(dc, r, ct);
    ReleaseDC(on, dc);
    return true;
}

bool CopyPicture(const qvx::ConnectionTable& ct) {
    const qvx::StrucRect ext = qvx::structureextent(ct, qvx::CurrentStrucMetrics());
    const int w = int(ext.right) + 24, h = int(ext.bottom) + 24;
    HDC mdc = CreateMetaFileA(nullptr);
    if (!mdc) return false;
    SetMapMode(mdc, MM_ANISOTROPIC);
    SetWindowExtEx(mdc, w, h, nullptr);
    RECT r = {0, 0, w, h};
    PaintInto(mdc, r, ct);
    HMETAFILE mf = CloseMetaFile(mdc);
    if (!mf) return false;
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
    METAFILEPICT* p = g ? static_cast<METAFILEPICT*>(GlobalLock(g)) : nullptr;
    if (!p) {
        if (g) GlobalFree(g);
        DeleteMetaFile(mf);
        return false;
    }
    p->mm = MM_ANISOTROPIC;
    p->xExt = w * 2540 / 96;
    p->yExt = h * 2540 / 96;
    p->hMF = mf;
    GlobalUnlock(g);
    if (!OpenClipboard(app.wnd)) {
        GlobalFree(g);
        DeleteMetaFile(mf);
        return false;
    }
    EmptyClipboard();
    const bool ok = SetClipboardData(CF_METAFILEPICT, g) != nullptr;
    CloseClipboard();
    if (!ok) {
        GlobalFree(g);
        DeleteMetaFile(mf);
    }
    return ok;
}

// Adds `text` to the popup named `menu` once.
bool AppendMenuItem(const std::string& menu, const std::string& text) {
    for (const std::string& t : app.menuItems)
        if (t == text) return true;
    HMENU bar = GetMenu(app.wnd);
    HMENU target = app.searchMenu;
    for (int k = 0; bar && k < GetMenuItemCount(bar); ++k) {
        char name[64] = {};
        GetMenuStringA(bar, UINT(k), name, sizeof name, MF_BYPOSITION);
        std::string n;
        for (char c : std::string(name))
            if (c != '&') n += char(tolower(static_cast<unsigned char>(c)));
        std::string want;
        for (char c : menu) want += char(tolower(static_cast<unsigned char>(c)));
        if (n == want) target = GetSubMenu(bar, k);
    }
    const UINT id = text == "Return To &Main..." ? kLeaveId : UINT(kFirstMenuId + app.menuItems.size());
    if (!AppendMenuA(target, MF_STRING, id, text.c_str())) return false;
    app.menuItems.push_back(text);
    DrawMenuBar(app.wnd);
    return true;
}

void ShowLine() {
    if (!app.typing) {
        app.settingText = true;
        SetWindowTextA(app.edit, app.server->QueryLine().c_str());
        app.settingText = false;
    }
    InvalidateRect(app.wnd, nullptr, TRUE);
}

void Paint(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT r;
    GetClientRect(w, &r);
    r.top = 30;
    r.right = vughits::Layout(r.right, r.bottom);
    std::unique_ptr<qvx::ConnectionTable> ct(new qvx::ConnectionTable);
    vug::MolGraph g;
    if (vug::ParseQueryLine(app.server->QueryLine(), &g) && vug::DrawQuery(g, *ct)) PaintInto(dc, r, *ct);
    else FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EndPaint(w, &ps);
}

LRESULT CALLBACK WndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg >= WM_DDE_FIRST && msg <= WM_DDE_LAST && app.server) {
        uint32_t low = 0, high = 0;
        qvx::Win32DdeTransport::Unpack(msg, lp, false, &low, &high);
        app.server->Received(msg, uint32_t(wp), low, high);
        if (app.server->Busy()) SetTimer(w, kTimer, 10, nullptr);
        return 0;
    }
    switch (msg) {
    case WM_CREATE:
        app.edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 2, 2, 400,
                                   24, w, HMENU(kEditId), GetModuleHandleA(nullptr), nullptr);
        return 0;
    case WM_SIZE:
        if (app.edit) MoveWindow(app.edit, 2, 2, LOWORD(lp) - 4, 24, TRUE);
        vughits::Layout(LOWORD(lp), HIWORD(lp));
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == kEditId && HIWORD(wp) == EN_CHANGE && !app.settingText) {
            char text[1024] = {};
            GetWindowTextA(app.edit, text, sizeof text);
            std::string why;
            app.typing = true;
            if (app.server->SetQuery(text, &why)) InvalidateRect(w, nullptr, TRUE);
            app.typing = false;
            return 0;
        }
        if (app.server && vughits::Command(LOWORD(wp), *app.server)) return 0;
        if (LOWORD(wp) == kSearchId) {
            if (app.server->SearchFromMenu()) SetTimer(w, kTimer, 10, nullptr);
            return 0;
        }
        if (LOWORD(wp) == kLeaveId) {
            app.server->LeaveToMain();
            ShowWindow(w, SW_MINIMIZE);
            return 0;
        }
        return 0;
    case WM_COPYDATA: {
        if (!app.server) return FALSE;
        const LRESULT taken = vugwin::TestCommand(*app.server, reinterpret_cast<const COPYDATASTRUCT*>(lp),
                                                  [] { DestroyWindow(app.wnd); }, Log);
        if (app.server->Busy()) SetTimer(w, kTimer, 10, nullptr);
        return taken;
    }
    case WM_TIMER:
        if (wp == kTimer) {
            const bool searching = app.server->Step(kSliceBudget);
            if (!app.server->Tick() && !searching) KillTimer(w, kTimer);
        }
        // A program that went away without a word ends us too.
        if (wp == kWatch && app.server->Client() && !IsWindow(qvx::AsWindow(app.server->Client()))) DestroyWindow(w);
        return 0;
    case WM_PAINT:
        Paint(w);
        return 0;
    case WM_DESTROY:
        // However the window goes (its close box, Alt+F4, "[exit]"), the
        // program hears that the conversation is over.
        if (app.server) app.server->Terminate();
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(w, msg, wp, lp);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR cmd, int show) {
    static qvx::PortableHost host;
    qvx::SetHost(&host);
    std::string line = cmd ? cmd : "", library, client;
    const size_t l = line.find("-l"), c = line.find(" -c");
    if (l != std::string::npos) library = line.substr(l + 2, (c == std::string::npos ? line.size() : c) - l - 2);
    const bool hasClient = c != std::string::npos;
    if (hasClient) client = line.substr(c + 3);
    if (const char* path = std::getenv("QVX_VUG_LOG")) app.log = std::fopen(path, "a");

    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClass;
    if (!RegisterClassA(&wc)) return 1;
    HMENU bar = CreateMenu();
    app.searchMenu = CreatePopupMenu();
    AppendMenuA(app.searchMenu, MF_STRING, kSearchId, "&Search");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(app.searchMenu), "&search");
    app.wnd = CreateWindowExA(0, kClass, "Vug", WS_OVERLAPPEDWINDOW, 40, 40, 520, 360, nullptr, bar, inst, nullptr);
    if (!app.wnd) return 1;
    vughits::Create(app.wnd, bar);
    RECT area;
    GetClientRect(app.wnd, &area);
    vughits::Layout(area.right, area.bottom);
    DrawMenuBar(app.wnd);
    HDC screen = GetDC(nullptr);
    qvx::filldrawmetrics(qvx::MeasureDevice(screen), qvx::DrawMetrics);
    ReleaseDC(nullptr, screen);

    app.dde.reset(new qvx::Win32DdeTransport(app.wnd));
    vug::ServerHooks hooks;
    hooks.log = Log;
    hooks.appendMenu = AppendMenuItem;
    hooks.copy = CopyPicture;
    hooks.paint = PaintWindow;
    hooks.changed = ShowLine;
    // Restored by the program: shown and brought in front of it.
    hooks.restore = [](bool) {
        ShowWindow(app.wnd, SW_RESTORE);
        SetWindowPos(app.wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow(app.wnd);
    };
    hooks.quit = [] { DestroyWindow(app.wnd); };
    hooks.shown = vughits::Show;
    hooks.found = vughits::Show;
    app.server.reset(new vug::VugServer(*app.dde, hooks));
    vugwin::LoadTestFaults(*app.server, Log);
    if (!library.empty()) app.server->Execute("[open][!][" + library + "]");
    vughits::SetLibrary(&app.server->Lib());
    std::vector<uint32_t> all(app.server->Lib().Count());
    for (size_t k = 0; k < all.size(); ++k) all[k] = uint32_t(k);
    vughits::Show(all);
    if (hasClient) AppendMenuItem("search", "Return To &Main...");
    Log("started " + line);
    SetTimer(app.wnd, kWatch, 1000, nullptr);
    ShowWindow(app.wnd, show);
    UpdateWindow(app.wnd);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (app.log) std::fclose(app.log);
    return 0;
}
