/*
 * Reads ZOL drawings from text, measures them and paints them on an abstract canvas. parsezol
 * fills a ZolHeader section by section: lines, arcs, then characters. A line's breaks go through
 * parsezolbreaks, which tries to recover the numbers when their blanks are misplaced. layoutzol
 * adds the size, and paintzol turns the records into canvas calls. Nearly all geometry rests on
 * zolendpoint, whose angles count from +y towards +x; ZolRecorder is a canvas that writes the
 * calls down as text.
 */
#include "structures/zol.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

namespace {

constexpr double kPi = 3.142;  // the drawings were made with this value

double Rad(double deg) { return deg * kPi / 180.0; }
// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3, and mirrored shapes stay mirrored.
int32_t Round(double v) { return static_cast<int32_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// Into -180 .. 180.
int32_t Reduce180(int32_t a) {
    // 270 becomes -90 and -270 becomes 90. Both 180 and -180 stay as they are, so the two can
    // stand for the same direction.
    a %= 360;
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    return a;
}

// The lines of the text: at most kZolLineMax characters kept of each.
class LineReader {
public:
    // Keeps a reference, so the text must outlive the reader. Reading ends at the first zero
    // character, even when the string is longer.
    explicit LineReader(const std::string& t) : t_(t), end_(std::min(t.size(), std::strlen(t.c_str()))) {}
    bool Next(std::string& line) {
        if (at_ >= end_) return false;
        size_t e = t_.find("\r\n", at_);
        if (e == std::string::npos || e > end_) e = end_;
        line = t_.substr(at_, std::min<size_t>(e - at_, kZolLineMax));
        // Moves past the whole line, so characters beyond the limit are dropped and do not come
        // back as a line of their own. Only "\r\n" separates lines.
        at_ = e + 2;
        return true;
    }

private:
    const std::string& t_;
    size_t end_;
    size_t at_ = 0;
};

// Tokens with the offset just past each.
std::vector<std::string> Tokens(const std::string& s, std::vector<size_t>* ends = nullptr) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&](size_t at) {
        if (!cur.empty()) {
            out.push_back(cur.substr(0, kZolTokenMax));
            if (ends) ends->push_back(at);
        }
        cur.clear();
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ' ' || c == '\t') {
            flush(i);
        } else {
            // A minus sign starts a new token even without a blank: "12-34" gives "12" and "-34".
            if (c == '-' && !cur.empty()) flush(i);
            cur += c;
        }
    }
    flush(s.size());
    return out;
}

// Sign and digits; `big` is set for a value beyond +-32767.
int32_t Number(const std::string& s, bool& big) {
    // Reading stops at the first character that is not a digit, so "12x" gives 12 and an empty
    // string or a lone sign gives 0. big is never cleared here, so one flag can collect the result
    // of several calls.
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > kZolMaxNumber) {
            big = true;
            // Held at the limit, v cannot overflow however many digits follow.
            v = kZolMaxNumber;
        }
    }
    return static_cast<int32_t>(neg ? -v : v);
}

// A minus sign counts too: -12 takes 3.
int Digits(int32_t v) { return std::snprintf(nullptr, 0, "%d", int(v)); }

// The point of the candidate D[0 .. len) for a line from (x0, y0) at theta,
// or false when it is rejected before its check.
bool SplitCandidate(const std::string& cand, int32_t x0, int32_t y0, int32_t theta, StrucPoint& p) {
    // The candidate is y and x run together, and the split starts at the length of y0. It moves
    // until y lies on the side theta points to. With y0 = 95 and theta 0, "105200" is first split
    // after "10", which is not above 95, then after "105", leaving x = 200. With y0 = 100 and
    // theta 180, "95200" goes from "952" back to "95".
    size_t ny = size_t(Digits(y0));
    if (ny > cand.size()) return false;
    bool big = false;
    auto yOf = [&](size_t n) { return Number(cand.substr(0, n), big); };
    if (theta != 90) {
        if (theta > 90 || theta < -90) {
            while (yOf(ny) >= y0) {
                if (ny <= 1) return false;
                --ny;
            }
        } else {
            while (yOf(ny) <= y0) {
                if (ny >= cand.size()) return false;
                ++ny;
            }
        }
    }
    std::string xs = cand.substr(ny);
    // From 0 to 180 degrees x does not fall, so an x shorter than x0 is not used; the point (0, 0)
    // goes to Accepts in its place.
    if (theta >= 0 && int(xs.size()) < Digits(x0)) {
        p = StrucPoint{0, 0};
        return true;
    }
    p.y = yOf(ny);
    p.x = Number(xs, big);
    return !big;
}

// Compares the direction from the start to p with theta, allowing 3 degrees. atan cannot tell a
// direction from its opposite, so the second pass compares modulo 180. With dx = 50, dy = -50 and
// theta 135, dir is -44 and the difference 179: the first pass refuses it, the second reduces it
// to 1 and accepts.
bool Accepts(StrucPoint p, int32_t x0, int32_t y0, int32_t theta, bool second) {
    const double dx = double(p.x) - x0, dy = double(p.y) - y0;
    double r;
    int dir;
    if (second && dx == 0) {
        dir = 0;
    } else {
        // A zero dy must not be divided by. dx itself stands in, and for a long line its arc
        // tangent is close to 90 degrees: dx = 100 gives 89.
        r = dy == 0 ? dx : dx == 0 ? dy : dx / dy;
        dir = static_cast<int>(std::atan(r) * 180.0 / kPi);
    }
    int diff = std::abs(dir - theta);
    if (second) {
        diff %= 180;
        diff = std::min(diff, 180 - diff);
    }
    return diff <= 3;
}

// The first accepted candidate of D from `from`: its point and length.
bool FindPoint(const std::string& d, size_t from, int32_t x0, int32_t y0, int32_t theta, bool second,
               StrucPoint& p, size_t& len) {
    const std::string rest = d.substr(from);
    // Tries the shortest candidate first and leaves at least one character for the gap. From x0 =
    // 200, y0 = 100 at 45 degrees, "15025020" is tried from 4 characters on; "150250" is accepted
    // as y = 150, x = 250, and "20" remains.
    size_t cl = size_t(std::max(1, Digits(x0) + Digits(y0) - 2));
    for (; cl < rest.size(); ++cl) {
        StrucPoint q;
        if (!SplitCandidate(rest.substr(0, cl), x0, y0, theta, q)) continue;
        if (Accepts(q, x0, y0, theta, second)) {
            p = q;
            len = cl;
            return true;
        }
    }
    return false;
}

// n breaks from the characters D: each point by the candidate search, the
// gap of a break before the next point taking the characters up to it (the
// decimal digits of the point's distance less one first, then 1 to 5 of
// them), each next point farther from the start; any failure, no breaks.
bool RepairBreaks(const std::string& d, int n, const ZolLine& line, int32_t theta, bool second,
                  std::vector<ZolBreak>& out) {
    out.clear();
    size_t at = 0;
    StrucPoint p;
    size_t len = 0;
    if (!FindPoint(d, at, line.x, line.y, theta, second, p, len)) return false;
    at += len;
    auto dist = [&](StrucPoint q) { return std::hypot(double(q.x) - line.x, double(q.y) - line.y); };
    bool big = false;
    for (int i = 1; i < n; ++i) {
        // A gap is expected to be shorter than the distance of its break: a distance of 71 has 2
        // digits, so one character is tried first.
        const size_t pref = size_t(std::max(1, Digits(Round(dist(p))) - 1));
        bool found = false;
        for (size_t k : {pref, size_t(1), size_t(2), size_t(3), size_t(4), size_t(5)}) {
            StrucPoint q;
            size_t qlen = 0;
            // Text must remain after the gap, and the next break must lie farther out, since
            // Broken draws from the start outwards.
            if (at + k >= d.size() || !FindPoint(d, at + k, line.x, line.y, theta, second, q, qlen) ||
                dist(q) <= dist(p))
                continue;
            out.push_back(ZolBreak{p.x, p.y, Number(d.substr(at, k), big)});
            p = q;
            at += k + qlen;
            found = true;
            break;
        }
        if (!found) return false;
    }
    // The last break has no point after it, so what is left of the characters is its gap.
    out.push_back(ZolBreak{p.x, p.y, Number(d.substr(at), big)});
    if (big) out.clear();
    return !big;
}

void Box(void* owner, const char* text, const char* caption) { ShowTextBox(owner, text, caption, 0); }

}  // namespace

// The count is the first character of countToken; characters stuck to it belong to the data. True
// means the number of fields did not fit the count and a repair was tried, not that it worked:
// after a failed repair breaks is empty.
bool parsezolbreaks(const std::string& countToken, const std::string& rest, ZolLine* line) {
    line->breaks.clear();
    if (countToken.empty()) return false;
    const int n = countToken[0] >= '1' && countToken[0] <= '9' ? countToken[0] - '0' : 0;
    if (n == 0) return false;
    const std::string text = countToken.substr(1) + " " + rest;
    std::vector<std::string> t = Tokens(text);
    if (t.size() == size_t(3 * n)) {
        bool big = false;
        for (int i = 0; i < n; ++i) {
            ZolBreak b;
            b.y = Number(t[size_t(3 * i)], big);
            b.x = Number(t[size_t(3 * i + 1)], big);
            b.gap = Number(t[size_t(3 * i + 2)], big);
            line->breaks.push_back(b);
        }
        // One number out of range drops the whole set, since a partly drawn set of breaks would
        // misplace the gaps.
        if (big) line->breaks.clear();
        return false;
    }
    DebugLog("Breaks are bad");
    std::string d;
    // Blanks are taken out because their number is wrong and their places cannot be relied on; the
    // search in RepairBreaks sets the bounds anew.
    for (char c : text)
        if (c != ' ' && c != '\t') d += c;
    const int32_t theta = Reduce180(line->angle);
    if (n >= 2) DebugLog("Multiple breaks");
    std::vector<ZolBreak> found;
    // The looser comparison gets its turn only when the strict one finds nothing. RepairBreaks
    // clears found at its start, so no remains of the first try survive.
    if (RepairBreaks(d, n, *line, theta, false, found) || RepairBreaks(d, n, *line, theta, true, found)) {
        DebugLog("All Values were good\n");
        line->breaks = found;
    }
    return true;
}

// Returns true on every path; what went wrong is told by the notes. Records with a number out of
// range are skipped and counted, and the end of the text closes any section.
bool parsezol(void* owner, const std::string& text, ZolHeader* out, ZolParseNotes* notes) {
    *out = ZolHeader{};
    ZolParseNotes local;
    ZolParseNotes& nt = notes ? *notes : local;
    nt = ZolParseNotes{};
    LineReader in(text);
    std::string line;
    if (!in.Next(line)) return true;
    out->name = line.substr(0, 8);
    // Fixed columns: 8 characters of name, then up to 14 of title.
    out->title = line.size() > 8 ? line.substr(8, 14) : "";
    // Lines.
    while (in.Next(line) && line != "  -99") {
        std::vector<std::string> t = Tokens(line);
        // This mark inside the line section ends the drawing, which then has no arcs and no
        // characters.
        for (const std::string& k : t)
            if (k == "******") return true;
        ZolLine l;
        bool big = false;
        // y stands before x in the record. Fields missing at the end keep the defaults of ZolLine.
        int32_t* fields[] = {&l.y, &l.x, &l.length, &l.angle, &l.width1, &l.width2, &l.kind};
        for (size_t i = 0; i < 7 && i < t.size(); ++i) *fields[i] = Number(t[i], big);
        if (big) {
            DebugLogf("zol line record skipped: %s", line.c_str());
            ++nt.skipped;
            continue;
        }
        if (t.size() > 7 && t[7][0] >= '1' && t[7][0] <= '9') {
            std::vector<size_t> ends;
            // Split a second time for the offsets, so that the text after the count can be passed
            // on unsplit, with its blanks as they were.
            Tokens(line, &ends);
            if (parsezolbreaks(t[7], line.substr(ends[7]), &l)) ++nt.repaired;
        }
        out->lines.push_back(l);
    }
    // Arcs.
    while (in.Next(line) && line != "******") {
        std::vector<std::string> t = Tokens(line);
        ZolArc a;
        bool big = false;
        // Any other word gives type 0: such an arc still counts in layoutzol, but PaintArc draws
        // nothing for it.
        if (!t.empty()) a.type = t[0] == "ARC" ? 'A' : t[0] == "ARCD" ? 'D' : 0;
        int32_t* fields[] = {&a.y, &a.x, &a.radius, &a.start, &a.end, &a.width};
        for (size_t i = 0; i < 6 && i + 1 < t.size(); ++i) *fields[i] = Number(t[i + 1], big);
        if (big) {
            DebugLogf("zol arc record skipped: %s", line.c_str());
            ++nt.skipped;
            continue;
        }
        out->arcs.push_back(a);
    }
    // Characters.
    while (in.Next(line) && line != "***") {
        std::vector<std::string> t = Tokens(line);
        ZolChar c;
        bool big = false;
        // At most four characters are copied and no terminator is added, so code is read by
        // position and not as a string.
        if (!t.empty()) std::memcpy(c.code, t[0].c_str(), std::min<size_t>(4, t[0].size()));
        if (t.size() > 1) c.y = Number(t[1], big);
        if (t.size() > 2) c.x = Number(t[2], big);
        if (big) {
            DebugLogf("zol character record skipped: %s", line.c_str());
            ++nt.skipped;
            continue;
        }
        if (t.size() > 3) {
            // One box for a drawing is enough; further cases go to the log. The extra data is
            // dropped but the character itself is kept.
            if (nt.extraChar++ == 0) Box(owner, "Extra char data", "not implemented");
            else DebugLogf("Extra char data: %s", line.c_str());
        }
        out->chars.push_back(c);
    }
    return true;
}

// Angle 0 runs along +y and 90 along +x. The offsets are cut to whole units as absolute values and
// their signs come from the reduced angle, so the rounded kPi cannot flip a direction. From (100,
// 100), length 50 at 30 degrees gives offsets 25 and 43, hence (125, 143).
StrucPoint zolendpoint(int32_t x, int32_t y, int32_t length, int32_t angle) {
    const double a = Rad(angle);
    const int32_t c = std::abs(static_cast<int32_t>(std::cos(a) * length));
    const int32_t s = std::abs(static_cast<int32_t>(std::sin(a) * length));
    const int32_t t = Reduce180(angle);
    StrucPoint p;
    p.x = t > 0 ? x + s : x - s;
    p.y = t >= -90 && t <= 90 ? y + c : y - c;
    return p;
}

// Turns an arc's angle, counted from +x towards +y, into the one zolendpoint takes: 0 gives 90, 90
// gives 0, 270 gives -180 and 300 gives 150. Negative input is first brought into 0 to 359.
int32_t zolarcangle(int32_t a) {
    a %= 360;
    if (a < 0) a += 360;
    return a <= 270 ? 90 - a : 450 - a;
}

// The size is the largest coordinate reached, counted from 0, plus a margin of 100 for lines and
// characters. Arc starts are taken after the margin: with a largest x of 400 the width is 500, an
// arc starting at 450 leaves it so and one at 520 makes it 520.
void layoutzol(ZolHeader* out, const ZolHeader& in) {
    *out = in;
    int32_t h = 0, w = 0;
    auto take = [&](int32_t x, int32_t y) {
        w = std::max(w, x);
        h = std::max(h, y);
    };
    for (const ZolLine& l : in.lines) {
        take(l.x, l.y);
        StrucPoint e = zolendpoint(l.x, l.y, l.length, l.angle);
        take(e.x, e.y);
    }
    for (const ZolChar& c : in.chars) take(c.x, c.y);
    h += 100;
    w += 100;
    for (const ZolArc& a : in.arcs) {
        StrucPoint p = zolendpoint(a.x, a.y, a.radius, zolarcangle(a.start));
        take(p.x, p.y);
    }
    out->height = h;
    out->width = w;
}

StrucSize zolviewport(int32_t w, int32_t h, int32_t ax, int32_t ay) {
    // The first two tests also guard the division. A result of a third of the width or more counts
    // as unusable and both values become 36: w = 900 with ax = 20 would give 450, so it becomes
    // 250, while ax = 40 gives 225 and stands.
    if (ax <= 0 || ay <= 0 || (w * 10) / ax >= w / 3) ax = ay = 36;
    return StrucSize{(w * 10) / ax, (h * 10) / ay};
}

LogFont zolfont(const ZolChar& c) {
    int size = 100;
    switch (c.code[3]) {
    case '7': size = 70; break;
    case '8': size = 80; break;
    case '9': size = 90; break;
    default: break;
    }
    LogFont lf;
    // Negative heights ask Windows for the character height without the internal leading. At size
    // 100 the results are -87 with 'F' and -58 without, as fractions are cut.
    lf.lfHeight = c.code[1] == 'F' ? static_cast<int32_t>(size * -87.5 / 100) : (size * -175) / 300;
    const char g = c.code[2];
    if (g == 'G' || g == 'I' || g == 'S' || g == 'R') {
        lf.lfPitchAndFamily = 0x10;  // FF_ROMAN
        std::strcpy(lf.lfFaceName, "Times New Roman");
        lf.lfItalic = g != 'R';
        if (g == 'G') lf.lfCharSet = 161;  // GREEK_CHARSET
    }
    return lf;
}

namespace {

// The gap of a break lies before its point, towards the start of the line. With the start at (0,
// 0), a break at (30, 40) and a gap of 10, the distance is 50, so the stroke stops at (24, 32) and
// resumes at (30, 40). Breaks must come in order of distance.
void Broken(ZolCanvas& cv, const ZolLine& l, StrucPoint s, StrucPoint e) {
    StrucPoint cur = s;
    for (const ZolBreak& b : l.breaks) {
        const double d = std::hypot(double(b.x) - l.x, double(b.y) - l.y);
        // A break on the start point gives no direction to scale, so the line is drawn whole.
        if (d == 0) {
            cv.Segment(s, e);
            return;
        }
        StrucPoint g{Round((double(b.x) - l.x) * b.gap / d), Round((double(b.y) - l.y) * b.gap / d)};
        cv.Segment(cur, StrucPoint{b.x - g.x, b.y - g.y});
        cur = StrucPoint{b.x, b.y};
    }
    cv.Segment(cur, e);
}

// Strokes and gaps are 15 units each: a length of 40 gives 0 to 15 and 30 to 40. Points are
// computed from the start each time, so cut fractions do not add up along the line.
void Dashed(ZolCanvas& cv, const ZolLine& l, StrucPoint e) {
    if (l.length == 0) return;
    StrucPoint cur{l.x, l.y};
    for (int32_t d = 0;;) {
        d += 15;
        if (d > l.length) {
            cv.Segment(cur, e);
            return;
        }
        cv.Segment(cur, zolendpoint(l.x, l.y, d, l.angle));
        d += 15;
        if (d > l.length) return;
        cur = zolendpoint(l.x, l.y, d, l.angle);
    }
}

void Wedge(ZolCanvas& cv, const ZolLine& l, StrucPoint s, StrucPoint e) {
    if (l.length == 0) return;
    const double w = std::max(l.width1, l.width2);
    // Half the wide end measures two thirds of the larger width. With width 30 and length 100 that
    // is 20, which gives sides of 102 at 11 degrees from the axis.
    const double alpha = std::atan(2 * w / (3.0 * l.length));
    const int32_t side = Round(l.length / std::cos(alpha));
    const int32_t r = Round(alpha * 180 / kPi);
    if (l.width1 < l.width2) {
        StrucPoint p1 = zolendpoint(l.x, l.y, side, l.angle + r), p2 = zolendpoint(l.x, l.y, side, l.angle - r);
        cv.FillPolygon({s, p1, p2, s});
    } else {
        // The tip is the end point here, so the sides are laid out backwards from it, 180 degrees
        // turned.
        int32_t a1 = l.angle + r + 180, a2 = l.angle + 180 - r;
        a1 = Reduce180(a1);
        a2 = Reduce180(a2);
        StrucPoint p1 = zolendpoint(e.x, e.y, side, a1), p2 = zolendpoint(e.x, e.y, side, a2);
        cv.Segment(p1, p2);
        cv.FillPolygon({p1, e, e, p2});
    }
}

// Draws strokes across a wedge that opens from the tip, at 10, 30, 50 and so on along its axis; a
// length of 100 gives five. The half width at the far end is the mean of the two widths.
void Hashed(ZolCanvas& cv, const ZolLine& l, StrucPoint s, StrucPoint e) {
    if (l.length == 0) return;
    const int32_t h = (l.width1 + l.width2) / 2;
    const int32_t side = Round(std::sqrt(double(h) * h + double(l.length) * l.length));
    const int32_t r = Round(std::atan(double(h) / l.length) * 180 / kPi);
    // The tip is the narrow end: the start, or the end mirrored.
    const bool narrowStart = l.width1 < l.width2;
    const StrucPoint tip = narrowStart ? s : e;
    const int32_t axis = narrowStart ? l.angle : Reduce180(l.angle + 180);
    const StrucPoint p1 = zolendpoint(tip.x, tip.y, side, Reduce180(axis + r));
    const StrucPoint p2 = zolendpoint(tip.x, tip.y, side, Reduce180(axis - r));
    const int64_t L = l.length;
    for (int32_t d = 10; d <= l.length; d += 20) {
        // Both sides are divided in the same proportion d / L, which keeps the strokes parallel.
        // The product is formed in 64 bits so that it cannot overflow.
        StrucPoint a{int32_t(tip.x + (int64_t(p1.x) - tip.x) * d / L), int32_t(tip.y + (int64_t(p1.y) - tip.y) * d / L)};
        StrucPoint b{int32_t(tip.x + (int64_t(p2.x) - tip.x) * d / L), int32_t(tip.y + (int64_t(p2.y) - tip.y) * d / L)};
        cv.Segment(a, b);
    }
}

void Wavy(ZolCanvas& cv, const ZolLine& l) {
    if (l.length == 0) return;
    const double tr = Rad(l.angle);
    std::vector<StrucPoint> p{StrucPoint{l.x, l.y}};
    for (int32_t t = 1; t < l.length; ++t) {
        // v is the swing across the line, up to 10 units either way, repeating about every 31
        // units of length; t runs along it.
        const int32_t v = Round(std::sin(t / 5.0) * 10);
        const int32_t dx = Round(Round(t * std::sin(tr)) + v * std::cos(tr));
        const int32_t dy = Round(Round(t * std::cos(tr)) - v * std::sin(tr));
        p.push_back(StrucPoint{l.x + dx, l.y + dy});
    }
    cv.Polyline(p);
}

// Unequal widths make a wedge for kind 0 and hashes for kind 4, both with pen 5. Breaks are
// honoured for kind 0 with equal widths and ignored elsewhere. Kinds not listed draw nothing.
void PaintLine(ZolCanvas& cv, const ZolLine& l) {
    const bool even = l.width1 == l.width2;
    const StrucPoint s{l.x, l.y}, e = zolendpoint(l.x, l.y, l.length, l.angle);
    switch (l.kind) {
    case 0:
        cv.Pen(even ? l.width1 : 5);
        if (!even) Wedge(cv, l, s, e);
        else if (!l.breaks.empty()) Broken(cv, l, s, e);
        else cv.Segment(s, e);
        break;
    case 4:
        cv.Pen(even ? l.width1 : 5);
        if (even) Dashed(cv, l, e);
        else Hashed(cv, l, s, e);
        break;
    case 5:
        cv.Pen(5);
        Wavy(cv, l);
        break;
    case 8:
    case 9:
        cv.Pen(even ? l.width1 : 5);
        cv.Segment(s, e);
        break;
    default:
        break;
    }
}

void PaintArc(ZolCanvas& cv, const ZolArc& a) {
    if (a.type != 'A' && a.type != 'D') return;
    cv.Pen(a.width);
    const int32_t l = a.x - a.radius, t = a.y - a.radius, r = a.x + a.radius, b = a.y + a.radius;
    // Adding 360 before the second remainder brings negative angles into range: -30 becomes 330.
    const int32_t s = ((a.start % 360) + 360) % 360, e = ((a.end % 360) + 360) % 360;
    const StrucPoint ps = zolendpoint(a.x, a.y, a.radius, zolarcangle(s));
    const StrucPoint pe = zolendpoint(a.x, a.y, a.radius, zolarcangle(e));
    if (a.type == 'A') {
        cv.Arc(l, t, r, b, pe, ps);
        return;
    }
    // An arc may pass through 0: from 300 to 60 the span is 360 - 300 + 60 = 120.
    const int32_t span = s <= e ? e - s : 360 - s + e;
    // Dashes are laid from the end angle back to the start, 9 degrees drawn and 9 left out. phi
    // grows meanwhile because zolarcangle reverses the sense of the angle.
    int32_t phi = zolarcangle(e);
    StrucPoint cur = pe, q = pe;
    for (int32_t k = 0;;) {
        k += 9;
        if (k > span) break;
        phi += 9;
        q = zolendpoint(a.x, a.y, a.radius, phi);
        cv.Arc(l, t, r, b, cur, q);
        k += 9;
        phi += 9;
        cur = zolendpoint(a.x, a.y, a.radius, phi);
    }
    cv.Arc(l, t, r, b, q, ps);
}

std::string Points(const std::vector<StrucPoint>& p) {
    std::string s;
    // Each number brings its own blank in front, so callers append the result directly to the
    // call's word.
    for (const StrucPoint& q : p) s += " " + std::to_string(q.x) + " " + std::to_string(q.y);
    return s;
}

}  // namespace

// Lines come first and characters last, so labels lie on top of the strokes. Of a character's code
// the first position is drawn; the others choose its font.
void paintzol(ZolCanvas& canvas, const ZolHeader& drawing) {
    for (const ZolLine& l : drawing.lines) PaintLine(canvas, l);
    for (const ZolArc& a : drawing.arcs) PaintArc(canvas, a);
    for (const ZolChar& c : drawing.chars) canvas.Char(c.x, c.y + 20, c.code[0], zolfont(c));
}

void ZolRecorder::Pen(int32_t width) { lines_.push_back("pen " + std::to_string(width)); }

void ZolRecorder::Segment(StrucPoint a, StrucPoint b) { lines_.push_back("line" + Points({a, b})); }

void ZolRecorder::Polyline(const std::vector<StrucPoint>& p) { lines_.push_back("poly" + Points(p)); }

void ZolRecorder::FillPolygon(const std::vector<StrucPoint>& p) { lines_.push_back("fill" + Points(p)); }

void ZolRecorder::Arc(int32_t l, int32_t t, int32_t r, int32_t b, StrucPoint from, StrucPoint to) {
    lines_.push_back("arc" + Points({StrucPoint{l, t}, StrucPoint{r, b}, from, to}));
}

void ZolRecorder::Char(int32_t x, int32_t y, char c, const LogFont& lf) {
    char ch[8];
    const unsigned char u = static_cast<unsigned char>(c);
    // Blanks, control characters, the backslash and bytes above 126 are written as hex, a blank as
    // \x20, so that a record stays on one line. The unsigned copy keeps high bytes at two digits.
    if (u < 33 || u > 126 || u == '\\') std::snprintf(ch, sizeof ch, "\\x%02X", u);
    else std::snprintf(ch, sizeof ch, "%c", c);
    lines_.push_back("char " + std::to_string(x) + " " + std::to_string(y) + " " + RecordedFontName(lf, true) +
                     " " + ch);
}

std::string ZolRecorder::Dump() const {
    std::string s;
    for (const std::string& l : lines_) s += l + "\n";
    return s;
}

}  // namespace qvx
