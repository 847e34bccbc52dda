// The front screen without its window: the sub-dictionaries, the layout of
// dialog 49, the choice among its radio buttons, switching the INIT file,
// the data-disc check and what the dialog's result opens.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

// The chosen sub-dictionary 1 to 4, 0 for none.
extern uint32_t currentNUFProcuct;
// The front screen runs during start-up.
extern int bFrontScreenStartup;

// The dialog's results and buttons.
enum FrontScreenId : int {
    kFsTextSearch = 320,   // also what IDOK ends with
    kFsStructureSearch = 321,
    kFsCombinedSearch = 322,
    kFsManual = 323,
    kFsIntroduction = 324,  // edition 1: the second database
    kFsNewFeatures = 325,   // edition 1: the document list
    kFsFirstRadio = 326,    // 326 to 329: sub-dictionaries 1 to 4
    kFsLabel = 501,
    kFsCancelled = 2,
};

// "jox", "kyb", "femu", "zeh" for k = 1 to 4; "" otherwise.
const char* subdictionaryname(int k);
// Sub-dictionary k's INIT file: the INIT file's folder, its name, ".ini".
std::string subdictionaryini(int k);
// Edition 2 with [INIT] "DictionaryProduct" "Single": the sub-dictionary
// buttons are shown and the INIT file is switched.
bool singledictionarymode();

// Makes sub-dictionary n's INIT file (1 to 4) the INIT and preferences file
// and reads it; other n read the current one again. 0 after the box
// "Insufficient information in INIT file".
int switchinifile(int n);

// The INIT and preferences files and the current database, to go back to.
struct IniFileState {
    std::string ini, prefs;
    int database = 1;
};
IniFileState currentinifiles();
// Back to `s` when another INIT file was made current since: it is read
// again, and outside start-up the data set is opened again when a failed
// opening closed it.
void restoreinifiles(const IniFileState& s, bool startup);

// The place of one control or of the dialog, in pixels.
struct FsRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const FsRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

struct FrontScreenMetrics {
    int screenWidth = 800, screenHeight = 600;
    int buttonWidth = 0, buttonHeight = 0;  // client size of button 320 from the template
    float scale = 1.25f;                    // fFrontScreenScale
    int radioWidth[4] = {0, 0, 0, 0};       // client widths of radio buttons 326 to 329
};

struct FrontScreenLayout {
    FsRect dialog;        // the dialog's window, on the screen
    FsRect buttons[6];    // 320 to 325 in the client area; 321 and 322 stay where they are
    FsRect radios[4];     // single-dictionary mode
    FsRect label;         // static 501, on a 640-wide screen in single-dictionary mode
    bool showLabel = false;
};
FrontScreenLayout layfrontscreen(const FrontScreenMetrics& m, bool single);

// The radio buttons of the sub-dictionaries (index 0 = sub-dictionary 1).
struct SubdictionaryChoice {
    bool enabled[4] = {false, false, false, false};
    bool checked[4] = {false, false, false, false};
    // Sub-dictionaries whose INIT file exists are enabled; the one already
    // chosen is checked, or with none chosen the first that exists, which
    // becomes currentNUFProcuct.
    static SubdictionaryChoice Initial(const bool exists[4]);
    // A click on sub-dictionary k: checked becomes unchecked and the other
    // way round, the others unchecked; currentNUFProcuct = k.
    void Click(int k);
    // The last checked one, 0 when none is.
    int Checked() const;
};
// OK and the search buttons: currentNUFProcuct becomes the checked
// sub-dictionary in single-dictionary mode (0 otherwise); false when none is
// checked there (the dialog beeps and stays).
bool frontscreenaccept(const SubdictionaryChoice& c, bool single);

// How the data-disc check waits: takes the messages that come within `ms`;
// false when the program is to quit (the quit message is posted again).
class DiscWait {
public:
    virtual ~DiscWait() = default;
    virtual bool Pump(uint32_t ms) = 0;
};
// The current database's ".ndx" file exists.
int ndxfileexists();
// TRUE when the record-count file can be reached, asking for the data disc
// and waiting at most 10000 ms for it; never probes in edition 1.
int checkdatadisc(DiscWait& wait);

// What the result of the dialog needs of the windows.
class FrontScreenActions {
public:
    virtual ~FrontScreenActions() = default;
    virtual DiscWait& Wait() = 0;
    virtual void WaitCursor(bool on) = 0;
    // A command the main window gets from the program.
    virtual void SendCommand(unsigned id) = 0;
};
// After the dialog ended with `result` (steps of the choice: the INIT file,
// the data disc, opening the data set, the database of the result).
// `previous` is currentNUFProcuct and `before` the INIT files before the
// dialog. 1 when a data set is ready; 0 when nothing was chosen or it did not
// open: the INIT file goes back to `before`, and outside start-up the data
// set open before stays.
int applyfrontscreen(int result, uint32_t previous, bool startup, const IniFileState& before,
                     FrontScreenActions& a);

}  // namespace qvx
