/*
 * Turns one line of text into one call on a VugServer, or into the quit hook, and reports failure
 * as false with a reason. The line is cut at its first blank: the verb is lowered, the rest stays
 * as written. Verbs that take no argument insist on an empty rest, so "hits now" ends as an
 * unknown command. Only "data" decodes anything itself, turning hex digits into the bytes to send.
 */
#include "tools/vug/core/testcmds.h"

#include <cctype>
#include <vector>

namespace vug {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Gives -1 for a non-digit, since 0 is a valid digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Being false, it can follow "||": the reason is set only when the call before it failed.
bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

}  // namespace

bool RunTestCommand(VugServer& server, const std::string& line, const TestCommandHooks& hooks, std::string* why) {
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20) return Fail(why, "control character");
    const size_t blank = line.find(' ');
    const std::string verb = Lower(line.substr(0, blank));
    const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    if (verb == "terminate" && rest.empty()) return server.Terminate() || Fail(why, "no conversation");
    if (verb == "exit" && rest.empty()) {
        if (!hooks.quit) return Fail(why, "cannot end");
        hooks.quit();
        return true;
    }
    if (verb == "hits" && rest.empty()) return server.SendHits() || Fail(why, "not sent");
    if (verb == "result" && (rest == "show" || rest == "noshow"))
        return server.SendResult(rest == "show") || Fail(why, "not sent");
    if (verb == "search" && rest.empty()) return server.SearchFromMenu() || Fail(why, "no search");
    if (verb == "leave" && rest.empty()) return server.LeaveToMain() || Fail(why, "not sent");
    if (verb == "nofaults" && rest.empty()) {
        server.SetFaults(VugFaults());
        return true;
    }
    if (verb == "query") return server.SetQuery(rest, why);
    if (verb == "fault") {
        // Cut at the first '=', so a value may contain others.
        const size_t eq = rest.find('=');
        if (eq == std::string::npos) return Fail(why, "no '='");
        return server.Faults().Set(rest.substr(0, eq), rest.substr(eq + 1)) || Fail(why, "unknown fault or value");
    }
    if (verb == "data") {
        const size_t sep = rest.find(' ');
        if (sep == std::string::npos || sep + 1 >= rest.size()) return Fail(why, "no item");
        // Windows atom names hold at most 255 bytes, and the item is sent as an atom.
        if (rest.size() - sep - 1 > 255) return Fail(why, "item name too long");
        const std::string hex = rest.substr(0, sep), item = rest.substr(sep + 1);
        std::vector<uint8_t> value;
        if (hex != "-") {
            // The loop below reads digits in pairs: "2f" gives 2 * 16 + 15 = 47.
            if (hex.size() % 2) return Fail(why, "odd hex digits");
            for (size_t k = 0; k < hex.size(); k += 2) {
                const int hi = HexDigit(hex[k]), lo = HexDigit(hex[k + 1]);
                if (hi < 0 || lo < 0) return Fail(why, "not hex");
                value.push_back(uint8_t(hi * 16 + lo));
            }
        }
        return server.SendUnasked(item, value) || Fail(why, "not sent");
    }
    return Fail(why, "unknown command");
}

}  // namespace vug
