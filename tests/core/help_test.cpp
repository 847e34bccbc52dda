// Help without windows: which topic a request opens, viewer commands for
// documents, the about text and its measure, and the built-in change log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/ini.h"
#include "shell/help.h"
#include "shell/startup.h"
#include "shell/wraptext.h"
#include "testutil.h"

namespace {

using namespace qvx;

TEST(Help, RequestsOpenTheTopicOfTheWindowInFront) {
    HelpScene off;
    HelpScene on;
    on.contextSensitive = true;
    // Starts from a scene with context help on and lets the caller set only the flags that matter,
    // so each scene below differs from the others in just those.
    auto with = [&](auto set) {
        HelpScene s = on;
        set(s);
        return s;
    };
    HelpScene front = with([](HelpScene& s) { s.frontScreen = true; });
    HelpScene record = with([](HelpScene& s) { s.recordWindow = true; });
    HelpScene sgml = with([](HelpScene& s) { s.recordWindow = s.sgmlDisplay = true; });
    HelpScene preview = with([](HelpScene& s) { s.recordWindow = s.reportPreview = true; });
    HelpScene list = with([](HelpScene& s) { s.recordWindow = s.reportList = true; });
    HelpScene main = with([](HelpScene& s) { s.focusInMain = true; });
    HelpScene previewOff = preview;
    // The same preview with help off, to show that the Print dialog's context is still worked out
    // from the window beneath it.
    previewOff.contextSensitive = false;
    struct Case {
        const char* what;
        long context;
        HelpScene scene;
        bool contents;
        long worked, topic;
    };
    // A general context such as 20000 is replaced by that of the window in front, with the report
    // preview and the hit list taking precedence over the plain record window. A dialog's own
    // context stays even with help off; then only the contents flag changes. The topic follows
    // from the context worked out, not from the one passed in: 20000 over a record window becomes
    // 20015 and so topic 16.
    const Case cases[] = {
        {"off: the contents", 20000, off, true, 20000, 0},
        {"off: a dialog's own context stays", 20004, off, true, 20004, 10},
        {"F1 in the record window", 20000, record, false, 20015, 16},
        {"F1 in the report preview", 20000, preview, false, 20020, 15},
        {"F1 in the report-style hit list", 20000, list, false, 20018, 15},
        {"F1 over the SGML display", 20016, sgml, false, 20015, 16},
        {"F1 on the front screen", 20000, front, false, 20004, 10},
        {"the focus in the main window", 20000, main, false, 20001, 1},
        {"the focus elsewhere", 1, on, false, 20000, 0},
        {"the Print dialog over the report preview", 20013, preview, false, 20020, 15},
        {"the Print dialog over it, help off", 20013, previewOff, true, 20020, 15},
        {"the Print dialog without a record window", 20013, off, true, 20001, 1},
        {"the exit question over the record window", 20030, record, false, 20018, 15},
        {"a dialog's own context", 20062, record, false, 20062, 11},
        {"an unknown context passes", 12345, off, true, 12345, 12345},
    };
    for (const Case& c : cases) {
        lHelpContext = c.context;
        HelpRequest r = resolvehelp(c.context, c.scene);
        EXPECT_EQ(c.contents, r.contents) << c.what;
        EXPECT_EQ(c.worked, r.context) << c.what;
        EXPECT_EQ(c.topic, r.topic) << c.what;
        // Resolving a request must leave the global context alone, whatever context it works out.
        EXPECT_EQ(c.context, lHelpContext) << c.what << ": the current context is kept";
    }
    lHelpContext = kNoHelpContext;
}

TEST(Help, TopicTable) {
    // Several contexts share a topic, and a number outside the table is returned unchanged, as
    // with 7.
    const long topics[][2] = {{20000, 0},  {20056, 0},  {20001, 1},  {20061, 1},  {20004, 10},
                              {20062, 11}, {20010, 14}, {20059, 14}, {20017, 15}, {20054, 15},
                              {20005, 16}, {20052, 16}, {20002, 20002}, {7, 7}};
    for (const auto& t : topics) EXPECT_EQ(t[1], helptopic(t[0])) << t[0];
}

TEST(Help, HelpFileIsTheSettingOrBesideTheProgram) {
    setprogrampaths("C:\\QVX\\Qvx32.EXE");
    InitSettings.szHelpFile[0] = 0;
    // Without a setting, the program's own path is used with its extension replaced; a setting is
    // taken as it stands.
    EXPECT_EQ("C:\\QVX\\Qvx32.hlp", helpfilepath());
    std::strcpy(InitSettings.szHelpFile, "d:\\help\\chem.hlp");
    EXPECT_EQ("d:\\help\\chem.hlp", helpfilepath());
    InitSettings.szHelpFile[0] = 0;
}

TEST(Help, ViewerCommands) {
    struct Case {
        const char* command;
        const char* document;
        const char* line;
        const char* dir;
    };
    const Case cases[] = {
        // The program's folder becomes the child's folder; "%1" the document.
        {"\"C:\\Program Files\\Viewer\\view.exe\" \"%1\"", "d:\\docs\\manual.pdf",
         "\"C:\\Program Files\\Viewer\\view.exe\" \"d:\\docs\\manual.pdf\"",
         "C:\\Program Files\\Viewer"},
        // A drive's root keeps its backslash.
        {"c:\\view.exe %1", "d:\\m.pdf", "c:\\view.exe d:\\m.pdf", "c:\\"},
        // Unquoted with blanks: up to ".exe".
        {"C:\\Program Files\\Acro\\acro.exe /s %1", "d:\\m.pdf",
         "C:\\Program Files\\Acro\\acro.exe /s d:\\m.pdf", "C:\\Program Files\\Acro"},
        // Without "%1" the command stands as it is.
        {"c:\\tools\\view.exe /open", "d:\\m.pdf", "c:\\tools\\view.exe /open", "c:\\tools"},
        // Other '%' signs are text, never a format.
        {"c:\\v.exe %s %d 100% %1", "d:\\m.pdf", "c:\\v.exe %s %d 100% d:\\m.pdf", "c:\\"},
        {"c:\\v.exe %", "d:\\m.pdf", "c:\\v.exe %", "c:\\"},
        // Every "%1"; a document with a blank is quoted where "%1" stands bare.
        {"view.exe %1 \"%1\"", "d:\\my docs\\m.pdf", "view.exe \"d:\\my docs\\m.pdf\" \"d:\\my docs\\m.pdf\"", ""},
        // A document holding "%1" is not expanded again.
        {"view %1", "d:\\%1.pdf", "view d:\\%1.pdf", ""},
        {"  \"c:\\v\\v.exe\" %1", "x.pdf", "\"c:\\v\\v.exe\" x.pdf", "c:\\v"},
        {"", "x.pdf", "", ""},
        {"\"unclosed\\v.exe %1", "x.pdf", "\"unclosed\\v.exe x.pdf", "unclosed"},
    };
    // The folder comes from the program part alone, without the quotes and without looking at the
    // document. It is empty when the command names no folder, as with "view.exe". A missing
    // closing quote does not stop the expansion of "%1".
    for (const Case& c : cases) {
        ViewerLaunch v = viewercommand(c.command, c.document);
        EXPECT_EQ(c.line, v.commandLine) << c.command;
        EXPECT_EQ(c.dir, v.directory) << c.command;
    }
    // The text up to the first blank is the program, and " %1" takes the place of what follows. A
    // leading blank therefore leaves no program and gives an empty command.
    EXPECT_EQ("c:\\acro\\acrord32.exe %1", extensionscommand("c:\\acro\\acrord32.exe ^.pdf"));
    EXPECT_EQ("view.exe %1", extensionscommand("view.exe"));
    EXPECT_EQ("", extensionscommand(""));
    EXPECT_EQ("", extensionscommand(" leading"));
}

TEST(Help, AboutText) {
    std::string second = "Second file.\r\n";
    EXPECT_EQ("About.\r\nSecond file.\r\n\r\n", abouttext("About.\r\n", &second, "fallback"));
    // The fallback is used only when there is no second text at all. A second text that exists but
    // is empty, as below, adds nothing and does not bring the fallback in.
    EXPECT_EQ("About.fallback\r\n", abouttext("About.", nullptr, "fallback"));
    std::string empty;
    EXPECT_EQ("\r\n", abouttext("", &empty, "fallback"));
}

std::string Log(const std::vector<std::string>& lines, bool zeroAtEnd = true) {
    std::string s;
    // A zero follows each line, so the result is one block of zero-ended strings; std::string
    // keeps the zeros inside it.
    for (const std::string& l : lines) s += l + '\0';
    if (!zeroAtEnd && !s.empty()) s.pop_back();
    return s;
}

TEST(Help, ChangeLogLines) {
    std::string log = Log({"Version 1.18y", "01/02/03 first !a.c b.c", "02/02/03 second", ".",
                           "after the end"});
    EXPECT_EQ((std::vector<std::string>{"Version 1.18y", "01/02/03 first !a.c b.c", "02/02/03 second"}),
              changeloglines(log.data(), log.size()));
    // Without its "." line the walk stops at the end of the data, also
    // within a line that has no zero.
    std::string cut = Log({"Version 2.0", "03/03/03 third"}, false);
    EXPECT_EQ((std::vector<std::string>{"Version 2.0", "03/03/03 third"}),
              changeloglines(cut.data(), cut.size()));
    // Version line and its zero take 12 bytes, so 17 leaves five characters of the second line,
    // "03/03". The walk must go by the given size and not look for a zero beyond it.
    EXPECT_EQ((std::vector<std::string>{"Version 2.0", "03/03"}), changeloglines(cut.data(), 17));
    EXPECT_TRUE(changeloglines(cut.data(), 0).empty());
    EXPECT_TRUE(changeloglines(nullptr, 10).empty());

    EXPECT_EQ("Version 1.18", versionline("Version 1.18y"));
    EXPECT_EQ("Version", versionline("Version"));
    struct Number {
        const char* line;
        double value;
    };
    // The number starts at the first digit and ends at whatever cannot continue it: the letter in
    // "10.05b" or the second point in "v1.2.3". Without a digit it is 0.
    const Number numbers[] = {{"Version 1.18", 1.18}, {"V2", 2}, {"Version 10.05b", 10.05},
                              {"v1.2.3", 1.2},        {"none", 0}, {"", 0}};
    for (const Number& n : numbers) EXPECT_DOUBLE_EQ(n.value, versionnumberof(n.line)) << n.line;

    // The part from " !" on is dropped unless the last argument asks for it, and the blank before
    // it goes as well.
    EXPECT_EQ("01/02/03 first", changelogentry("01/02/03 first !a.c b.c", false));
    EXPECT_EQ("01/02/03 first !a.c b.c", changelogentry("01/02/03 first !a.c b.c", true));
    EXPECT_EQ("02/02/03 second", changelogentry("02/02/03 second", false));
}

TEST(Help, TheProgramsChangeLogHasAVersionLine) {
    std::string text = qvxtest::ReadFile(qvxtest::SourcePath("resources/own/changes.txt"));
    ASSERT_FALSE(text.empty());
    // A search backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(0u, text.rfind("Version ", 0));
    EXPECT_DOUBLE_EQ(1.18, versionnumberof(versionline(text.substr(0, text.find('\n')))));
    EXPECT_NE(std::string::npos, text.find("\n.\n")) << "the log ends with a \".\" line";
}

// Every character 7 pixels wide, lines 10 high.
class FixedWidth : public TextMeasurer {
public:
    // The text itself is ignored, so the expected widths can be worked out from the character
    // counts alone.
    int TextWidth(const char*, size_t n) override { return int(n) * 7; }
    int LineHeight() override { return 10; }
};

TEST(WrapText, MeasuresLinesAndBreaks) {
    struct Case {
        const char* text;
        int maxWidth;
        int width, lines;
    };
    const Case cases[] = {
        {"", 100, 0, 0},
        {"   \r\n ", 100, 0, 0},
        {"short", 100, 100, 1},                // the wrap width, also for one line
        {"aaa bbb ccc", 70, 70, 2},            // "aaa bbb" is 49 + 7, then "ccc"
        {"aaa bbb ccc", 77, 77, 1},
        {"a verylongword b", 35, 84, 3},       // widened to the widest word
        {"line one\r\nline two\r\n", 200, 200, 2},
        {"one\ntwo\rthree", 200, 200, 3},      // LF and CR alone break as well
        {"one\n\rtwo", 200, 200, 2},           // LF CR is one break
        {"one\r\n\r\ntwo", 200, 200, 3},       // an empty line between
        {"  lead", 100, 100, 1},
        {"aaaaaaaaaa", 70, 70, 1},             // a word exactly the width
        {"aaaaa aaaa", 70, 70, 1},             // 35 + 7 + 28 fills it
        {"aaaaa aaaaa", 70, 70, 2},            // 35 + 7 + 35 > 70
    };
    FixedWidth m;
    // The width returned is the wrap width and not that of the longest line: "short" measures 35
    // but gives 100. Only a word wider than the limit raises it, as "verylongword" does with 12 *
    // 7 = 84 in place of 35; "a" and "b" then do not fit beside it, which makes three lines. Text
    // of nothing but blanks and breaks gives 0 for both width and height.
    for (const Case& c : cases) {
        WrappedSize s = MeasureWrappedText(c.text, c.maxWidth, m);
        EXPECT_EQ(c.width, s.width) << c.text;
        EXPECT_EQ(c.lines, s.lines) << c.text;
        EXPECT_EQ(c.lines * 10, s.height) << c.text;
    }
}

TEST(WrapText, AnAboutTextWithCrLfKeepsEveryLine) {
    // The about box's text: the file's lines, then the fallback and CR LF.
    std::string text = abouttext("QVX Dictionary Search\r\nVersion 1.18\r\n(c) the makers\r\n",
                                 nullptr, "Reads chemical dictionaries.");
    FixedWidth m;
    // Three lines of the file and the fallback make four; the closing CR LF does not start a
    // fifth.
    EXPECT_EQ(4, MeasureWrappedText(text, 300, m).lines);
}

}  // namespace
