/*
 * Checks the string and message box functions by what reaches a recording host: the boxes shown,
 * the sounds made and the messages logged. In the fixture tests a language string reads as its own
 * number, so the text of a box proves which number was asked for. The functions work on globals
 * (the current host, the program name, the search and debug flags, the name record function), so
 * the fixture sets them up and puts them back around each test. The later plain tests take a
 * ScopedPortableHost instead and compare against the program's real string tables.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/debuglog.h"
#include "support/langtable.h"
#include "support/resource.h"
#include "testutil.h"

namespace {

using qvx::kAnswerCancel;
using qvx::kAnswerNo;
using qvx::kAnswerOk;
using qvx::kAnswerYes;

// Answers every language string as "#<number>", or a text set per number.
class NumberHost : public qvx::PortableHost {
public:
    // A text set in texts wins even when missing is true. On failure out is left untouched, so the
    // caller must supply the empty text itself.
    bool LoadLangString(int id, std::string& out) override {
        auto it = texts.find(id);
        if (it != texts.end()) {
            out = it->second;
            return true;
        }
        if (missing) return false;
        out = "#" + std::to_string(id);
        return true;
    }
    std::map<int, std::string> texts;
    bool missing = false;
};

// The host is a member of the fixture and SetHost takes its address, so TearDown must put the
// previous host back before h is destroyed.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        old = qvx::SetHost(&h);
        // The name is copied anew for each test because TearDown does not restore it and one test
        // overwrites it. Captions are therefore expected to be QVX.
        std::strcpy(qvx::szExeName, "qvx");
    }
    void TearDown() override {
        qvx::SetHost(old);
        // A search or debug flag left set would divert or hide the boxes of the next test, and a
        // leftover function pointer would supply name records where none are expected.
        qvx::bSearching = 0;
        qvx::bDebugLog = qvx::bDebugDde = 0;
        qvx::pfnNameRecordText = nullptr;
    }
    // Needs at least one recorded box, since back() on an empty vector is undefined. The reference
    // does not outlast the next box or a clear.
    const qvx::RecordedBox& Last() { return h.boxes.back(); }

    NumberHost h;
    qvx::Host* old = nullptr;
};

// Each function adds its own base to the number it is given, and the host echoes the sum. The box
// functions do the same: ErrorBox adds 100 (40 gives #140), SystemModalErrorBox adds 50 (3 gives
// #53), BitsMessage adds 1400 (6 gives #1406), and AskYesNo adds nothing.
TEST_F(ResourceTest, StringNumbersAreBasePlusN) {
    char buf[64];
    // The return value is the length of the text without its terminating zero: #905 has four
    // characters.
    ASSERT_EQ(4, qvx::LangString900(5, buf, sizeof buf));
    EXPECT_STREQ("#905", buf);
    EXPECT_STREQ("#1105", qvx::LangString1100(5));
    EXPECT_STREQ("#1502", qvx::LangString1500(2));
    EXPECT_STREQ("#1011", qvx::LangString1000(11));
    EXPECT_STREQ("#812", qvx::LangString800(12));
    EXPECT_STREQ("#737", qvx::LangString700(37));
    EXPECT_STREQ("#7", qvx::LangString(7));
    EXPECT_STREQ("#420", qvx::AtomTypeString(20, 3));
    // For 152 the second argument picks the string, 800 + 3 = 803. For 20 above it is ignored and
    // the number is 400 + 20.
    EXPECT_STREQ("#803", qvx::AtomTypeString(152, 3));
    // Numbers outside the 16-bit string range have no string (and do not overflow).
    EXPECT_STREQ("#65535", qvx::LangString1100(65535 - 1100));
    // The sum is 65536, one past the last valid number; the line above stops exactly on 65535.
    EXPECT_STREQ("", qvx::LangString1100(65536 - 1100));
    EXPECT_STREQ("", qvx::LangString1500(INT_MIN));
    // 800 + INT_MAX does not fit an int, so the range has to be checked without first forming the
    // sum.
    EXPECT_STREQ("", qvx::AtomTypeString(152, INT_MAX));
    EXPECT_STREQ("", qvx::LangString(-5));

    qvx::ErrorBox(nullptr, 40);
    EXPECT_EQ("#140", Last().text);
    qvx::ErrorBox(nullptr, INT_MAX);
    // A number without a string still shows a box, with empty text.
    EXPECT_EQ("", Last().text);
    qvx::ErrorBoxText(nullptr, 178, " (global utility)");
    EXPECT_EQ("#278 (global utility)", Last().text);
    qvx::SystemModalErrorBox(nullptr, 3);
    EXPECT_EQ("#53", Last().text);
    EXPECT_EQ(unsigned(qvx::kBoxOk | qvx::kBoxIconExclamation | qvx::kBoxSystemModal), Last().style);
    qvx::BitsMessage(nullptr, 6);
    EXPECT_EQ("#1406", Last().text);
    qvx::AskYesNo(nullptr, 4, 0);
    EXPECT_EQ("#4", Last().text);
    qvx::AskYesNoText(nullptr, 7, 1, " c:\\masks\\a.sf1");
    EXPECT_EQ("#7 c:\\masks\\a.sf1", Last().text);
}

// The functions that return a pointer write into one buffer, so a caller must use or copy a text
// before asking for the next one.
TEST_F(ResourceTest, OneSharedBufferValidUntilTheNextCall) {
    const char* a = qvx::LangString1100(5);
    const char* b = qvx::LangString1500(2);
    EXPECT_EQ(a, b);
    // a was returned for string 1105 but now reads as 1502, because the second call wrote over it.
    EXPECT_STREQ("#1502", a);
    EXPECT_EQ(a, qvx::AtomTypeString(1, 0));

    // A text passed in may be the shared buffer itself.
    h.texts[150] = "Cannot open";
    // The argument points into the shared buffer, and the box function then loads string 150
    // itself. The extra text must be kept aside before that load, or #1120 would be lost.
    qvx::ErrorBoxText(nullptr, 50, qvx::LangString1100(20));
    EXPECT_EQ("Cannot open#1120", Last().text);
    qvx::AskYesNoText(nullptr, 3, 0, qvx::LangString(9));
    EXPECT_EQ("#3#9", Last().text);
    // Code 40 has no load error text, so the box shows just the path, which here lies in the
    // shared buffer.
    qvx::AppLoadErrorBox(nullptr, 40, qvx::LangString1500(1));
    EXPECT_EQ("#1501", Last().text);
    qvx::BeepMessageBox(nullptr, qvx::LangString(1), "c", 0);
    EXPECT_EQ("#1", Last().text);
}

TEST_F(ResourceTest, MissingStringGivesEmptyText) {
    h.missing = true;
    EXPECT_STREQ("", qvx::LangString1100(99));
    // The buffer starts with other text so that the test notices if a missing string leaves it
    // unwritten instead of emptied.
    char buf[8] = "junk";
    EXPECT_EQ(0, qvx::LangString900(1, buf, sizeof buf));
    EXPECT_STREQ("", buf);
    qvx::ErrorBoxText(nullptr, 99, "(x)");
    // A missing string drops out of the joined text, but the box still appears with the extra
    // text.
    EXPECT_EQ("(x)", Last().text);
}

TEST_F(ResourceTest, TextCuts) {
    std::string s300(300, 's');
    // These are final string numbers, base included: 105 is what ErrorBox looks up for 5, 1406
    // what BitsMessage looks up for 6. Each text is longer than any limit tested below.
    for (int id : {105, 150, 207, 705, 805, 905, 1005, 1105, 1505, 1406, 3}) h.texts[id] = s300;
    // The limits differ by function: 254 characters for the 700 and 800 strings, 253 for the 1000,
    // 1100 and 1500 strings. A change that unifies the buffers has to keep these lengths.
    EXPECT_EQ(254u, std::strlen(qvx::LangString700(5)));
    EXPECT_EQ(254u, std::strlen(qvx::LangString800(5)));
    EXPECT_EQ(253u, std::strlen(qvx::LangString1000(5)));
    EXPECT_EQ(253u, std::strlen(qvx::LangString1100(5)));
    EXPECT_EQ(253u, std::strlen(qvx::LangString1500(5)));
    char buf[10];
    // Ten bytes hold nine characters and the terminating zero; the return value is the length
    // after the cut.
    EXPECT_EQ(9, qvx::LangString900(5, buf, sizeof buf));
    EXPECT_EQ(std::string(9, 's'), buf);

    qvx::ErrorBox(nullptr, 5);
    EXPECT_EQ(std::string(254, 's'), Last().text);
    qvx::BitsMessage(nullptr, 6);
    EXPECT_EQ(254u, Last().text.size());
    qvx::AskYesNo(nullptr, 3, 0);
    EXPECT_EQ(254u, Last().text.size());

    // Room is kept for the extra text: the whole stays within 253.
    qvx::ErrorBoxText(nullptr, 5, " (place)");
    // The extra text has 8 characters, so 253 - 8 = 245 characters of the string remain.
    EXPECT_EQ(std::string(245, 's') + " (place)", Last().text);
    qvx::ErrorBoxText(nullptr, 5, std::string(252, 'e').c_str());
    // With 252 characters of extra text, one character of the string still fits.
    EXPECT_EQ("s" + std::string(252, 'e'), Last().text);
    // An extra text that fills the buffer is cut and the string dropped.
    qvx::ErrorBoxText(nullptr, 5, std::string(253, 'e').c_str());
    EXPECT_EQ(std::string(253, 'e'), Last().text);
    qvx::ErrorBoxText(nullptr, 5, std::string(5000, 'e').c_str());
    EXPECT_EQ(std::string(253, 'e'), Last().text);
    qvx::AskYesNoText(nullptr, 3, 1, std::string(400, 'e').c_str());
    EXPECT_EQ(std::string(253, 'e'), Last().text);
    qvx::AppLoadErrorBox(nullptr, 50, std::string(400, 'p').c_str());
    // A path shown alone may be 254 characters long, one more than the joined texts above.
    EXPECT_EQ(std::string(254, 'p'), Last().text);
}

TEST_F(ResourceTest, CaptionIsACapitalisedCopyOfTheProgramName) {
    std::strcpy(qvx::szExeName, "Qvx32a");
    qvx::ErrorBox(nullptr, 1);
    EXPECT_EQ("QVX32A", Last().caption);
    // The capitals are made in a copy. Changing szExeName in place would alter the name for its
    // other users.
    EXPECT_STREQ("Qvx32a", qvx::szExeName);
    qvx::AppLoadErrorBox(nullptr, 2, "x");
    qvx::AskYesNo(nullptr, 1, 1);
    qvx::BitsMessage(nullptr, 1);
    for (const auto& b : h.boxes) EXPECT_EQ("QVX32A", b.caption);
}

// Which functions show a box, a debug box or neither, by search state and
// debug mode; and what the questions answer.
TEST_F(ResourceTest, SuppressionWhileAStructureSearchRuns) {
    enum Fn { kError, kErrorText, kSysModal, kBits, kAppLoad, kAsk, kAskText };
    // At most one of box and debugBox is true in a row: a box is shown normally, diverted to the
    // debug box, or dropped.
    struct Case {
        Fn fn;
        int searching, debug;
        bool box, debugBox;
        int answer;  // questions only (the host answers Yes/OK)
    } cases[] = {
        {kError, 0, 0, true, false, 0},     {kError, 1, 0, false, false, 0},
        {kError, 1, 1, false, true, 0},     {kError, 2, 1, false, true, 0},
        {kError, 0, 1, true, false, 0},     {kErrorText, 0, 0, true, false, 0},
        {kErrorText, 1, 0, false, false, 0}, {kErrorText, 1, 1, false, true, 0},
        {kSysModal, 0, 0, true, false, 0},  {kSysModal, 1, 0, false, false, 0},
        {kSysModal, 1, 1, false, true, 0},  {kBits, 1, 0, true, false, 0},
        {kBits, 1, 1, true, false, 0},      {kAppLoad, 1, 0, true, false, 0},
        {kAppLoad, 2, 1, true, false, 0},   {kAsk, 0, 0, true, false, 1},
        {kAsk, 1, 0, false, false, 0},      {kAsk, 1, 1, false, true, 0},
        {kAskText, 0, 1, true, false, 1},   {kAskText, 1, 0, false, false, 0},
        {kAskText, 1, 1, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fn " << c.fn << " searching " << c.searching
                                        << " debug " << c.debug);
        h.boxes.clear();
        h.sounds.clear();
        // Any nonzero value counts as a running search; the rows with 2 expect the same as those
        // with 1.
        qvx::bSearching = c.searching;
        // Debug mode matters just while a search runs. With searching 0 and debug 1 the normal box
        // appears.
        qvx::bDebugLog = c.debug;
        int answer = 0;
        switch (c.fn) {
        case kError: qvx::ErrorBox(nullptr, 12); break;
        case kErrorText: qvx::ErrorBoxText(nullptr, 12, "!"); break;
        case kSysModal: qvx::SystemModalErrorBox(nullptr, 12); break;
        case kBits: qvx::BitsMessage(nullptr, 12); break;
        case kAppLoad: qvx::AppLoadErrorBox(nullptr, 2, "a.exe"); break;
        case kAsk: answer = qvx::AskYesNo(nullptr, 12, 0); break;
        case kAskText: answer = qvx::AskYesNoText(nullptr, 12, 0, "!"); break;
        }
        // The bool converts to 0 or 1, the expected number of boxes. It must be an ASSERT, because
        // boxes[0] is read next.
        ASSERT_EQ(size_t(c.box || c.debugBox), h.boxes.size());
        if (c.box || c.debugBox) {
            // The caption tells the two kinds apart: the normal box carries the program name in
            // capitals, the debug box its own fixed caption.
            EXPECT_EQ(c.box ? "QVX" : "ZUZOD", h.boxes[0].caption);
        }
        // A suppressed question answers 0, that is No, even when its debug box was shown; the
        // host's Yes does not count there.
        EXPECT_EQ(c.answer, answer);
        bool question = c.fn == kAsk || c.fn == kAskText;
        // The beep does not depend on the box. ErrorBox with searching 1 and debug 0 shows nothing
        // and still makes one sound.
        EXPECT_EQ(question ? 0u : 1u, h.sounds.size()) << "error boxes beep, questions do not";
    }
}

// Each box reaches the message sink with its kind, its number and the text
// it shows; a box diverted while a structure search runs does not.
TEST_F(ResourceTest, MessageSinkKeepsKindNumberAndText) {
    enum Fn { kError, kErrorText, kSysModal, kBits, kAppLoad, kAsk, kAskText, kBeep, kPlain };
    struct Case {
        Fn fn;
        int searching;
        qvx::MessageKind kind;
        // The number as the caller passed it, before the base is added: ErrorBox(85) logs 85 while
        // its text is #185. Boxes with a text of their own log 0.
        int number;
        const char* text;  // null: nothing reaches the sink
    } cases[] = {
        {kError, 0, qvx::kMessageError, 85, "#185"},
        {kErrorText, 0, qvx::kMessageError, 96, "#196 (x)"},
        {kSysModal, 0, qvx::kMessageSystemModal, 3, "#53"},
        {kBits, 0, qvx::kMessageBits, 10, "#1410"},
        {kAppLoad, 0, qvx::kMessageLoad, 2, "a.dll"},
        {kAsk, 0, qvx::kMessageQuestion, 1187, "#1187"},
        {kAskText, 0, qvx::kMessageQuestion, 6, "#6 (x)"},
        {kBeep, 0, qvx::kMessageText, 0, "own text"},
        {kPlain, 0, qvx::kMessageText, 0, "Cannot open huff file"},
        {kError, 1, qvx::kMessageError, 0, nullptr},
        {kErrorText, 1, qvx::kMessageError, 0, nullptr},
        {kAsk, 1, qvx::kMessageQuestion, 0, nullptr},
        {kBits, 1, qvx::kMessageBits, 10, "#1410"},  // never suppressed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fn " << c.fn << " searching " << c.searching);
        h.boxes.clear();
        h.messages.clear();
        qvx::bSearching = c.searching;
        switch (c.fn) {
        case kError: qvx::ErrorBox(nullptr, 85); break;
        case kErrorText: qvx::ErrorBoxText(nullptr, 96, " (x)"); break;
        case kSysModal: qvx::SystemModalErrorBox(nullptr, 3); break;
        case kBits: qvx::BitsMessage(nullptr, 10); break;
        case kAppLoad: qvx::AppLoadErrorBox(nullptr, 2, "a.dll"); break;
        case kAsk: qvx::AskYesNo(nullptr, 1187, 0); break;
        case kAskText: qvx::AskYesNoText(nullptr, 6, 1, " (x)"); break;
        case kBeep: qvx::BeepMessageBox(nullptr, "own text", "cap", qvx::kBoxOk); break;
        case kPlain: qvx::ShowTextBox(nullptr, "Cannot open huff file", "zol.dat", qvx::kBoxOk); break;
        }
        if (!c.text) {
            // The debug flag is off in this test, so a suppressed message leaves no trace in the
            // sink.
            EXPECT_TRUE(h.messages.empty());
            continue;
        }
        ASSERT_EQ(1u, h.messages.size());
        ASSERT_EQ(1u, h.boxes.size());
        EXPECT_EQ(c.kind, h.messages[0].kind);
        EXPECT_EQ(c.number, h.messages[0].number);
        EXPECT_EQ(h.boxes[0].text, h.messages[0].text);
        // Only the end of the text is compared, because AppLoadErrorBox puts its load error text
        // in front of the path. The line above has already checked that box and sink hold the same
        // text.
        EXPECT_EQ(std::string(c.text), h.messages[0].text.substr(h.messages[0].text.size() - std::strlen(c.text)));
    }
}

TEST_F(ResourceTest, ErrorBox65535BeepsAndShowsNothing) {
    // The rule goes by the number passed in, 65535, not by the sum with the base of 100.
    qvx::ErrorBox(nullptr, 65535);
    EXPECT_TRUE(h.boxes.empty());
    EXPECT_EQ(1u, h.sounds.size());
    // ErrorBoxText keeps the same rule; during a search both go to the debug box.
    struct Case {
        bool text;
        int searching;
        size_t boxes;
    } cases[] = {{false, 0, 0}, {true, 0, 0}, {false, 1, 1}, {true, 1, 1}};
    // With debug mode on, a diverted box is recorded and can be counted; without it a search would
    // hide the box and the rows could not differ.
    qvx::bDebugLog = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << c.text << " searching " << c.searching);
        h.boxes.clear();
        h.sounds.clear();
        qvx::bSearching = c.searching;
        if (c.text)
            qvx::ErrorBoxText(nullptr, 65535, " (place)");
        else
            qvx::ErrorBox(nullptr, 65535);
        EXPECT_EQ(1u, h.sounds.size());
        ASSERT_EQ(c.boxes, h.boxes.size());
        if (c.boxes) {
            EXPECT_EQ("ZUZOD", h.boxes[0].caption);
        }
    }
}

// AskYesNo: style and answer by string number, bOkCancel and the user's button.
TEST_F(ResourceTest, AskYesNoStylesAndAnswers) {
    // The second button, No, is the default here, so pressing Enter by habit does not confirm. The
    // OK/Cancel style has no such flag.
    const unsigned yesNo = qvx::kBoxYesNo | qvx::kBoxIconQuestion | qvx::kBoxDefButton2;
    const unsigned okCancel = qvx::kBoxOkCancel | qvx::kBoxIconQuestion;
    // Numbers 9 to 12 asked with okCancel set are notices with a single OK button. The rows for 8
    // and 13 pin both ends of the range, and 11 with okCancel 0 shows that the number alone is not
    // enough.
    const unsigned notice = qvx::kBoxOk | qvx::kBoxIconExclamation;
    struct Case {
        // pressed is the button the host reports, 0 when the box could not be shown. A notice
        // answers 1 for OK and Cancel alike, but 0 when it was not shown.
        int id, okCancel, pressed;
        unsigned style;
        int answer;
    } cases[] = {
        {4, 0, kAnswerYes, yesNo, 1},      {4, 0, kAnswerNo, yesNo, 0},
        {11, 0, kAnswerNo, yesNo, 0},      {4, 1, kAnswerOk, okCancel, 1},
        {4, 1, kAnswerCancel, okCancel, 0}, {8, 1, kAnswerCancel, okCancel, 0},
        {9, 1, kAnswerOk, notice, 1},      {10, 1, kAnswerCancel, notice, 1},
        {11, 1, kAnswerOk, notice, 1},     {12, 1, kAnswerOk, notice, 1},
        {13, 1, kAnswerCancel, okCancel, 0}, {11, 1, 0, notice, 0},  // box not shown
        {4, 0, 0, yesNo, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " okCancel " << c.okCancel);
        h.boxes.clear();
        h.answers = {c.pressed};
        EXPECT_EQ(c.answer, qvx::AskYesNo(nullptr, c.id, c.okCancel));
        ASSERT_EQ(1u, h.boxes.size());
        EXPECT_EQ(c.style, h.boxes[0].style);
    }
    // The notice rule is AskYesNo's alone.
    h.answers = {kAnswerCancel};
    // The same number 11 with okCancel set stays a real question here, so Cancel gives 0 and the
    // style is OK/Cancel.
    EXPECT_EQ(0, qvx::AskYesNoText(nullptr, 11, 1, "x"));
    EXPECT_EQ(okCancel, Last().style);
}

TEST_F(ResourceTest, BeepMessageBoxBeepsForHandQuestionAndExclamation) {
    struct Case {
        unsigned style;
        bool beep;
    } cases[] = {{qvx::kBoxOk, false}, {qvx::kBoxIconStop, true},
                 {qvx::kBoxYesNo | qvx::kBoxIconQuestion, true},
                 {qvx::kBoxIconExclamation, true}, {qvx::kBoxIconInformation, false}};
    for (const Case& c : cases) {
        h.sounds.clear();
        h.answers = {kAnswerNo};
        qvx::bSearching = 1;  // never suppressed
        // The host's button code comes back unchanged, not turned into 1 or 0 as AskYesNo does.
        EXPECT_EQ(kAnswerNo, qvx::BeepMessageBox(nullptr, "t", "Caption", c.style));
        EXPECT_EQ(c.style, Last().style);
        EXPECT_EQ("Caption", Last().caption);
        EXPECT_EQ(c.beep ? 1u : 0u, h.sounds.size()) << c.style;
    }
}

// The INIT reader shows messages 196 and 129 before the language DLL is
// loaded: the program's own table holds them, so they read the same with
// and without the DLL.
TEST(OwnStrings, InitReaderMessagesWithAndWithoutTheLanguageDll) {
    for (bool dll : {true, false}) {
        // A new host for each round, so boxes holds just the two messages of that round.
        qvxtest::ScopedPortableHost h;
        h->useLangTable = dll;
        // ErrorBoxText and ErrorBox add 100, so these two messages are entries 296 and 229 of the
        // own table.
        qvx::ErrorBoxText(nullptr, 196, "HelpFile");
        qvx::ErrorBox(nullptr, 129);
        ASSERT_EQ(2u, h->boxes.size());
        EXPECT_EQ("A setting of the INIT file is longer than 143 characters and is not used: HelpFile",
                  h->boxes[0].text);
        EXPECT_EQ("Cannot write the new INIT file.", h->boxes[1].text);
    }
}

// The load-error texts come from the program's own table (the built-in one here).
TEST(AppLoadErrorBox, CodesToOwnStrings) {
    qvxtest::ScopedPortableHost h;
    std::strcpy(qvx::szExeName, "qvx");
    const std::string p = "c:\\qvx\\vug.exe";
    // The load error texts end in a blank because the path follows directly. Codes 9, 22 and 31
    // have an empty text, which leaves the prefix and the path.
    const char* kPre = "Cannot Load Application: ";
    struct Case {
        int code;
        std::string text;
    } cases[] = {
        {0, "System Out Of Memory or File Invalid "},
        {1, "Error Code=1 "},
        {2, "File not found "},
        {3, "Path not found "},
        {4, "Error Code=4 "},
        {5, "Sharing/ Protection Error "},
        {6, "Separate Data Segments Required "},
        {7, "Error Code=7 "},
        {8, "Insufficent memory "},
        {9, ""},
        {10, "Windows Version Incorrect "},
        {11, "Executable file invalid "},
        {12, "Application designed for a different Operating System "},
        {13, "Application designed for MSDOS 4.0 "},
        {14, "Type of executable file unknown "},
        {15, "Real-mode appplication for earlier Windows version "},
        {16, "Attempt to load a second instance "},
        {17, "Error Code=17 "},
        {18, "Error Code=18 "},
        {19, "The executable was compressed "},
        {20, "DLL invalid or corrupt "},
        {21, "Requires Microsoft Windows 32-bit extensions "},
        {22, ""},
        {31, ""},
    };
    for (const Case& c : cases) {
        qvx::AppLoadErrorBox(nullptr, c.code, p.c_str());
        EXPECT_EQ(kPre + c.text + p, h->boxes.back().text) << "code " << c.code;
        EXPECT_EQ(unsigned(qvx::kBoxOk | qvx::kBoxIconExclamation), h->boxes.back().style);
    }
    // From 32 on, and for negative codes, the prefix is dropped too and the box shows the bare
    // path. Code 31 above is the last one with the prefix.
    for (int code : {32, 40, 1000, -1}) {
        qvx::AppLoadErrorBox(nullptr, code, p.c_str());
        EXPECT_EQ(p, h->boxes.back().text) << "code " << code;
    }
    // A null path is allowed and adds nothing after the text.
    qvx::AppLoadErrorBox(nullptr, 3, nullptr);
    EXPECT_EQ("Cannot Load Application: Path not found ", h->boxes.back().text);
    // One beep per box: 24 codes in the table, 4 outside it and 1 with a null path.
    EXPECT_EQ(29u, h->sounds.size());
}

// Plays the part of the name record function. The text starts at byte 1 of a 32-byte record, so at
// most 31 characters belong to it. The records are static so that the returned pointer stays
// valid, and a number outside 0 to 2 gives null.
const char* NameRecord(int sub) {
    // Record 2 fills all 32 bytes with no terminating zero.
    static char records[3][32] = {"\0H2O", "\0Ph"};
    std::memset(records[2], 'z', 32);
    return sub >= 0 && sub < 3 ? records[sub] + 1 : nullptr;
}

TEST_F(ResourceTest, AtomTypeStringIsBounded) {
    EXPECT_STREQ("", qvx::AtomTypeString(185, 0)) << "no name records";
    qvx::pfnNameRecordText = NameRecord;
    EXPECT_STREQ("H2O", qvx::AtomTypeString(185, 0));
    EXPECT_STREQ("Ph", qvx::AtomTypeString(185, 1));
    // The reader must stop after 31 characters by count, since this record has no zero to stop at.
    EXPECT_EQ(std::string(31, 'z'), qvx::AtomTypeString(185, 2));
    // The record function returns null for 3 and -1, which must read as an empty text.
    EXPECT_STREQ("", qvx::AtomTypeString(185, 3));
    EXPECT_STREQ("", qvx::AtomTypeString(185, -1));
    EXPECT_STREQ("#400", qvx::AtomTypeString(0, 7));
    EXPECT_STREQ("#655", qvx::AtomTypeString(255, 0));
    // The first argument runs from 0 to 255. Without this check, 256 would give string 656, which
    // the host would gladly answer.
    EXPECT_STREQ("", qvx::AtomTypeString(256, 0));
    EXPECT_STREQ("", qvx::AtomTypeString(-1, 0));
}

TEST(ElementCode, TableAndItsBounds) {
    // The table has 39 entries, 0 to 38, and the last one is 0. A result of 0 therefore does not
    // tell entry 38 from a number outside the table.
    const int want[] = {97,  98,  143, 138, 110, 111, 142, 145, 119, 140, 141, 120, 127,
                        144, 129, 130, 131, 132, 133, 134, 135, 136, 121, 122, 123, 124,
                        125, 126, 112, 113, 114, 139, 146, 116, 115, 118, 117, 137, 0};
    for (int n = 0; n < 39; n++) EXPECT_EQ(want[n], qvx::ElementCode(n)) << n;
    for (int n : {-1, 39, 40, 255, 100000}) EXPECT_EQ(0, qvx::ElementCode(n)) << n;
}

// Both builds read these lists; a number defined twice would quietly give
// one of the texts (the resource compiler accepts duplicates).
TEST(StringTables, EachNumberDefinedOnceAndInRange) {
    const qvx::LangTableView lang = qvx::BuiltinLangTable(), own = qvx::BuiltinOwnTable();
    // An empty table would let the loops below pass without checking anything.
    ASSERT_GT(lang.size(), 0u);
    ASSERT_GT(own.size(), 0u);
    std::map<int, std::string> seen;
    for (const qvx::LangTableEntry& e : lang) {
        EXPECT_TRUE(e.id >= 0 && e.id <= 65535) << e.id;
        // emplace does not replace an existing key and returns false in second, which is how a
        // duplicate number shows up.
        EXPECT_TRUE(seen.emplace(e.id, e.text).second) << "string " << e.id << " twice";
        // 253 characters is the most that the shortest of the string functions returns, so a
        // longer text would be cut when shown.
        EXPECT_LT(std::strlen(e.text), 254u) << e.id;
    }
    // The own table: text-item faces, load errors, and the INIT reader's
    // messages 129 and 196; it is the program's, so its numbers may also be
    // language strings.
    std::map<int, std::string> seenOwn;
    for (const qvx::LangTableEntry& e : own) {
        EXPECT_TRUE((e.id >= 1201 && e.id <= 1228) || (e.id >= 1600 && e.id <= 1622) || e.id == 229 ||
                    e.id == 296)
            << e.id;
        EXPECT_TRUE(seenOwn.emplace(e.id, e.text).second) << "own string " << e.id << " twice";
    }
    qvxtest::ScopedPortableHost h;
    std::string s;
    // The second pass reads the strings back through the host and compares them with the table, so
    // a fault in the lookup shows up as well as one in the lists. The two tables have separate
    // lookups, which is why the same number may stand in both.
    for (const auto& kv : seen) {
        ASSERT_TRUE(h->LoadLangString(kv.first, s));
        EXPECT_EQ(kv.second, s);
    }
    for (const auto& kv : seenOwn) {
        ASSERT_TRUE(h->LoadOwnString(kv.first, s));
        EXPECT_EQ(kv.second, s);
    }
}

}  // namespace
