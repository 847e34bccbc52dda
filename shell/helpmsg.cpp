/*
 * Holds the bubble help settings and does the arithmetic for showing a bubble. readbubblehelp
 * fills the switches and colours, and savebubblehelp writes back the switches alone.
 * WrapBubbleText measures a text and yields sizes and break offsets; PlaceBubble needs those
 * sizes, and BubbleLines needs those offsets together with the same text. The remaining functions
 * are rectangle tests and moves for the search screen's rows.
 */
#include "shell/helpmsg.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "config/ini.h"
#include "config/prefs.h"
#include "support/debuglog.h"

namespace qvx {

unsigned bBubbleHelp = 0;
unsigned bFieldBubbleHelp = 0;
Colour rgbHelpMessBk = MakeRgb(255, 255, 255);
Colour rgbHelpMessText = MakeRgb(0, 0, 0);

namespace {

int PartValue(const std::string& part) {
    long v = 0;
    for (char c : part) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        // Taking the remainder at every digit gives the same low 8 bits as at the end and keeps
        // long digit strings from overflowing: "300" goes 3, 30, 44.
        v = (v * 10 + (c - '0')) % 256;
    }
    return int(v);
}

bool Switch(const char* ini, const char* section, const char* key) {
    char buf[60] = {};
    // A missing key reads as "FALSE", and any value other than "TRUE" also switches off.
    getinistring(ini, section, key, "FALSE", buf, sizeof buf, 0);
    return EqualIgnoringCase(buf, "TRUE");
}

Colour ReadColour(const char* ini, const char* section, const char* key, Colour def) {
    char buf[60] = {};
    getinistring(ini, section, key, "", buf, sizeof buf, 0);
    return ParseBubbleColour(buf, def);
}

}  // namespace

Colour ParseBubbleColour(const char* text, Colour def) {
    if (!text) return def;
    std::vector<std::string> parts;
    const std::string s(text);
    size_t i = s.find_first_not_of(' ');
    // Runs of blanks count as one separator, and parts after the third are ignored.
    while (i != std::string::npos && parts.size() < 3) {
        size_t e = s.find(' ', i);
        parts.push_back(s.substr(i, e == std::string::npos ? std::string::npos : e - i));
        i = e == std::string::npos ? e : s.find_first_not_of(' ', e);
    }
    if (parts.size() < 3) return def;
    return MakeRgb(PartValue(parts[0]), PartValue(parts[1]), PartValue(parts[2]));
}

void readbubblehelp(const char* ini, const char* section) {
    bBubbleHelp = Switch(ini, section, "Bubble Help Messages");
    bFieldBubbleHelp = Switch(ini, section, "Field Bubble Help Messages");
    rgbHelpMessBk = ReadColour(ini, section, "HelpMessBkColor", MakeRgb(255, 255, 255));
    rgbHelpMessText = ReadColour(ini, section, "HelpMessTextColor", MakeRgb(0, 0, 0));
}

void savebubblehelp(const char* ini, const char* section) {
    writepreference(ini, section, "Bubble Help Messages", bBubbleHelp ? "TRUE" : "FALSE");
    writepreference(ini, section, "Field Bubble Help Messages", bFieldBubbleHelp ? "TRUE" : "FALSE");
}

BubbleText WrapBubbleText(const std::string& text, int wrapWidth, TextMeasurer& m) {
    BubbleText out;
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return out;
    struct Word {
        int width;
        int end;
        bool afterBlank;
    };
    std::vector<Word> words;
    for (size_t i = start; i != std::string::npos && i < text.size();) {
        size_t e = text.find(' ', i);
        if (e == std::string::npos) e = text.size();
        // The end is an offset into the whole text, leading blanks included, because BubbleLines
        // cuts the same string with it.
        words.push_back({m.TextWidth(text.data() + i, e - i), int(e), i != start || start > 0});
        i = text.find_first_not_of(' ', e);
    }
    const int textWidth = m.TextWidth(text.data() + start, text.size() - start);
    out.lineHeight = m.LineHeight();
    const int blank = m.TextWidth(" ", 1);
    int wrap = wrapWidth;
    // The wrap width grows to the widest word, so a word fits a line by itself and is never split.
    // It also means that one word cannot cause both breaks below.
    for (const Word& w : words) wrap = std::max(wrap, w.width);
    int run = 0;
    for (size_t k = 0; k < words.size(); k++) {
        const Word& w = words[k];
        if (w.afterBlank && run > 0) run += blank;
        // The line is already full once the blank is added. With a wrap width of 100, a blank of 5
        // and words of 60, 30 and 40, the run goes 60, 95, 100, so the third word starts line two.
        if (run >= wrap && k > 0) {
            out.breaks.push_back(words[k - 1].end);
            run = 0;
            out.lines++;
        }
        run += w.width;
        // The word itself does not fit, so the break goes after the word before it and the run
        // restarts with this word: 60, a blank of 5 and 50 make 115, over 100.
        if (run > wrap && k > 0) {
            out.breaks.push_back(words[k - 1].end);
            run = w.width;
            out.lines++;
        }
    }
    // The last line has no break after it and is counted here, which leaves one break fewer than
    // lines.
    if (run > 0) out.lines++;
    out.width = out.lines == 1 ? textWidth : wrap;
    out.height = out.lines * out.lineHeight;
    return out;
}

// The division comes first and drops the remainder: an edit 200 wide gives 66 * 2 = 132.
int BubbleWrapWidth(bool textGiven, int editWidth) { return textGiven ? editWidth / 3 * 2 : 100; }

Rect PlaceBubble(const Rect& item, const BubbleText& t, const Rect& boundary, bool textGiven) {
    Rect r = item;
    if (textGiven) {
        // The bubble's top is the item's bottom, so changing r.bottom shifts the whole bubble.
        // With the item's bottom at 580, a height of 30 and a boundary of 600, 614 is too far and
        // the top becomes 566.
        if (r.bottom + t.height + 4 >= boundary.bottom) r.bottom = boundary.bottom - t.height - 4;
    } else if (r.left + t.width + 4 >= boundary.right) {
        r.left = boundary.right - t.width - 4;
    }
    return Rect{r.left, r.bottom, r.left + t.width + 4, r.bottom + t.height + 4};
}

std::vector<std::string> BubbleLines(const std::string& text, const BubbleText& t) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t i = 0; i <= t.breaks.size(); i++) {
        // Offsets past the text or running backwards are clamped, so substr never starts beyond
        // the end.
        size_t to = i < t.breaks.size() ? std::min(size_t(t.breaks[i]), text.size()) : text.size();
        if (to < from) to = from;
        size_t s = text.find_first_not_of(' ', from);
        if (s == std::string::npos || s > to) s = to;
        lines.push_back(text.substr(s, to - s));
        from = to;
    }
    return lines;
}

Rect FieldZone(const Rect& name, const Rect* connector) {
    Rect z = name;
    if (connector) {
        z.left = std::min(z.left, connector->left);
        z.top = std::min(z.top, connector->top);
        z.right = std::max(z.right, connector->right);
        z.bottom = std::max(z.bottom, connector->bottom);
    }
    // The fifth is of the name button alone, even after the union: a name from 100 to 200 with a
    // connector up to 220 ends at 200.
    z.right -= (name.right - name.left) / 5;
    return z;
}

bool InZone(const Rect& z, int x, int y) { return x >= z.left && x <= z.right && y >= z.top && y <= z.bottom; }

bool RowInContainer(const Rect& b, const Rect& c) { return b.bottom >= c.top && b.bottom <= c.bottom; }

Rect MovedUp(const Rect& r) {
    const int h = r.bottom - r.top;
    return Rect{r.left, r.top - h, r.right, r.bottom - h};
}

void logbubble(int id, const std::string& text) { DebugLogf("bubble %d: %s", id, text.c_str()); }

}  // namespace qvx
