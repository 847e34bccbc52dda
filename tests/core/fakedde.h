// A scripted DDE transport for the structure link: atoms with reference
// counts, blocks that fail the test when freed twice or left behind, a
// message queue with a clock, and a partner whose answers a test sets.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "structures/vuglink.h"

namespace qvxtest {

class FakeDde : public qvx::DdeTransport {
public:
    static constexpr uint32_t kOwn = 0x10001, kPartner = 0x20002, kSecond = 0x30003;

    struct Msg {
        uint32_t to, from;
        unsigned msg;
        uint32_t low, high;
        uint32_t at;  // deliver at this tick
    };

    qvx::VugLink* link = nullptr;
    // The partner: called for every message posted to a partner window.
    std::function<void(const Msg&)> partner;
    // What the partners do with an INITIATE (in broadcast order).
    std::vector<uint32_t> servers{kPartner};
    bool answerInitiate = true;
    int launches = 0, initiates = 0;
    bool running = false;
    int launchCode = 33;
    std::string launched;
    uint32_t clipboard = 1;
    bool quit = false, quitReposted = false;
    std::vector<Msg> posted;  // everything posted by the link
    std::set<uint32_t> windows{kOwn, kPartner, kSecond};

    ~FakeDde() override {}

    // Atoms.
    uint16_t AddAtom(const std::string& name) override {
        auto it = atoms_.find(name);
        if (it == atoms_.end()) it = atoms_.insert({name, {uint16_t(0xC000 + atoms_.size()), 0}}).first;
        ++it->second.second;
        return it->second.first;
    }
    uint16_t FindAtom(const std::string& name) override {
        auto it = atoms_.find(name);
        return it == atoms_.end() || it->second.second <= 0 ? 0 : it->second.first;
    }
    void DeleteAtom(uint16_t atom) override {
        for (auto& a : atoms_)
            if (a.second.first == atom && a.second.second > 0) --a.second.second;
    }
    std::string AtomName(uint16_t atom) override {
        for (const auto& a : atoms_)
            if (a.second.first == atom) return a.first;
        return "";
    }
    int AtomRefs(const std::string& name) const {
        auto it = atoms_.find(name);
        return it == atoms_.end() ? 0 : it->second.second;
    }

    // Blocks.
    uint32_t NewBlock(const std::vector<uint8_t>& bytes) override {
        const uint32_t h = nextBlock_++;
        blocks_[h] = bytes;
        return h;
    }
    bool BlockBytes(uint32_t block, std::vector<uint8_t>* out) override {
        auto it = blocks_.find(block);
        if (it == blocks_.end()) {
            ADD_FAILURE() << "block " << block << " read after it was freed";
            return false;
        }
        *out = it->second;
        return true;
    }
    void FreeBlock(uint32_t block) override {
        if (!blocks_.erase(block)) ADD_FAILURE() << "block " << block << " freed twice or never made";
    }
    size_t LiveBlocks() const { return blocks_.size(); }
    // The partner takes a block (after a positive ACK it frees it).
    void PartnerFrees(uint32_t block) { FreeBlock(block); }
    std::vector<uint8_t> Bytes(uint32_t block) const {
        auto it = blocks_.find(block);
        return it == blocks_.end() ? std::vector<uint8_t>() : it->second;
    }

    // Windows and messages.
    uint32_t OwnWindow() override { return kOwn; }
    bool IsWindow(uint32_t h) override { return windows.count(h) != 0; }
    bool Post(uint32_t to, unsigned msg, uint32_t low, uint32_t high) override {
        if (!IsWindow(to)) return false;
        Msg m{to, kOwn, msg, low, high, now_};
        posted.push_back(m);
        if (to != kOwn && partner) partner(m);
        return true;
    }
    // When set, the INITIATE goes here instead of to `servers`.
    std::function<void(uint16_t, uint16_t)> onInitiate;
    void BroadcastInitiate(uint16_t app, uint16_t topic) override {
        ++initiates;
        if (onInitiate) {
            onInitiate(app, topic);
            return;
        }
        if (!answerInitiate || !running) return;
        for (uint32_t s : servers) {
            if (!IsWindow(s)) continue;
            // The server answers with atoms of its own.
            link->Received(qvx::kDdeAck, s, AddAtom(qvx::kVugService), AddAtom(qvx::kVugTopic));
        }
    }
    void AnswerInitiate(uint32_t to, uint16_t app, uint16_t topic) override {
        answers.push_back({to, kOwn, qvx::kDdeAck, app, topic, now_});
    }
    std::vector<Msg> answers;  // INITIATE answers a server sent
    bool DispatchOne(unsigned msg, bool all) override {
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (it->at > now_ || (msg && it->msg != msg)) continue;
            Msg m = *it;
            queue_.erase(it);
            link->Received(m.msg, m.from, m.low, m.high);
            return true;
        }
        if (all && !tasks_.empty() && tasks_.front().first <= now_) {
            auto f = tasks_.front().second;
            tasks_.pop_front();
            f();
            return true;
        }
        return false;
    }
    void Idle(uint32_t ms) override { now_ += ms ? ms : 1; }
    uint32_t Ticks() override { return now_; }
    int Launch(const std::string& line, int) override {
        ++launches;
        launched = line;
        if (launchCode >= 32) running = true;
        return launchCode;
    }
    bool LaunchedRunning() override { return running; }
    bool QuitSeen() override { return quit; }
    void RepostQuit() override { quitReposted = true; }
    uint32_t ClipboardSequence() override { return clipboard; }

    // The partner sends: DATA with `value` and flags, after `delay` ms.
    uint32_t SendData(const std::string& item, uint16_t flags, const std::vector<uint8_t>& value, uint32_t delay = 0,
                      uint32_t from = kPartner) {
        const uint32_t block = NewBlock(qvx::BuildDataBlock(flags, value.data(), value.size()));
        Queue(Msg{kOwn, from, qvx::kDdeData, block, AddAtom(item), now_ + delay});
        return block;
    }
    void SendAck(uint16_t status, uint32_t high, uint32_t delay = 0, uint32_t from = kPartner) {
        Queue(Msg{kOwn, from, qvx::kDdeAck, status, high, now_ + delay});
    }
    void SendTerminate(uint32_t delay = 0) { Queue(Msg{kOwn, kPartner, qvx::kDdeTerminate, 0, 0, now_ + delay}); }
    void Queue(const Msg& m) { queue_.push_back(m); }
    // Something the user does during a wait that dispatches everything.
    void At(uint32_t delay, std::function<void()> f) { tasks_.push_back({now_ + delay, std::move(f)}); }
    uint32_t Now() const { return now_; }

    // Commands the link executed, in order.
    std::vector<std::string> Executed() const {
        std::vector<std::string> out;
        for (const Msg& m : posted)
            if (m.msg == qvx::kDdeExecute) out.push_back(executed_.count(m.high) ? executed_.at(m.high) : "?");
        return out;
    }
    void NoteExecute(const Msg& m) {
        auto it = blocks_.find(m.high);
        if (it != blocks_.end()) executed_[m.high] = reinterpret_cast<const char*>(it->second.data());
    }

private:
    std::map<std::string, std::pair<uint16_t, int>> atoms_;
    std::map<uint32_t, std::vector<uint8_t>> blocks_;
    std::map<uint32_t, std::string> executed_;
    std::deque<Msg> queue_;
    std::deque<std::pair<uint32_t, std::function<void()>>> tasks_;
    uint32_t nextBlock_ = 0x5000;
    uint32_t now_ = 1000;
};

}  // namespace qvxtest
