#include "display/pairedctl.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/qvxsgml.h"
#include "config/ini.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"

namespace qvx {

PairedControl PairedControls[kMaxPairedControls];
int nPairedControls = 0;
int bPairedControlsLoaded = 0;

namespace {

const char kSection[] = "SGML Paired Controls";
constexpr size_t kMaxControl = 15;
constexpr int kMsgTooManyOpen = 85;

bool gMissingLogged = false;
bool gTooManyShown = false;

// Length of the control of the first pair that starts at text[pos] (its
// start control with bStart, else its end control), 0 when none.
size_t Match(const std::string& text, size_t pos, bool bStart, int* pIndex) {
    const char* t = text.data() + pos;
    const size_t left = text.size() - pos;
    for (int k = 0; k < nPairedControls; ++k) {
        const char* c = bStart ? PairedControls[k].start : PairedControls[k].end;
        size_t n = 0;
        while (c[n] && n < left && c[n] == t[n]) ++n;
        if (n && !c[n]) {
            *pIndex = k;
            return n;
        }
    }
    return 0;
}

// A start control configured without its '>' ("<data=") runs on to the
// '>' that closes it in the text: the whole control is what a repair
// reopens.
size_t WholeStart(const std::string& text, size_t pos, size_t n) {
    if (text[pos + n - 1] == '>') return n;
    const size_t gt = text.find_first_of("<>", pos + n);
    return gt != std::string::npos && text[gt] == '>' ? gt - pos + 1 : n;
}

// Walks the configured controls of `in` in order: the text between them,
// and every '<' that starts none, goes to `out` as it stands; onStart(k, c,
// at) and onEnd(k, c) are told of each start and end control of pair k (c
// its text as it stands, at its place in `in`) and write what takes its place. A callback answering false ends
// the walk, which then answers false.
template <typename OnStart, typename OnEnd>
bool WalkControls(const std::string& in, std::string& out, OnStart onStart, OnEnd onEnd) {
    for (size_t i = 0; i < in.size();) {
        size_t lt = in.find('<', i);
        if (lt == std::string::npos) {
            out.append(in, i, std::string::npos);
            break;
        }
        out.append(in, i, lt - i);
        i = lt;
        int k = 0;
        if (size_t n = Match(in, i, true, &k)) {
            n = WholeStart(in, i, n);
            if (!onStart(k, in.substr(i, n), i)) return false;
            i += n;
        } else if (size_t n = Match(in, i, false, &k)) {
            if (!onEnd(k, PairedControls[k].end)) return false;
            i += n;
        } else {
            out += '<';
            ++i;
        }
    }
    return true;
}

void TrimTrailingBlanks(std::string& s) {
    size_t n = s.size();
    while (n && s[n - 1] == ' ') --n;
    s.resize(n);
}

// The text between two controls once its markup is gone, without trailing blanks.
bool HoldsOnlyMarkup(const std::string& text, size_t from, size_t to) {
    std::string between = text.substr(from, to - from);
    QvxSgmlToText(&between[0], 0, 1, 0);
    between.resize(std::strlen(between.c_str()));
    TrimTrailingBlanks(between);
    return between.empty();
}

}  // namespace

void ResetPairedControls() {
    std::memset(PairedControls, 0, sizeof PairedControls);
    nPairedControls = 0;
    bPairedControlsLoaded = 0;
    gMissingLogged = false;
    gTooManyShown = false;
}

void forgettoomanyopen() { gTooManyShown = false; }

int LoadPairedControls(const std::string& iniFile) {
    std::memset(PairedControls, 0, sizeof PairedControls);
    nPairedControls = 0;
    bPairedControlsLoaded = 0;
    const std::string file = iniFile.empty() ? std::string(szIniFile) : iniFile;
    long n = host().ProfileInt(kSection, "Entries", 0, file);
    if (n < 1) return 0;
    if (n > kMaxPairedControls) n = kMaxPairedControls;
    int rows = 0;
    for (long i = 1; i <= n; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "%ld", i);
        std::string v = host().ProfileString(kSection, key, "", file);
        if (v.size() > 511) v.resize(511);
        while (!v.empty() && v.back() == ',') v.pop_back();
        size_t comma = v.find(',');
        if (v.empty() || comma == std::string::npos) {
            nPairedControls = 0;
            return 0;
        }
        std::string start = v.substr(0, comma), end = v.substr(comma + 1);
        if (start.empty() || end.empty() || start.size() > kMaxControl || end.size() > kMaxControl) {
            DebugLogf("paired control %ld dropped: %s", i, v.c_str());
            continue;
        }
        std::memcpy(PairedControls[rows].start, start.c_str(), start.size() + 1);
        std::memcpy(PairedControls[rows].end, end.c_str(), end.size() + 1);
        nPairedControls = ++rows;
    }
    bPairedControlsLoaded = 1;
    return 1;
}

const char* MatchPairedControl(const char* p, int* pIndex, int* pLen, int bStart,
                               const char* end) {
    if (!p) return nullptr;
    for (int k = 0; k < nPairedControls; ++k) {
        const char* c = bStart ? PairedControls[k].start : PairedControls[k].end;
        size_t n = std::strlen(c);
        bool same = end ? size_t(end - p) >= n && std::memcmp(p, c, n) == 0
                        : std::strncmp(p, c, n) == 0;
        if (same) {
            if (pIndex) *pIndex = k;
            if (pLen) *pLen = int(n);
            return p + n;
        }
    }
    return nullptr;
}

size_t FindPairEnd(const std::string& text, size_t from, int iPair, int* pLen) {
    if (iPair < 0 || iPair >= nPairedControls || from > text.size()) return std::string::npos;
    const char* e = PairedControls[iPair].end;
    if (pLen) *pLen = int(std::strlen(e));
    return text.find(e, from);
}

int RemoveEmptyPairs(std::string& text) {
    size_t p = 0;
    while ((p = text.find('<', p)) != std::string::npos) {
        int k = 0;
        size_t sl = Match(text, p, true, &k);
        if (!sl) {
            ++p;
            continue;
        }
        const size_t from = p + sl;
        const char* e = PairedControls[k].end;
        const size_t el = std::strlen(e);
        // Only an end control that begins within reach counts.
        std::string_view window = std::string_view(text).substr(from, kEmptyPairReach - 1 + el);
        size_t q = window.find(e);
        if (q != std::string_view::npos && HoldsOnlyMarkup(text, from, from + q)) {
            text.erase(from + q, el);
            text.erase(p, sl);
            continue;  // at the start control's place: an enclosing pair may follow
        }
        p = from;
    }
    return 1;
}

void TrackOpenPairs(const std::string& text, std::vector<OpenPair>& open) {
    if (!bPairedControlsLoaded && !LoadPairedControls()) return;
    std::string ignored;
    WalkControls(
        text, ignored,
        [&](int k, const std::string& c, size_t) {
            if (std::strcmp(PairedControls[k].end, "</data>") != 0) open.push_back({k, c});
            return true;
        },
        [&](int k, const char*) {
            for (size_t s = open.size(); s-- > 0;)
                if (open[s].k == k) {
                    open.resize(s);
                    break;
                }
            return true;
        });
}

namespace {

bool IsDataPair(int k) { return std::strcmp(PairedControls[k].end, "</data>") == 0; }

}  // namespace

CutPairs::CutPairs(const std::string& whole) : whole_(whole) {
    if (!bPairedControlsLoaded && !LoadPairedControls()) return;
    // The field walked whole as track() walks its pieces; what is still
    // open at its end was never closed.
    std::vector<std::pair<int, size_t>> stack;
    int count[kMaxPairedControls] = {};
    std::string ignored;
    WalkControls(
        whole, ignored,
        [&](int k, const std::string&, size_t at) {
            if (!IsDataPair(k)) {
                stack.emplace_back(k, at);
                ++count[k];
            }
            return true;
        },
        [&](int k, const char*) {
            if (!count[k]) return true;
            while (stack.back().first != k) {
                --count[stack.back().first];
                stack.pop_back();
            }
            --count[k];
            stack.pop_back();
            return true;
        });
    for (const auto& s : stack) unclosed_.push_back(s.second);
}

std::vector<CutPairs::Open> CutPairs::carried() const {
    std::vector<Open> c;
    for (const Open& o : open_)
        if (!o.ends && c.size() < size_t(kMaxCarriedPairs)) c.push_back(o);
    return c;
}

std::string CutPairs::closing() const {
    std::string s;
    for (size_t i = open_.size(); i-- > 0;) s += PairedControls[open_[i].k].end;
    return s;
}

std::string CutPairs::opening() const {
    std::string s;
    for (const Open& o : carried()) s += o.start;
    return s;
}

void CutPairs::track(size_t from, size_t to) {
    if (!bPairedControlsLoaded) return;
    open_ = carried();
    if (from >= to || from >= whole_.size()) return;
    const std::string piece = whole_.substr(from, to - from);
    int count[kMaxPairedControls] = {};
    for (const Open& o : open_) ++count[o.k];
    std::string ignored;
    WalkControls(
        piece, ignored,
        [&](int k, const std::string& c, size_t at) {
            if (!IsDataPair(k)) {
                open_.push_back({k, c, std::binary_search(unclosed_.begin(), unclosed_.end(), from + at)});
                ++count[k];
            }
            return true;
        },
        [&](int k, const char*) {
            if (!count[k]) return true;
            while (open_.back().k != k) {
                --count[open_.back().k];
                open_.pop_back();
            }
            --count[k];
            open_.pop_back();
            return true;
        });
}

std::string ClosingOfPairs(const std::vector<OpenPair>& open) {
    std::string s;
    for (size_t i = open.size(); i-- > 0;) s += PairedControls[open[i].k].end;
    return s;
}

std::string OpeningOfPairs(const std::vector<OpenPair>& open) {
    std::string s;
    for (const OpenPair& o : open) s += o.start;
    return s;
}

int CheckControlsOrder(void* hWnd, std::string& text) {
    if (!bPairedControlsLoaded && !LoadPairedControls()) {
        if (!gMissingLogged) DebugLog("no paired controls section");
        gMissingLogged = true;
        return 0;
    }
    RemoveEmptyPairs(text);

    // First pass: crossed pairs are closed before the end control that
    // crosses them and opened again after it.
    std::string out;
    out.reserve(text.size() + 64);
    // The open pairs, each with its start control as it stands in the text.
    std::vector<std::pair<int, std::string>> stack;
    bool repaired = false;
    std::vector<size_t> reopened;  // where `out` holds a start control put back
    bool fits = WalkControls(
        text, out,
        [&](int k, const std::string& c, size_t) {
            stack.emplace_back(k, c);
            out += c;
            return stack.size() <= size_t(kMaxOpenPairs);
        },
        [&](int k, const char* c) {
            if (!stack.empty() && stack.back().first == k) {
                stack.pop_back();
                out += c;
                return true;
            }
            DebugLog("reordering sgml controls");
            bool open = false;
            for (const auto& s : stack) open = open || s.first == k;
            std::vector<std::pair<int, std::string>> popped;
            while (!stack.empty()) {
                auto top = std::move(stack.back());
                stack.pop_back();
                if (open && top.first == k) break;
                out += PairedControls[top.first].end;
                popped.push_back(std::move(top));
            }
            if (!popped.empty()) repaired = true;
            out += c;
            for (auto& s : popped) {
                reopened.push_back(out.size());
                out += s.second;
                stack.push_back(std::move(s));
            }
            return true;
        });
    if (!fits) {
        DebugLog("too many open sgml controls");
        if (!gTooManyShown) ErrorBox(hWnd, kMsgTooManyOpen);
        gTooManyShown = true;
        return 0;
    }
    for (size_t s = 0; s < stack.size(); ++s)
        DebugLogf("CheckControlsOrder: nStartStack[%d]=%d", int(s), stack[s].first + 1);

    if (!stack.empty() || repaired) {
        for (size_t s = stack.size(); s-- > 0;) {
            DebugLog("appending end control");
            DebugLog(PairedControls[stack[s].first].end);
            out += PairedControls[stack[s].first].end;
        }
        // Second pass: an end control met while nothing is open goes.
        std::string res;
        res.reserve(out.size());
        // A pair put back that encloses nothing visible goes again, its
        // start control as it was matched ("<data=" with its numbers).
        struct Open {
            int k;
            size_t at;  // its start control's place in res
            bool back;
        };
        std::vector<Open> open;
        size_t nextBack = 0;
        WalkControls(
            out, res,
            [&](int k, const std::string& c, size_t at) {
                while (nextBack < reopened.size() && reopened[nextBack] < at) ++nextBack;
                const bool back = nextBack < reopened.size() && reopened[nextBack] == at;
                open.push_back({k, res.size(), back});
                res += c;
                return true;
            },
            [&](int k, const char* c) {
                if (!open.empty() && open.back().k == k) {
                    const Open o = open.back();
                    open.pop_back();
                    const size_t from = o.at + std::strlen(PairedControls[k].start);
                    const size_t inner = WholeStart(res, o.at, from - o.at);
                    if (o.back && HoldsOnlyMarkup(res, o.at + inner, res.size())) {
                        res.erase(o.at, inner);  // the pairs still open began before it
                        return true;
                    }
                    res += c;
                } else if (open.empty()) {
                    DebugLog("removing stray end");
                } else {
                    res += c;
                }
                return true;
            });
        out.swap(res);
    }
    RemoveEmptyPairs(out);
    text.swap(out);
    return 1;
}

}  // namespace qvx
