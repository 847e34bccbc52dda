// A damaged data set in the program, as a user meets it: the sample with
// Benzene's synonyms field given a length past its record's end and its
// picture store missing. The store is named in one box, the first time a
// picture is wanted; each display of Benzene says once that its text is
// damaged and shows what can be read; the records around it show whole.
// A store whose pictures do not expand is named once too, in one box (not
// the expander's beside it).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qvxdriver.h"
#include "testutil.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;

// The boxes shown until none comes for `quietMs`, each answered OK.
std::vector<std::string> AnswerBoxes(Program& p, DWORD quietMs = 3000) {
    std::vector<std::string> texts;
    while (HWND box = p.WaitBox(quietMs)) {
        texts.push_back(Program::BoxText(box));
        Program::Answer(box, IDOK);
        Program::WaitGone(box);
    }
    return texts;
}

bool Poke(const std::string& path, long at, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return false;
    bool ok = std::fseek(f, at, SEEK_SET) == 0 && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The byte offset of field `field` of record `r` in the flat store BASE.rdt.
long FieldOffset(const std::string& base, long r, int field) {
    const std::string idx = qvxdrv::ReadText(base + ".rdx"), dat = qvxdrv::ReadText(base + ".rdt");
    if (idx.size() < size_t(4 * r + 4)) return -1;
    auto u = [](const std::string& s, size_t at, int n) {
        unsigned long v = 0;
        for (int k = n - 1; k >= 0; --k) v = v << 8 | uint8_t(s[at + size_t(k)]);
        return v;
    };
    size_t at = u(idx, size_t(4 * r), 4);
    for (int f = 0; f < field && at + 2 <= dat.size(); ++f) at += 2 + u(dat, at, 2);
    return at + 2 <= dat.size() ? long(at) : -1;
}

TEST(DamagedProgram, ADamagedRecordAndAMissingPictureStoreSayItOnceAndShowTheRest) {
    std::string dir;
    const std::string ini = qvxdrv::BuildDataSetIni(qvxdrv::ReadText(qvxtest::SourcePath("tools/sample/compounds.qds")),
                                                    "damaged-sample", "Debug=yes\r\nNameSearch=No\r\n", &dir);
    ASSERT_FALSE(ini.empty());
    const std::string base = dir + "\\compounds";
    // Benzene is record 16 (hit 17): its synonyms, field 1, run past its end.
    const long at = FieldOffset(base, 16, 1);
    ASSERT_GT(at, 0);
    ASSERT_TRUE(Poke(base + ".rdt", at, "\xFF\xFF"));
    ASSERT_EQ(0, std::remove((base + "pic.WDT").c_str()));

    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    // Isoprene, sound: its picture is wanted and the store is named, once.
    HWND view = qvxdrv::OpenHit(p, "16");
    ASSERT_NE(nullptr, view);
    std::vector<std::string> boxes = AnswerBoxes(p);
    ASSERT_EQ(1u, boxes.size()) << (boxes.size() > 1 ? boxes[1] : std::string());
    EXPECT_NE(std::string::npos, boxes[0].find("The picture store is missing")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[0].find("compoundspic.WDT")) << boxes[0];
    EXPECT_NE(std::string::npos, qvxdrv::WaitRecordText(p, view, "Isoprene").find("C5H8"));

    // Benzene: one box says its text is damaged; its name is shown. Toluene
    // after it, whole and without a box; Benzene again, its box again.
    const std::string damaged = "The text of this record is damaged: what can be read is shown. (record 17)";
    struct Step {
        UINT key;
        const char* name;
        const char* other;  // what else of the record is shown, or (damaged) is not
        bool damaged;
    } steps[] = {
        {VK_NEXT, "Benzene", "Cyclohexatriene", true},
        {VK_NEXT, "Toluene", "C7H8", false},
        {VK_PRIOR, "Benzene", "C6H6", true},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(p.Chord({VK_CONTROL, s.key}, view));
        boxes = AnswerBoxes(p);
        if (s.damaged) {
            ASSERT_EQ(1u, boxes.size()) << s.name;
            EXPECT_EQ(damaged, boxes[0]);
        } else {
            EXPECT_TRUE(boxes.empty()) << s.name << ": " << boxes[0];
        }
        const std::string text = qvxdrv::WaitRecordText(p, view, s.name);
        EXPECT_NE(std::string::npos, text.find(s.name)) << text;
        EXPECT_EQ(!s.damaged, text.find(s.other) != std::string::npos) << s.name << ": " << text;
        if (s.damaged) qvxdrv::SaveShot(view, "damaged_record");
    }
    qvxdrv::ExitThroughMenu(p);
}

TEST(DamagedProgram, AStoreWhosePicturesDoNotExpandIsNamedOnce) {
    std::string dir;
    const std::string ini = qvxdrv::BuildDataSetIni(qvxdrv::ReadText(qvxtest::SourcePath("tools/sample/compounds.qds")),
                                                    "damaged-store", "Debug=yes\r\nNameSearch=No\r\n", &dir);
    ASSERT_FALSE(ini.empty());
    const std::string wdt = dir + "\\compoundspic.WDT";
    const std::string store = qvxdrv::ReadText(wdt);
    ASSERT_FALSE(store.empty());
    ASSERT_TRUE(qvxdrv::WriteText(wdt, std::string(store.size(), '\x55')));

    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, ini));
    HWND view = qvxdrv::OpenHit(p, "16");
    ASSERT_NE(nullptr, view);
    std::vector<std::string> boxes = AnswerBoxes(p);
    ASSERT_EQ(1u, boxes.size()) << (boxes.size() > 1 ? boxes[1] : std::string());
    EXPECT_NE(std::string::npos, boxes[0].find("The picture store is damaged")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[0].find("compoundspic.WDT")) << boxes[0];
    EXPECT_NE(std::string::npos, qvxdrv::WaitRecordText(p, view, "Isoprene").find("C5H8"));
    // The next records: shown whole, no box.
    for (const char* name : {"Benzene", "Toluene"}) {
        ASSERT_TRUE(p.Chord({VK_CONTROL, VK_NEXT}, view));
        EXPECT_NE(std::string::npos, qvxdrv::WaitRecordText(p, view, name).find("Mol. weight")) << name;
        boxes = AnswerBoxes(p, 2000);
        EXPECT_TRUE(boxes.empty()) << name << ": " << boxes[0];
    }
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
