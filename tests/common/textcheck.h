// Checks of the plain-text view's line store, shared by its tests and its
// fuzz target: the store's invariants, and a plain model of the lines fed
// that the kept lines must match.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/textview.h"

namespace qvxtest {

// The lines a feed should leave, oldest first; the last one is open.
struct TextModel {
    std::vector<std::string> lines{std::string()};

    void put(int c) {
        if (c == '\r') {
            lines.emplace_back();
        } else if (c == '\t') {
            for (int i = 0; i < 4; ++i) put(' ');
        } else if (c != '\n') {
            if (lines.back().size() >= qvx::kMaxTextLineBytes) lines.emplace_back();
            lines.back() += char(c);
        }
    }
    void text(const std::string& s) {
        for (char c : s) put(static_cast<unsigned char>(c));
    }
    // What feedtext stores: CR CR counts as one character, 15 before
    // character `from`, 14 after character `to`.
    void feed(const std::string& s, int from, int to) {
        int n = 0;
        for (size_t i = 0; i < s.size(); ++i, ++n) {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\r') ++i;
            if (n == from) put(15);
            put(static_cast<unsigned char>(s[i]));
            if (n == to) put(14);
        }
    }
    // A diagram line holds one byte, 1, after what the open line held.
    void diagram() {
        lines.back() += '\x01';
        lines.emplace_back();
    }
};

inline std::string Printable(const std::string& s) {
    std::string o;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127) o += char(c);
        else o += "\\" + std::to_string(int(c));
        if (o.size() > 60) return o + "...";
    }
    return o;
}

// "" when the store keeps its invariants (and, with a model, holds the
// model's last lines); else what is wrong.
inline std::string CheckTextRing(const TextModel* model = nullptr) {
    using namespace qvx;
    const TextRing& r = textring;
    if (!textringready()) return "the store is not allocated";
    const TextLine* base = r.lines.get();
    int oldest = 0, open = 0, used = 0;
    for (int i = 0; i < kTextRingLines; ++i) {
        if (base[i].flags & kLineOldest) ++oldest;
        if (base[i].flags & kLineOpen) ++open;
        if (base[i].flags) ++used;
    }
    if (oldest != 1 || open != 1) return "oldest " + std::to_string(oldest) + ", open " + std::to_string(open);
    if (!(r.oldest->flags & kLineOldest) || !(r.open->flags & kLineOpen)) return "the ring's pointers are stale";
    if (!r.firstvisible || !r.firstvisible->flags) return "the first visible line is free";
    if (r.topy != r.oldest->y) return "top y is not the oldest line's y";
    if (r.writepos > kTextBufferEnd) return "the write position is past the buffer's end";
    if (r.writepos != r.open->offset + r.open->count) return "the open line does not end at the write position";
    if (r.writepos >= r.reuselimit) return "the write position is not below the reuse limit";
    // Ring order: the records in use run from the oldest to the open line.
    std::vector<const TextLine*> arc;
    for (const TextLine* l = r.oldest;;) {
        arc.push_back(l);
        if (!l->flags) return "a free record inside the ring";
        if (l == r.open) break;
        l = (l + 1 == base + kTextRingLines) ? base : l + 1;
        if (int(arc.size()) > used) return "the ring does not reach the open line";
    }
    if (int(arc.size()) != used) return "records in use outside the ring";
    const char* t = r.text.get();
    for (size_t i = 0; i < arc.size(); ++i) {
        const TextLine* l = arc[i];
        const bool isOpen = l == r.open;
        if (i && l->y < arc[i - 1]->y) return "y falls at line " + std::to_string(i);
        if (size_t(l->offset) + l->count + (isOpen ? 1 : 0) > kTextBufferSize) return "a text past the buffer";
        const size_t nul = l->offset + l->count - (isOpen ? 0 : 1);
        if ((!isOpen && l->count == 0) || t[nul] != 0) return "a text without its terminator at line " + std::to_string(i);
        if (!isOpen) {
            // Kept text lies outside the space the writer may use.
            const uint32_t a = l->offset, b = l->offset + l->count;
            if (a < r.reuselimit && b > r.writepos) return "kept text inside the writer's space at line " + std::to_string(i);
        }
    }
    // No two texts overlap.
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    for (const TextLine* l : arc) spans.push_back({l->offset, l->offset + l->count + (l == r.open ? 1 : 0)});
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second) return "two texts overlap at offset " + std::to_string(spans[i].first);
    if (model) {
        if (arc.size() > model->lines.size()) return "more lines kept than fed";
        const size_t skip = model->lines.size() - arc.size();
        for (size_t i = 0; i < arc.size(); ++i) {
            const std::string got(t + arc[i]->offset, std::strlen(t + arc[i]->offset));
            const std::string& want = model->lines[skip + i];
            if (got != want)
                return "line " + std::to_string(i) + " holds \"" + Printable(got) + "\", fed \"" + Printable(want) + "\"";
        }
    }
    return "";
}

}  // namespace qvxtest
