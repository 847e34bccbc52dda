// Test commands to the stand-in structure program: one line each, the
// first word the command (any case), taken by RunTestCommand. vug.exe gets
// them by WM_COPYDATA (tools/vug/win32/vug_testfile.h).
//
//   line                      does
//   terminate                 posts TERMINATE to the program now
//   exit                      ends at once, without a word to the program
//   data HEX|- ITEM           DATA of ITEM (the rest of the line, as written)
//                             unasked, the value in hex digits ('-': none)
//   hits                      "Bitlist Data" of the last search's hits
//   result show|noshow        "SSEARCH Structure Search Bitlist" of the last
//                             search's hits, unasked, flag 152 set or not
//   search                    the menu's "&Search"
//   leave                     "Leaving Vug via Menu", as the menu item does
//   query LINE                the query line as if typed
//   fault KEY=VALUE           sets one fault (tools/vug/core/faults.h)
//   nofaults                  clears every fault
#pragma once

#include <functional>
#include <string>

#include "tools/vug/core/server.h"

namespace vug {

struct TestCommandHooks {
    std::function<void()> quit;
};

// Runs one line; false (with the reason in *why) when refused or when what
// it does failed (no conversation, for one).
bool RunTestCommand(VugServer& server, const std::string& line, const TestCommandHooks& hooks,
                    std::string* why = nullptr);

}  // namespace vug
