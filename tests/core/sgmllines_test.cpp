// Chunks on their way into the screen and print lists: the long chunk kept
// whole, the picture chunk, and the picture files of edition 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ini.h"
#include "display/composer.h"
#include "display/linelist.h"
#include "display/picturestore.h"
#include "display/symtrans.h"
#include "recfixture.h"
#include "support/host_portable.h"
#include "testutil.h"
#include "textdb/flatstore.h"
#include "textdb/specfile.h"

namespace {

// Answers every picture question with "00012" or no, and logs it.
class FakePictures : public qvx::PictureSource {
public:
    // The question is logged before the answer is chosen, so a refused question still shows in the
    // log. On a no, the caller's name is left as it was.
    int isimageavailable(long lRecord, std::string* name) override {
        log.push_back("image" + std::to_string(lRecord));
        if (!picture) return 0;
        *name = "00012";
        return 1;
    }
    std::vector<std::string> log;
    bool picture = true;
};

// The composer ports, the options and both line lists are globals that outlive a test, so this
// fixture saves what it changes and puts it back. The ports hold a pointer to the pictures member,
// which dies with the fixture.
class SgmlLines : public ::testing::Test {
protected:
    void SetUp() override {
        qvx::ComposerPorts p;
        p.pictures = &pictures;
        old = qvx::SetComposerPorts(p);
        edition = qvx::cDataType;
        icon = qvx::InitSettings.bStructureFromIcon;
        blockRead = qvx::bBlockRead;
        // Zeroed here because a test compares the running total with an absolute sum.
        qvx::lSgmlTextTotal = 0;
        qvx::bPrintPictures = 1;
    }
    void TearDown() override {
        // The old ports go back first, while the fake they replace is still alive. SetUp does not
        // clear the two lists, so clearing them here is what gives the next test empty ones.
        qvx::SetComposerPorts(old);
        qvx::SgmlViewLines.clear();
        qvx::SgmlPrintLines.clear();
        qvx::cDataType = edition;
        qvx::InitSettings.bStructureFromIcon = icon;
        qvx::bBlockRead = blockRead;
        // Set to 1 rather than to a saved value, unlike the other options.
        qvx::bPrintPictures = 1;
    }
    FakePictures pictures;
    qvx::ComposerPorts old;
    uint8_t edition = 0;
    int icon = 0;
    int blockRead = 0;
};

TEST_F(SgmlLines, ALongChunkStaysWholeAndChunksKeepTheirOrder) {
    // 7998 plus the 11 characters of the markup makes 8009, and the opening control covers offsets
    // 7998 to 8000. A cut after 8000 characters would split that control.
    const std::string longText = std::string(7998, 'x') + "<b>bold</b>";
    qvx::AddSgmlText(1, "first", -1);
    qvx::AddSgmlText(1, longText, 0);
    qvx::AddSgmlText(1, "last", -1);
    EXPECT_EQ((std::vector<std::string>{"first", longText, "last"}), qvx::SgmlViewLines);
    // Markup counts as text and nothing is added between chunks: 5 + 8009 + 4 = 8018.
    EXPECT_EQ(int32_t(5 + longText.size() + 4), qvx::lSgmlTextTotal);
    EXPECT_TRUE(qvx::SgmlPrintLines.empty());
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
        pictures.log.clear();
        pictures.picture = c.picture;
        qvx::cDataType = c.edition;
        qvx::bBlockRead = 1;  // the block of record 7 is loaded
        qvx::InitSettings.bStructureFromIcon = c.icon;
        qvx::bPrintPictures = c.printPictures;
        qvx::AddSgmlImage(c.view, 7);
        EXPECT_EQ(c.log, pictures.log) << c.name;
        // An empty chunk in the table means that no entry is added at all, not that an empty
        // string is.
        std::vector<std::string> want;
        if (!c.chunk.empty()) want.push_back(c.chunk);
        EXPECT_EQ(want, c.view ? qvx::SgmlViewLines : qvx::SgmlPrintLines) << c.name;
        EXPECT_TRUE((c.view ? qvx::SgmlPrintLines : qvx::SgmlViewLines).empty()) << c.name;
        // Both lists are compared whole, so a chunk left from one case would fail the next.
        qvx::SgmlViewLines.clear();
        qvx::SgmlPrintLines.clear();
    }
}

// The picture files there are: the paths asked for are kept.
class PictureHost : public qvx::PortableHost {
public:
    // Only one exact spelling of one path exists. Every path is kept before the answer, so a
    // failed lookup can be checked too.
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
    // Index 1 is the second string of each record below, so record 0 yields "Mono 12/a", whose
    // digits 12 are padded to 00012.
    st->special["002MONO"] = 1;
    qvx::InitSettings.bUseBitmaps = 0;
    qvx::InitSettings.bWMFImagesConcatenated = 0;
    std::snprintf(qvx::InitSettings.szImagePath, sizeof qvx::InitSettings.szImagePath, "D:\\PICS");
    const std::vector<recfix::Record> records = {
        {"Benzene", "Mono 12/a"}, {"Toluene", ""}, {"Phenol", "13"}, {"Xylene", "1234567890123"}};
    std::vector<std::string> stored;
    for (const recfix::Record& r : records) stored.push_back(recfix::EncodeRecord(r, false));
    st->lRecordCount = long(records.size());
    // Offsets and data are built from the same encoded strings in the same order, which keeps
    // record numbers 0 to 3 in step with the table of cases.
    qvxtest::WriteFile(dir + "dict.rdx", recfix::OffsetFile(stored));
    qvxtest::WriteFile(dir + "dict.rdt", recfix::Concat(stored));
    ASSERT_EQ(1, qvx::openflatfiles(st->szFlatPtrFile));
    PictureHost host;
    qvx::PictureFiles files;
    // Swapped in after the flat files are open, since this host denies every path but one picture.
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
        // A fresh string each round, so an expected "" proves that a failed lookup wrote no name.
        std::string name;
        EXPECT_EQ(c.found ? 1 : 0, files.isimageavailable(c.record, &name)) << c.record;
        EXPECT_EQ(c.name, name) << c.record;
        // An empty expected path means the disk is never asked: records 1 and 3 fail on their
        // digits alone, while record 2 asks once and is told no.
        EXPECT_EQ(c.asked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.asked},
                  host.asked)
            << c.record;
    }
    // Edition 3 has no pictures.
    st->cDataType = 3;
    std::string name;
    // Record 0 was found under edition 1, so the edition alone changes the answer.
    EXPECT_FALSE(files.isimageavailable(0, &name));
    // The host is a local object, so the global pointer must leave it before the test returns.
    qvx::SetHost(old);
    qvx::closeflatfiles(1);
}

}  // namespace
