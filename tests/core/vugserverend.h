// The stand-in server's end of a scripted transport: the fake's atoms and
// blocks, its own window, posts queued for the link.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fakedde.h"
#include "structures/vuglink.h"
#include "testutil.h"
#include "tools/lib/dataset.h"
#include "tools/vug/core/server.h"

namespace qvxtest {

class ServerEnd : public qvx::DdeTransport {
public:
    explicit ServerEnd(FakeDde& d) : d_(d) {}
    uint16_t AddAtom(const std::string& n) override { return d_.AddAtom(n); }
    uint16_t FindAtom(const std::string& n) override { return d_.FindAtom(n); }
    void DeleteAtom(uint16_t a) override { d_.DeleteAtom(a); }
    std::string AtomName(uint16_t a) override { return d_.AtomName(a); }
    uint32_t NewBlock(const std::vector<uint8_t>& b) override { return d_.NewBlock(b); }
    bool BlockBytes(uint32_t h, std::vector<uint8_t>* out) override { return d_.BlockBytes(h, out); }
    void FreeBlock(uint32_t h) override { d_.FreeBlock(h); }
    uint32_t OwnWindow() override { return FakeDde::kPartner; }
    bool IsWindow(uint32_t h) override { return d_.IsWindow(h); }
    bool Post(uint32_t to, unsigned msg, uint32_t low, uint32_t high) override {
        if (!d_.IsWindow(to)) return false;
        d_.Queue(FakeDde::Msg{to, FakeDde::kPartner, msg, low, high, d_.Now()});
        return true;
    }
    void BroadcastInitiate(uint16_t, uint16_t) override {}
    void AnswerInitiate(uint32_t to, uint16_t app, uint16_t topic) override {
        d_.link->Received(qvx::kDdeAck, FakeDde::kPartner, app, topic);
    }
    bool DispatchOne(unsigned, bool) override { return false; }
    void Idle(uint32_t) override {}
    uint32_t Ticks() override { return d_.Now(); }
    int Launch(const std::string&, int) override { return 0; }
    bool LaunchedRunning() override { return true; }
    bool QuitSeen() override { return false; }
    void RepostQuit() override {}
    uint32_t ClipboardSequence() override { return 0; }

private:
    FakeDde& d_;
};

// The sample dictionary built once for the stand-in's library: its base
// path, "" when it did not build. Its folder is its own: no test's
// MakeTestDir empties it (a suite's set-up gets the same folder as others).
inline const std::string& SampleVugBase() {
    static const std::string base = [] {
        qvxtools::DataSetDescription d;
        std::string error;
        qvxtools::BuiltDataSet b;
        const std::string dir = MakeTestDir() + "../vug-sample/";
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir, ec);
        if (!qvxtools::LoadDataSetFile(SourcePath("tools/sample/compounds.qds"), &d, &error) ||
            !qvxtools::BuildDataSet(d, dir, &b, &error)) {
            ADD_FAILURE() << error;
            return std::string();
        }
        return b.base;
    }();
    return base;
}

// The link's INITIATE and posts reach the server; its searches run to
// their end between messages (as the stand-in's timer runs them).
inline void WireServer(FakeDde& dde, qvx::VugLink& link, std::unique_ptr<vug::VugServer>& server) {
    dde.link = &link;
    dde.running = true;
    dde.onInitiate = [&server](uint16_t app, uint16_t topic) {
        server->Received(qvx::kDdeInitiate, FakeDde::kOwn, app, topic);
    };
    dde.partner = [&dde, &server](const FakeDde::Msg& m) {
        if (m.msg == qvx::kDdeExecute) dde.NoteExecute(m);
        server->Received(m.msg, FakeDde::kOwn, m.low, m.high);
        while (server->Step(50)) {
        }
    };
}

}  // namespace qvxtest
