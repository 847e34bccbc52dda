// Chunks on their way into the screen and print lists: the cleaning steps
// in order, the long chunk kept whole, and the picture chunk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ini.h"
#include "display/sgmllines.h"
#include "recfixture.h"
#include "support/host_portable.h"
#include "testutil.h"
#include "textdb/flatstore.h"
#include "textdb/specfile.h"

namespace {

using qvx::BlockHandle;

// Records each step as "name(text)" and tags the text it passes on.
class RecordingSteps : public qvx::SgmlChunkSteps {
public:
    BlockHandle CheckControlsOrder(BlockHandle b) override { return Step("order", std::move(b), "o"); }
    BlockHandle translatesymbols(BlockHandle b, bool bPrint) override {
        return Step(bPrint ? "print" : "screen", std::move(b), "t");
    }
    BlockHandle highlightterms(BlockHandle b, int iField) override {
        return Step("high" + std::to_string(iField), std::move(b), "h");
    }
    bool isimageavailable(long lRecord, std::string* name) override {
        log.push_back("image" + std::to_string(lRecord));
        if (!picture) return false;
        *name = "00012";
        return true;
    }
    BlockHandle Step(const std::string& what, BlockHandle b, const char* tag) {
        log.push_back(what);
        if (what == drop) return nullptr;
        std::string t = std::string(b->text()) + tag;
        return qvx::QvxGlobalConcat(nullptr, t.c_str(), nullptr, nullptr, nullptr, 0);
    }
    std::vector<std::string> log;
    std::string drop;
    bool picture = true;
};

std::vector<std::string> Texts(const qvx::ListGlobal& l) {
    std::vector<std::string> v;
    for (const BlockHandle& b : l.items) v.push_back(b->text());
    return v;
}

class SgmlLines : public ::testing::Test {
protected:
    void SetUp() override {
        qvx::SetSgmlChunkSteps(&steps);
        edition = qvx::cDataType;
        icon = qvx::InitSettings.bStructureFromIcon;
        qvx::lSgmlTextTotal = 0;
        qvx::bHighlightDone = 0;
        qvx::bPrintPictures = 1;
    }
    void TearDown() override {
        qvx::SetSgmlChunkSteps(nullptr);
        qvx::QvxListGlobalFree(nullptr, &qvx::SgmlViewLines);
        qvx::QvxListGlobalFree(nullptr, &qvx::SgmlPrintLines);
        qvx::cDataType = edition;
        qvx::InitSettings.bStructureFromIcon = icon;
        qvx::bHighlightDone = 0;
        qvx::bPrintPictures = 1;
    }
    RecordingSteps steps;
    uint8_t edition = 0;
    int icon = 0;
};

TEST_F(SgmlLines, EachChunkIsBalancedTwiceTranslatedThenMarked) {
    struct Case {
        const char* name;
        bool view;
        int field;
        uint32_t highlightDone;
        std::string drop;
        std::vector<std::string> log;
        std::vector<std::string> view_, print;
    } cases[] = {
        {"screen, row 2", true, 2, 0, "", {"order", "order", "screen", "high2"}, {"Aooth"}, {}},
        {"screen, no row", true, -1, 0, "", {"order", "order", "screen"}, {"Aoot"}, {}},
        {"screen, marked by the layout", true, 2, 1, "", {"order", "order", "screen"}, {"Aoot"}, {}},
        {"paper never marks", false, 2, 0, "", {"order", "order", "print"}, {}, {"Aoot"}},
        {"a step that drops", true, 2, 0, "screen", {"order", "order", "screen"}, {}, {}},
        {"the first pass drops", true, 2, 0, "order", {"order"}, {}, {}},
    };
    for (const Case& c : cases) {
        steps.log.clear();
        steps.drop = c.drop;
        qvx::bHighlightDone = c.highlightDone;
        EXPECT_EQ(c.view_.size() + c.print.size(), size_t(qvx::AddSgmlText(c.view, "A", c.field))) << c.name;
        EXPECT_EQ(c.log, steps.log) << c.name;
        EXPECT_EQ(c.view_, Texts(qvx::SgmlViewLines)) << c.name;
        EXPECT_EQ(c.print, Texts(qvx::SgmlPrintLines)) << c.name;
        qvx::QvxListGlobalFree(nullptr, &qvx::SgmlViewLines);
        qvx::QvxListGlobalFree(nullptr, &qvx::SgmlPrintLines);
    }
    EXPECT_EQ(6, qvx::lSgmlTextTotal);
    EXPECT_EQ(0, qvx::AddSgmlText(true, nullptr, 0));
}

TEST_F(SgmlLines, ALongChunkStaysWholeAndChunksKeepTheirOrder) {
    qvx::SetSgmlChunkSteps(nullptr);  // the steps not yet built pass it through
    const std::string longText = std::string(7998, 'x') + "<b>bold</b>";
    ASSERT_EQ(1, qvx::AddSgmlText(true, "first", -1));
    ASSERT_EQ(1, qvx::AddSgmlText(true, longText.c_str(), 0));
    ASSERT_EQ(1, qvx::AddSgmlText(true, "last", -1));
    EXPECT_EQ((std::vector<std::string>{"first", longText, "last"}), Texts(qvx::SgmlViewLines));
    EXPECT_EQ(int32_t(5 + longText.size() + 4), qvx::lSgmlTextTotal);
    EXPECT_EQ(3, qvx::SgmlViewLines.count);
}

TEST_F(SgmlLines, ThePictureChunk) {
    struct Case {
        const char* name;
        uint8_t edition;
        bool view;
        int icon, printPictures;
        bool picture;
        std::vector<std::string> log;
        std::string chunk;  // "" none
    } cases[] = {
        {"screen", 1, true, 0, 1, true, {"image7"}, "<pimage>00012</pimage>"},
        {"screen, icon", 1, true, 1, 1, true, {"image7"}, "<image> </image>"},
        {"paper keeps the name", 1, false, 1, 1, true, {"image7"}, "<pimage>00012</pimage>"},
        {"paper without pictures", 1, false, 0, 0, true, {}, ""},
        {"the screen ignores that option", 1, true, 0, 0, true, {"image7"}, "<pimage>00012</pimage>"},
        {"no picture", 1, true, 0, 1, false, {"image7"}, ""},
        {"combined, no picture", 2, true, 0, 1, false, {"image7"}, ""},
        {"edition 3 does not ask", 3, true, 0, 1, false, {}, "<pimage></pimage>"},
    };
    for (const Case& c : cases) {
        steps.log.clear();
        steps.picture = c.picture;
        qvx::cDataType = c.edition;
        qvx::InitSettings.bStructureFromIcon = c.icon;
        qvx::bPrintPictures = c.printPictures;
        EXPECT_EQ(c.chunk.empty() ? 0 : 1, qvx::AddSgmlImage(c.view, 7)) << c.name;
        EXPECT_EQ(c.log, steps.log) << c.name;
        std::vector<std::string> want;
        if (!c.chunk.empty()) want.push_back(c.chunk);
        EXPECT_EQ(want, Texts(c.view ? qvx::SgmlViewLines : qvx::SgmlPrintLines)) << c.name;
        EXPECT_TRUE(Texts(c.view ? qvx::SgmlPrintLines : qvx::SgmlViewLines).empty()) << c.name;
        qvx::QvxListGlobalFree(nullptr, &qvx::SgmlViewLines);
        qvx::QvxListGlobalFree(nullptr, &qvx::SgmlPrintLines);
    }
}

// The picture files there are: the paths asked for are kept.
class PictureHost : public qvx::PortableHost {
public:
    bool FileExists(const std::string& path) override {
        asked.push_back(path);
        return path == "D:\\PICS\\00012.WMF";
    }
    std::vector<std::string> asked;
};

// Edition 1, database 1: the digits of the record's "002MONO" field name
// the picture file of the picture directory.
TEST(SgmlPictureLookup, EditionOneNamesItsFileByTheMonographNumber) {
    recfix::ScopedState st;
    const std::string dir = qvxtest::MakeTestDir();
    st->cDataType = 1;
    st->nCurrentDatabase = 1;
    st->szFlatPtrFile = dir + "dict.ptr";
    st->nIndexes = 2;
    st->special["002MONO"] = 1;
    qvx::InitSettings.bUseBitmaps = 0;
    qvx::InitSettings.bWMFImagesConcatenated = 0;
    std::snprintf(qvx::InitSettings.szImagePath, sizeof qvx::InitSettings.szImagePath, "D:\\PICS");
    const std::vector<recfix::Record> records = {
        {"Benzene", "Mono 12/a"}, {"Toluene", ""}, {"Phenol", "13"}, {"Xylene", "1234567890123"}};
    std::vector<std::string> stored;
    for (const recfix::Record& r : records) stored.push_back(recfix::EncodeRecord(r, false));
    st->lRecordCount = long(records.size());
    qvxtest::WriteFile(dir + "dict.rdx", recfix::OffsetFile(stored));
    qvxtest::WriteFile(dir + "dict.rdt", recfix::Concat(stored));
    ASSERT_EQ(1, qvx::openflatfiles(st->szFlatPtrFile));
    PictureHost host;
    qvx::Host* old = qvx::SetHost(&host);

    struct Case {
        long record;
        bool found;
        std::string name, asked;
    } cases[] = {
        {0, true, "00012", "D:\\PICS\\00012.WMF"},
        {1, false, "", ""},                       // an empty field: no picture
        {2, false, "", "D:\\PICS\\00013.WMF"},  // no such file
        {3, false, "", ""},                       // more digits than a number holds
    };
    for (const Case& c : cases) {
        host.asked.clear();
        std::string name;
        EXPECT_EQ(c.found, qvx::sgmlchunksteps().isimageavailable(c.record, &name)) << c.record;
        EXPECT_EQ(c.name, name) << c.record;
        EXPECT_EQ(c.asked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.asked},
                  host.asked)
            << c.record;
    }
    // Edition 3 has no pictures.
    st->cDataType = 3;
    std::string name;
    EXPECT_FALSE(qvx::sgmlchunksteps().isimageavailable(0, &name));
    qvx::SetHost(old);
    qvx::closeflatfiles(1);
}

}  // namespace
