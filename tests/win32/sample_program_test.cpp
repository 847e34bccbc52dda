// The sample dictionary in the program as a chemist reads it: each
// compound's structure drawn in its record, "Full entry" one field a line,
// and each display mask laying the record out by its own layout when the
// masks are switched one after another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvxdriver.h"
#include "support/cmdids.h"
#include "testutil.h"

namespace {

using qvxdrv::Program;

const DWORD kWait = 15000;

// Dark pixels of the shot in the box (fractions of its width and height).
int DarkIn(const qvxdrv::Shot& s, double x0, double x1, double y0, double y1) {
    int n = 0;
    for (int y = int(s.h * y0); y < int(s.h * y1); ++y)
        for (int x = int(s.w * x0); x < int(s.w * x1); ++x) {
            const uint32_t px = s.px[size_t(y) * size_t(s.w) + size_t(x)];
            n += ((px & 0xFF) + ((px >> 8) & 0xFF) + ((px >> 16) & 0xFF)) < 3 * 96;
        }
    return n;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t e = text.find('\n', pos);
        std::string l = text.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
        if (e == std::string::npos) break;
        pos = e + 1;
    }
    return out;
}

// The first line starting with `head`, -1 when none.
int LineOf(const std::vector<std::string>& lines, const std::string& head) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].compare(0, head.size(), head) == 0) return int(i);
    return -1;
}

void ShowMask(HWND view, int mask) { PostMessageA(view, WM_COMMAND, qvx::IDM_DISPLAYMASK1 + mask - 1, 0); }

// The mask shown and the record laid out by it.
void ShowMaskAndWait(Program& p, HWND view, int mask) {
    const size_t from = p.LogLines().size();
    ShowMask(view, mask);
    EXPECT_TRUE(qvxdrv::WaitTrue([&] {
        const std::vector<std::string> lines = p.LogLines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find("end adl_display") != std::string::npos) return true;
        return false;
    }, kWait)) << "mask " << mask << " not shown";
}

// The sample with its structure library found (every record has a drawing
// there), the debug log on and searches not named.
std::string SampleWithStructures() {
    static const std::string ini = qvxdrv::BuildDataSetIni(
        qvxdrv::ReadText(qvxtest::SourcePath("tools/sample/compounds.qds")), "sample-with-structures",
        "Debug=yes\r\nNameSearch=No\r\n");
    EXPECT_FALSE(ini.empty());
    return ini;
}

// The record display as drawn after showing `mask` again (which also drops
// the selection the copies made), saved as NAME.
qvxdrv::Shot ShotOf(Program& p, HWND view, int mask, const std::string& name) {
    ShowMaskAndWait(p, view, mask);
    HWND sgml = qvxdrv::RecordDisplay(view, kWait);
    if (!sgml) return {};
    qvxdrv::WaitSettled(sgml);
    qvxdrv::SaveShot(view, name);
    return qvxdrv::CaptureOnScreen(sgml);
}

// Benzene, caffeine and cholesterol show their structure drawings above
// their fields in "Full entry" and in "Book"; "Full entry" puts each field
// on a row of its own.
TEST(SampleProgram, StructuresInFullEntryAndBook) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, SampleWithStructures()));
    // The Book's data with their labels and units; Full entry's first
    // crystal form (none for most compounds).
    const struct {
        const char *hit, *name, *synonym, *formula, *book, *form;
    } compounds[] = {{"17", "Benzene", "Benzol", "C6H6",
                      "Mol. weight 78.11 g/mol. Melting point 5.5 \xB0" "C. Boiling point 80.1 \xB0" "C.", nullptr},
                     {"116", "Caffeine", "1,3,7-Trimethylxanthine", "C8H10N4O2",
                      "Mol. weight 194.19 g/mol. Melting point 238 \xB0" "C.",
                      "Crystal form  form I, the high-temperature form \r\nMelting point of the form  236 \xB0" "C"},
                     {"122", "Cholesterol", "Cholest-5-en-3beta-ol", "C27H46O",
                      "Mol. weight 386.66 g/mol. Melting point 148.5 \xB0" "C.", nullptr}};
    for (const auto& c : compounds) {
        SCOPED_TRACE(c.name);
        HWND view = qvxdrv::OpenHit(p, c.hit, kWait);
        ASSERT_NE(nullptr, view);
        ShowMask(view, 3);
        std::string text = qvxdrv::WaitRecordText(p, view, "Synonyms");
        std::vector<std::string> lines = Lines(text);
        const int name = LineOf(lines, "Name");
        ASSERT_GE(name, 0) << text;
        EXPECT_NE(std::string::npos, lines[size_t(name)].find(c.name)) << text;
        ASSERT_LT(size_t(name + 1), lines.size()) << text;
        EXPECT_EQ(0u, lines[size_t(name) + 1].find("Synonyms")) << text;
        EXPECT_NE(std::string::npos, lines[size_t(name) + 1].find(c.synonym)) << text;
        const int formula = LineOf(lines, "Formula");
        ASSERT_GT(formula, name) << text;
        EXPECT_NE(std::string::npos, lines[size_t(formula)].find(c.formula)) << text;
        // The copy holds the degree sign the screen shows, not its entity.
        EXPECT_NE(std::string::npos, text.find("Melting point (\xB0" "C)")) << text;
        EXPECT_EQ(std::string::npos, text.find("&deg;")) << text;
        if (c.form)
            EXPECT_NE(std::string::npos, text.find(c.form)) << text;
        else
            EXPECT_EQ(std::string::npos, text.find("Crystal form")) << text;

        qvxdrv::Shot shot = ShotOf(p, view, 3, std::string("sample_full_") + c.name);
        ASSERT_GT(shot.w, 0);
        // The drawing, centred above the fields; the first row's label at the
        // left under it, not beside it at the top.
        EXPECT_GE(DarkIn(shot, 0.35, 0.65, 0.0, 0.25), 40) << "the structure at the top";
        EXPECT_EQ(0, DarkIn(shot, 0.0, 0.2, 0.0, 0.06)) << "nothing left of the structure's top";

        ShowMask(view, 1);
        text = qvxdrv::WaitRecordText(p, view, c.synonym);
        EXPECT_EQ(std::string::npos, text.find("Synonyms")) << "Book runs the fields together: " << text;
        EXPECT_NE(std::string::npos, text.find(c.book)) << text;
        shot = ShotOf(p, view, 1, std::string("sample_book_") + c.name);
        EXPECT_GE(DarkIn(shot, 0.35, 0.65, 0.0, 1.0), 40) << "the structure under the text";
        for (const std::string& l : p.LogLines()) EXPECT_EQ(std::string::npos, l.find("Metafile missing")) << l;
        PostMessageA(view, WM_COMMAND, qvx::IDM_CLOSEVIEW, 0);
        ASSERT_TRUE(Program::WaitGone(view, kWait));
    }
    qvxdrv::ExitThroughMenu(p);
}

// Masks 3, 2, 1 in turn: each lays the record out by its own layout (the
// labelled rows, the short entry, the book), and back again.
TEST(SampleProgram, SwitchingMasksKeepsEachLayout) {
    Program p(qvxdrv::TestDir());
    ASSERT_TRUE(qvxdrv::StartOnSample(p, SampleWithStructures()));
    HWND view = qvxdrv::OpenHit(p, "17", kWait);
    ASSERT_NE(nullptr, view);
    const struct {
        int mask;
        const char* wait;
        std::vector<const char*> present, absent;
    } steps[] = {
        {3, "Boiling point", {"Name", "Synonyms", "Formula", "Boiling point"}, {}},
        {2, "CAS number", {"Name", "Formula", "CAS number"}, {"Synonyms", "Boiling point"}},
        {1, "Benzol", {"Benzene", "71-43-2"}, {"Name", "Formula", "Synonyms"}},
        {3, "Boiling point", {"Synonyms", "Boiling point"}, {}},
        {1, "Benzol", {"Benzene"}, {"Synonyms"}},
        {2, "CAS number", {"CAS number"}, {"Synonyms"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.mask);
        ShowMaskAndWait(p, view, s.mask);
        const std::string text = qvxdrv::WaitRecordText(p, view, s.wait);
        for (const char* part : s.present) EXPECT_NE(std::string::npos, text.find(part)) << part << " in " << text;
        for (const char* part : s.absent) EXPECT_EQ(std::string::npos, text.find(part)) << part << " in " << text;
        qvxdrv::SaveShot(view, "sample_mask_" + std::to_string(s.mask));
    }
    qvxdrv::ExitThroughMenu(p);
}

}  // namespace
