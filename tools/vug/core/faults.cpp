/*
 * Turns key and value text into fault settings and back into one line of text. ReadVugFaults asks
 * the profile file for each key of VugFaultKeys and hands what it finds to VugFaults::Set, which a
 * caller can also use directly for a single key. Set checks a value fully before storing it, so a
 * refused value leaves the earlier setting in place. Unanswered relies on Set having stored the
 * item names in lower case, and Describe writes out only settings that differ from their defaults.
 */
#include "tools/vug/core/faults.h"

#include <cctype>
#include <cstdlib>

#include "support/host.h"
#include "support/profile.h"

namespace vug {

namespace {

std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for negative char values, which bytes above 0x7F can
    // be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A whole decimal number of at most 9 digits.
bool Number(const std::string& s, uint32_t* n) {
    // Nine digits give at most 999999999, which fits uint32_t, so the conversion cannot overflow.
    // Signs and inner blanks fail the digit test.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *n = uint32_t(std::strtoul(s.c_str(), nullptr, 10));
    return true;
}

bool Flag(const std::string& s, bool* b) {
    if (s != "0" && s != "1") return false;
    *b = s == "1";
    return true;
}

}  // namespace

// ReadVugFaults looks up only these names, so a key added to Set but not here would never be read
// from the file. Set compares in lower case, so the capitals serve the file lookup and messages.
const std::vector<std::string>& VugFaultKeys() {
    static const std::vector<std::string> keys = {
        "NoInitiateAnswer", "NoPaintAck",   "NoAnswer",     "NoCopyAck", "CopyLeavesClipboard", "GarbageResult",
        "LateResultMs",     "LateProgressMs", "SearchMs", "MidSearch", "MidSearchMs"};
    return keys;
}

bool VugFaults::Unanswered(const std::string& item) const {
    const std::string i = Lower(item);
    for (const std::string& n : noAnswer)
        if (n == "*" || n == i) return true;
    return false;
}

bool VugFaults::Set(const std::string& keyIn, const std::string& valueIn) {
    const std::string key = Lower(Trim(keyIn)), v = Trim(valueIn);
    uint32_t n = 0;
    if (key == "noinitiateanswer") return Flag(v, &noInitiateAnswer);
    if (key == "nopaintack") return Flag(v, &noPaintAck);
    if (key == "nocopyack") return Flag(v, &noCopyAck);
    if (key == "copyleavesclipboard") return Flag(v, &copyLeavesClipboard);
    if (key == "noanswer") {
        std::vector<std::string> items;
        size_t start = 0;
        // The test includes v.size() so that a value ending in a bar still takes a last, empty
        // item, which is then dropped. "Status | *" gives "status" and "*".
        while (start <= v.size()) {
            const size_t bar = v.find('|', start);
            const std::string item = Lower(Trim(v.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
            if (!item.empty()) items.push_back(item);
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        // The new list replaces the old one; a value with no items clears it.
        noAnswer = items;
        return true;
    }
    if (key == "garbageresult") {
        if (!Number(v, &n) || n > 2) return false;
        garbageResult = int(n);
        return true;
    }
    // The four millisecond keys share one path: the pointer picks the field, and null means the
    // key is not one of them.
    uint32_t* ms = key == "lateresultms"     ? &lateResultMs
                   : key == "lateprogressms" ? &lateProgressMs
                   : key == "searchms"       ? &searchMs
                   : key == "midsearchms"    ? &midSearchMs
                                             : nullptr;
    if (ms) {
        if (!Number(v, &n)) return false;
        *ms = n;
        return true;
    }
    if (key == "midsearch") {
        const std::string w = Lower(v);
        if (w == "exit") midSearch = Mid::Exit;
        else if (w == "terminate") midSearch = Mid::Terminate;
        else if (w.empty() || w == "0" || w == "none") midSearch = Mid::None;
        else return false;
        return true;
    }
    return false;
}

std::string VugFaults::Describe() const {
    std::string out;
    // Puts a blank before each pair but the first, as in "NoPaintAck=1 SearchMs=500".
    auto add = [&out](const std::string& k, const std::string& v) { out += (out.empty() ? "" : " ") + k + "=" + v; };
    if (noInitiateAnswer) add("NoInitiateAnswer", "1");
    if (noPaintAck) add("NoPaintAck", "1");
    if (!noAnswer.empty()) {
        std::string items;
        for (const std::string& i : noAnswer) items += (items.empty() ? "" : "|") + i;
        add("NoAnswer", items);
    }
    if (noCopyAck) add("NoCopyAck", "1");
    if (copyLeavesClipboard) add("CopyLeavesClipboard", "1");
    if (garbageResult) add("GarbageResult", std::to_string(garbageResult));
    if (lateResultMs) add("LateResultMs", std::to_string(lateResultMs));
    if (lateProgressMs) add("LateProgressMs", std::to_string(lateProgressMs));
    if (searchMs) add("SearchMs", std::to_string(searchMs));
    if (midSearch != Mid::None) add("MidSearch", midSearch == Mid::Exit ? "exit" : "terminate");
    if (midSearchMs) add("MidSearchMs", std::to_string(midSearchMs));
    return out.empty() ? "none" : out;
}

bool ReadVugFaults(const std::string& file, VugFaults* faults, std::vector<std::string>* refused) {
    if (!qvx::host().FileExists(file)) return false;
    for (const std::string& key : VugFaultKeys()) {
        // The marker is the default for a missing key, which tells it apart from a key present
        // with an empty value; the latter still goes to Set.
        const std::string marker = std::string(1, '\x01');
        const std::string v = qvx::PortableProfileString("Faults", key.c_str(), marker, file);
        if (v == marker) continue;
        // A refused value does not stop the remaining keys or change the result; it is only
        // listed, and only when the caller passed a list.
        if (!faults->Set(key, v) && refused) refused->push_back(key + "=" + v);
    }
    return true;
}

}  // namespace vug
