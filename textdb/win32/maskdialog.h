// The search mask dialog (template 75): the rows of a new search mask from
// the data set's fields, saved to and loaded from search form files
// (textdb/searchform.h).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qvx {

// What the dialog needs of the search screen, which lives above the engine.
struct MaskDialogLink {
    std::vector<std::string> (*rowtexts)() = nullptr;                // the rows' texts now
    void (*setrowtexts)(const std::vector<std::string>&) = nullptr;  // texts into the rows
    int (*rebuild)() = nullptr;  // the screen for the new mask: 1, or 0 after message 67
};

// Control ids.
enum : int {
    kIdMaskRows = 360,
    kIdMaskFields = 361,
    kIdMaskLoad = 320,
    kIdMaskSave = 321,
    kIdMaskRemove = 322,
    kIdMaskReset = 323,
    kIdMaskAdd = 324,
    kIdMaskDefault = 325,
};

// Runs the dialog; 1 when a new search mask was made, 0 cancelled.
int searchmaskdialog(HWND hWnd, const MaskDialogLink& link);

// The form file dialogs: they ask for a file and write the captions or
// read them. The chosen folder becomes [INIT] "MaskPath"; with
// bMakeDefault the file becomes "DefaultSearchForm". 1 when done.
int searchformsave(HWND hDlg, const std::vector<std::string>& captions, bool bMakeDefault);
int searchformload(HWND hDlg, std::vector<std::string>* captions);

}  // namespace qvx
