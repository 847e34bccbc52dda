// Every command id of the main window's dispatcher, with the subsystem that
// serves it: menus 1400 and 1401, the tool bars, both accelerator tables and
// the commands the program sends itself.
#pragma once

#include "support/commands.h"

namespace qvx {

// Lists every id in `t`, none served yet. Owners: "shell", "help", "language",
// "history", "search", "search screen", "hit lists", "record window",
// "display", "bookmarks", "pictures", "structures", "keypad", "print", "report".
void addmaincommandrows(CommandTable& t);

}  // namespace qvx
