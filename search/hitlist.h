// The hit list: one line per hit of a bit list, numbered from 1, with each
// record's title. It holds only the lines of one page and answers scrolling
// itself, so a list of any length opens and pages at once; the Windows
// dialog (search/win32/hitlist_win.h) shows the lines in a list box.
//
// A line, kHitLineLen characters, blank-padded:
//   column 0        0xBB when the record is marked (bit list 6), else a blank
//   columns 0..     "  #N": N the hit's number in the list, from 1
//   column 11       the title, at most kHitTitleLen characters (one column
//                   after the number when the number reaches column 11)
// When the list is longer than a page, one placeholder line "....." follows
// the page's lines: it stands for the hits off the page and is known by its
// position, never by its text (a title may start with dots too).
//
// Scrolling runs in one of two modes. Direct: the scroll position is the
// 0-based number of the hit on the first line. Ratio, when there are more
// hits than 32,767 positions: each position stands for nRatio hits; line
// steps move the page by one hit and the thumb by one position every nRatio
// steps. In both the first line is always a hit, a page is full unless the
// list is shorter, and no page starts after the last full one.
#pragma once

#include <string>
#include <vector>

namespace qvx {

constexpr int kHitLineLen = 300;
constexpr int kHitTitleLen = 43;        // a line's title: string 1129 and the record's title
constexpr int kHitRecordTitleLen = 41;  // the record's own part
constexpr int kHitTitleColumn = 11;
constexpr int kHitScrollLimit = 32767;
constexpr char kHitMarkByte = '\xBB';
extern const char kHitPlaceholder[];    // "....."

// Scroll codes, as the scroll bar sends them.
enum HitScrollCode : int {
    kHitLineUp = 0,
    kHitLineDown = 1,
    kHitPageUp = 2,
    kHitPageDown = 3,
    kHitThumbPosition = 4,
    kHitThumbTrack = 5,
    kHitTop = 6,
    kHitBottom = 7,
    kHitEndScroll = 8,
};

// Where the lines' titles come from.
class HitTitles {
public:
    virtual ~HitTitles() = default;
    // The title of `record`, at most kHitTitleLen characters ("" when none).
    virtual std::string title(long record) = 0;
};

// The open data set's titles: string 1129 and the record's title from the
// hit-list title source (textdb/hittitle.h, opened by the caller), cut to
// kHitTitleLen; with neither a record mapping file nor a title index, the
// title of the record's entry in the structure index.
class DataSetHitTitles : public HitTitles {
public:
    std::string title(long record) override;
};
// Set by the structure code: the structure-index title of a text record.
// Unset, such titles are empty.
extern std::string (*pfnStructureIndexTitle)(long record);

struct HitLine {
    long record = -1;
    long hit = 0;  // its number in the list, from 1
    std::string title;
};

struct HitListState {
    int nList = 2;
    long lRecordCount = 0;
    long lHits = 0;        // set bits of the list below lRecordCount
    int nPage = 1;         // lines a page
    long lTopRec = -1;     // the record on the first line, -1 for an empty list
    long lTopHit = 0;      // its number in the list, from 1 (0 for an empty list)
    long lMaxTop = 0;      // lHits - nPage when the list is longer than a page, else 0
    int nScrollMax = 0;    // the scroll range's end: lMaxTop, at most kHitScrollLimit
    long nRatio = 0;       // hits a scroll position stands for; 0 in direct mode
    int thumb = 0;         // the scroll position
    long nResidual = 0;    // ratio mode: line steps since the thumb last moved
    std::vector<HitLine> page;
};

// The n-th hit (from 1) of bit list nList among records 0 .. lRecordCount - 1;
// -1 when there is none.
long nthhit(int nList, long n, long lRecordCount);
// Hits a scroll position stands for: lMaxTop / nScrollMax truncated, plus 1
// when the fraction is at least one half or exactly 0.
long hitratio(long lMaxTop, int nScrollMax);

// Opens the list on the page of lCurrentRec: its first hit at or after the
// record on top, or the last full page when fewer than a page follow.
void inithitlist(HitListState& s, int nList, long lCurrentRec, long lRecordCount, int nPage);
// The page's lines from lTopRec on, nPage of them (fewer at the list's end).
void fillhitlistpage(HitListState& s, HitTitles& titles);
// Applies one scroll code (pos: the thumb position for kHitThumbPosition
// and kHitThumbTrack); true when the page moved and is to be filled again.
bool scrollhitlist(HitListState& s, int code, int pos);
// True when the scroll codes run in ratio mode.
inline bool hitratiomode(const HitListState& s) { return s.nScrollMax < s.lMaxTop; }

// The text of a line; `marked`: the record is a bookmark.
std::string hitlinetext(const HitLine& line, bool marked);
// The list box's lines: the page's (marks from bit list nMarkedList) and,
// when the list is longer than the page, the placeholder.
std::vector<std::string> hitlistlines(const HitListState& s, int nMarkedList);
// The record of list line `index`; -1 for the placeholder or no line.
long hitlinerecord(const HitListState& s, int index);

// A hit number typed by the user: n when the text (blanks around it
// allowed, at most 9 characters) is a number 1 <= n <= lHits, else 0.
long parsehitnumber(const std::string& text, long lHits);
// The record chosen: the typed number's hit when the edit holds a valid
// number, else the record of the selected line; -1 for nothing.
long gethitchoice(const HitListState& s, const std::string& edit, int selected);
// The count shown over the list: string 1128, or 1221 in the catalogue edition.
std::string hitcounttext(long lHits, bool bCatalogue);

}  // namespace qvx
