// The generics dialog (template 79 of the language DLL: list box 317, OK,
// Cancel): the titles of the block's generics list, and the document of
// the entry chosen.
#pragma once

#include <windows.h>

#include <string>

namespace qvx {

// Ends with the chosen entry's position + 1, 0 when cancelled.
INT_PTR CALLBACK genericsproc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the dialog over the list of the block last composed; the chosen
// entry's document path, for the shell's viewer (viewZEFGeneric) to open.
// "" on Cancel or when the path is refused.
std::string showzefgenerics(HWND hWnd);

}  // namespace qvx
