// Long fields cut into chunks by the record window's layouts: the field a
// line ("Full entry", cut at each "<p><p>" and long pieces at "<bibl>") and
// the book (cut at each "<p>"). Balanced styles run across the cuts as they
// did; a field of unclosed controls makes work and output in proportion to
// it and at most one message 85.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtset.h"
#include "composefixture.h"
#include "display/composer.h"
#include "display/layouts.h"
#include "display/pairedctl.h"
#include "golden.h"
#include "recfixture.h"
#include "support/vubit.h"
#include "testutil.h"
#include "textdb/masks.h"

namespace {

std::string Times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string Letters(char c, size_t n) { return std::string(n, c); }

// A chunk with its runs of one character, 16 or more, written "[N x]".
std::string Runs(const std::string& chunk) {
    std::string out;
    for (size_t i = 0; i < chunk.size();) {
        size_t j = chunk.find_first_not_of(chunk[i], i);
        if (j == std::string::npos) j = chunk.size();
        if (j - i >= 16)
            out += "[" + std::to_string(j - i) + " " + chunk[i] + "]";
        else
            out.append(chunk, i, j - i);
        i = j;
    }
    return out;
}

struct Field {
    const char* name;
    std::string text;
};

// Balanced fields whose styles are open at cuts: one across a break, one
// nested, crossed pairs, many short spans each across its own break, pairs
// 40 deep closed at the end, a long piece cut at "<bibl>" inside a style.
std::vector<Field> BalancedFields() {
    return {
        {"across", "<b>" + Letters('a', 3000) + "<p><p>still bold</b> <i>then" + "<p><p>" + Letters('c', 1500) +
                       "<p>italic</i> " + Letters('d', 2600) + " end"},
        {"nested", "<b><i>" + Letters('x', 4000) + "<p><p>y</i> bold<p><p>z</b> " + Letters('e', 3200) +
                       "<p>plain"},
        {"crossed", "<b>b<i>" + Letters('f', 4200) + "<p><p>g</b>h</i> i<p><p>" + Letters('j', 3000)},
        {"spans", Times("<u>u<p><p>v</u> <d>2<p>3</d> ", 20) + Letters('r', 7000)},
        {"deep", Times("<b>k<p><p>", 40) + Letters('l', 7000) + Times("</b>", 40) + " after"},
        {"bibl", "<i>" + Letters('m', 5000) + "<bibl>" + Letters('n', 3000) + "<bibl>" + Letters('o', 2000) +
                     "</i> " + Letters('p', 200) + "<p><p>q"},
    };
}

std::string Description(const std::vector<Field>& fields) {
    std::string d =
        "[dataset]\nbase = long\ntype = wyl-talvo\nsgml = yes\n"
        "[index NAME]\nsizes = 60 1 1\ntype = N\n"
        "[index DESC]\nsizes = 250 1 120\ntype = N\n"
        "[mask display 1 ini]\ntitle = Book\n"
        "row NAME 0 0 18 0 20 0 58 : Name\nrow DESC 0 0 18 0 20 0 58 : Description\n"
        "[mask display 2 ini]\ntitle = Full entry\n"
        "row NAME 0 0 14 0 16 0 44 : Name\nrow DESC 0 0 14 0 16 0 44 : Description\n"
        "set [COLOURFIELD] 02 = 8\n";
    for (const Field& f : fields) d += "[record]\nNAME = " + std::string(f.name) + "\nDESC = " + f.text + "\n";
    return d;
}

class LongFields : public ::testing::Test {
protected:
    void Open(const std::vector<Field>& fields) {
        ASSERT_EQ(1, qvxtest::BuildAndOpen(Description(fields)));
        qvx::AllocBits(2, qvx::lRecordCount);
        qvx::nWhichList = 2;
    }
    void TearDown() override { qvx::nDisplayMask = 1; }
    std::vector<std::string> Compose(long r, int mask) {
        qvx::nDisplayMask = mask;
        qvx::reloaddisplaymask(nullptr);
        ports_.sink.view.clear();
        EXPECT_EQ(1, qvx::adl_display(r));
        return ports_.sink.view;
    }
    int Shown(int number) {
        int n = 0;
        for (const auto& m : host_->messages) n += m.number == number;
        return n;
    }
    recfix::ScopedState state_;
    qvxtest::ScopedPortableHost host_;
    composefix::ScopedPorts ports_;
};

const struct {
    int mask;
    const char* name;
} kLayouts[] = {{1, "book"}, {2, "full"}};

// The chunks of balanced fields as the layouts have made them since styles
// first ran across the cuts.
TEST_F(LongFields, BalancedFieldsKeepTheirChunks) {
    const std::vector<Field> fields = BalancedFields();
    Open(fields);
    qvxtest::GoldenFile golden("longfields.txt");
    for (const auto& layout : kLayouts) {
        for (size_t r = 0; r < fields.size(); ++r) {
            std::string got;
            for (const std::string& c : Compose(long(r), layout.mask)) got += Runs(c) + "\n";
            golden.Expect(std::string(layout.name) + " " + fields[r].name, got);
        }
    }
    EXPECT_TRUE(host_->messages.empty());
}

// 250, 2,000 and 7,200 start controls that nothing closes, each before a
// break, with a word after every tenth or none; 2,000 closed only at the
// end, four times the nesting limit; six chunks with more open pairs each
// than the limit. The output stays in proportion to the field and keeps
// its text; only the packed field shows message 85, once a display.
TEST_F(LongFields, UnclosedControlsCostInProportion) {
    std::vector<Field> fields;
    std::vector<size_t> words;  // the w's of each field
    for (int n : {250, 2000, 7200}) {
        fields.push_back({"empty", Times("<b><p><p>", n)});
        words.push_back(0);
        fields.push_back({"text", Times(Times("<b><p><p>", 9) + "<b>w<p><p>", n / 10)});
        words.push_back(size_t(n / 10));
    }
    fields.push_back({"deep", Times("<b>w<p><p>", 2000) + Times("</b>", 2000)});
    words.push_back(2000);
    // Six chunks past the nesting limit each.
    fields.push_back({"packed", Times(Times("<b>", 600) + "w<p><p>", 6)});
    words.push_back(6);
    Open(fields);
    for (const auto& layout : kLayouts) {
        for (size_t r = 0; r < fields.size(); ++r) {
            SCOPED_TRACE(std::string(layout.name) + " " + fields[r].name + " " +
                         std::to_string(fields[r].text.size()));
            host_->messages.clear();
            host_->boxes.clear();
            size_t bytes = 0, ws = 0;
            for (const std::string& c : Compose(long(r), layout.mask)) {
                bytes += c.size();
                for (char ch : c) ws += ch == 'w';
            }
            // A chunk a piece, each piece's pairs closed in it; across a
            // cut only pairs closed later, at most kMaxCarriedPairs.
            size_t cuts = 0;
            for (size_t p = fields[r].text.find("<p>"); p != std::string::npos; p = fields[r].text.find("<p>", p + 3))
                ++cuts;
            const size_t carried = fields[r].name == std::string("deep") ? cuts * qvx::kMaxCarriedPairs * 8 : 0;
            EXPECT_LE(bytes, 8 * fields[r].text.size() + carried);
            EXPECT_EQ(words[r], ws);
            EXPECT_EQ(fields[r].name == std::string("packed") ? 1 : 0, Shown(85));
            EXPECT_EQ(size_t(Shown(85)), host_->boxes.size());
        }
    }
    // Once a display: the next display of it says so again.
    host_->messages.clear();
    Compose(long(fields.size()) - 1, 2);
    EXPECT_EQ(1, Shown(85));
}

}  // namespace
