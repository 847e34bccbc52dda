// The command table: every command id the main window's dispatcher knows,
// with the subsystem that serves it, its handler and whether the user can
// give it now. The shell lists every id; each subsystem serves its own ids
// (Serve) from its hooks when the table is built.
//
//   void start_searchcommands(CommandTable& t) {         // search/win32/hooks.cpp
//       t.Serve(IDM_SEARCH, RunSearch, SearchRowsFilled);
//   }
//
// An id without a handler is not built yet: its menu item is greyed and a
// command that arrives anyway is logged as not available, with a beep.
#pragma once

#include <cstdint>
#include <vector>

namespace qvx {

// One command as the main window received it.
struct CommandCall {
    void* hWnd = nullptr;   // the window whose procedure got it (an HWND)
    unsigned id = 0;        // low word of wParam
    unsigned code = 0;      // high word of wParam (notification)
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

using CommandHandler = void (*)(const CommandCall& call);
// Whether the user can give the command now.
using CommandRule = bool (*)();

enum CommandFlag : unsigned {
    kCmdNeedsDataSet = 1,       // only while a data set is open
    kCmdThenEnableButtons = 2,  // the dispatcher runs enablebuttons afterwards
};

struct CommandRow {
    unsigned id = 0;
    const char* owner = "";     // the subsystem or screen that serves it
    unsigned flags = 0;
    CommandHandler handler = nullptr;  // null: not built yet
    CommandRule rule = nullptr;        // null: whenever it has a handler
};

// What Run did with a command.
enum CommandResult { kCommandRan, kCommandNotAvailable, kCommandUnknown };

class CommandTable {
public:
    // Lists `id` (or first..last) as a command of `owner`, not served yet.
    void Add(unsigned id, const char* owner, unsigned flags = 0);
    void AddRange(unsigned first, unsigned last, const char* owner, unsigned flags = 0);
    // Gives `id` its handler and rule, keeping its owner and flags; an id not
    // listed yet is added with `owner`.
    void Serve(unsigned id, CommandHandler handler, CommandRule rule = nullptr,
               const char* owner = "");

    const CommandRow* Find(unsigned id) const;
    const std::vector<CommandRow>& Rows() const { return rows_; }
    // A handler, an open data set when it needs one, and its rule.
    bool Available(unsigned id, bool dataSetOpen) const;

    // Logs "command N" and runs the command when it is available; otherwise
    // logs "command N not available" and beeps (a command the program sends
    // itself is not beeped at, and skips the rule). Unknown ids do nothing.
    CommandResult Run(const CommandCall& call, bool dataSetOpen, bool fromProgram = false) const;

private:
    CommandRow* FindRow(unsigned id);
    std::vector<CommandRow> rows_;
};

}  // namespace qvx
