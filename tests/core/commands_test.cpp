// The main window's command table: every dispatcher id with its owner, the
// rules of running a command, and greying the menu items that cannot run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/commandrows.h"
#include "shell/menus.h"
#include "support/cmdids.h"
#include "support/commands.h"
#include "support/debuglog.h"
#include "menunodes.h"
#include "testutil.h"

namespace {

using namespace qvx;

// Both ends are inclusive, so {10, 13, "history"} stands for four ids and a single command has
// first equal to last.
struct Owned {
    unsigned first, last;
    const char* owner;
};

// The dispatcher's ids as its table gives them, with the subsystem serving each.
const Owned kDispatcherIds[] = {
    {10, 13, "history"},       {14, 14, "shell"},          {20, 21, "search screen"},
    {23, 24, "search screen"}, {27, 27, "history"},        {29, 30, "search screen"},
    {31, 31, "structures"},    {37, 37, "history"},        {38, 41, "search screen"},
    {44, 48, "search screen"}, {49, 49, "history"},        {50, 50, "search screen"},
    {54, 56, "search screen"}, {57, 58, "search"},         {59, 59, "display"},
    {60, 60, "hit lists"},     {61, 61, "help"},           {64, 65, "help"},
    {70, 70, "search screen"}, {100, 100, "print"},        {102, 102, "print"},
    {103, 103, "record window"}, {111, 111, "history"},    {112, 112, "report"},
    {115, 115, "print"},       {116, 116, "hit lists"},    {123, 123, "display"},
    {125, 125, "shell"},       {127, 127, "record window"}, {130, 130, "display"},
    {132, 132, "record window"}, {133, 134, "bookmarks"},  {136, 136, "record window"},
    {138, 138, "pictures"},    {140, 140, "hit lists"},    {141, 142, "record window"},
    {157, 161, "record window"}, {162, 162, "report"},     {163, 163, "record window"},
    {165, 165, "record window"}, {170, 170, "hit lists"},  {171, 171, "display"},
    {172, 172, "print"},       {176, 176, "display"},      {180, 180, "help"},
    {183, 184, "help"},        {234, 235, "search screen"}, {280, 284, "report"},
    {286, 288, "report"},      {300, 311, "language"},     {320, 328, "record window"},
    {360, 360, "history"},     {415, 415, "structures"},   {419, 423, "search screen"},
    {424, 424, "record window"}, {425, 425, "keypad"},     {426, 426, "pictures"},
    {432, 432, "search screen"}, {435, 435, "search screen"}, {447, 447, "keypad"},
    {449, 450, "search screen"}, {1100, 1101, "search screen"},
};

// The ids the search screen's handler gets (then enablebuttons runs).
const unsigned kForwarded[] = {20,  21,  23,  24,  29,  30,  38,  39,  40,  41,  44,  45,
                               46,  47,  48,  50,  54,  55,  56,  70,  234, 235, 419, 420,
                               421, 422, 423, 432, 435, 449, 450, 1100, 1101};

// Checks the main table in both directions: each listed id must have its row, and the table must
// hold nothing besides. The flags are then sampled by id.
TEST(CommandRows, EveryDispatcherIdHasItsOwner) {
    CommandTable t;
    addmaincommandrows(t);
    // Counts ids, not ranges. As each listed id is looked up in the loop, an equal row total at
    // the end also rules out extra rows and an id entered twice.
    size_t listed = 0;
    for (const Owned& o : kDispatcherIds)
        for (unsigned id = o.first; id <= o.last; id++, listed++) {
            const CommandRow* r = t.Find(id);
            // Stops the test at a missing row, since the next two checks read through r.
            ASSERT_NE(nullptr, r) << id;
            EXPECT_STREQ(o.owner, r->owner) << id;
            EXPECT_EQ(nullptr, r->handler) << id << " is served by nobody yet";
        }
    EXPECT_EQ(listed, t.Rows().size()) << "rows for ids the dispatcher does not know";
    // Find is read without a null check here, which holds because each forwarded id lies in a
    // range the loop above has already asserted. A new entry in kForwarded needs its range in
    // kDispatcherIds too.
    for (unsigned id : kForwarded) EXPECT_TRUE(t.Find(id)->flags & kCmdThenEnableButtons) << id;
    for (unsigned id : {10u, 14u, 64u, 100u, 300u})
        EXPECT_FALSE(t.Find(id)->flags & kCmdThenEnableButtons) << id;
    // Ids between the listed ones are not commands.
    for (unsigned id : {15u, 22u, 101u, 285u, 329u, 899u, 900u}) EXPECT_EQ(nullptr, t.Find(id)) << id;
    // Help, exit, the clipboard viewer and the languages need no data set.
    for (unsigned id : {14u, 61u, 64u, 65u, 70u, 125u, 180u, 300u})
        EXPECT_FALSE(t.Find(id)->flags & kCmdNeedsDataSet) << id;
    // The two flags are independent: id 30 carries both, while 70 in the list above is forwarded
    // to the search screen yet runs without a data set.
    for (unsigned id : {10u, 30u, 57u, 60u, 100u, 141u, 320u})
        EXPECT_TRUE(t.Find(id)->flags & kCmdNeedsDataSet) << id;
}

// Commands run through a table with a log and the beeps recorded.
class CommandRun : public ::testing::Test {
protected:
    // The INI file has to be there before InitDebugLog, which is handed its path. The two statics
    // are reset because they outlive the fixture object that each test gets anew.
    void SetUp() override {
        dir = qvxtest::MakeTestDir();
        qvxtest::WriteFile(dir + "qvx.ini", "[INIT]\r\nDebug=yes\r\n");
        InitDebugLog((dir + "qvx.zzz").c_str(), dir + "qvx.ini");
        ran.clear();
        ruleAnswer = true;
    }
    // The flag is global, so it is cleared here to keep later tests from logging into this test's
    // directory.
    void TearDown() override { bDebugLog = 0; }
    std::string Log() { return qvxtest::ReadFile(dir + "qvx.zzz"); }

    // Record and Rule are static so that they convert to plain function pointers for Serve. They
    // have no fixture object to reach, which is why the data they use is static as well.
    static void Record(const CommandCall& c) { ran.push_back(c.id); }
    static bool Rule() { return ruleAnswer; }

    static std::vector<unsigned> ran;
    static bool ruleAnswer;
    // Stands in for the host while a test runs; its sounds list is where a beep shows up.
    qvxtest::ScopedPortableHost h;
    std::string dir;
};
std::vector<unsigned> CommandRun::ran;
bool CommandRun::ruleAnswer = true;

TEST_F(CommandRun, RulesOfRunning) {
    CommandTable t;
    t.Add(1, "a");
    t.Add(2, "a", kCmdNeedsDataSet);
    // Id 3 is listed but never served, which makes it the command that exists without a handler.
    t.Add(3, "a");
    t.Serve(1, Record);
    t.Serve(2, Record);
    t.Serve(4, Record, Rule, "b");  // served without being listed: added
    ASSERT_NE(nullptr, t.Find(4));
    EXPECT_STREQ("b", t.Find(4)->owner);

    struct Case {
        unsigned id;
        bool dataSet, rule, fromProgram;
        CommandResult result;
        bool beep;
    };
    // A listed command is refused for a missing data set, a missing handler or a rule that says
    // no. Coming from the program lifts only the last of these, and it silences the beep. Id 5 has
    // no row at all, so it is unknown and does not beep even for the user.
    const Case cases[] = {
        {1, false, true, false, kCommandRan, false},
        {2, true, true, false, kCommandRan, false},
        {2, false, true, false, kCommandNotAvailable, true},  // no data set
        {2, false, true, true, kCommandNotAvailable, false},  // sent: no beep, still no data set
        {3, true, true, false, kCommandNotAvailable, true},   // not built
        {3, true, true, true, kCommandNotAvailable, false},
        {4, true, false, false, kCommandNotAvailable, true},  // its rule says no
        {4, true, false, true, kCommandRan, false},           // the program's own skips the rule
        {4, true, true, false, kCommandRan, false},
        {5, true, true, false, kCommandUnknown, false},
    };
    for (const Case& c : cases) {
        // Handler calls and sounds are compared with 0 or 1 below, so both lists must start empty
        // in each case.
        ran.clear();
        h->sounds.clear();
        ruleAnswer = c.rule;
        CommandCall call;
        call.id = c.id;
        EXPECT_EQ(c.result, t.Run(call, c.dataSet, c.fromProgram)) << c.id;
        EXPECT_EQ(c.result == kCommandRan ? 1u : 0u, ran.size()) << c.id;
        EXPECT_EQ(c.beep ? 1u : 0u, h->sounds.size()) << c.id;
        ruleAnswer = c.rule;
        // Available takes no fromProgram argument and answers as for the user. The formula fits
        // because the one program-sent case that runs, id 4, has a rule saying no. A program-sent
        // case with a rule saying yes would need another expectation.
        EXPECT_EQ(c.result == kCommandRan && !c.fromProgram, t.Available(c.id, c.dataSet)) << c.id;
    }
    std::string log = Log();
    // The line end right after the number keeps this from matching "command 1 not available" or a
    // longer id.
    EXPECT_NE(std::string::npos, log.find("command 1\r\n"));
    EXPECT_NE(std::string::npos, log.find("command 3 not available\r\n"));
    EXPECT_EQ(std::string::npos, log.find("command 5")) << "unknown ids are not logged";
}

TEST_F(CommandRun, ServingKeepsOwnerAndFlags) {
    CommandTable t;
    addmaincommandrows(t);
    // The row is already listed, so the owner passed here must not replace "search screen"; only
    // the handler and the rule are taken over.
    t.Serve(IDM_SEARCH, Record, Rule, "ignored");
    const CommandRow* r = t.Find(IDM_SEARCH);
    EXPECT_STREQ("search screen", r->owner);
    EXPECT_TRUE(r->flags & kCmdThenEnableButtons);
    EXPECT_EQ(Record, r->handler);
    size_t rows = t.Rows().size();
    t.Serve(IDM_SEARCH, Record);  // served again: the same row
    EXPECT_EQ(rows, t.Rows().size());
    // Leaving the rule out on the second call clears the one set before; it is not kept.
    EXPECT_EQ(nullptr, t.Find(IDM_SEARCH)->rule);
}

TEST_F(CommandRun, UnavailableItemsAreGreyedOverThePopupRules) {
    auto item = qvxtest::MenuItem;
    auto popup = qvxtest::MenuPopup;
    MenuNode root;
    root.items.push_back(popup("&Search", {item("&Search", IDM_SEARCH), item("", 0),
                                           item("&View Hits", IDM_VIEWHITS),
                                           item("&Main Entries Only", IDM_ENTRYLEVEL),
                                           item("Other", 999),
                                           popup("&Language", {item("&English", 300),
                                                               item("Dansk", 303)})}));
    MenuTree m(root);

    CommandTable t;
    addmaincommandrows(t);
    t.Serve(IDM_ENTRYLEVEL, Record);
    t.Serve(300, Record);
    // The Search popup is the first item of the root, hence index 0.
    Menu* search = m.SubMenu(0);
    // The last argument says whether a data set is open.
    greyunavailable(*search, t, true);
    EXPECT_FALSE(m.Find(IDM_SEARCH)->enabled);     // not served
    EXPECT_FALSE(m.Find(IDM_VIEWHITS)->enabled);   // enabled by the popup's rule, not served
    EXPECT_TRUE(m.Find(IDM_ENTRYLEVEL)->enabled);
    EXPECT_TRUE(m.Find(999)->enabled);             // no command of the table: left alone
    EXPECT_TRUE(m.Find(300)->enabled);             // in a nested popup
    // This item shows that greying goes down into nested popups; id 300 staying enabled would not
    // prove it.
    EXPECT_FALSE(m.Find(303)->enabled);
    // Without a data set the data commands go grey too.
    m.Find(IDM_ENTRYLEVEL)->enabled = true;
    // The item was enabled again just above, so finding it grey afterwards is the work of this
    // call.
    greyunavailable(*search, t, false);
    EXPECT_FALSE(m.Find(IDM_ENTRYLEVEL)->enabled);
    // Id 300 is served and needs no data set, so closing the data set leaves it alone.
    EXPECT_TRUE(m.Find(300)->enabled);
}

}  // namespace
