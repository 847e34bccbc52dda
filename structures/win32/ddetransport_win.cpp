/*
 * Carries DDE traffic between the own window and a partner: names travel as global atoms, data as
 * global memory blocks, and handles cross the interface as uint32_t. Post builds the lParam that
 * Unpack takes apart on the receiving side, so the two must agree on which messages are packed.
 * While a caller waits for an answer it can pump with DispatchOne and sleep in Idle; a WM_QUIT
 * taken on the way is held until RepostQuit. Launch keeps the process handle that LaunchedRunning
 * tests.
 */
#include "structures/win32/ddetransport_win.h"

#include <dde.h>

#include <cstring>

namespace qvx {

Win32DdeTransport::~Win32DdeTransport() {
    if (process_) CloseHandle(process_);
}

void Win32DdeTransport::Unpack(UINT msg, LPARAM lp, bool initiateAnswer, uint32_t* low, uint32_t* high) {
    *low = *high = 0;
    switch (msg) {
    case WM_DDE_ACK:
        // The answer to an INITIATE carries its two atoms as plain words, so it leaves the switch
        // for the LOWORD/HIWORD split.
        if (initiateAnswer) break;
        // fall through
    case WM_DDE_DATA:
    case WM_DDE_POKE: {
        UINT_PTR lo = 0, hi = 0;
        if (UnpackDDElParam(msg, lp, &lo, &hi)) {
            // Frees only the packing; a data block named by the values lives on. If unpacking
            // fails, both values stay 0.
            FreeDDElParam(msg, lp);
            *low = uint32_t(lo);
            *high = uint32_t(hi);
        }
        return;
    }
    // Here lParam is the command block's handle itself, so it goes out whole as high and low stays
    // 0.
    case WM_DDE_EXECUTE:
        *high = uint32_t(lp);
        return;
    default:
        break;
    }
    *low = LOWORD(lp);
    *high = HIWORD(lp);
}

// Each successful add raises the atom's reference count and needs its own DeleteAtom; FindAtom
// adds no reference. Both give 0 on failure.
uint16_t Win32DdeTransport::AddAtom(const std::string& name) { return GlobalAddAtomA(name.c_str()); }
uint16_t Win32DdeTransport::FindAtom(const std::string& name) { return GlobalFindAtomA(name.c_str()); }
void Win32DdeTransport::DeleteAtom(uint16_t atom) {
    if (atom) GlobalDeleteAtom(atom);
}

std::string Win32DdeTransport::AtomName(uint16_t atom) {
    // An atom name has at most 255 characters, so 256 bytes hold it with its terminator; atom 0 or
    // a failed lookup gives an empty string.
    char name[256] = {};
    const UINT n = atom ? GlobalGetAtomNameA(atom, name, sizeof name) : 0;
    return std::string(name, n);
}

uint32_t Win32DdeTransport::NewBlock(const std::vector<uint8_t>& bytes) {
    // A movable block of size 0 cannot be locked, so an empty vector gets one zeroed byte.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, bytes.empty() ? 1 : bytes.size());
    if (!h) return 0;
    void* p = GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return 0;
    }
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    return uint32_t(reinterpret_cast<uintptr_t>(h));
}

bool Win32DdeTransport::BlockBytes(uint32_t block, std::vector<uint8_t>* out) {
    HGLOBAL h = reinterpret_cast<HGLOBAL>(uintptr_t(block));
    const SIZE_T n = GlobalSize(h);
    const void* p = n ? GlobalLock(h) : nullptr;
    if (!p) return false;
    // GlobalSize may be larger than what NewBlock was asked for, so the copy can end in extra
    // bytes; the data's own format must tell where it ends.
    out->assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    GlobalUnlock(h);
    return true;
}

void Win32DdeTransport::FreeBlock(uint32_t block) {
    if (block) GlobalFree(reinterpret_cast<HGLOBAL>(uintptr_t(block)));
}

bool Win32DdeTransport::IsWindow(uint32_t hWnd) {
    return hWnd && hWnd != kNoPartner && ::IsWindow(AsWindow(hWnd));
}

bool Win32DdeTransport::Post(uint32_t to, unsigned msg, uint32_t low, uint32_t high) {
    // A partner that has gone is refused before anything is packed.
    if (!IsWindow(to)) return false;
    LPARAM lp = 0;
    const bool packed = msg == WM_DDE_ACK || msg == WM_DDE_DATA || msg == WM_DDE_POKE;
    if (packed) lp = PackDDElParam(msg, low, high);
    else if (msg == WM_DDE_EXECUTE) lp = LPARAM(high);
    else if (msg != WM_DDE_TERMINATE) lp = MAKELPARAM(low, high);
    if (PostMessageA(AsWindow(to), msg, WPARAM(own_), lp)) return true;
    // A posted packing belongs to the receiver, whose Unpack frees it; after a failed post it must
    // be freed here. Blocks and atoms named in low and high are left to the caller on failure.
    if (packed) FreeDDElParam(msg, lp);
    return false;
}

void Win32DdeTransport::BroadcastInitiate(uint16_t app, uint16_t topic) {
    DWORD_PTR r = 0;
    // The message is sent, not posted, so partners answer through the own window procedure before
    // this call returns. The 2000 ms limit holds for each window in turn, and hung ones are passed
    // over.
    SendMessageTimeoutA(HWND_BROADCAST, WM_DDE_INITIATE, WPARAM(own_), MAKELPARAM(app, topic), SMTO_ABORTIFHUNG,
                        2000, &r);
}

void Win32DdeTransport::AnswerInitiate(uint32_t to, uint16_t app, uint16_t topic) {
    SendMessageA(AsWindow(to), WM_DDE_ACK, WPARAM(own_), MAKELPARAM(app, topic));
}

bool Win32DdeTransport::DispatchOne(unsigned msg, bool all) {
    MSG m;
    if (all) {
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) return false;
        if (m.message == WM_QUIT) {
            quit_ = true;
            quitCode_ = int(m.wParam);
            return true;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
        return true;
    }
    // With msg 0 the filter spans the whole DDE range for the own window; keyboard, mouse and
    // paint messages stay queued.
    const UINT lo = msg ? msg : WM_DDE_FIRST, hi = msg ? msg : WM_DDE_LAST;
    if (!PeekMessageA(&m, own_, lo, hi, PM_REMOVE)) return false;
    DispatchMessageA(&m);
    return true;
}

// Waits on no handles, so it ends at new input or after ms, whichever comes first.
void Win32DdeTransport::Idle(uint32_t ms) { MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT); }

int Win32DdeTransport::Launch(const std::string& commandLine, int nCmdShow) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = WORD(nCmdShow);
    PROCESS_INFORMATION pi = {};
    // CreateProcessA takes a writable buffer, hence the copy.
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND: return 2;
        case ERROR_PATH_NOT_FOUND: return 3;
        case ERROR_BAD_EXE_FORMAT: return 11;
        case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY: return 0;
        default: return 2;
        }
    }
    CloseHandle(pi.hThread);
    // The old handle is dropped only after a successful start, so a failed launch leaves the
    // earlier process tracked.
    if (process_) CloseHandle(process_);
    process_ = pi.hProcess;
    // Gives the new program up to five seconds to reach its message loop; the result is ignored,
    // so a slow one still returns 33.
    WaitForInputIdle(process_, 5000);
    return 33;
}

bool Win32DdeTransport::LaunchedRunning() {
    // A process handle is signalled once the process ends, so a timeout at zero wait means it is
    // still running.
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

void Win32DdeTransport::RepostQuit() {
    if (!quit_) return;
    // Cleared first, so each quit seen is posted back once, with its exit code, for the outer
    // message loop to find.
    quit_ = false;
    PostQuitMessage(quitCode_);
}

}  // namespace qvx
