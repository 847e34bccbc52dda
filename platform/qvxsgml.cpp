/*
 * Formats marked-up text into a document, then paints, prints, hit-tests, selects and copies from
 * it, and converts between markup and plain text. Formatting joins the source chunks into the
 * document and lays them out; the later calls work from that stored result and ignore the chunk
 * list they are given. Calls that lay out, draw on or clear a document hold its busy count, so a
 * nested call on the same document, say from a callback, returns 0. The text conversions and
 * control builders need no document.
 */
#include "platform/qvxsgml.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/sgmllayout.h"
#include "platform/sgmllex.h"
#include "platform/sgmlselect.h"

namespace qvx {

namespace {

// Marks a document as worked on for the scope; refused when a call further
// out already works on it.
class Busy {
public:
    // The cast lets calls that take a const document mark it too. The document must outlive the
    // guard.
    explicit Busy(const SgmlDocument* D) : D_(const_cast<SgmlDocument*>(D)) {
        ok_ = D_ && D_->busy == 0;
        if (ok_) ++D_->busy;
    }
    ~Busy() {
        // A refused guard never raised the count, so it must not lower the outer call's.
        if (ok_) --D_->busy;
    }
    explicit operator bool() const { return ok_; }

private:
    SgmlDocument* D_;
    bool ok_;
};

bool IsNone(const SgmlTextPos* p) {
    if (!p) return true;
    static const SgmlTextPos zero{};
    // All bytes must be zero, so a position at source 0 still counts as real if another field,
    // such as row1, is set.
    return std::memcmp(p, &zero, sizeof zero) == 0;
}

constexpr size_t kChunkMax = 8000;

// Appends text as chunks of at most kChunkMax characters, cut where no
// control or entity is cut.
bool AppendChunks(ListGlobal* out, const std::string& text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t n = std::min(kChunkMax, text.size() - pos);
        if (pos + n < text.size()) {
            // Only the last '<' and the last '&' inside the chunk are looked at, as these are the
            // ones that may run over its end.
            size_t lt = text.rfind('<', pos + n - 1);
            size_t amp = text.rfind('&', pos + n - 1);
            for (size_t open : {lt, amp}) {
                // Cutting at pos itself would give an empty chunk and the loop would not advance.
                if (open == std::string::npos || open < pos || open == pos) continue;
                size_t len = text[open] == '<'
                                 ? SgmlControlLength(text.data() + open, text.size() - open)
                                 : SgmlEntityLength(text.data() + open, text.size() - open);
                // With pos 0, a control at 7990 that is 20 long would end at 8010, past 8000, so
                // the chunk shrinks to 7990 and the control opens the next one.
                if (len && open + len > pos + n) n = open - pos;
            }
        }
        GlobalBlock* b = QvxListGlobalNew(nullptr, out, kGhnd, n + 1);
        // Chunks appended before a failure stay in the list.
        if (!b) return false;
        std::memcpy(b->data(), text.data() + pos, n);
        b->data()[n] = 0;
        pos += n;
    }
    return true;
}

}  // namespace

int QvxSgmlFormat(SgmlFormatContext* X, const ListGlobal* L, SgmlDocument* D, const char* pageName) {
    if (!X || !D) return 0;
    Busy busy(D);
    if (!busy) return 0;
    // User items of the previous layout get their kSgmlFree call while their lines still exist;
    // the clear below must not come first. The guard is already held, so a callback cannot start
    // work on this document.
    if (D->count || !D->ownedData.empty()) {
        for (SgmlLine& line : D->lines)
            for (long i = 0; i < line.items.count; ++i)
                if (SgmlItem* it = SgmlLineItem(&line, i); it && it->kind == kSgmlItemUser)
                    SgmlCall(X, kSgmlFree, it);
    }
    SgmlClearDocument(D);
    // Joined after the clear, so that clearing cannot discard the new text.
    D->source = SgmlJoinChunks(L);
    return SgmlLayout(X, D, pageName, false);
}

int QvxSgmlReformat(SgmlFormatContext* X, SgmlDocument* D, const ListGlobal* L, int) {
    if (!X || !D) return 0;
    {
        // The inner scope ends the guard before QvxSgmlFormat takes its own; still held, it would
        // make that call return 0. L is used only on that path, when the document holds nothing to
        // lay out again.
        Busy busy(D);
        if (!busy) return 0;
        if (D->count || !D->controls.empty() || !D->source.empty()) {
            // A copy, so the name passed to the layout does not point into the document being
            // rebuilt.
            std::string page = D->pageName;
            return SgmlLayout(X, D, page.empty() ? nullptr : page.c_str(), true);
        }
    }
    return QvxSgmlFormat(X, L, D, nullptr);
}

int QvxSgmlPaint(SgmlFormatContext* X, SgmlDocument* D, const ListGlobal*, int, int) {
    if (!X || !D) return 0;
    Busy busy(D);
    if (!busy) return 0;
    ISgmlDevice* dev = X->fontData.device.get();
    if (!dev) return 0;
    dev->Bind(X->hDC);
    // Paged documents go to the printing path whole; others paint just the rows found for the
    // visible rectangle.
    if (D->paged) return SgmlPrintPages(X, D);
    size_t first, end;
    SgmlVisibleRows(D, X->visibleRect.top, X->visibleRect.bottom, &first, &end);
    SgmlPaintRows(X, D, first, end);
    return 1;
}

int32_t QvxSgmlDocumentHeight(SgmlFormatContext*, const SgmlDocument* D) {
    return D ? D->height : 0;
}

int QvxSgmlDocumentExtent(SgmlFormatContext*, const SgmlDocument* D, SgmlSize* size) {
    if (!D || !size) return 0;
    size->cx = D->width;
    size->cy = D->height;
    return 1;
}

int QvxSgmlFreeDocument(SgmlFormatContext* X, SgmlDocument* D) {
    if (!D) return 0;
    Busy busy(D);
    if (!busy) return 0;
    // Without a context there is no one to send kSgmlFree to, so user items are dropped without
    // the call.
    if (X) {
        for (SgmlLine& line : D->lines)
            for (long i = 0; i < line.items.count; ++i)
                if (SgmlItem* it = SgmlLineItem(&line, i); it && it->kind == kSgmlItemUser)
                    SgmlCall(X, kSgmlFree, it);
    }
    SgmlClearDocument(D);
    return 1;
}

int QvxSgmlEndDocument(SgmlFormatContext* X, int bAbort) {
    if (!X) return 0;
    ISgmlDevice* dev = X->fontData.device.get();
    int ok = 1;
    if (dev) {
        dev->Bind(X->hDC);
        // The page closes before its document. A failed EndPage is noted in the result but does
        // not stop EndDoc, and an abort skips EndPage altogether.
        if (X->print.pageOpen && !bAbort && !dev->EndPage()) ok = 0;
        if (X->print.docOpen) {
            if (bAbort ? !dev->AbortDoc() : !dev->EndDoc()) ok = 0;
        }
    }
    // Cleared even after a device failure or without a device, so a second call does not end the
    // same job twice.
    X->print.pageOpen = false;
    X->print.docOpen = false;
    return ok;
}

int QvxSgmlHitTest(SgmlFormatContext* X, const SgmlDocument* D, const ListGlobal*,
                   SgmlTextPos* pos, const SgmlTextPos*) {
    if (!X || !D || !pos) return 0;
    Busy busy(D);
    if (!busy) return 0;
    // pos is both input and output: its x and y are passed by value before the result is written
    // over them.
    return SgmlHitTest(X, D, pos->x, pos->y, pos) ? 1 : 0;
}

int QvxSgmlComparePos(const SgmlTextPos* a, const SgmlTextPos* b) {
    bool na = IsNone(a), nb = IsNone(b);
    // A missing position sorts before any real one, and two missing ones are equal. Real positions
    // compare by source offset alone, so x, y and row do not matter.
    if (na || nb) return na == nb ? 0 : na ? -1 : 1;
    return a->source < b->source ? -1 : a->source > b->source ? 1 : 0;
}

int QvxSgmlInvertRange(SgmlFormatContext* X, const SgmlDocument* D, const ListGlobal*,
                       const SgmlTextPos* from, const SgmlTextPos* to, int) {
    if (!X || !D) return 0;
    // A range with a missing end has nothing to invert and counts as success, even while the
    // document is busy; QvxSgmlCopyRange answers 0 for the same input.
    if (IsNone(from) || IsNone(to)) return 1;
    Busy busy(D);
    if (!busy) return 0;
    SgmlInvert(X, D, *from, *to);
    return 1;
}

int QvxSgmlSelectAll(SgmlFormatContext* X, const SgmlDocument* D, int, SgmlTextPos* from,
                     SgmlTextPos* to) {
    if (!X || !D || !from || !to) return 0;
    *from = SgmlTextPos{};
    *to = SgmlTextPos{};
    // An empty document leaves both ends all zero, which IsNone reads as no position.
    if (D->rows.empty()) return 1;
    std::vector<SgmlBoundary> b;
    SgmlRowBoundaries(X, D, 0, &b);
    // front() and back() need at least one boundary for the row.
    from->x = b.front().x;
    from->y = D->rows.front().top;
    // Rows count from 1 here. The non-zero value also keeps a start at x 0, y 0, source 0 from
    // passing for no position.
    from->row1 = 1;
    from->source = 0;
    SgmlRowBoundaries(X, D, D->rows.size() - 1, &b);
    to->x = b.back().x;
    to->y = D->rows.back().top;
    to->row1 = int32_t(D->rows.size());
    // The end offset is one past the last source character.
    to->source = int32_t(D->source.size());
    return 1;
}

int QvxSgmlCopyRange(SgmlFormatContext* X, const SgmlDocument* D, const ListGlobal*,
                     const SgmlTextPos* from, const SgmlTextPos* to, ListGlobal* out) {
    if (!X || !D || !out || IsNone(from) || IsNone(to)) return 0;
    Busy busy(D);
    if (!busy) return 0;
    // An empty range succeeds and leaves out untouched.
    if (from->source == to->source) return 1;
    return AppendChunks(out, SgmlRangeMarkup(X, D, from->source, to->source)) ? 1 : 0;
}

long QvxSgmlToText(char* text, int bParagraphs, int bStrip, int bEscapes) {
    if (!text) return -1;
    struct Escape {
        const char* text;
        size_t len;
        char ch;
    };
    static const Escape kEscapes[] = {
        {"&amp;", 5, '&'}, {"&scolon;", 8, ';'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}};
    // The output never outruns the input: every step writes at most as many
    // bytes as it consumes ("<p>" is three bytes, CR LF two).
    const char* in = text;
    char* out = text;
    while (*in) {
        if (*in == '<' && (bStrip || bParagraphs)) {
            size_t n = SgmlControlLength(in, kSgmlMaxControl);
            if (n) {
                // Length 3 admits just the bare "<p>"; a paragraph control with values is longer,
                // so it is removed under bStrip and otherwise copied as text.
                if (bParagraphs && n == 3 && (in[1] == 'p' || in[1] == 'P')) {
                    *out++ = '\r';
                    *out++ = '\n';
                    in += n;
                    continue;
                }
                if (bStrip) {
                    in += n;
                    continue;
                }
            }
        }
        if (*in == '&' && bEscapes) {
            bool done = false;
            // Decoded characters are not scanned again: "&amp;lt;" becomes "&lt;", not "<".
            for (const Escape& e : kEscapes) {
                if (std::strncmp(in, e.text, e.len) == 0) {
                    *out++ = e.ch;
                    in += e.len;
                    done = true;
                    break;
                }
            }
            if (done) continue;
        }
        *out++ = *in++;
    }
    *out = 0;
    return long(out - text);
}

void QvxSgmlEntitiesToText(std::string& text, const ListGlobal* entities) {
    constexpr size_t kMaxName = sizeof(SgmlEntityEntry{}.name) - 1;
    std::string out;
    out.reserve(text.size());
    for (size_t p = 0; p < text.size();) {
        const size_t semi = text[p] == '&' ? text.find(';', p + 1) : std::string::npos;
        // No semicolon, an overlong name or an empty one ("&;") makes the ampersand plain text,
        // and scanning resumes one character later.
        if (semi == std::string::npos || semi - p - 1 > kMaxName || semi == p + 1) {
            out += text[p++];
            continue;
        }
        const std::string_view name(text.data() + p + 1, semi - p - 1);
        static const struct {
            const char* name;
            char ch;
        } kEscapes[] = {{"amp", '&'}, {"scolon", ';'}, {"lt", '<'}, {"gt", '>'}};
        bool done = false;
        for (const auto& e : kEscapes)
            if (name == e.name) {
                out += e.ch;
                done = true;
            }
        // The four built-in names win over table entries of the same name.
        const SgmlEntityEntry* e = done || !entities ? nullptr : SgmlFindEntityEntry(entities, name);
        if (e && e->kind == kSgmlEntityText) {
            // strnlen allows for an entry text that fills its array without a terminator.
            out.append(e->text, strnlen(e->text, sizeof e->text));
            done = true;
        } else if (e && e->kind == kSgmlEntityGlyph && e->face == 0 && e->byte) {
            out += static_cast<char>(e->byte);
            done = true;
        }
        // Only the ampersand is copied, so a reference inside the rejected stretch is still found:
        // "&x&amp;" gives "&x&" if the table has no match for the outer name.
        if (!done) {
            out += text[p++];
            continue;
        }
        p = semi + 1;
    }
    text.swap(out);
}

BlockHandle QvxSgmlTextToMarkup(void* hWnd, const ListGlobal*, const ListGlobal*, const char* amp,
                                const char* scolon, const char* lt, const char* gt, int,
                                const char* text) {
    if (!text || !amp || !scolon || !lt || !gt) return nullptr;
    std::string s;
    // Each input character is replaced once, so the semicolon within a replacement such as "&amp;"
    // is not itself escaped.
    for (const char* p = text; *p; ++p) {
        switch (*p) {
            case '&': s += amp; break;
            case ';': s += scolon; break;
            case '<': s += lt; break;
            case '>': s += gt; break;
            default: s += *p; break;
        }
    }
    BlockHandle b = GlobalBlockAlloc(s.size() + 1, kGhnd, hWnd);
    if (b) std::memcpy(b->data(), s.c_str(), s.size() + 1);
    return b;
}

int QvxSgmlMakeControl(const char* name, char* out, size_t outSize, const int32_t values[24]) {
    if (!name || !out || outSize == 0 || !values) return 0;
    // Emptied first, so a refused name or a short buffer leaves an empty string and not old
    // contents.
    out[0] = 0;
    size_t n = std::strlen(name);
    if (n == 0 || n > 31) return 0;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return 0;
    for (size_t i = 1; i < n; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
    std::string s = "<" + std::string(name) + "=";
    for (int i = 0; i < 24; ++i) {
        if (i) s += ',';
        s += std::to_string(values[i]);
    }
    s += '>';
    // Name "ab" with 24 zeros makes 52 characters (4 + 24 digits + 23 commas + 1), so outSize must
    // be at least 53. The returned length leaves out the terminator.
    if (s.size() + 1 > outSize) return 0;
    std::memcpy(out, s.c_str(), s.size() + 1);
    return int(s.size());
}

int QvxSgmlAddUserControl(SgmlFormatContext* X, SgmlLine* line, long, int kind,
                          const int32_t values[10], size_t size, const void* data) {
    // Data may be null only when size is 0, and size may reach 16,777,216 bytes. values[4],
    // values[5] and values[9] are not read.
    if (!values || kind != kSgmlItemUser || (size && !data) || size > (1u << 24)) return 0;
    SgmlItem it{};
    it.kind = kSgmlItemUser;
    it.flags = uint32_t(values[0]);
    it.breakAfter = values[1];
    it.breakBefore = values[2];
    it.userCode = values[3];
    it.w = std::max<int32_t>(0, values[6]);
    it.h = std::max<int32_t>(0, values[7]);
    it.passValue = values[8];
    return SgmlLayoutAddItem(X, line, it, size, data);
}

int QvxSgmlAddLineItem(SgmlFormatContext* X, SgmlLine* line, long, int kind, int bBreak, int code,
                       int, int, int, int) {
    if (kind != kSgmlItemPlain) return 0;
    SgmlItem it{};
    it.kind = kSgmlItemPlain;
    it.breakBefore = bBreak ? 1 : 0;
    it.userCode = code;
    return SgmlLayoutAddItem(X, line, it, 0, nullptr);
}

int QvxSgmlFindEntity(void*, const ListGlobal* entities, SgmlGlyph* glyph, const char* text) {
    if (!text || !glyph) return 0;
    std::string_view name(text);
    // "&lt;", "lt;" and "lt" all come down to the name "lt".
    if (!name.empty() && name.front() == '&') name.remove_prefix(1);
    size_t semi = name.find(';');
    if (semi != std::string_view::npos) name = name.substr(0, semi);
    int32_t index = -1;
    const SgmlEntityEntry* e = SgmlFindEntityEntry(entities, name, &index);
    if (!e) return 0;
    *glyph = SgmlGlyph{};
    // Face -1 marks an entry shown as text; its index is kept so that GlyphText can find that text
    // later.
    glyph->face = e->kind == kSgmlEntityGlyph ? e->face : int16_t(-1);
    glyph->byte = e->byte;
    glyph->kind = e->kind;
    glyph->entity = index;
    return 1;
}

namespace {

// The font and bytes that show a glyph reference.
bool GlyphText(const SgmlFormatContext* X, const SgmlGlyph* g, SgmlFontKey* font, std::string* s) {
    if (!g) return false;
    if (g->kind == kSgmlEntityGlyph) {
        *font = static_cast<SgmlFontKey>(g->face & kSgmlFaceMask);
        *s = std::string(1, static_cast<char>(g->byte));
        return true;
    }
    // The index is looked up in the context's own table, so it must come from a search of that
    // same table.
    const SgmlEntityEntry* e = SgmlEntityAt(X->entityTable, g->entity);
    if (!e) return false;
    *font = kSgmlTextFace;
    *s = std::string(e->text, strnlen(e->text, sizeof e->text));
    return true;
}

}  // namespace

int QvxSgmlMeasureEntity(SgmlFormatContext* X, SgmlGlyph* ref, const SgmlGlyph* glyph,
                         uint32_t* size) {
    if (!X || !glyph) return 0;
    ISgmlDevice* dev = X->fontData.device.get();
    SgmlFontKey font;
    std::string s;
    if (!dev || !GlyphText(X, glyph, &font, &s)) return 0;
    dev->Bind(X->hDC);
    if (ref) *ref = *glyph;
    if (size) {
        SgmlFontInfo fi = dev->FontInfo(font);
        // Width goes in the low 16 bits and height in the high 16: 12 by 16 packs to 0x0010000C.
        // Clamping at 0 first keeps a negative measure from turning into a large one.
        uint32_t w = uint32_t(std::max(0, dev->TextWidth(font, s.data(), s.size()))) & 0xFFFF;
        uint32_t h = uint32_t(std::max(0, fi.ascent + fi.descent)) & 0xFFFF;
        *size = w | (h << 16);
    }
    return 1;
}

int QvxSgmlDrawEntity(SgmlFormatContext* X, const SgmlItem* item, int, const SgmlGlyph* ref) {
    if (!X || !item || !ref) return 0;
    ISgmlDevice* dev = X->fontData.device.get();
    SgmlFontKey font;
    std::string s;
    if (!dev || !GlyphText(X, ref, &font, &s)) return 0;
    dev->Bind(X->hDC);
    // The item's y is its top edge and the text is placed by its baseline, so y 100 with ascent 12
    // draws at 112.
    dev->DrawText(font, kSgmlBlack, item->x, item->y + dev->FontInfo(font).ascent, s.data(), s.size());
    return 1;
}

}  // namespace qvx
