// User controls: the portable rules (source lengths, link texts, box
// outlines, fitting, picture paths) and the controls made, placed, painted
// and freed by the formatter over fixed cells (8 x 16) with a faked platform.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/ini.h"
#include "display/sgmluser.h"
#include "sgmlviewfixture.h"
#include "textdb/specfile.h"

namespace {

using qvx::SgmlPoint;

TEST(UserControls, SourceLengths) {
    struct Case {
        int32_t code;
        const char* source;
        int32_t want;
    } cases[] = {
        {9, "00012</pimage>rest", 5},
        {9, "12", 2},                       // no '<': the whole source
        {19, "7</metafile>", 1},
        {6, " </image>", 1},
        {47, "&chev;&chev;</chev>Name", 12},
        {1, "caffeine<b>x</b></struc> after", 16},  // nested pairs are taken
        {1, "a<", 2},                       // a '<' at the end starts nothing
        {57, "<b>x</b>", 8},
        {7, "caption</bibl>", 7},
        {7, "caption without its end", 0},
        {32000, "e<ac>&alpha;</a>more", 16},
        {32000, "e<ac>&alpha;", 0},
        {64, "ABCDE01</ht>", 0},            // link spans take nothing: their text is laid out
        {2, "x", 0},
        {103, "x", 0},
        {999, "x</y>", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, qvx::UserControlSourceLength(c.code, c.source)) << c.code << " " << c.source;
    EXPECT_EQ(0, qvx::UserControlSourceLength(9, nullptr));
}

TEST(UserControls, LinkTexts) {
    struct Case {
        const char* source;
        const char* want;
    } cases[] = {
        {"ABCDE01</ht> more", "ABCDE01"},
        {"<high>ABC</high>DE01</ht>", "<high>ABC</high>DE01"},
        {"AB<high>CDE</high>01", "AB<high>CDE</high>01"},
        {"AB<b>CD</b>", "AB"},
        {"AB<highlight>", "AB"},
        {"AB</high", "AB"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, qvx::SgmlLinkText(c.source)) << c.source;
}

std::string Points(const std::vector<std::vector<SgmlPoint>>& lines) {
    std::string s;
    for (const auto& l : lines) {
        s += "[";
        for (const SgmlPoint& p : l) s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        s += " ]";
    }
    return s;
}

// A box begun at (40, 16) with line height 16 and character width 8, in a
// text area from 0 to 400.
TEST(UserControls, BoxOutlines) {
    const qvx::SgmlBoxRecord b{40, 16, 16, 8};
    struct Case {
        const char* name;
        bool extra;
        int32_t cx, cy;
        const char* want;
    } cases[] = {
        {"one line: a rectangle from its top left", true, 100, 16,
         "[ 44,14 104,14 104,34 44,34 44,14 ]"},
        {"one line lower, further left: two brackets", false, 20, 32,
         "[ 399,14 36,14 36,34 399,34 ][ 1,30 24,30 24,50 1,50 ]"},
        {"one line lower, further right: nine points", false, 100, 32,
         "[ 36,14 399,14 399,30 104,30 104,50 1,50 1,30 36,30 36,14 ]"},
        {"two lines lower: nine points", true, 20, 48,
         "[ 44,14 399,14 399,46 24,46 24,66 1,66 1,30 44,30 44,14 ]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, Points(qvx::SgmlBoxOutline(b, c.extra, c.cx, c.cy, 0, 400))) << c.name;
}

TEST(UserControls, PicturesFitKeepingTheirProportions) {
    struct Case {
        int32_t w, h, width, height, wantW, wantH;
    } cases[] = {
        {800, 400, 400, 1000, 400, 200},  // too wide
        {100, 400, 400, 200, 50, 200},    // too tall
        {800, 800, 400, 200, 200, 200},   // both: the larger ratio
        {100, 50, 400, 200, 100, 50},     // fits: kept
        {800, 400, 0, 0, 800, 400},       // no room given: kept
        {800, 400, 400, -30, 400, 200},   // no room below: only the width counts
    };
    for (const Case& c : cases) {
        int32_t w = c.w, h = c.h;
        qvx::SgmlFitPicture(&w, &h, c.width, c.height);
        EXPECT_EQ(c.wantW, w) << c.w << "x" << c.h << " in " << c.width << "x" << c.height;
        EXPECT_EQ(c.wantH, h) << c.w << "x" << c.h << " in " << c.width << "x" << c.height;
    }
    EXPECT_EQ(200, qvx::SgmlHimetricToPixels(5000, 800, 200));
    EXPECT_EQ(0, qvx::SgmlHimetricToPixels(5000, 800, 0)) << "no device size: no division";
}

TEST(UserControls, PicturePaths) {
    const std::string dir(300, 'd');
    struct Case {
        int32_t code;
        long n;
        int edition;
        const char* dir;
        const char* want;  // nullptr: none
    } cases[] = {
        {9, 12, 1, "C:\\PICS", "C:\\PICS\\00012.WMF"},
        {9, 1234567, 1, "C:\\PICS\\", "C:\\PICS\\1234567.WMF"},
        {19, 8, 1, "C:\\PICS", "C:\\PICS\\pic7.WMF"},
        {19, 8, 2, "C:\\PICS", "C:\\PICS\\pic7.WMF"},
        {9, 12, 3, "C:\\PICS", nullptr},   // edition 3 has no pictures
        {9, 12, 2, "C:\\PICS", nullptr},   // the store's temporary files
        {9, 12, 1, dir.c_str(), nullptr},  // over 259 characters
    };
    for (const Case& c : cases) {
        std::string path = "unchanged";
        bool ok = qvx::SgmlPicturePath(c.code, c.n, c.edition, c.dir, &path);
        EXPECT_EQ(c.want != nullptr, ok) << c.code << " " << c.n << " edition " << c.edition;
        if (c.want) {
            EXPECT_EQ(c.want, path);
        }
    }
}

TEST(UserControls, CallbackAnswers) {
    qvx::SgmlFormatContext X;
    for (int code = -1; code <= 40; ++code) {
        bool handled = (code >= 2 && code <= 6) || code == 9 || code == 10 || (code >= 21 && code <= 28);
        if (code == 21 || code == 22 || code == 23 || code == 24 || code == 25 || code == 27) {
            // Handlers with a null block do nothing but still answer.
            EXPECT_EQ(1, qvx::SgmlUserCallback(&X, code, nullptr)) << code;
            continue;
        }
        EXPECT_EQ(handled ? 1 : 0, qvx::SgmlUserCallback(&X, code, nullptr)) << code;
    }
}

class Controls : public qvxtest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        oldEdition_ = qvx::cDataType;
        std::memcpy(oldDir_, qvx::InitSettings.szImagePath, sizeof oldDir_);
        qvx::cDataType = 1;
        std::snprintf(qvx::InitSettings.szImagePath, sizeof qvx::InitSettings.szImagePath, "C:\\PICS");
    }
    void TearDown() override {
        qvx::cDataType = oldEdition_;
        std::memcpy(qvx::InitSettings.szImagePath, oldDir_, sizeof oldDir_);
        ViewFixture::TearDown();
    }
    std::vector<std::string> Spots() {
        std::vector<std::string> v;
        for (const qvx::SgmlHotSpot& h : vd_.hotspots)
            v.push_back(std::to_string(h.kind) + " " + std::to_string(h.id) + " " +
                        std::to_string(h.left) + "," + std::to_string(h.top) + "-" +
                        std::to_string(h.right) + "," + std::to_string(h.bottom));
        return v;
    }
    bool Logged(const std::string& prefix) {
        for (const std::string& s : platform_.log)
            if (s.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
    uint8_t oldEdition_ = 0;
    char oldDir_[qvx::kPathLen];
};

// 40 cells of text, a blank, then a link of two words: "ABCDE01" still fits
// the 50-cell row, "link" wraps.
TEST_F(Controls, ALinkThatWrapsGivesTwoExactRectangles) {
    Format({std::string(40, 'x') + " <ht>ABCDE01 link</ht> tail"});
    EXPECT_EQ((std::vector<std::string>{"16 1 328,0-400,16", "16 1 0,16-32,32"}), Spots());
    const qvx::SgmlHotSpot& h = vd_.hotspots[0];
    ASSERT_GE(h.data.size(), sizeof(qvx::SgmlLinkRecord));
    const auto* r = reinterpret_cast<const qvx::SgmlLinkRecord*>(h.data.data());
    ASSERT_NE(nullptr, r->linkText);
    EXPECT_STREQ("ABCDE01 link", r->linkText->text());
    // A reformat at another width makes them anew: the x's are cut into a
    // row of 25 and one of 15, the link follows on the second.
    vd_.context.formatRect.right = 200;
    qvx::SgmlViewFormat(vd_);
    EXPECT_EQ((std::vector<std::string>{"16 1 128,16-200,32", "16 1 0,32-32,48"}), Spots());
}

TEST_F(Controls, LinkKindsAndIds) {
    Format({"<ht>AAAAA01</ht> <ret>back</ret> <link4>x</link4> <ht>BBBBB02</ht>"});
    EXPECT_EQ((std::vector<std::string>{"16 1 0,0-56,16", "5 1 64,0-96,16", "1 1 104,0-112,16",
                                        "16 2 120,0-176,16"}),
              Spots());
}

TEST_F(Controls, IconsNeedIcon451) {
    Format({"Name<p><image> </image><p>after"});
    ASSERT_EQ(1u, Items(qvx::kUserIcon).size());
    const qvx::SgmlItem* icon = Items(qvx::kUserIcon)[0];
    EXPECT_EQ(80, icon->x) << "ten character widths into the text area";
    EXPECT_EQ((std::vector<std::string>{"2 1 80," + std::to_string(icon->y) + "-112," +
                                        std::to_string(icon->y + 32)}),
              Spots());
    Paint();
    EXPECT_TRUE(Logged("icon at 80,"));
    EXPECT_TRUE(Logged("text   at 122,")) << "the caption, ten pixels right of the icon";

    platform_.icon = false;
    Format({"Name<p><image> </image><p>after"});
    EXPECT_TRUE(Items(qvx::kUserIcon).empty());
    EXPECT_TRUE(vd_.hotspots.empty());
    for (const qvx::SgmlLine& l : vd_.document.lines)
        for (long i = 0; i < l.items.count; ++i)
            EXPECT_NE(qvx::kSgmlItemPlain, qvx::SgmlLineItem(&l, i)->kind) << "nothing at all is added";
}

TEST_F(Controls, BitmapsAndTheirHotSpots) {
    Format({"<chev>&chev;&chev;</chev>Name <bmp17>cap</bmp17> <bib>Ref. 1</bibl>"});
    ASSERT_EQ(1u, Items(47).size());
    const qvx::SgmlItem* chev = Items(47)[0];
    EXPECT_EQ(12, chev->w) << "the bitmap's own width";
    EXPECT_EQ(16, chev->h) << "the line height";
    ASSERT_EQ(1u, Items(17).size());
    ASSERT_EQ(1u, Items(7).size());
    std::vector<std::string> spots = Spots();
    ASSERT_EQ(2u, spots.size()) << "code 17 has no hot spot";
    EXPECT_EQ("17 1 0,0-12,16", spots[0]);
    EXPECT_EQ(0, spots[1].compare(0, 5, "17 2 "));
    Paint();
    EXPECT_TRUE(Logged("bitmap 0,0 12x16"));
    int bitmaps = 0;
    for (const std::string& s : platform_.log) bitmaps += s.compare(0, 7, "bitmap ") == 0;
    EXPECT_EQ(3, bitmaps) << "code 17 shows too";

    platform_.chevron = false;
    Format({"<chev>&chev;&chev;</chev>Name"});
    EXPECT_TRUE(Items(47).empty());
}

TEST_F(Controls, RecordPicturesAreScaledAndCentred) {
    platform_.caps.clientRight = 500;
    platform_.pictures["C:\\PICS\\00012.WMF"] = {100, 50};
    platform_.pictures["C:\\PICS\\00013.WMF"] = {800, 100};
    Format({"<pimage>12</pimage><p><pimage>13</pimage><p><pimage>14</pimage>"});
    std::vector<const qvx::SgmlItem*> pics = Items(qvx::kUserPicture);
    ASSERT_EQ(2u, pics.size()) << "a missing file makes no control";
    EXPECT_EQ(130, pics[0]->w) << "extents times 1.3";
    EXPECT_EQ(65, pics[0]->h);
    EXPECT_EQ((500 - 130) / 2, pics[0]->x) << "centred in the window";
    EXPECT_EQ(400, pics[1]->w) << "too wide: scaled to the text area";
    EXPECT_EQ(50, pics[1]->h);
    EXPECT_EQ(50, pics[1]->x);
    EXPECT_TRUE(Logged("picture C:\\PICS\\00014.WMF"));
    Paint();
    EXPECT_TRUE(Logged("play 185,0 130x65"));
}

// On a screen a picture fits one screen wherever it stands: one near the
// end of the first screen keeps its size, one taller than the screen fits it.
TEST_F(Controls, APictureNearTheFirstScreensEndKeepsItsSize) {
    platform_.caps.clientRight = 500;
    platform_.pictures["C:\\PICS\\00012.WMF"] = {154, 77};   // 200 x 100 on screen
    platform_.pictures["C:\\PICS\\00013.WMF"] = {154, 770};  // 200 x 1001
    std::string text;
    for (int i = 0; i < 17; ++i) text += "x<p>";
    Format({text + "<pimage>12</pimage><p><pimage>13</pimage>"});
    vd_.context.formatRect.bottom = 300;
    qvx::SgmlViewFormat(vd_);
    std::vector<const qvx::SgmlItem*> pics = Items(qvx::kUserPicture);
    ASSERT_EQ(2u, pics.size());
    EXPECT_GE(pics[0]->y, 250) << "near the first screen's end";
    EXPECT_EQ(200, pics[0]->w);
    EXPECT_EQ(100, pics[0]->h);
    EXPECT_LE(pics[1]->h, 300) << "no taller than the screen";
    EXPECT_GT(pics[1]->h, 200);
}

TEST_F(Controls, OnPaperAPictureIsNotFittedToTheRoomLeft) {
    platform_.pictures["C:\\PICS\\00012.WMF"] = {100, 400};
    Format({"<pimage>12</pimage>"});
    vd_.context.flags &= ~qvx::kSgmlFlagScreen;
    vd_.context.formatRect.bottom = 200;
    qvx::SgmlViewFormat(vd_);
    EXPECT_EQ(520, Items(qvx::kUserPicture)[0]->h) << "printer: not scaled to the height";
    vd_.context.flags |= qvx::kSgmlFlagScreen;
    qvx::SgmlViewFormat(vd_);
    EXPECT_EQ(200, Items(qvx::kUserPicture)[0]->h) << "screen: scaled to the room below";
}

TEST_F(Controls, PicturesOfOtherEditions) {
    platform_.pictures["C:\\PICS\\00012.WMF"] = {100, 50};
    platform_.pictures["C:\\PICS\\pic11.WMF"] = {10, 10};
    qvx::cDataType = 3;
    Format({"<pimage>12</pimage><metafile>12</metafile>"});
    EXPECT_TRUE(Items(qvx::kUserPicture).empty()) << "edition 3 has no picture path";
    EXPECT_EQ(1u, Items(qvx::kUserMetafile).size()) << "code 19 is the database-2 picture";
    qvx::cDataType = 2;
    platform_.log.clear();
    Format({"<pimage>12</pimage>"});
    EXPECT_TRUE(Items(qvx::kUserPicture).empty()) << "the store's temporary files are not there yet";
    EXPECT_FALSE(Logged("picture ")) << "no file asked for";
}

TEST_F(Controls, APictureThatCannotBePlayedShowsItsPlaceholder) {
    platform_.pictures["C:\\PICS\\00012.WMF"] = {100, 50};
    platform_.playFails = true;
    Format({"<pimage>12</pimage>"});
    Paint();
    Paint();
    int plays = 0, frames = 0;
    for (const std::string& s : platform_.log) {
        plays += s.compare(0, 5, "play ") == 0;
        frames += s.compare(0, 5, "line ") == 0;
    }
    EXPECT_EQ(1, plays) << "tried once";
    EXPECT_EQ(2, frames) << "then a framed placeholder at each paint";
    EXPECT_TRUE(Logged("text C:\\PICS\\00012.WMF at "));
}

// Each picture control is drawn by its own kind: a ZOL drawing beside a
// metafile does not make the metafile a drawing, nor the other way round.
TEST_F(Controls, EachPictureKeepsItsOwnKind) {
    platform_.caps.clientRight = 400;
    platform_.pictures["C:\\PICS\\00001.WMF"] = {100, 50};
    platform_.pictures["C:\\PICS\\00002.WMF"] = {100, 50};
    platform_.zol["C:\\PICS\\00001.WMF"] = true;
    Format({"<pimage>1</pimage><p><pimage>2</pimage>"});
    ASSERT_EQ(2u, Items(qvx::kUserPicture).size());
    Paint();
    std::vector<std::string> plays;
    for (const std::string& s : platform_.log)
        if (s.compare(0, 5, "play ") == 0) plays.push_back(s);
    // The drawing: 1500 pixels over 150 mm, 10 a unit: 20 x 10 units, times
    // 1.3, centred, 10 units below the item's top.
    ASSERT_EQ(2u, plays.size());
    EXPECT_EQ("play drawing 70,100 260x130", plays[0]);
    EXPECT_EQ(0u, plays[1].find("play 135,")) << plays[1];
}

TEST_F(Controls, StructurePictures) {
    Format({"<struc>caffeine</struc> after"});
    ASSERT_EQ(1u, Items(qvx::kUserStructure).size()) << "no structure link: a placeholder";
    const qvx::SgmlItem* s = Items(qvx::kUserStructure)[0];
    EXPECT_EQ(8 * 8 + 16, s->w) << "the name and a character each side";
    EXPECT_EQ(32, s->h);
    EXPECT_EQ((400 - s->w) / 2, s->x);
    Paint();
    EXPECT_TRUE(Logged("text caffeine at "));
    EXPECT_TRUE(Logged("line "));

    platform_.structure = 0;
    Format({"<struc>caffeine</struc>"});
    EXPECT_TRUE(Items(qvx::kUserStructure).empty()) << "the link could not draw it";

    platform_.structure = 1;
    Format({"<struc>caffeine<b>x</b></struc>"});
    ASSERT_EQ(1u, Items(qvx::kUserStructure).size());
    s = Items(qvx::kUserStructure)[0];
    EXPECT_EQ(200, s->w) << "50 mm at 4 pixels a millimetre";
    EXPECT_EQ(100, s->h);
    EXPECT_EQ(100, s->x) << "centred in the text area";
    EXPECT_TRUE(Logged("structure caffeine")) << "the name ends at the first '<'";

    platform_.structure = 1;
    Format({"<struc>wide</struc>"}, 100);
    s = Items(qvx::kUserStructure)[0];
    EXPECT_EQ(100, s->w) << "wider than the text area: scaled";
    EXPECT_EQ(50, s->h);
    EXPECT_EQ(0, s->x);
}

TEST_F(Controls, BoxesAreFramedWhenTheirEndIsPainted) {
    Format({"ab <box>boxed</box> cd"});
    Paint();
    std::vector<std::string> lines;
    for (const std::string& s : platform_.log)
        if (s.compare(0, 5, "line ") == 0) lines.push_back(s);
    ASSERT_EQ(1u, lines.size());
    // begin at x 24 (flag bit 0: half a character to the right), end at 64.
    EXPECT_EQ("line 28,-2 68,-2 68,18 28,18 28,-2", lines[0]);
}

TEST_F(Controls, AccentedCharacters) {
    Format({"caf<ac>e<ac>&alpha;</a> au lait"});
    ASSERT_EQ(1u, Items(qvx::kUserAccent).size());
    EXPECT_EQ(8, Items(qvx::kUserAccent)[0]->w);
    EXPECT_EQ(16, Items(qvx::kUserAccent)[0]->h);
    Paint();
    EXPECT_TRUE(Logged("text e at 24,0"));
    // An entity the table lacks: the base letter alone, the entity logged.
    platform_.log.clear();
    Format({"caf<ac>e<ac>&nosuch;</a>"});
    ASSERT_EQ(1u, Items(qvx::kUserAccent).size());
    EXPECT_EQ(8, Items(qvx::kUserAccent)[0]->w);
    Paint();
    EXPECT_TRUE(Logged("text e at 24,0"));
}

// What a control swallowed stays hidden at the next reformat, also where
// no control was made (a missing picture, an entity the table lacks).
TEST_F(Controls, AReformatHidesWhatTheFormatHid) {
    auto shown = [&] {
        std::string t;
        for (char c : vd_.document.text)
            if (c != ' ') t += c;
        return t;
    };
    Format({"Name <pimage>12</pimage> He<ac>l<ac>&foo;</a>lo <struc>benzene</struc> end"});
    const std::string first = shown();
    EXPECT_EQ(std::string::npos, first.find("12"));
    EXPECT_EQ(std::string::npos, first.find("foo"));
    EXPECT_EQ(std::string::npos, first.find("benzene"));
    for (int32_t width : {120, 400, 64}) {
        vd_.context.formatRect.right = width;
        qvx::SgmlViewFormat(vd_);
        EXPECT_EQ(first, shown()) << width;
    }
}

// Copy: escapes as their characters, a picture's number left out, an
// accent's letter and an icon's caption kept.
TEST_F(Controls, TheSelectionAsCopyGivesIt) {
    platform_.icon = true;
    Format({"a &amp; b &lt;c&gt; d&scolon; <pimage>12</pimage>caf<ac>e<ac>&nosuch;</a>",
            "<p><icon16>Note</icon16> end"});
    ASSERT_EQ(1, qvx::QvxSgmlSelectAll(&vd_.context, &vd_.document, 0, &vd_.selStart, &vd_.selEnd));
    std::string text;
    ASSERT_TRUE(qvx::SgmlSelectionText(vd_, &text));
    EXPECT_EQ("a & b <c> d; cafe\r\nNote end", text);
    // Entities as the screen shows them: a glyph of the text face its byte,
    // one of the symbol face and an unknown one as written, an escaped name
    // text.
    Format({"25&deg;C, &copy; &alpha; &nosuch; &amp;deg; &deg"});
    ASSERT_EQ(1, qvx::QvxSgmlSelectAll(&vd_.context, &vd_.document, 0, &vd_.selStart, &vd_.selEnd));
    ASSERT_TRUE(qvx::SgmlSelectionText(vd_, &text));
    EXPECT_EQ("25\xB0" "C, \xA9 &alpha; &nosuch; &deg; &deg", text);
    // A whole record: the tool bar's empty paragraphs and the picture's
    // place give no blank lines before the first field; breaks after it stay.
    Format({"<p><p>", "<pimage>3</pimage>", "<p><field=0>Name  </field>Water<p><p>", "Formula"});
    ASSERT_EQ(1, qvx::QvxSgmlSelectAll(&vd_.context, &vd_.document, 0, &vd_.selStart, &vd_.selEnd));
    ASSERT_TRUE(qvx::SgmlSelectionText(vd_, &text));
    EXPECT_EQ("Name  Water\r\n\r\nFormula", text);
    vd_.selStart = vd_.selEnd = qvx::SgmlTextPos{};
    EXPECT_FALSE(qvx::SgmlSelectionText(vd_, &text));
}

// A control's text takes the font of the text it stands in and the row's
// baseline: an accent in bold is a bold letter on the line of its neighbours.
TEST_F(Controls, ControlTextIsInTheRowsFontOnItsBaseline) {
    Format({"plain <b>caf<ac>e<ac>&alpha;</a></b> <i><pimage>9</pimage></i>"});
    ASSERT_EQ(1u, Items(qvx::kUserAccent).size());
    const qvx::SgmlItem* a = Items(qvx::kUserAccent)[0];
    EXPECT_TRUE(a->font & qvx::kSgmlFontBold);
    ASSERT_FALSE(vd_.document.rows.empty());
    const qvx::SgmlRow& row = vd_.document.rows[size_t(a->row)];
    EXPECT_EQ(row.top + row.ascent, a->baseline);
    for (const qvx::SgmlItem* it : Items(qvx::kUserPicture)) EXPECT_TRUE(it->font & qvx::kSgmlFontItalic);
}

TEST_F(Controls, BackgroundModePairs) {
    struct Bk : qvxtest::FakeUserPlatform {
        std::vector<int> modes;
        int SetBkMode(qvx::SgmlFormatContext*, int m) override {
            modes.push_back(m);
            return 2;
        }
    } bk;
    qvx::SgmlUserPlatform* old = qvx::SetSgmlUserPlatform(&bk);
    Format({"<bg>clear</bg> <bg>again</bg>"});
    Paint();
    EXPECT_EQ((std::vector<int>{1, 2, 1, 2}), bk.modes);
    EXPECT_EQ(0, qvx::nSavedBkMode);
    qvx::SgmlViewFree(vd_);
    qvx::SetSgmlUserPlatform(old);
}

}  // namespace
