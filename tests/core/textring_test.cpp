// The plain-text view's line store: feeds that fill the ring, wrap the
// buffer, break lines and rebase, with the invariants checked after every step.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "display/textfeed.h"
#include "display/textview.h"
#include "textcheck.h"

using namespace qvx;

namespace {

// Feeds through the store and the model alike; checks after every step.
struct Feeder {
    qvxtest::TextModel model;
    std::string fault;

    void step(const std::string& s) {
        // The cast keeps bytes above 127 from arriving as negative numbers.
        for (char c : s) textputchar(static_cast<unsigned char>(c));
        model.text(s);
        check();
    }
    void check() {
        // Once a fault is found no further check is made, so the message tells of the first one
        // and not of its consequences.
        if (fault.empty()) fault = qvxtest::CheckTextRing(&model);
    }
};

std::string Kept(TextLine* l) { return linetext(l); }

// Starts at 1 for the open line, which the loop stops at and does not count. An empty store
// therefore gives 1.
int KeptLines() {
    int n = 1;
    for (TextLine* l = oldestline(); l != textring.open; l = nextline(l)) ++n;
    return n;
}

class TextRingTest : public ::testing::Test {
protected:
    void SetUp() override {
        textview = TextViewState{};
        // The tests count on the 12 pixels set here: line n of a fresh feed has y = (n - 1) * 12.
        settextcellmetrics(8, 0, 8);  // line height 12
        sizetextpage(640, 480, 16, 0, false);
        begintextfeed();
        ASSERT_TRUE(textringready());
    }
    void TearDown() override { freetextring(); }
};

TEST_F(TextRingTest, Feeds) {
    struct Case {
        const char* name;
        std::function<void(Feeder&)> feed;
        std::function<void(Feeder&)> expect;
    };
    // With its CR this makes 64 bytes, which keeps the offsets in the cases below easy to work
    // out.
    const std::string line64(63, 'x');
    Case cases[] = {
        {"1001 lines leave 1000, the second the oldest",
         [](Feeder& f) {
             // Of one length, so that the last fits where the first was.
             char name[16];
             for (int i = 1; i <= 1000; ++i) {
                 std::snprintf(name, sizeof name, "line %04d\r", i);
                 f.step(name);
             }
             f.step("line 1001");
         },
         [](Feeder&) {
             EXPECT_EQ(1000, KeptLines());
             EXPECT_EQ("line 0002", Kept(oldestline()));
             EXPECT_EQ(12, oldestline()->y);
             EXPECT_EQ(12, textring.topy);
             EXPECT_EQ("line 1001", Kept(textring.open));
         }},
        {"a line crossing the buffer's end moves to its start intact",
         [&](Feeder& f) {
             // 999 lines of 64 bytes reach offset 63936; the next runs past 63999.
             for (int i = 0; i < 999; ++i) f.step(line64 + "\r");
             // The halves differ so that a part lost or misplaced in the move would show. Only 64
             // bytes remain before the buffer's end, so the move happens while the a's are still
             // coming in.
             f.step(std::string(400, 'a') + std::string(400, 'b') + "\r");
         },
         [](Feeder&) {
             TextLine* l = prevline(textring.open);
             EXPECT_EQ(0u, l->offset);
             EXPECT_EQ(std::string(400, 'a') + std::string(400, 'b'), Kept(l));
             // The lines whose text it took are gone: 800 bytes are 13 lines of 64.
             EXPECT_EQ(832u, oldestline()->offset);
             EXPECT_EQ(13 * 12, textring.topy);
         }},
        {"CR LF breaks once, a lone LF never, TAB gives four blanks",
         [](Feeder& f) { f.step("a\r\nb\nc\td\r"); },
         [](Feeder&) {
             EXPECT_EQ("a", Kept(oldestline()));
             EXPECT_EQ("bc    d", Kept(nextline(oldestline())));
             EXPECT_EQ(3, KeptLines());
         }},
        {"highlight codes are stored",
         [](Feeder& f) { f.step("a\017b\016c\r"); },
         [](Feeder&) { EXPECT_EQ("a\017b\016c", Kept(oldestline())); }},
        {"a 70,000-byte line is broken before it outgrows the buffer",
         [](Feeder& f) {
             f.step("before\r");
             // Steps of 1000 bytes have the store checked 70 times while the line grows.
             for (int i = 0; i < 70; ++i) f.step(std::string(1000, char('a' + i % 26)));
             f.step("\rafter\r");
         },
         [](Feeder&) {
             TextLine* after = prevline(textring.open);
             EXPECT_EQ("after", Kept(after));
             // Two pieces are full, and the one before "after" holds what remains.
             EXPECT_EQ(70000 - 2 * kMaxTextLineBytes, Kept(prevline(after)).size());
         }},
        {"a 64,000-byte line after short ones wraps in pieces",
         [&](Feeder& f) {
             for (int i = 0; i < 10; ++i) f.step(line64 + "\r");
             // Its second piece reaches the buffer's end and moves over the
             // short lines and the first piece.
             for (int i = 0; i < 64; ++i) f.step(std::string(1000, 'L'));
             f.step("\r");
         },
         [](Feeder&) {
             EXPECT_EQ(0u, oldestline()->offset);
             EXPECT_EQ(kMaxTextLineBytes, Kept(oldestline()).size());
         }},
        {"many short lines wrap the ring and the buffer together",
         [](Feeder& f) {
             // The lengths run from 0 to 96 again and again, 119,175 bytes of text in all. That is
             // more than the buffer holds, and 2500 lines are more than the ring holds.
             for (int i = 0; i < 2500; ++i) f.step(std::string(i % 97, 'q') + "\r");
         },
         [](Feeder&) { EXPECT_LE(KeptLines(), 1000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with an empty store and a new model; without the restart, lines of the
        // previous case would be missing from the model.
        begintextfeed();
        Feeder f;
        f.check();
        c.feed(f);
        EXPECT_EQ("", f.fault);
        c.expect(f);
    }
}

TEST_F(TextRingTest, RebaseKeepsTheLinesAndTheView) {
    // Lines 300 pixels high and 700 bytes long: the buffer gives up lines
    // from line 92 on, and the output reaches 30000 at line 100.
    settextcellmetrics(200, 0, 8);
    sizetextpage(640, 480, 16, 0, false);
    Feeder f;
    const std::string text(700, 'r');
    // The last line gets no CR, which leaves the feed one step short of the rebase.
    for (int i = 1; i <= 100; ++i) f.step(text + std::to_string(i) + (i < 100 ? "\r" : ""));
    ASSERT_GT(textring.topy, 0);
    // Hides the function of the same name inside this test, so linetext is called directly.
    // Positions are taken relative to topy, because the rebase moves topy to 0 and each line's y
    // should then equal its dy.
    struct Kept { std::string text; int32_t dy; };
    std::vector<Kept> before;
    for (TextLine* l = oldestline();; l = nextline(l)) {
        before.push_back({linetext(l), l->y - textring.topy});
        if (l == textring.open) break;
    }
    // The view follows the output down by the line the CR ends.
    const std::string visible = linetext(nextline(textring.firstvisible));
    const int32_t shown = textview.viewtop - textring.firstvisible->y;
    const int32_t top = textring.topy;

    f.step("\r");
    EXPECT_EQ("", f.fault);
    EXPECT_EQ(0, textring.topy);
    EXPECT_EQ(0, oldestline()->y);
    EXPECT_EQ(30000 - top, textring.outy);
    EXPECT_EQ(visible, linetext(textring.firstvisible));
    EXPECT_EQ(shown, textview.viewtop - textring.firstvisible->y);
    size_t i = 0;
    for (TextLine* l = oldestline(); l != textring.open; l = nextline(l), ++i) {
        ASSERT_LT(i, before.size());
        EXPECT_EQ(before[i].text, linetext(l));
        EXPECT_EQ(before[i].dy, l->y);
    }
    EXPECT_EQ(before.size(), i);
}

TEST_F(TextRingTest, NextAndPrevStopAtTheEnds) {
    Feeder f;
    f.step("one\rtwo\r");
    TextLine* first = oldestline();
    // At either end the functions return the line they were given, not null, so a loop over the
    // lines has to stop by comparing with the open or the oldest line.
    EXPECT_EQ(first, prevline(first));
    EXPECT_EQ(textring.open, nextline(textring.open));
    EXPECT_EQ("two", Kept(nextline(first)));
    EXPECT_EQ(first, prevline(nextline(first)));
}

TEST_F(TextRingTest, ResetEmptiesTheStore) {
    // With 1500 lines the ring has wrapped, so the reset is tried on a store that no longer starts
    // at its first entry.
    for (int i = 0; i < 1500; ++i) feedtext("x\r", -1, -1);
    ASSERT_TRUE(inittextring());
    EXPECT_EQ(textring.open, oldestline());
    // One line is left, and it is both the oldest and the open one.
    EXPECT_EQ(kLineOldest | kLineOpen, textring.open->flags);
    EXPECT_EQ(0u, textring.writepos);
    EXPECT_EQ(kTextBufferEnd, textring.reuselimit);
    EXPECT_EQ(0, textring.topy);
    EXPECT_EQ("", qvxtest::CheckTextRing());
}

TEST_F(TextRingTest, NothingIsStoredWithoutTheStore) {
    // TearDown calls this a second time, so freeing must also work when there is no store. The
    // feeds after it must do nothing, and in particular must not create the store again.
    freetextring();
    textputchar('a');
    textputchar('\r');
    feedtext("abc\r", -1, -1);
    feeddiagram(0);
    EXPECT_FALSE(textringready());
}

}  // namespace
