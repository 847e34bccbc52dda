// Text positions: hit tests, order, inverted ranges and copied markup, and
// the text conversions the copy path uses.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/sgmllayout.h"
#include "platform/sgmllex.h"
#include "platform/sgmlselect.h"
#include "sgmlfixture.h"

namespace {

using qvx::ListGlobal;
using qvx::SgmlDocument;
using qvx::SgmlFormatContext;
using qvx::SgmlTextPos;

// Keeps the pixels (of a 256 x 256 area) that inverted rectangles leave
// inverted.
class InvertDevice : public qvx::SgmlCellDevice {
public:
    void InvertRect(const qvx::SgmlRect& r) override {
        rects.push_back(r);
        for (int32_t y = std::max(0, r.top); y < std::min(256, r.bottom); ++y)
            for (int32_t x = std::max(0, r.left); x < std::min(256, r.right); ++x)
                pixels[size_t(y * 256 + x)] ^= 1;
    }
    void Clear() { pixels.assign(256 * 256, 0); }
    bool None() const { return std::find(pixels.begin(), pixels.end(), 1) == pixels.end(); }
    std::vector<uint8_t> pixels = std::vector<uint8_t>(256 * 256, 0);
    std::vector<qvx::SgmlRect> rects;
};

class SgmlSelect : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tables_.Load()); }
    void Format(const std::string& markup, int32_t width) {
        X_ = tables_.Context(width, device_);
        L_ = qvxtest::SgmlChunks({markup});
        ASSERT_EQ(1, qvx::QvxSgmlFormat(&X_, &L_, &D_, nullptr));
    }
    SgmlTextPos Hit(int32_t x, int32_t y) {
        SgmlTextPos p{};
        p.x = x;
        p.y = y;
        EXPECT_EQ(1, qvx::QvxSgmlHitTest(&X_, &D_, &L_, &p, nullptr));
        return p;
    }
    std::string Copy(const SgmlTextPos& a, const SgmlTextPos& b) {
        ListGlobal out;
        EXPECT_NE(0, qvx::QvxSgmlCopyRange(&X_, &D_, &L_, &a, &b, &out));
        return qvxtest::SgmlJoined(out);
    }
    static std::string Plain(std::string s, int a = 1, int b = 1, int c = 0) {
        qvx::QvxSgmlToText(&s[0], a, b, c);
        return s.c_str();
    }

    qvxtest::ScopedPortableHost portable_;
    qvxtest::SgmlTables tables_;
    std::shared_ptr<InvertDevice> device_ = std::make_shared<InvertDevice>();
    SgmlFormatContext X_;
    ListGlobal L_;
    SgmlDocument D_;
};

const char kMixed[] =
    "<field=0>Name  </field><data=4,1,6><b>Benzene</b> C<d>6</d>H<d>6</d> &alpha;-x &amp; y"
    "</data><p><red>red</red> <high>term</high>";

// A hit test at each character's left edge finds that character: its source
// offset, and a copy from it to the next boundary holds that character.
TEST_F(SgmlSelect, HitTestAtEveryCharacter) {
    Format(kMixed, 96);
    int found = 0;
    for (size_t r = 0; r < D_.rows.size(); ++r) {
        std::vector<qvx::SgmlBoundary> b;
        qvx::SgmlRowBoundaries(&X_, &D_, r, &b);
        const qvx::SgmlRow& row = D_.rows[r];
        const qvx::SgmlLine& line = D_.lines[size_t(row.line)];
        for (int32_t i = row.first; i < row.first + row.count; ++i) {
            const qvx::SgmlItem* it = qvx::SgmlLineItem(&line, i);
            if (it->kind != qvx::kSgmlItemText) continue;
            int32_t x = it->x;
            for (int32_t k = 0; k < it->len; ++k) {
                SgmlTextPos p = Hit(x, row.top + 1);
                EXPECT_EQ(D_.srcPos[size_t(it->text + k)], p.source) << "row " << r << " x " << x;
                EXPECT_EQ(x, p.x);
                EXPECT_EQ(row.top, p.y);
                int32_t w = device_->TextWidth(it->font, D_.text.data() + it->text + k, 1);
                SgmlTextPos q = Hit(x + w, row.top + 1);
                if (k + 1 < it->len) {
                    std::string c = Plain(Copy(p, q), 0, 1, 1);
                    char shown = D_.text[size_t(it->text + k)];
                    if (shown == '\xE1')
                        EXPECT_EQ("&alpha;", Plain(Copy(p, q), 0, 1, 0));
                    else
                        EXPECT_EQ(std::string(1, shown), c) << "row " << r << " x " << x;
                }
                x += w;
                ++found;
            }
        }
    }
    EXPECT_GT(found, 30);
}

// Points beyond the rows and the ends of rows find the nearest boundary.
TEST_F(SgmlSelect, HitTestOutsideTheText) {
    Format("ab<p>cd", 200);
    struct {
        int32_t x, y;
        int32_t wantX, wantY, wantSource;
    } cases[] = {
        {-50, -50, 0, 0, 0},    // before everything: the first character
        {3, 5, 0, 0, 0},        // nearer the left edge of 'a'
        {5, 5, 8, 0, 1},        // nearer its right edge
        {500, 5, 16, 0, 2},     // right of the row: its end
        {500, 500, 16, 16, 7},  // below the last row: its end
        {9, 20, 8, 16, 6},
    };
    for (const auto& c : cases) {
        SgmlTextPos p = Hit(c.x, c.y);
        EXPECT_EQ(c.wantX, p.x) << c.x << "," << c.y;
        EXPECT_EQ(c.wantY, p.y) << c.x << "," << c.y;
        EXPECT_EQ(c.wantSource, p.source) << c.x << "," << c.y;
        EXPECT_NE(0, p.row1);
    }
    SgmlDocument empty;
    SgmlTextPos p{};
    EXPECT_EQ(0, qvx::QvxSgmlHitTest(&X_, &empty, &L_, &p, nullptr));
}

TEST_F(SgmlSelect, ComparePositions) {
    Format("abc", 200);
    SgmlTextPos none{}, a = Hit(0, 0), b = Hit(16, 0);
    EXPECT_EQ(0, qvx::QvxSgmlComparePos(&none, &none));
    EXPECT_LT(qvx::QvxSgmlComparePos(&none, &a), 0);
    EXPECT_GT(qvx::QvxSgmlComparePos(&a, &none), 0);
    EXPECT_LT(qvx::QvxSgmlComparePos(&a, &b), 0);
    EXPECT_GT(qvx::QvxSgmlComparePos(&b, &a), 0);
    EXPECT_EQ(0, qvx::QvxSgmlComparePos(&a, &a));
    // A position at the very start is not none.
    EXPECT_EQ(0, a.x);
    EXPECT_EQ(0, a.y);
    EXPECT_NE(0, qvx::QvxSgmlComparePos(&a, &none));
}

// Select all and copy: through the copy conversion the text equals the
// conversion of the whole record, user-control sources and all.
TEST_F(SgmlSelect, CopyOfSelectAllEqualsTheWholeText) {
    const char* cases[] = {
        kMixed,
        "<pimage>pic1</pimage>lead<b>unclosed <i>styles",
        "<p><p>x<p>",
        "x<settab><u>2</u><backtab><d>3</d> &f1c97; &unknown; a<b c",
    };
    for (const char* m : cases) {
        SgmlDocument fresh;
        D_ = std::move(fresh);
        Format(m, 80);
        SgmlTextPos a{}, b{};
        ASSERT_EQ(1, qvx::QvxSgmlSelectAll(&X_, &D_, 0, &a, &b));
        EXPECT_LT(qvx::QvxSgmlComparePos(&a, &b), 0) << m;
        EXPECT_EQ(Plain(m), Plain(Copy(a, b))) << m;
    }
}

// The copy opens again the styles open where it starts and closes those
// open where it ends; an empty range copies nothing.
TEST_F(SgmlSelect, CopyReopensStyles) {
    Format("<b>bo<i>ld</i> x</b> <high>y</high>z", 400);
    struct {
        int32_t x1, x2;
        const char* markup;
    } cases[] = {
        {16, 32, "<b><i>ld</i></b>"},
        {8, 24, "<b>o<i>l</i></b>"},
        {16, 48, "<b><i>ld</i> x</b>"},
        {16, 56, "<b><i>ld</i> x</b> <high></high>"},
        {40, 64, "<b>x</b> <high>y</high>"},
        {64, 72, "z"},
        {0, 72, "<b>bo<i>ld</i> x</b> <high>y</high>z"},
    };
    for (const auto& c : cases) {
        std::string got = Copy(Hit(c.x1, 0), Hit(c.x2, 0));
        EXPECT_EQ(c.markup, got) << c.x1 << ".." << c.x2;
        EXPECT_EQ(got, Copy(Hit(c.x2, 0), Hit(c.x1, 0))) << "either order";
    }
    ListGlobal out;
    SgmlTextPos p = Hit(8, 0);
    EXPECT_EQ(1, qvx::QvxSgmlCopyRange(&X_, &D_, &L_, &p, &p, &out));
    EXPECT_EQ(0, out.count);
}

// Long ranges come as chunks of at most 8000 characters, never cut inside a
// control or an entity.
TEST_F(SgmlSelect, CopyCutsLongRangesBetweenControls) {
    std::string m;
    for (int i = 0; i < 3000; ++i) m += "ab<b>c</b>&amp;";
    Format(m, 4000);
    SgmlTextPos a{}, b{};
    qvx::QvxSgmlSelectAll(&X_, &D_, 0, &a, &b);
    ListGlobal out;
    ASSERT_EQ(1, qvx::QvxSgmlCopyRange(&X_, &D_, &L_, &a, &b, &out));
    ASSERT_GT(out.count, 1);
    std::string joined;
    for (const qvx::BlockHandle& c : out.items) {
        std::string s = c->text();
        EXPECT_LE(s.size(), 8000u);
        qvx::SgmlToken last{};
        // The chunk read alone ends on a whole token.
        for (size_t pos = 0; pos < s.size(); pos += std::max<size_t>(1, last.len)) last = qvx::SgmlNextToken(s, pos);
        EXPECT_NE('<', s.back());
        joined += s;
    }
    EXPECT_EQ(m, joined);
}

// Inverting is additive: (a, b) then (b, c) leaves exactly (a, c) inverted,
// and a range inverted twice leaves nothing. Either order is the same.
TEST_F(SgmlSelect, InversionIsAdditive) {
    Format("one two three four five six seven", 96);
    std::vector<SgmlTextPos> pos;
    for (const qvx::SgmlRow& r : D_.rows)
        for (int32_t x = r.left; x <= r.right; x += 16) pos.push_back(Hit(x, r.top));
    ASSERT_GT(pos.size(), 10u);
    for (size_t i = 0; i < pos.size(); i += 3)
        for (size_t j = i; j < pos.size(); j += 3)
            for (size_t k = j; k < pos.size(); k += 4) {
                device_->Clear();
                qvx::QvxSgmlInvertRange(&X_, &D_, &L_, &pos[i], &pos[j], 0);
                qvx::QvxSgmlInvertRange(&X_, &D_, &L_, &pos[k], &pos[j], 0);
                std::vector<uint8_t> twoSteps = device_->pixels;
                device_->Clear();
                qvx::QvxSgmlInvertRange(&X_, &D_, &L_, &pos[i], &pos[k], 0);
                ASSERT_TRUE(device_->pixels == twoSteps) << i << " " << j << " " << k;
                qvx::QvxSgmlInvertRange(&X_, &D_, &L_, &pos[k], &pos[i], 0);
                ASSERT_TRUE(device_->None());
            }
}

// A range over two rows: the first from its start to the row's end, the
// second from the row's start to the range's end. None inverts nothing.
TEST_F(SgmlSelect, InvertedRectangles) {
    Format("one two three", 64);
    device_->rects.clear();
    SgmlTextPos a = Hit(8, 0), b = Hit(16, 16), none{};
    ASSERT_EQ(1, qvx::QvxSgmlInvertRange(&X_, &D_, &L_, &b, &a, 0));
    ASSERT_EQ(2u, device_->rects.size());
    EXPECT_EQ(8, device_->rects[0].left);
    EXPECT_EQ(56, device_->rects[0].right);
    EXPECT_EQ(0, device_->rects[0].top);
    EXPECT_EQ(16, device_->rects[0].bottom);
    EXPECT_EQ(0, device_->rects[1].left);
    EXPECT_EQ(16, device_->rects[1].right);
    EXPECT_EQ(16, device_->rects[1].top);
    device_->rects.clear();
    EXPECT_EQ(1, qvx::QvxSgmlInvertRange(&X_, &D_, &L_, &none, &a, 0));
    EXPECT_TRUE(device_->rects.empty());
}

// Positions hold through a reformat at another width: the same text is
// copied, and inverting finds the new rows.
TEST_F(SgmlSelect, PositionsSurviveReformat) {
    Format("one two three four", 200);
    SgmlTextPos a = Hit(32, 0), b = Hit(104, 0);
    std::string before = Copy(a, b);
    X_.formatRect.right = 48;
    ASSERT_EQ(1, qvx::QvxSgmlReformat(&X_, &D_, &L_, 0));
    EXPECT_EQ(before, Copy(a, b));
    device_->rects.clear();
    qvx::QvxSgmlInvertRange(&X_, &D_, &L_, &a, &b, 0);
    ASSERT_EQ(2u, device_->rects.size());
    EXPECT_EQ(16, device_->rects[0].top);
    EXPECT_EQ(32, device_->rects[1].top);
}

// Plain text to markup and back gives the text again.
TEST(SgmlText, MarkupRoundTrip) {
    const char* cases[] = {
        "", "plain", "a & b; c < d > e", "&amp;&lt;", "<b>not bold</b>", "&alpha; stays text",
        "line\r\nbreak", ";;;&&&<<<>>>", "x<p>y",
    };
    for (const char* s : cases) {
        qvx::BlockHandle b = qvx::QvxSgmlTextToMarkup(nullptr, nullptr, nullptr, "&amp;", "&scolon;",
                                                      "&lt;", "&gt;", 0, s);
        ASSERT_TRUE(b);
        std::string m = b->text();
        EXPECT_EQ(std::string::npos, m.find_first_of("<>")) << s;
        qvx::QvxSgmlToText(b->text(), 0, 1, 1);
        EXPECT_EQ(s, std::string(b->text())) << s;
    }
    EXPECT_FALSE(qvx::QvxSgmlTextToMarkup(nullptr, nullptr, nullptr, "&amp;", "&scolon;", "&lt;",
                                          "&gt;", 0, nullptr));
}

// Controls as the lexer reads them: a control longer than the lexer takes,
// or broken by a line end, is text for both.
TEST(SgmlText, ToTextAgreesWithTheLexer) {
    std::string longControl = "<x" + std::string(600, 'a') + ">";
    struct {
        std::string in;
        int a, b, c;
        std::string out;
    } cases[] = {
        {"a<b>b</b>", 0, 1, 0, "ab"},
        {longControl + "z", 0, 1, 0, longControl + "z"},
        {"<b\n>x", 0, 1, 0, "<b\n>x"},
        {"<line=1,2>&lt;p&gt;", 0, 1, 1, "<p>"},
        {"<P>", 1, 0, 0, "\r\n"},
    };
    for (auto& c : cases) {
        std::string s = c.in;
        qvx::QvxSgmlToText(&s[0], c.a, c.b, c.c);
        EXPECT_EQ(c.out, std::string(s.c_str())) << c.in.substr(0, 20);
    }
}

TEST(SgmlText, MakeControl) {
    int32_t v[24] = {};
    v[17] = v[18] = v[21] = v[22] = 1;
    char out[300];
    int n = qvx::QvxSgmlMakeControl("line", out, sizeof out, v);
    EXPECT_STREQ("<line=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,0,0,1,1,0>", out);
    EXPECT_EQ(int(std::strlen(out)), n);
    qvx::SgmlToken t = qvx::SgmlNextToken(out, 0);
    ASSERT_EQ(qvx::SgmlTokKind::Control, t.kind);
    EXPECT_EQ("line", t.name);
    int32_t back[24] = {};
    EXPECT_EQ(24, qvx::SgmlParamNumbers(t.params, back, 24));
    EXPECT_EQ(0, std::memcmp(v, back, sizeof v));

    v[0] = -2147483647;
    EXPECT_EQ(0, qvx::QvxSgmlMakeControl("line", out, 20, v));
    EXPECT_STREQ("", out);
    EXPECT_EQ(0, qvx::QvxSgmlMakeControl("1x", out, sizeof out, v));
    EXPECT_EQ(0, qvx::QvxSgmlMakeControl("a b", out, sizeof out, v));
}

}  // namespace
