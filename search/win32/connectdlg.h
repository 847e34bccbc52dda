// The connector dialog (template 23: several rows' connectors at once) and
// the appearance dialog (template 33: the colours and fonts of the search
// screen's connector words, field names, hit counts and search terms).
#pragma once

#include <windows.h>

namespace qvx {

// Control ids of the two dialogs.
enum : int {
    kIdConnectorList = 360,
    kIdAnd = 320,
    kIdOr = 321,
    kIdNot = 322,
    kIdFontButton = 320,
    kIdRadioBool = 321,
    kIdRadioName = 322,
    kIdRadioHits = 323,
    kIdRadioTerm = 324,
    kIdRedValue = 502,
    kIdRedBar = 505,
    kIdSpecimen = 385,
};

// 1 OK (the rows' connectors changed), 0 Cancel.
int connectordialog(HWND hWnd);
// 1 OK (the colours taken and every value saved), 0 Cancel; hWnd is repainted.
int appearancedialog(HWND hWnd);

}  // namespace qvx
