// The bit lists between the program and the structure program on Windows:
// the records it sends shown in the record window, the current hits sent to
// it (command 31), 415, the record's structure in it (435), a query drawn in
// it (421), the view-hits toggle and the library of each data set opened.
#pragma once

#include <windows.h>

#include "support/commands.h"

namespace qvx {

class VugLink;

// The record window as the shell makes it (set at start-up).
struct VugRecordWindowCalls {
    HWND (*window)() = nullptr;             // the record window, or null
    int (*create)(HWND hParent) = nullptr;  // createviewwindow
    void (*show)(HWND hWnd, int) = nullptr; // displaycurrentrecord
};
extern VugRecordWindowCalls vugRecordWindowCalls;

// Gives the link's "Bitlist Data" items to RxVugBitList.
void installvugbitlists(VugLink& link);
// Serves 31, 415, 421 and 435.
void vugbitlistcommandrows(CommandTable& t);

// Command 31 after its hits are made current.
void sendlisttovug(HWND hWnd);
// Command 415: closes the record window (or its hit-list page) and sends
// the hits to the structure program; 1.
int returnfromhyperjump(HWND hWnd, int nArg);
// The search screen's view-hits option changed.
void poketoggle();

}  // namespace qvx
