// The DDE transport over raw WM_DDE_* window messages: global atoms,
// movable shared global memory, packed parameters, a filtered message pump
// bounded by the tick count, CreateProcess for the launch (WinExec's codes).
#pragma once

#include <windows.h>

#include <string>

#include "structures/vuglink.h"

namespace qvx {

class Win32DdeTransport : public DdeTransport {
public:
    // `own` is the window that posts and receives; its window procedure
    // unpacks what arrives (Unpack) and hands it to the link or server.
    explicit Win32DdeTransport(HWND own) : own_(own) {}
    ~Win32DdeTransport() override;

    // From the window procedure: unpacks and frees lParam as msg needs
    // and hands the values on. `initiateAnswer`: an ACK sent during our
    // INITIATE broadcast (not packed).
    static void Unpack(UINT msg, LPARAM lp, bool initiateAnswer, uint32_t* low, uint32_t* high);

    uint16_t AddAtom(const std::string& name) override;
    uint16_t FindAtom(const std::string& name) override;
    void DeleteAtom(uint16_t atom) override;
    std::string AtomName(uint16_t atom) override;
    uint32_t NewBlock(const std::vector<uint8_t>& bytes) override;
    bool BlockBytes(uint32_t block, std::vector<uint8_t>* out) override;
    void FreeBlock(uint32_t block) override;
    uint32_t OwnWindow() override { return uint32_t(reinterpret_cast<uintptr_t>(own_)); }
    bool IsWindow(uint32_t hWnd) override;
    bool Post(uint32_t to, unsigned msg, uint32_t low, uint32_t high) override;
    void BroadcastInitiate(uint16_t app, uint16_t topic) override;
    void AnswerInitiate(uint32_t to, uint16_t app, uint16_t topic) override;
    bool DispatchOne(unsigned msg, bool all) override;
    void Idle(uint32_t ms) override;
    uint32_t Ticks() override { return GetTickCount(); }
    int Launch(const std::string& commandLine, int nCmdShow) override;
    bool LaunchedRunning() override;
    bool QuitSeen() override { return quit_; }
    void RepostQuit() override;
    uint32_t ClipboardSequence() override { return GetClipboardSequenceNumber(); }
    void Beep() override { MessageBeep(MB_OK); }

private:
    HWND own_;
    HANDLE process_ = nullptr;
    bool quit_ = false;
    int quitCode_ = 0;
};

inline HWND AsWindow(uint32_t h) { return reinterpret_cast<HWND>(uintptr_t(h)); }

}  // namespace qvx
