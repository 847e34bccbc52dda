// The hit list's model driven by the input: a bit list, a page size, a
// current record, a typed number and a run of scroll codes. After every
// step the first line is a hit, the page is full unless the list is
// shorter, no page starts after the last full one and the thumb stays in
// its range; a chosen record is always a hit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "search/hitlist.h"
#include "support/host_portable.h"
#include "support/vubit.h"

using namespace qvx;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

class Titles : public HitTitles {
public:
    std::string title(long record) override { return std::string(size_t(record % 60), 't'); }
};

uint32_t Get(const uint8_t*& p, const uint8_t* end, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes && p < end; ++i) v = (v << 8) | *p++;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PortableHost host;
    SetHost(&host);
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    // Up to 100,000 records, so that ratio mode is reached.
    const long records = long(Get(p, end, 3) % 100000) + 1;
    const int every = int(Get(p, end, 1) % 16) + 1;
    const long offset = long(Get(p, end, 1));
    const int nPage = int(Get(p, end, 1) % 70);
    const long current = long(Get(p, end, 3)) - 1000;
    if (!AllocBits(kBitsText, records)) return 0;
    for (long r = offset % records; r < records; r += every) SetBits(kBitsText, r, r);
    HitListState s;
    inithitlist(s, kBitsText, current, records, nPage);
    Titles titles;
    std::string typed;
    for (int i = 0; i < 10 && p < end; ++i) typed += char(*p++);
    while (true) {
        fillhitlistpage(s, titles);
        if (s.lHits > 0) {
            Check(s.lTopRec >= 0 && CountBits(kBitsText, s.lTopRec, s.lTopRec) == 1);
            Check(s.lTopHit == CountBits(kBitsText, 0, s.lTopRec));
            Check(s.lTopHit >= 1 && s.lTopHit <= s.lMaxTop + 1);
            Check(long(s.page.size()) == (s.lHits < s.nPage ? s.lHits : s.nPage));
        }
        Check(s.thumb >= 0 && s.thumb <= s.nScrollMax);
        std::vector<std::string> lines = hitlistlines(s, kBitsMarked);
        Check(lines.size() == s.page.size() + (s.lHits > long(s.page.size()) ? 1 : 0));
        for (const std::string& l : lines) Check(l.size() == size_t(kHitLineLen));
        long chosen = gethitchoice(s, typed, int(Get(p, end, 1)) - 2);
        Check(chosen == -1 || CountBits(kBitsText, chosen, chosen) == 1);
        if (p >= end) break;
        int code = int(Get(p, end, 1) % 10);
        int pos = int(Get(p, end, 2));
        scrollhitlist(s, code, pos);
    }
    ClearBits(kBitsText, 0, 0, 1);
    return 0;
}
