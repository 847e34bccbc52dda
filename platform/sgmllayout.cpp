/*
 * Turns a document's source into lines, rows and positioned items measured on a device, split into
 * pages when a page layout is asked for. SgmlLayout clears the old results and starts Layout::Run,
 * which takes the source token by token: text becomes runs on the current line, controls change
 * state or add items. Runs wait behind tail_ until a blank or control ends the word; PlaceTail
 * then gives them x and wraps, and FinishRow settles height, baseline, alignment and page break.
 * User controls go out through SgmlCall and may add items only while their create call runs. A
 * reformat replays the items recorded then, so it needs the same source and records.
 */
#include "platform/sgmllayout.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/sgmllex.h"
#include "platform/sgmltables.h"
#include "support/debuglog.h"

namespace qvx {

// An index outside the line, a null line or a line without a block gives null, so callers can
// probe without checking the count first.
SgmlItem* SgmlLineItem(SgmlLine* line, long i) {
    if (!line || i < 0 || i >= line->items.count || !line->items.block) return nullptr;
    return reinterpret_cast<SgmlItem*>(line->items.block->data()) + i;
}

const SgmlItem* SgmlLineItem(const SgmlLine* line, long i) {
    return SgmlLineItem(const_cast<SgmlLine*>(line), i);
}

// Each chunk counts up to its first NUL or to the end of its block, whichever comes first, so a
// chunk that fills its block needs no terminator. Null and empty blocks are skipped, and a null
// list gives an empty string.
std::string SgmlJoinChunks(const ListGlobal* list) {
    std::string s;
    if (!list) return s;
    for (const BlockHandle& b : list->items) {
        if (!b || b->size() == 0) continue;
        const char* t = b->text();
        s.append(t, strnlen(t, b->size()));
    }
    return s;
}

// Items hold bare pointers into the blocks of ownedData, so the lines that carry them and the
// blocks are dropped together. formatRect is left as it was; the next layout sets it.
void SgmlClearDocument(SgmlDocument* D) {
    D->count = 0;
    D->lines.clear();
    D->rows.clear();
    D->source.clear();
    D->text.clear();
    D->srcPos.clear();
    D->controls.clear();
    D->ownedData.clear();
    D->width = D->height = 0;
    D->paged = false;
    D->footer = false;
    D->pageName.clear();
    D->pages = SgmlPageGeometry{};
}

namespace {

// The values index Layout::depth_, so kStyleCount has to stay last.
enum Style { kBold, kItalic, kRaise, kLower, kSmallCaps, kRed, kHigh, kCurr, kStyleCount };

// Gives -1 for a function that is not a single nesting style. Bold italic is one of those, as it
// moves two counters, and DoControl handles it apart.
int StyleOf(int fn) {
    switch (fn) {
        case kSgmlFnBold: return kBold;
        case kSgmlFnItalic: return kItalic;
        case kSgmlFnRaise: return kRaise;
        case kSgmlFnLower: return kLower;
        case kSgmlFnSmallCaps: return kSmallCaps;
        case kSgmlFnRed: return kRed;
        case kSgmlFnHigh: return kHigh;
        case kSgmlFnCurr: return kCurr;
        default: return -1;
    }
}

SgmlItem* Items(SgmlLine& l) {
    return l.items.block ? reinterpret_cast<SgmlItem*>(l.items.block->data()) : nullptr;
}

// Only runs made by AddBlank carry the blank mark. A no-break space is added without it, so it
// sticks to its word and is not dropped at a wrap.
bool IsBlankItem(const SgmlItem& it) {
    return it.kind == kSgmlItemText && (it.attrs & kSgmlAttrBlank);
}

// Builds one line at a time. Its items fall into three parts: those before rowFirst_ lie on
// finished rows, [rowFirst_, tail_) are placed on the row being built, and [tail_, Count()) wait
// for their word to end. The methods below keep rowFirst_ <= tail_ <= Count(), and any change to
// the item array has to preserve that.
class Layout {
public:
    Layout(SgmlFormatContext* X, SgmlDocument* D, ISgmlDevice* dev, bool reformat)
        : X_(X), D_(D), m_(*dev), reformat_(reformat) {}

    int Run(const SgmlPageRecord* page);
    int AddItem(SgmlLine* line, SgmlItem item, size_t size, const void* data);

private:
    // Metrics.
    const SgmlFontInfo& Info(SgmlFontKey k);
    SgmlFontKey CurrentFont(int face) const;
    uint8_t CurrentAttrs() const;
    int32_t CurrentShift() const;

    // The line being built and its items.
    SgmlLine& Line() { return D_->lines[size_t(line_)]; }
    SgmlItem& Item(int i) { return Items(Line())[i]; }
    int Count() { return Line().items.count; }
    void Append(const SgmlItem& it);
    void Erase(int at, int n);
    void NewLine();
    void FinishLine();

    // Text.
    void AddRun(int face, const char* bytes, size_t n, int32_t src, bool perByte, int32_t srcEnd,
                bool blank);
    void AddBlank(const SgmlToken& t);
    void AddEntity(const SgmlToken& t);

    // Rows.
    void StartRow(int32_t x, bool wrapped);
    void BreakRow();
    void FinishRow();
    int PlaceTail(int limit, bool blanks = false);
    void PlaceAll() { PlaceTail(Count(), true); }
    void PlaceItem(int i);
    int PlaceSplitting(int a, int b);
    void Fit(int i);
    void DropTailBlanks();
    void EndParagraph();
    void NotePlaced();
    void MergeRuns();

    // Controls.
    void DoControl(const SgmlToken& t, size_t* next);
    void DoUser(int code, const SgmlToken& t, size_t* next);
    void DoRule(const SgmlToken& t);
    int32_t ColumnX(int32_t col) const;
    void ToColumn(int32_t col);
    void LogUnknown(std::string_view name, bool end);

    // Pages.
    bool SetUpPages(const SgmlPageRecord& page);
    void MeasureHeaders();
    void PageBody(int k, int32_t* top, int32_t* bottom);
    void NextPage();

    SgmlFormatContext* X_;
    SgmlDocument* D_;
    ISgmlDevice& m_;
    bool reformat_;

    std::vector<std::pair<SgmlFontKey, SgmlFontInfo>> infos_;
    SgmlFontInfo base_;
    int32_t lh_ = 16, cw_ = 8;
    // Vertical shifts of raised and lowered text. As y grows downwards, raise_ is negative: an
    // ascent of 12 gives -4 and 4.
    int32_t raise_ = 0, lower_ = 0;

    int32_t left_ = 0, right_ = 0;
    // Open tags per style. Counting them lets styles nest: after two bold starts and one end the
    // text is still bold.
    int depth_[kStyleCount] = {};
    uint8_t align_ = 0;
    // The x at which a paragraph's first row starts and the x at which its further rows start;
    // indent_ is added to both.
    int32_t paraX_ = 0, wrapX_ = 0, indent_ = 0;

    int line_ = -1;
    // Has to be moved past an item before FinishRow if that item is to belong to the row.
    int tail_ = 0;          // first item of the line not placed yet
    int rowFirst_ = 0;      // first item of the row being built
    int32_t rowTop_ = 0;
    int32_t curX_ = 0;
    // Source position given to a row that ends up with no items.
    int32_t rowSrc_ = 0;
    bool rowHasContent_ = false;
    // True when the row came from a wrap. Blanks at its start are then dropped, while a row begun
    // by a paragraph or a control keeps them.
    bool wrapped_ = false;
    size_t lexPos_ = 0;

    bool tabSet_ = false;
    // The tab's own x, and the furthest x reached since it was set on the same row.
    int32_t tabX_ = 0, tabFurthest_ = 0;
    size_t tabRow_ = 0;
    // Set after a step back to the tab; the next ordinary run first moves on past everything drawn
    // over that spot.
    bool backPending_ = false;

    bool creating_ = false;
    // Next record to replay in a reformat. It moves forward only, which works because the records
    // were stored in source order.
    size_t recordCursor_ = 0;
    std::unordered_set<std::string> unknown_;  // logged once each

    bool paged_ = false;
    int page_ = 0;
    int32_t bodyTop_ = 0, bodyBottom_ = 0;
    const SgmlPageRecord* pageRecord_ = nullptr;
    bool measured_ = false;
};

// Caches the metrics per font and raises negative values to 0. The reference points into a vector
// that grows with each new font, so use it before the next call or copy it, as Run does for base_.
const SgmlFontInfo& Layout::Info(SgmlFontKey k) {
    for (auto& p : infos_)
        if (p.first == k) return p.second;
    SgmlFontInfo fi = m_.FontInfo(k);
    if (fi.ascent < 0) fi.ascent = 0;
    if (fi.descent < 0) fi.descent = 0;
    infos_.emplace_back(k, fi);
    return infos_.back().second;
}

// Raised, lowered and small-capital text share the small size, so nesting them does not shrink the
// text further.
SgmlFontKey Layout::CurrentFont(int face) const {
    SgmlFontKey k = static_cast<SgmlFontKey>(face & kSgmlFaceMask);
    if (depth_[kBold]) k |= kSgmlFontBold;
    if (depth_[kItalic]) k |= kSgmlFontItalic;
    if (depth_[kRaise] || depth_[kLower] || depth_[kSmallCaps]) k |= kSgmlFontSmall;
    if (depth_[kCurr]) k |= kSgmlFontUnderline;
    return k;
}

uint8_t Layout::CurrentAttrs() const {
    uint8_t a = 0;
    if (depth_[kRed]) a |= kSgmlAttrRed;
    if (depth_[kHigh]) a |= kSgmlAttrHigh;
    return a;
}

// Raise and lower cancel out when both are open, whatever their depths.
int32_t Layout::CurrentShift() const {
    if (depth_[kRaise] && !depth_[kLower]) return raise_;
    if (depth_[kLower] && !depth_[kRaise]) return lower_;
    return 0;
}

// Do not hold an item pointer or reference across this call: the array may have to grow. Take it
// again with Item().
void Layout::Append(const SgmlItem& it) { QvxArrayGlobalAdd(nullptr, &Line().items, &it); }

// Closes the gap but leaves tail_, rowFirst_ and the caller's own indexes alone. Callers that
// erase in front of their limit have to lower it by the same n.
void Layout::Erase(int at, int n) {
    if (n <= 0) return;
    SgmlItem* items = Items(Line());
    int count = Count();
    std::memmove(items + at, items + at + n, sizeof(SgmlItem) * size_t(count - at - n));
    Line().items.count -= n;
}

// Resets tail_ and rowFirst_ for the empty item array, so StartRow, which reads tail_, has to come
// after it.
void Layout::NewLine() {
    D_->lines.emplace_back();
    SgmlLine& l = D_->lines.back();
    l.items.elemSize = sizeof(SgmlItem);
    l.firstRow = int32_t(D_->rows.size());
    l.top = rowTop_;
    line_ = int(D_->lines.size()) - 1;
    tail_ = rowFirst_ = 0;
}

// The top comes from the first row, not from the value NewLine stored, since a page break may have
// moved that row down. A line without rows gets top and bottom equal.
void Layout::FinishLine() {
    SgmlLine& l = Line();
    l.rowCount = int32_t(D_->rows.size()) - l.firstRow;
    l.top = l.rowCount ? D_->rows[size_t(l.firstRow)].top : rowTop_;
    l.bottom = rowTop_;
}

// Copies the bytes into the document's text with one srcPos entry for each, and leaves the run
// waiting behind tail_. With perByte, byte i maps to src + i; otherwise every byte maps to src, as
// for an entity that stands for several characters.
void Layout::AddRun(int face, const char* bytes, size_t n, int32_t src, bool perByte,
                    int32_t srcEnd, bool blank) {
    if (n == 0) return;
    // Ends an overlay of raised and lowered text. With a tab set at 40, a raised mark reaching 46
    // and, after the step back, a lowered one also reaching 46, the next ordinary run starts at 46
    // and not on top of them. Waiting marks are placed first so that their width counts in
    // tabFurthest_.
    if (!blank && backPending_ && !depth_[kRaise] && !depth_[kLower]) {
        PlaceAll();
        curX_ = std::max(curX_, tabFurthest_);
        backPending_ = false;
    }
    SgmlFontKey font = CurrentFont(face);
    uint8_t attrs = CurrentAttrs() | (blank ? kSgmlAttrBlank : 0);
    int32_t shift = CurrentShift();
    size_t at = D_->text.size();
    D_->text.append(bytes, n);
    // Capitals replace the letters in the stored copy before it is measured. The byte count stays
    // the same, so srcPos still matches; in the symbol face 225 to 250 become 193 to 218.
    if (depth_[kSmallCaps]) {
        for (size_t i = at; i < D_->text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(D_->text[i]);
            if ((c >= 'a' && c <= 'z') || (face == kSgmlSymbolFace && c >= 225 && c <= 250))
                D_->text[i] = static_cast<char>(c - 32);
        }
    }
    for (size_t i = 0; i < n; ++i) D_->srcPos.push_back(perByte ? src + int32_t(i) : src);
    int32_t w = m_.TextWidth(font, D_->text.data() + at, n);
    int count = Count();
    // Extends the last waiting item when style and position in the text agree. Placed items are
    // left alone, as their x and row are settled. The blank mark is part of attrs, so blanks and
    // words remain separate items, which PlaceTail relies on. Adding w is right because widths add
    // up over parts of a text.
    if (count > tail_) {
        SgmlItem& last = Item(count - 1);
        if (last.kind == kSgmlItemText && last.font == font && last.attrs == attrs &&
            last.align == align_ && last.shift == shift && size_t(last.text + last.len) == at) {
            last.len += int32_t(n);
            last.w += w;
            last.srcEnd = srcEnd;
            return;
        }
    }
    SgmlItem it{};
    it.kind = kSgmlItemText;
    it.font = font;
    it.attrs = attrs;
    it.align = align_;
    it.shift = shift;
    it.text = int32_t(at);
    it.len = int32_t(n);
    it.w = w;
    it.srcStart = src;
    it.srcEnd = srcEnd;
    it.control = -1;
    Append(it);
}

// A blank is where a row may break, so the word before it is placed now and the blank waits for
// the next word. Several blanks in a row stay waiting and join into one item.
void Layout::AddBlank(const SgmlToken& t) {
    PlaceTail(Count());
    AddRun(kSgmlTextFace, " ", 1, int32_t(t.pos), false, int32_t(t.pos + t.len), true);
}

// A glyph entity gives one byte in its own face, a text entity its replacement in the text face.
// An unknown name is shown as it was written, with each byte mapped to its own source position.
void Layout::AddEntity(const SgmlToken& t) {
    const SgmlEntityEntry* e = SgmlFindEntityEntry(X_->entityTable, t.name);
    int32_t pos = int32_t(t.pos), end = int32_t(t.pos + t.len);
    if (e && e->kind == kSgmlEntityGlyph) {
        char b = static_cast<char>(e->byte);
        AddRun(e->face, &b, 1, pos, false, end, false);
    } else if (e) {
        AddRun(kSgmlTextFace, e->text, strnlen(e->text, sizeof e->text), pos, false, end, false);
    } else {
        AddRun(kSgmlTextFace, D_->source.data() + t.pos, t.len, pos, true, end, false);
    }
}

void Layout::StartRow(int32_t x, bool wrapped) {
    curX_ = x;
    rowFirst_ = tail_;
    rowHasContent_ = false;
    wrapped_ = wrapped;
    rowSrc_ = int32_t(lexPos_);
}

void Layout::BreakRow() {
    FinishRow();
    StartRow(wrapX_ + indent_, true);
}

// Rows are numbered as they are finished, so rows.size() is the number of the row being built.
// Once that row ends, the tab no longer matches and stops recording.
void Layout::NotePlaced() {
    if (tabSet_ && tabRow_ == D_->rows.size()) tabFurthest_ = std::max(tabFurthest_, curX_);
}

// Passes the item's position through the context and lets the call adjust the item. Callers fetch
// the item again afterwards instead of trusting an old reference.
void Layout::Fit(int i) {
    X_->currentX = Item(i).x;
    X_->currentY = rowTop_;
    SgmlFitParams p{&Item(i), 1};
    SgmlCall(X_, kSgmlFit, &p);
}

// Gives item i its x and row and moves curX_ past it. A user item may change in Fit, so x advances
// from its final box but never backwards, and one without size does not count as content. Other
// kinds take no width here.
void Layout::PlaceItem(int i) {
    SgmlItem& it = Item(i);
    it.x = curX_;
    it.y = rowTop_;
    it.row = int32_t(D_->rows.size());
    if (it.kind == kSgmlItemUser) {
        Fit(i);
        SgmlItem& f = Item(i);
        curX_ = std::max(curX_, f.x + f.w);
        if (f.w > 0 || f.h > 0) rowHasContent_ = true;
    } else if (it.kind == kSgmlItemText) {
        curX_ += it.w;
        rowHasContent_ = true;
    }
    NotePlaced();
}

// Places the items [tail_, limit): leading blanks and a word. Blanks alone
// wait for what follows, unless `blanks` asks for them to be placed (before
// a control that moves x).
int Layout::PlaceTail(int limit, bool blanks) {
    // Returns the index just after the items handled. That is below the given limit when blanks
    // were erased, so callers that go on indexing have to use the result.
    if (tail_ >= limit) return limit;
    int w0 = tail_;
    while (w0 < limit && IsBlankItem(Item(w0))) ++w0;
    if (w0 == limit) {
        if (!blanks) return limit;
        if (!rowHasContent_ && wrapped_) {
            Erase(tail_, limit - tail_);
            return tail_;
        }
        for (int i = tail_; i < limit; ++i) PlaceItem(i);
        return tail_ = limit;
    }
    // Blanks at the start of a wrapped row would show as an indent, so they go before the word is
    // measured.
    if (!rowHasContent_ && wrapped_) {
        Erase(tail_, w0 - tail_);
        limit -= w0 - tail_;
        w0 = tail_;
    }
    int32_t bw = 0, ww = 0;
    for (int i = tail_; i < w0; ++i) bw += Item(i).w;
    for (int i = w0; i < limit; ++i) ww += Item(i).w;
    // A single character or a single item without text cannot be cut. On an empty row it is placed
    // even if it sticks out, since another row would be no wider.
    bool splittable = limit - w0 > 1 || (Item(w0).kind == kSgmlItemText && Item(w0).len > 1);
    if (curX_ + bw + ww <= right_ || (!rowHasContent_ && !splittable)) {
        for (int i = tail_; i < limit; ++i) PlaceItem(i);
        return tail_ = limit;
    }
    // The word moves whole to the next row and the blanks in front of it are dropped. With right_
    // 80, x 56, a blank of 8 and a word of 24, the end would be 88; with rows wrapping to 0 the
    // word fits there, so it starts the next row at 0.
    if (rowHasContent_ && (wrapX_ + indent_ + ww <= right_ || !splittable)) {
        Erase(tail_, w0 - tail_);
        limit -= w0 - tail_;
        BreakRow();
        for (int i = tail_; i < limit; ++i) PlaceItem(i);
        return tail_ = limit;
    }
    // Too wide for any row: cut it, from here or, when not even a character
    // fits after the blanks, from the next row.
    if (rowHasContent_ && curX_ + bw + cw_ > right_) {
        Erase(tail_, w0 - tail_);
        limit -= w0 - tail_;
        BreakRow();
    }
    // At least one character column is left here, or the row is empty, so the cutting starts on
    // this row.
    return tail_ = PlaceSplitting(tail_, limit);
}

// A word wider than a row: it fills rows and is cut between characters.
// The items from a on are taken out and put back one by one as they are
// placed, so neither a cut nor a dropped blank moves the rest of the line.
int Layout::PlaceSplitting(int a, int b) {
    // The copy has to be made before the count is cut, and it reaches to the end of the line, not
    // just to b, so that items behind the word can be put back at the end.
    const SgmlItem* first = Items(Line());
    std::vector<SgmlItem> pending(first + a, first + Count());
    Line().items.count = a;
    const size_t word = size_t(b - a);
    size_t next = 0;
    int i = a;
    while (next < word) {
        SgmlItem it = pending[next];
        if (!rowHasContent_ && wrapped_ && IsBlankItem(it)) {
            ++next;
            continue;
        }
        // An item that cannot be cut wraps whole. The row is empty on the next pass, so this test
        // fails then and the loop moves on.
        if (rowHasContent_ && curX_ + it.w > right_ && !(it.kind == kSgmlItemText && it.len > 1)) {
            BreakRow();
            continue;
        }
        if (it.kind == kSgmlItemText && curX_ + it.w > right_ && it.len > 1) {
            int32_t avail = right_ - curX_;
            int k = 0;
            int32_t w = 0;
            // Counts the characters that fit. In an empty row of 80 pixels with characters of 8, a
            // run of 12 gives k = 10 and w = 80, and 2 characters of width 16 are left for the
            // next row.
            while (k < it.len) {
                int32_t cw = m_.TextWidth(it.font, D_->text.data() + it.text + k, 1);
                if (w + cw > avail) break;
                w += cw;
                ++k;
            }
            // A row narrower than one character still takes one; without this the loop would break
            // rows for ever.
            if (k == 0 && !rowHasContent_) {
                k = 1;
                w = m_.TextWidth(it.font, D_->text.data() + it.text, 1);
            }
            if (k == 0) {
                BreakRow();
                continue;
            }
            if (k < it.len) {
                // The remainder stays at pending[next], which is why next is not advanced. Its
                // source start comes from srcPos, as text and source offsets differ after
                // entities.
                SgmlItem& rest = pending[next];  // what is left waits for the next row
                rest.text += k;
                rest.len -= k;
                rest.w -= w;
                rest.srcStart = D_->srcPos[size_t(rest.text)];
                it.len = k;
                it.w = w;
                it.srcEnd = rest.srcStart;
                Append(it);
                PlaceItem(i);
                // Has to come before BreakRow: FinishRow takes the items up to tail_ as the row,
                // and the next row begins there.
                tail_ = i + 1;
                BreakRow();
                ++i;
                continue;
            }
        }
        Append(it);
        ++next;
        PlaceItem(i);
        ++i;
        tail_ = i;
    }
    // Items behind the word return unplaced, and the returned index is where they begin.
    for (size_t j = word; j < pending.size(); ++j) Append(pending[j]);
    return i;
}

// Removes blanks left at the end of a paragraph or before a rule, where no word will follow. If
// anything else is waiting, nothing is erased.
void Layout::DropTailBlanks() {
    int n = Count();
    int i = tail_;
    while (i < n && IsBlankItem(Item(i))) ++i;
    if (i == n) Erase(tail_, n - tail_);
}

// Closes the row made of [rowFirst_, tail_). The order matters: the height decides whether the row
// changes page, the page fixes rowTop_, boxes and baselines follow from that, and alignment comes
// last, when all widths are final. It does not set x for the next row; callers start one with
// StartRow when more is to come.
void Layout::FinishRow() {
    SgmlItem* items = Items(Line());
    int first = rowFirst_, end = tail_;
    auto measure = [&](int32_t* ascent) {
        // A raised run needs more room above: with a base of ascent 12 and descent 4, small text
        // of ascent 9 shifted by -4 asks for 13, so the row becomes 17 high instead of 16.
        // Starting from the base font gives rows without text a normal height.
        int32_t a = base_.ascent, d = base_.descent + base_.leading;
        for (int i = first; i < end; ++i) {
            const SgmlItem& it = items[i];
            if (it.kind != kSgmlItemText) continue;
            const SgmlFontInfo& fi = Info(it.font);
            a = std::max(a, fi.ascent - it.shift);
            d = std::max(d, fi.descent + it.shift);
        }
        int32_t h = std::max(lh_, a + d);
        for (int i = first; i < end; ++i) {
            const SgmlItem& it = items[i];
            // A user item hangs from the top of the row, so it adds to the height but not to the
            // ascent.
            if (it.kind == kSgmlItemUser) h = std::max(h, it.y + it.h - rowTop_);
        }
        *ascent = a;
        return h;
    };
    int32_t ascent = 0;
    int32_t height = measure(&ascent);

    // The last test stops a row taller than the page body from moving on again and again: at the
    // top of a page it stays and overflows.
    if (paged_ && rowTop_ + height > bodyBottom_ && rowTop_ > bodyTop_) {
        NextPage();
        int32_t delta = bodyTop_ - rowTop_;
        rowTop_ = bodyTop_;
        for (int i = first; i < end; ++i) {
            SgmlItem& it = items[i];
            it.y += delta;
            if (it.kind == kSgmlItemUser) {
                // Fit may have sized the item for the room left on the old page, so it starts
                // again from its natural size at the new position. The height is measured again
                // below for the same reason.
                it.w = it.naturalW;
                it.h = it.naturalH;
                it.y = rowTop_;
                Fit(i);
                items = Items(Line());
            }
        }
        height = measure(&ascent);
    }

    // Text boxes and the baseline.
    for (int i = first; i < end; ++i) {
        SgmlItem& it = items[i];
        if (it.kind == kSgmlItemText) {
            const SgmlFontInfo& fi = Info(it.font);
            // With rowTop_ 100 and ascent 13, ordinary text of ascent 12 stands on 113 with its
            // box from 101; small text of ascent 9 raised by 4 stands on 109 with its box from
            // 100.
            it.baseline = rowTop_ + ascent + it.shift;
            it.y = it.baseline - fi.ascent;
            it.h = fi.ascent + fi.descent;
        } else if (it.kind != kSgmlItemUser) {
            it.y = rowTop_;
            if (it.kind == kSgmlItemRule) it.h = height;
        } else {
            it.baseline = rowTop_ + ascent;  // where a control's own text stands
        }
    }

    // Alignment segments.
    int32_t shifts[3] = {0, 0, 0};
    // Left and right ends of the left, centred and right-aligned segments. A segment without items
    // keeps lo above hi, and the tests below skip it.
    int32_t lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    for (int i = first; i < end; ++i) {
        const SgmlItem& it = items[i];
        int g = it.align < 3 ? it.align : 0;
        lo[g] = std::min(lo[g], it.x);
        hi[g] = std::max(hi[g], it.x + it.w);
    }
    if (lo[1] <= hi[1]) {
        int32_t width = hi[1] - lo[1];
        // Centres between the row's edges, not in the space left over. From 0 to 400, a segment
        // lying at 40 to 120 moves by 120 to 160 to 240. It is not pushed past the right edge, nor
        // moved left over text before it.
        int32_t s = (left_ + right_ - width) / 2 - lo[1];
        s = std::min(s, right_ - hi[1]);
        shifts[1] = std::max(0, s);
    }
    if (lo[2] <= hi[2]) shifts[2] = std::max(0, right_ - hi[2]);
    // A centred segment stays clear of the right-aligned one.
    if (lo[1] <= hi[1] && lo[2] <= hi[2])
        shifts[1] = std::max(0, std::min(shifts[1], lo[2] + shifts[2] - hi[1]));
    int32_t rowLeft = INT32_MAX, rowRight = INT32_MIN;
    for (int i = first; i < end; ++i) {
        SgmlItem& it = items[i];
        int32_t s = shifts[it.align < 3 ? it.align : 0];
        // User items are not shifted here but through the place call below, so their shift is only
        // added in when the extent of the row is worked out.
        if (it.kind != kSgmlItemUser) it.x += s;
        rowLeft = std::min(rowLeft, it.x + (it.kind == kSgmlItemUser ? s : 0));
        rowRight = std::max(rowRight, it.x + it.w + (it.kind == kSgmlItemUser ? s : 0));
    }
    // The items are fetched afresh on each round, as the place call runs outside code that is
    // handed the item.
    for (int i = first; i < end; ++i) {
        if (Items(Line())[i].kind != kSgmlItemUser) continue;
        SgmlItem& it = Items(Line())[i];
        SgmlPlaceParams p{&it, 0.0, double(shifts[it.align < 3 ? it.align : 0])};
        SgmlCall(X_, kSgmlPlace, &p);
    }
    items = Items(Line());

    SgmlRow row{};
    row.top = rowTop_;
    row.height = height;
    row.ascent = ascent;
    row.line = line_;
    row.first = first;
    row.count = end - first;
    if (rowLeft > rowRight) rowLeft = rowRight = curX_;
    row.left = rowLeft;
    row.right = rowRight;
    row.srcStart = rowSrc_;
    if (end > first) {
        const SgmlItem& it = items[first];
        row.srcStart = it.kind == kSgmlItemText ? D_->srcPos[size_t(it.text)] : it.srcStart;
    }
    // Keeps source positions from falling from one row to the next, so rows stay ordered by source
    // as well as by y.
    if (!D_->rows.empty()) row.srcStart = std::max(row.srcStart, D_->rows.back().srcStart);
    D_->rows.push_back(row);
    rowTop_ += height;
    rowFirst_ = tail_;
}

// Neighbouring runs of one style on a row become one item. Done once the
// layout is complete, as it moves items within their lines.
void Layout::MergeRuns() {
    for (SgmlLine& line : D_->lines) {
        SgmlItem* items = Items(line);
        if (!items) continue;
        // Compacts in place: w is the next slot to write and does not pass i, so no unread item is
        // overwritten. Each row's first and count are rewritten to match.
        int w = 0;
        for (int32_t r = line.firstRow; r < line.firstRow + line.rowCount; ++r) {
            SgmlRow& row = D_->rows[size_t(r)];
            int first = w;
            for (int i = row.first; i < row.first + row.count; ++i) {
                const SgmlItem b = items[i];
                // Only an item already written for this row can take in the next one, so runs do
                // not merge across rows.
                if (w > first) {
                    SgmlItem& a = items[w - 1];
                    // The blank mark is ignored, as it matters only while rows are being broken.
                    // Both the text and the x have to continue without a gap, so runs parted by a
                    // dropped blank or a tab stay apart.
                    if (a.kind == kSgmlItemText && b.kind == kSgmlItemText && a.font == b.font &&
                        (a.attrs & ~kSgmlAttrBlank) == (b.attrs & ~kSgmlAttrBlank) &&
                        a.align == b.align && a.shift == b.shift && a.text + a.len == b.text &&
                        a.x + a.w == b.x && a.y == b.y) {
                        a.len += b.len;
                        a.w += b.w;
                        a.srcEnd = b.srcEnd;
                        a.attrs &= ~kSgmlAttrBlank;
                        continue;
                    }
                }
                items[w] = b;
                items[w].attrs &= ~kSgmlAttrBlank;
                ++w;
            }
            row.first = first;
            row.count = w - first;
        }
        line.items.count = w;
    }
}

void Layout::EndParagraph() {
    PlaceTail(Count());
    DropTailBlanks();
    // A row left empty after a rule or a forced break ends the line without
    // a blank row of its own.
    bool empty = Count() == rowFirst_ && !rowHasContent_;
    // A line without any row still gets one, so two paragraph controls in succession leave a blank
    // row between the texts.
    if (!empty || D_->rows.size() == size_t(Line().firstRow)) FinishRow();
    FinishLine();
    // Alignment, indent and open styles carry over into the new line; only positions and item
    // indexes start afresh.
    NewLine();
    StartRow(paraX_ + indent_, false);
}

// The x of a column (of the average character width), within the row.
int32_t Layout::ColumnX(int32_t col) const {
    // Worked out in 64 bits so that a huge column number ends at right_ instead of overflowing; a
    // negative one counts as 0.
    int64_t x = int64_t(left_) + int64_t(std::max(0, col)) * cw_;
    return int32_t(std::min<int64_t>(x, right_));
}

// Moves forward only. With columns of 8 from 0, column 10 is 80, but text that already reached 96
// goes on from 96.
void Layout::ToColumn(int32_t col) {
    PlaceAll();
    curX_ = std::max(curX_, ColumnX(col));
}

void Layout::LogUnknown(std::string_view name, bool end) {
    std::string n = (end ? "/" : "") + std::string(name);
    if (!unknown_.insert(n).second) return;
    DebugLogf("sgml: unknown control <%s>", n.c_str());
}

// A rule gets a row to itself, so whatever is on the current row is finished first. The item skips
// PlaceItem, which is why tail_ is moved past it by hand; FinishRow then gives it the height of
// its row.
void Layout::DoRule(const SgmlToken& t) {
    PlaceTail(Count());
    DropTailBlanks();
    if (Count() > rowFirst_) {
        FinishRow();
        StartRow(paraX_ + indent_, false);
    }
    SgmlItem it{};
    it.kind = kSgmlItemRule;
    it.x = left_;
    it.w = right_ - left_;
    it.y = rowTop_;
    it.h = lh_;
    it.row = int32_t(D_->rows.size());
    it.srcStart = int32_t(t.pos);
    it.srcEnd = int32_t(t.pos + t.len);
    it.control = -1;
    Append(it);
    tail_ = Count();
    rowHasContent_ = true;
    FinishRow();
    StartRow(paraX_ + indent_, false);
}

void Layout::DoControl(const SgmlToken& t, size_t* next) {
    const SgmlControlEntry* c = nullptr;
    bool end = t.end;
    // An end tag is first looked up under its name with a slash. If the table has such an entry,
    // it is a control in its own right and acts as a start from here on. Otherwise the plain name
    // is used and the tag closes it.
    if (t.end) {
        char buf[40];
        if (t.name.size() + 1 < sizeof buf) {
            buf[0] = '/';
            std::memcpy(buf + 1, t.name.data(), t.name.size());
            c = SgmlFindControl(X_->controlTable, std::string_view(buf, t.name.size() + 1));
            if (c) end = false;
        }
    }
    if (!c) c = SgmlFindControl(X_->controlTable, t.name);
    if (!c) {
        LogUnknown(t.name, t.end);
        return;
    }
    int fn = c->function;
    int s = StyleOf(fn);
    if (s >= 0 || fn == kSgmlFnBoldItalic) {
        int d = end ? -1 : 1;
        if (fn == kSgmlFnBoldItalic) {
            // Surplus end tags stop at 0, so they cannot cancel a later start.
            depth_[kBold] = std::max(0, depth_[kBold] + d);
            depth_[kItalic] = std::max(0, depth_[kItalic] + d);
        } else {
            depth_[s] = std::max(0, depth_[s] + d);
        }
        return;
    }
    int32_t n[3] = {0, 0, 0};
    switch (fn) {
        case kSgmlFnPara:
            if (!end) EndParagraph();
            break;
        case kSgmlFnData:
            PlaceAll();
            if (end) {
                paraX_ = wrapX_ = left_;
            } else {
                // Three columns: the start of later paragraphs, where the text goes on now, and
                // the start of wrapped rows. With columns of 8, the values 4, 6, 2 give left_ +
                // 32, at least left_ + 48, and left_ + 16.
                SgmlParamNumbers(t.params, n, 3);
                paraX_ = ColumnX(n[0]);
                wrapX_ = ColumnX(n[2]);
                curX_ = std::max(curX_, ColumnX(n[1]));
            }
            break;
        case kSgmlFnField:
        case kSgmlFnTab:
            if (end) {
                PlaceAll();
            } else {
                SgmlParamNumbers(t.params, n, 1);
                ToColumn(n[0]);
            }
            break;
        case kSgmlFnSetTab:
            PlaceAll();
            tabSet_ = true;
            tabX_ = tabFurthest_ = curX_;
            tabRow_ = D_->rows.size();
            backPending_ = false;
            break;
        case kSgmlFnBackTab:
            // Placing first records the width of the waiting text in tabFurthest_ before x goes
            // back. If the row has ended since the tab was set, x stays where it is.
            PlaceAll();
            if (tabSet_ && tabRow_ == D_->rows.size()) {
                curX_ = tabX_;
                backPending_ = true;
            }
            break;
        case kSgmlFnBkn:
            PlaceAll();
            // Leaves the overlay at once, without waiting for an ordinary run as backPending_
            // would.
            if (tabSet_ && tabRow_ == D_->rows.size()) curX_ = std::max(curX_, tabFurthest_);
            backPending_ = false;
            break;
        case kSgmlFnLine:
            if (!end) DoRule(t);
            break;
        case kSgmlFnLeft:
        case kSgmlFnRight:
        case kSgmlFnCentre: {
            PlaceAll();
            // 0 is left, 1 centred and 2 right, in their order along the row. An end tag of any of
            // them returns to left.
            uint8_t next = end || fn == kSgmlFnLeft ? 0 : fn == kSgmlFnCentre ? 1 : 2;
            // Segments keep their order along a row: one that belongs left
            // of a segment already on the row starts a new row.
            uint8_t highest = 0;
            bool any = false;
            for (int i = rowFirst_; i < Count(); ++i) {
                highest = std::max<uint8_t>(highest, Item(i).align < 3 ? Item(i).align : 0);
                any = true;
            }
            // For example, centred text after right-aligned text on one row has 1 < 2 and so
            // begins a new row.
            if (any && next < highest) {
                // Not a wrap: the new row keeps its leading blanks.
                FinishRow();
                StartRow(wrapX_ + indent_, false);
            }
            align_ = next;
            break;
        }
        case kSgmlFnHeader:
            if (!end) D_->footer = false;
            break;
        case kSgmlFnFooter:
            if (!end) D_->footer = true;
            break;
        case kSgmlFnIndent: {
            PlaceAll();
            int32_t d = std::max(0, c->arg) * cw_ * (end ? -1 : 1);
            int32_t old = indent_;
            indent_ = std::max(0, std::min(indent_ + d, right_ - left_));
            // At the start of a row the change applies at once; once the row has content, it waits
            // for the next row.
            if (!rowHasContent_) curX_ += indent_ - old;
            break;
        }
        case kSgmlFnUser:
            if (!end) DoUser(c->arg, t, next);
            break;
        default:
            break;
    }
}

// Adds the items of a user control and steps over the source it swallowed. A first layout asks the
// callback and keeps a record; a reformat finds the record by the tag's position and copies its
// items. A tag with no record, or no callback in a first layout, adds nothing and only the tag
// itself is skipped.
void Layout::DoUser(int code, const SgmlToken& t, size_t* next) {
    const std::string& src = D_->source;
    size_t after = t.pos + t.len;
    int before = Count();
    size_t swallowed = 0;
    if (reformat_) {
        std::vector<SgmlTagRecord>& recs = D_->controls;
        while (recordCursor_ < recs.size() && size_t(recs[recordCursor_].tagStart) < t.pos)
            ++recordCursor_;
        if (recordCursor_ >= recs.size() || size_t(recs[recordCursor_].tagStart) != t.pos) return;
        const SgmlTagRecord& r = recs[recordCursor_++];
        swallowed = size_t(r.swallowed);
        // Copies are appended directly, not through AddItem, so they keep pointing at the data
        // blocks of the first layout. Sizes return to the natural ones, since the new width may
        // need a different fit.
        for (SgmlItem it : r.items) {
            it.w = it.naturalW;
            it.h = it.naturalH;
            it.x = it.y = 0;
            Append(it);
        }
    } else {
        if (!X_->userCallback) return;
        X_->currentUserCode = code;
        SgmlSourceLenParams sp{src.c_str() + after, 0};
        SgmlCall(X_, kSgmlSourceLen, &sp);
        // Clipped to the source that remains after the tag, so next cannot run past the end.
        if (sp.swallowed > 0) swallowed = std::min(size_t(sp.swallowed), src.size() - after);
        X_->currentX = curX_;
        X_->currentY = rowTop_;
        X_->currentFont = CurrentFont(kSgmlTextFace);
        SgmlCreateParams cp{code, &Line(), src.c_str() + after};
        // AddItem accepts items only between these two assignments.
        creating_ = true;
        SgmlCall(X_, kSgmlCreate, &cp);
        creating_ = false;
        // Kept also when nothing was made: a reformat skips the same source.
        SgmlTagRecord r;
        r.tagStart = int32_t(t.pos);
        r.tagEnd = int32_t(after);
        r.swallowed = int32_t(swallowed);
        for (int i = before; i < Count(); ++i) {
            // Stamped here, so the items cover the tag and the swallowed source whatever the
            // callback filled in. This has to happen before the copy into the record.
            Item(i).srcStart = int32_t(t.pos);
            Item(i).srcEnd = int32_t(after + swallowed);
            r.items.push_back(Item(i));
        }
        D_->controls.push_back(std::move(r));
    }
    *next = after + swallowed;

    // Places the new items, or leaves them waiting. A user item without breakBefore joins the word
    // in front of it, so no row break falls between them. One with breakBefore lets that word be
    // placed first, and if it has a size it is placed at once; without a size it waits to go with
    // what follows.
    int i = before;
    while (i < Count()) {
        SgmlItem& it = Item(i);
        if (it.kind != kSgmlItemUser) {
            if (it.breakBefore) {
                i = PlaceTail(i);
                if (tail_ < i) {  // blanks before a row break go
                    Erase(tail_, i - tail_);
                    i = tail_;
                }
                if (tail_ > rowFirst_) {
                    FinishRow();
                    StartRow(wrapX_ + indent_, false);
                }
            }
            // A plain item is placed only when nothing waits in front of it; otherwise it stays in
            // line behind that word.
            if (tail_ == i) {
                PlaceItem(i);
                tail_ = i + 1;
            }
            ++i;
            continue;
        }
        bool sized = it.w > 0 || it.h > 0;
        if (it.breakBefore) i = PlaceTail(i);
        if (sized && Item(i).breakBefore)
            i = PlaceTail(i + 1);
        else
            ++i;
    }
}

// Works out the page boxes in pixels. Left and right are document positions, while top and bottom
// are offsets within a page, to which PageBody adds the page's start. Margins that leave too
// little room are dropped. A page of less than two lines turns paging off altogether.
bool Layout::SetUpPages(const SgmlPageRecord& page) {
    const SgmlRect& fr = X_->formatRect;
    int32_t H = fr.bottom - fr.top;
    if (H < 2 * lh_) {
        X_->print.noRoom = true;
        return false;
    }
    int32_t dx = 96, dy = 96;
    m_.Resolution(&dx, &dy);
    SgmlPageGeometry& g = D_->pages;
    g.pageHeight = H;
    g.left = fr.left + SgmlPagePixels(page, kSgmlPageLeft, dx);
    g.right = fr.right - SgmlPagePixels(page, kSgmlPageRight, dx);
    if (g.right - g.left < 4 * cw_) {
        g.left = fr.left;
        g.right = fr.right;
    }
    int32_t top = SgmlPagePixels(page, kSgmlPageTop, dy);
    int32_t bottom = H - SgmlPagePixels(page, kSgmlPageBottom, dy);
    if (bottom - top < 2 * lh_) {
        X_->print.noRoom = true;
        top = 0;
        bottom = H;
    }
    g.headerBox.left = fr.left + SgmlPagePixels(page, kSgmlPageHeaderLeft, dx);
    g.headerBox.right = fr.right - SgmlPagePixels(page, kSgmlPageHeaderRight, dx);
    if (g.headerBox.right - g.headerBox.left < 4 * cw_) {
        g.headerBox.left = fr.left;
        g.headerBox.right = fr.right;
    }
    g.headerBox.top = top;
    g.headerBox.bottom = bottom;
    g.top = top;
    g.bottom = bottom;
    pageRecord_ = &page;
    return true;
}

// Takes the header and footer off the body, once per layout. It runs only when a page needs it: a
// layout that ends on a page already open does not ask for headers at all.
void Layout::MeasureHeaders() {
    if (measured_) return;
    measured_ = true;
    SgmlPageGeometry& g = D_->pages;
    int32_t dx = 96, dy = 96;
    m_.Resolution(&dx, &dy);
    // A negative height means not measured yet. The results are kept in the context's print state,
    // so a later layout with that context reuses them.
    if (X_->print.headerHeight < 0) {
        int32_t hh = 0, fh = 0;
        if (X_->userCallback) {
            SgmlPageBlock block;
            block.pageContext = SgmlMakePageContext(*X_, *D_);
            SgmlCall(X_, kSgmlPageHeader, &block);
            // Read before the block is freed, as freeing and emptying it also clears the two
            // documents.
            hh = block.headerDoc.height;
            fh = block.footerDoc.height;
            SgmlCall(X_, kSgmlPageFree, &block);
            SgmlEmptyPageBlock(&block);
        }
        X_->print.headerHeight = hh;
        X_->print.footerHeight = fh;
    }
    int32_t hh = X_->print.headerHeight, fh = X_->print.footerHeight;
    // The gap counts only when there is a header: 32 high with a gap of 8 moves the top by 40, and
    // a height of 0 moves nothing.
    int32_t top = g.headerBox.top + hh + (hh ? SgmlPagePixels(*pageRecord_, kSgmlPageHeaderGap, dy) : 0);
    int32_t bottom =
        g.headerBox.bottom - fh - (fh ? SgmlPagePixels(*pageRecord_, kSgmlPageFooterGap, dy) : 0);
    // If not even one line is left between header and footer, the body takes back the full box and
    // noRoom reports it.
    if (bottom - top < lh_) {
        X_->print.noRoom = true;
        top = g.headerBox.top;
        bottom = g.headerBox.bottom;
    }
    g.top = top;
    g.bottom = bottom;
}

// Pages lie one below the other in document coordinates: with pages of 1000 from 0 and a body top
// of 50, page 2, the third, begins its body at 2050. On a page already open, page 0 covers what is
// left of it.
void Layout::PageBody(int k, int32_t* top, int32_t* bottom) {
    const SgmlPageGeometry& g = D_->pages;
    int32_t base = X_->formatRect.top + k * g.pageHeight;
    if (k == 0 && X_->print.pageOpen) {
        *top = base + X_->print.pageY;
        *bottom = base + X_->print.pageBottom;
        return;
    }
    MeasureHeaders();
    *top = base + g.top;
    *bottom = base + g.bottom;
}

// Moves only the limits; FinishRow, its caller, then moves the row. textArea is updated as well,
// so that callbacks see the area of the new page.
void Layout::NextPage() {
    ++page_;
    PageBody(page_, &bodyTop_, &bodyBottom_);
    X_->textArea.top = bodyTop_;
    X_->textArea.bottom = bodyBottom_;
}

int Layout::Run(const SgmlPageRecord* page) {
    // Items added by callbacks reach this object through the context, so it is entered for the
    // length of the run and the previous value is put back at the end.
    void* outer = X_->layout;
    X_->layout = this;

    base_ = Info(kSgmlTextFace);
    lh_ = std::max<int32_t>(1, base_.ascent + base_.descent + base_.leading);
    cw_ = std::max<int32_t>(1, base_.aveCharWidth);
    raise_ = -(base_.ascent / 3);
    lower_ = base_.ascent / 3;
    int32_t dx = 96, dy = 96;
    m_.Resolution(&dx, &dy);
    X_->deviceMetrics.lineHeight = lh_;
    X_->deviceMetrics.charWidth = cw_;
    X_->deviceMetrics.dpiX = dx;
    X_->deviceMetrics.dpiY = dy;

    const SgmlRect& fr = X_->formatRect;
    D_->formatRect = fr;
    left_ = fr.left;
    // At least one character wide, so even an empty or inverted rectangle gives rows that text can
    // be cut into.
    right_ = std::max(fr.right, fr.left + cw_);
    int32_t top = fr.top, bottom = fr.bottom;
    paged_ = page && SetUpPages(*page);
    D_->paged = paged_;
    if (paged_) {
        left_ = D_->pages.left;
        right_ = D_->pages.right;
        // Needs lh_ and cw_ from above, since measuring the headers compares the body with the
        // line height.
        PageBody(0, &bodyTop_, &bodyBottom_);
        D_->pages.firstTop = bodyTop_;
        top = bodyTop_;
        bottom = bodyBottom_;
    }
    X_->textArea = SgmlRect{left_, top, right_, bottom};
    paraX_ = wrapX_ = left_;
    rowTop_ = top;

    NewLine();
    StartRow(left_, false);
    const std::string& src = D_->source;
    std::string_view text(src);
    size_t pos = 0;
    while (pos < src.size()) {
        SgmlToken t = SgmlNextToken(text, pos);
        lexPos_ = pos;
        size_t next = t.pos + t.len;
        switch (t.kind) {
            case SgmlTokKind::Text:
                AddRun(t.symbol ? kSgmlSymbolFace : kSgmlTextFace, src.data() + t.pos, t.len,
                       int32_t(t.pos), true, int32_t(next), false);
                break;
            case SgmlTokKind::Blank:
                AddBlank(t);
                break;
            case SgmlTokKind::NoBreak:
                // Added as ordinary text, so the words on either side stay in one unit for
                // PlaceTail.
                AddRun(kSgmlTextFace, " ", 1, int32_t(t.pos), false, int32_t(next), false);
                break;
            case SgmlTokKind::Entity:
                AddEntity(t);
                break;
            case SgmlTokKind::Control:
                DoControl(t, &next);
                break;
            default:
                break;
        }
        // DoControl may have moved next past swallowed source. The maximum makes sure each pass
        // advances even if a token were empty.
        pos = std::max(next, pos + 1);
    }
    lexPos_ = src.size();
    PlaceTail(Count());
    DropTailBlanks();
    // Unlike EndParagraph this adds no blank row, so a source that ends in a paragraph control
    // does not leave an empty line behind it.
    if (Count() > rowFirst_) FinishRow();
    if (D_->rows.size() > size_t(Line().firstRow))
        FinishLine();
    else
        D_->lines.pop_back();
    D_->count = int32_t(D_->lines.size());
    MergeRuns();

    int32_t contentBottom = D_->rows.empty() ? fr.top : D_->rows.back().top + D_->rows.back().height;
    // A footer document that does not fill its rectangle moves down to stand on the bottom edge.
    // contentBottom is not changed, so the height reported below is that of the content alone.
    if (D_->footer && !paged_ && contentBottom < fr.bottom && !D_->rows.empty()) {
        int32_t delta = fr.bottom - contentBottom;
        for (SgmlRow& r : D_->rows) r.top += delta;
        for (SgmlLine& l : D_->lines) {
            l.top += delta;
            l.bottom += delta;
            for (long i = 0; i < l.items.count; ++i) {
                SgmlItem* it = SgmlLineItem(&l, i);
                it->y += delta;
                it->baseline += delta;
            }
        }
    }
    if (paged_) {
        D_->pages.pages = page_ + 1;
        // Counts whole pages, including the unused part of the last one.
        D_->height = D_->pages.pages * D_->pages.pageHeight;
        D_->pageName = page->name;
    } else {
        D_->height = contentBottom - fr.top;
    }
    int32_t right = fr.left;
    for (const SgmlRow& r : D_->rows) right = std::max(right, r.right);
    D_->width = right - fr.left;
    X_->layout = outer;
    return 1;
}

// Refuses with 0 outside a create call or for any line but the one being built. A user item's data
// is copied into a block owned by the document, of at least one byte, and the item only points to
// it.
int Layout::AddItem(SgmlLine* line, SgmlItem item, size_t size, const void* data) {
    if (!creating_ || line != &Line()) return 0;
    if (item.kind == kSgmlItemUser) {
        BlockHandle b = GlobalBlockAlloc(size ? size : 1, kGhnd, X_->hWnd);
        if (!b) return 0;
        if (size && data) std::memcpy(b->data(), data, size);
        item.data = b.get();
        D_->ownedData.push_back(std::move(b));
    }
    // The record is pushed after the create call returns, so the current size is already its
    // index.
    item.control = int32_t(D_->controls.size());
    if (item.kind == kSgmlItemUser) item.font = CurrentFont(kSgmlTextFace);  // its text's font
    item.align = align_;
    // The size asked for is kept beside the working one, so a page change or a reformat can start
    // its fit from it.
    item.naturalW = item.w;
    item.naturalH = item.h;
    Append(item);
    return 1;
}

}  // namespace

// Clears the results of the last layout but not the source. For a reformat the control records and
// their data blocks stay too, as DoUser replays them. Returns 0 when there is no device. A page
// name missing from the table is logged and the document is laid out without pages.
int SgmlLayout(SgmlFormatContext* X, SgmlDocument* D, const char* pageName, bool reformat) {
    ISgmlDevice* dev = X->fontData.device.get();
    if (!dev) return 0;
    dev->Bind(X->hDC);
    D->count = 0;
    D->lines.clear();
    D->rows.clear();
    D->text.clear();
    D->srcPos.clear();
    D->paged = false;
    D->footer = false;
    D->pages = SgmlPageGeometry{};
    if (!reformat) {
        D->controls.clear();
        D->ownedData.clear();
    }
    const SgmlPageRecord* page = nullptr;
    if (pageName && *pageName && (X->flags & kSgmlFlagPaginate)) {
        page = SgmlFindPage(X->pageTable, pageName);
        if (!page) DebugLogf("sgml: no page layout %s", pageName);
    }
    Layout layout(X, D, dev, reformat);
    return layout.Run(page);
}

// Entry point for callbacks. With no layout running in the context there is no line to add to, and
// it returns 0.
int SgmlLayoutAddItem(SgmlFormatContext* X, SgmlLine* line, const SgmlItem& item, size_t size,
                      const void* data) {
    if (!X || !X->layout || !line) return 0;
    return static_cast<Layout*>(X->layout)->AddItem(line, item, size, data);
}

// Context for laying out headers and footers. It starts with a fresh print state and no layout, so
// work on them does not add items to the body or change its page position. headerBox has to be set
// first.
SgmlFormatContext SgmlMakePageContext(const SgmlFormatContext& X, const SgmlDocument& D) {
    SgmlFormatContext c = X;
    c.formatRect = c.textArea = c.visibleRect = D.pages.headerBox;
    c.print = SgmlPrintState{};
    c.layout = nullptr;
    return c;
}

void SgmlEmptyPageBlock(SgmlPageBlock* block) {
    QvxListGlobalFree(nullptr, &block->headerChunks);
    QvxListGlobalFree(nullptr, &block->footerChunks);
    SgmlClearDocument(&block->headerDoc);
    SgmlClearDocument(&block->footerDoc);
}

}  // namespace qvx
