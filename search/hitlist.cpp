/*
 * Shows one page of a bit list's hits and turns it into list-box lines. inithitlist counts the
 * hits and places the first page, fillhitlistpage reads records and titles from lTopRec on, and
 * hitlistlines formats them. Scrolling changes only the position in HitListState, so the page must
 * be filled again whenever scrollhitlist returns true. nthhit turns a hit number into a record for
 * placing, scrolling and typed numbers alike.
 */
#include "search/hitlist.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "support/resource.h"
#include "support/vubit.h"
#include "support/vuutil.h"
#include "textdb/dbopen.h"
#include "textdb/hittitle.h"

namespace qvx {

const char kHitPlaceholder[] = ".....";
std::string (*pfnStructureIndexTitle)(long record) = nullptr;

namespace {

std::string Cut(std::string s, size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

// The last full page's first hit.
long LastTop(const HitListState& s) { return s.lMaxTop + 1; }

void SetTop(HitListState& s, long hit) {
    s.lTopHit = hit;
    s.lTopRec = nthhit(s.nList, hit, s.lRecordCount);
}

// The thumb alone decides the page here. With 100 hits and a page of 10, nScrollMax is 90: page
// down from 85 stops at 90, and hit 91 heads the last full page.
bool ScrollDirect(HitListState& s, int code, int pos) {
    const int p = s.thumb, max = s.nScrollMax;
    int t = p;
    switch (code) {
        case kHitLineUp: t = p > 0 ? p - 1 : p; break;
        case kHitLineDown: t = p < max ? p + 1 : p; break;
        case kHitPageUp: t = p - s.nPage < 1 ? 0 : p - s.nPage; break;
        case kHitPageDown: t = p + s.nPage >= max ? max : p + s.nPage; break;
        case kHitThumbPosition:
        case kHitThumbTrack: t = pos; break;
        case kHitTop: t = 0; break;
        case kHitBottom: t = max; break;
        default: return false;
    }
    t = std::clamp(t, 0, max);
    if (t == p) return false;
    // The position is the number of hits before the first line.
    s.thumb = t;
    SetTop(s, long(t) + 1);
    return true;
}

// Here lTopHit is exact and the thumb only approximates it: relative moves change the hit number
// and the thumb follows through nResidual, while a dragged thumb sets the hit number by
// proportion.
bool ScrollRatio(HitListState& s, int code, int pos) {
    const long last = LastTop(s);
    const long before = s.lTopHit;
    const int thumbBefore = s.thumb;
    long top = before;
    bool moved = false;  // a relative move: the thumb follows the hits moved
    switch (code) {
        case kHitLineUp: top = std::max(1L, before - 1); moved = true; break;
        case kHitLineDown: top = std::min(last, before + 1); moved = true; break;
        case kHitPageUp: top = std::max(1L, before - s.nPage); moved = true; break;
        case kHitPageDown: top = std::min(last, before + s.nPage); moved = true; break;
        case kHitThumbPosition:
        case kHitThumbTrack:
            if (pos <= 0) {
                top = 1;
            } else if (pos >= s.nScrollMax) {
                top = last;
            } else {
                s.nResidual = 0;
                s.thumb = pos;
                // With lMaxTop 65534 and nScrollMax 32767, position 100 gives hit 201. The product
                // could overflow a 32-bit long.
                top = std::min(last, long(int64_t(pos) * s.lMaxTop / s.nScrollMax) + 1);
            }
            break;
        case kHitTop: top = 1; break;
        case kHitBottom: top = last; break;
        default: return false;
    }
    if (moved) {
        // Keeps the signed remainder of hits not yet worth a position. At nRatio 3, a page down of
        // 10 hits moves the thumb by 3 and leaves 1. nRatio is at least 1 in this mode, so both
        // loops end.
        s.nResidual += top - before;
        while (s.nResidual >= s.nRatio) {
            s.nResidual -= s.nRatio;
            ++s.thumb;
        }
        while (-s.nResidual >= s.nRatio) {
            s.nResidual += s.nRatio;
            --s.thumb;
        }
    }
    // Rounding can let the thumb run ahead: with lMaxTop 40000 the ratio is 1, and line steps use
    // up all 32767 positions before the last page is reached.
    s.thumb = std::clamp(s.thumb, 0, s.nScrollMax);
    // The ends pin the thumb.
    if (top == 1) {
        s.nResidual = 0;
        s.thumb = 0;
    } else if (top == last) {
        s.nResidual = 0;
        s.thumb = s.nScrollMax;
    }
    if (top != before) SetTop(s, top);
    return top != before || s.thumb != thumbBefore;
}

}  // namespace

// Skips 8-byte words by their bit count, then bytes, then tests bits from the high end (record 0
// is 0x80 of byte 0). For n 10 with 7 hits in the first word, 3 are left to find.
long nthhit(int nList, long n, long lRecordCount) {
    const long limit = std::min(lRecordCount, GetBitsCount(nList));
    if (n < 1 || limit <= 0) return -1;
    unsigned char* p = LockBits(0, nList);
    if (!p) return -1;
    const long bytes = std::min(GetBitsSize(nList), (limit + 7) / 8);
    long b = 0, left = n;
    for (; b + 8 <= bytes; b += 8) {
        uint64_t w;
        std::memcpy(&w, p + b, 8);
        const long c = __builtin_popcountll(w);
        if (c >= left) break;
        left -= c;
    }
    long found = -1;
    for (; b < bytes && found < 0; ++b) {
        const long c = __builtin_popcount(p[b]);
        if (c < left) {
            left -= c;
            continue;
        }
        for (int bit = 0; bit < 8; ++bit)
            if (p[b] & (0x80 >> bit) && --left == 0) {
                found = b * 8 + bit;
                break;
            }
    }
    UnlockBlock(GetBitsHandle(nList));
    // The last byte may hold set bits at or past limit; a hit found there does not count.
    return found < limit ? found : -1;
}

// With nScrollMax 32767, 40000 leaves 7233, under half, and gives 1; 50000 leaves 17233 and gives
// 2; 65534 divides evenly and gives 3.
long hitratio(long lMaxTop, int nScrollMax) {
    if (nScrollMax <= 0) return 0;
    const long whole = lMaxTop / nScrollMax;
    const long rest = lMaxTop % nScrollMax;
    return rest == 0 || 2 * int64_t(rest) >= nScrollMax ? whole + 1 : whole;
}

void inithitlist(HitListState& s, int nList, long lCurrentRec, long lRecordCount, int nPage) {
    s = HitListState{};
    s.nList = nList;
    s.lRecordCount = lRecordCount;
    s.nPage = std::max(1, nPage);
    s.lHits = lRecordCount > 0 ? CountBits(nList, 0, lRecordCount - 1) : 0;
    if (s.lHits <= 0) {
        s.lHits = 0;
        return;
    }
    s.lMaxTop = s.lHits > s.nPage ? s.lHits - s.nPage : 0;
    s.nScrollMax = int(std::min<long>(s.lMaxTop, kHitScrollLimit));
    s.nRatio = hitratiomode(s) ? hitratio(s.lMaxTop, s.nScrollMax) : 0;

    // The hits up to the current record, it included.
    long k = 0;
    bool isHit = false;
    if (lCurrentRec >= lRecordCount) {
        k = s.lHits;
    } else if (lCurrentRec >= 0) {
        k = CountBits(nList, 0, lCurrentRec);
        isHit = CountBits(nList, lCurrentRec, lCurrentRec) == 1;
    }
    // With 100 hits and a page of 10, k 40 puts hit 40 on top if the current record is itself a
    // hit, else hit 41; k above 90 gives the last full page, from hit 91.
    long top = k > s.lHits - s.nPage ? LastTop(s) : (isHit ? k : k + 1);
    SetTop(s, std::max(1L, top));

    if (s.lTopHit > s.lHits - s.nPage) {
        s.thumb = int(std::max(0L, s.lHits - s.nPage));
    } else {
        // lHits - nPage is at least lTopHit here, so never 0.
        long t = long(int64_t(s.lTopHit) * s.nScrollMax / (s.lHits - s.nPage));
        // Turns the 1-based hit into a 0-based position: in direct mode nScrollMax equals lHits -
        // nPage, so hit 41 gives 40, as ScrollDirect expects.
        s.thumb = int(t > 0 ? t - 1 : t);
    }
    s.thumb = std::clamp(s.thumb, 0, s.nScrollMax);
}

void fillhitlistpage(HitListState& s, HitTitles& titles) {
    s.page.clear();
    long r = s.lTopRec;
    // Each further set bit is the next hit number, so nothing is recounted. An empty list has
    // lTopRec -1 and gets no lines.
    for (long hit = s.lTopHit; r >= 0 && r < s.lRecordCount && int(s.page.size()) < s.nPage; ++hit) {
        HitLine line;
        line.record = r;
        line.hit = hit;
        line.title = Cut(titles.title(r), kHitTitleLen);
        s.page.push_back(std::move(line));
        r = NextSetBit(s.nList, r + 1);
    }
}

bool scrollhitlist(HitListState& s, int code, int pos) {
    if (s.lHits <= 0) return false;
    return hitratiomode(s) ? ScrollRatio(s, code, pos) : ScrollDirect(s, code, pos);
}

std::string hitlinetext(const HitLine& line, bool marked) {
    std::string out(kHitLineLen, ' ');
    const std::string number = "  #" + std::to_string(line.hit);
    out.replace(0, number.size(), number);
    if (marked) out[0] = kHitMarkByte;
    // Up to 7 digits the title stays in column 11; an 8-digit number fills columns 0 to 10 and
    // moves it to 12.
    const size_t col = std::max<size_t>(kHitTitleColumn, number.size() + 1);
    const std::string title = Cut(line.title, kHitLineLen - col);
    out.replace(col, title.size(), title);
    return out;
}

std::vector<std::string> hitlistlines(const HitListState& s, int nMarkedList) {
    std::vector<std::string> lines;
    lines.reserve(s.page.size() + 1);
    for (const HitLine& l : s.page)
        lines.push_back(hitlinetext(l, CountBits(nMarkedList, l.record, l.record) == 1));
    // The placeholder's index equals page.size(), which hitlinerecord answers with -1.
    if (s.lHits > long(s.page.size())) {
        std::string p(kHitLineLen, ' ');
        p.replace(0, std::strlen(kHitPlaceholder), kHitPlaceholder);
        lines.push_back(p);
    }
    return lines;
}

long hitlinerecord(const HitListState& s, int index) {
    if (index < 0 || index >= int(s.page.size())) return -1;
    return s.page[size_t(index)].record;
}

long parsehitnumber(const std::string& text, long lHits) {
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return 0;
    size_t e = text.find_last_not_of(' ');
    std::string digits = text.substr(b, e - b + 1);
    // Nine digits fit a 32-bit long, so stol cannot throw; a sign or inner blank fails the digit
    // test.
    if (digits.size() > 9) return 0;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    long n = std::stol(digits);
    return n >= 1 && n <= lHits ? n : 0;
}

long gethitchoice(const HitListState& s, const std::string& edit, int selected) {
    // With 50 hits, a typed 51 parses as 0 and the selected line decides. A valid number may lie
    // off the page.
    if (long n = parsehitnumber(edit, s.lHits)) return nthhit(s.nList, n, s.lRecordCount);
    return hitlinerecord(s, selected);
}

std::string hitcounttext(long lHits, bool bCatalogue) {
    return formatnumbers(LangString(bCatalogue ? 1221 : 1128), lHits);
}

std::string DataSetHitTitles::title(long record) {
    if (!bMappingFile && nTitleIndex == 0)
        return pfnStructureIndexTitle ? Cut(pfnStructureIndexTitle(record), kHitTitleLen) : "";
    std::string t = LangString(1129);
    char buf[kHitRecordTitleLen + 1] = "";
    readrecordtitle(buf, nTitleIndex, record, kHitRecordTitleLen, 0);
    return Cut(t + buf, kHitTitleLen);
}

}  // namespace qvx
