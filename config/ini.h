// The INIT file reader: every [INIT] setting into `InitSettings`, the file
// names of each (sub-)database into `DbFiles`.
//
// Strings are NUL-terminated fixed buffers; the reader never writes past
// them (a path longer than kPathLen - 1 is refused with message 196).
//
// Note for users of szEntryWindowTitle / szHitListWindowTitle: the value
// comes from the INIT file and is followed by ": Record %ld of %ld". Treat the
// INIT part as text: never hand the whole buffer to printf as a format; fill
// only the known placeholder pair (see FormatRecordTitle in config/prefs.h).
//
// The engine reads its settings here: `InitSettings`, `DbFiles` and
// `CurrentDb()`, filled by readinifile (the shell at start-up; qvxq, the
// tests and the benchmarks through loadengineinit).
#pragma once

#include <cstdint>
#include <string>

#include "config/prefs_types.h"

namespace qvx {

constexpr int kMaxDatabases = 4;    // [INIT] plus at most three [SLAVE%d]
constexpr int kPathLen = 144;       // path buffers: 143 characters + NUL
constexpr int kStructuresLen = 256;
constexpr int kMaxTables = 10;

// File names of one (sub-)database.
struct DbFileSet {
    char szText[kPathLen];
    char szSpecFile[kPathLen];
    char szAlias[kPathLen];
    char szFlatPtrFile[kPathLen];
    char szQuickFile[kPathLen];
    char szMaskFile[kPathLen];
    char szBrowseFile[kPathLen];
    char szStructures[kStructuresLen];
};
// Index 0 = the database of [INIT]; 1 .. nNumSlaves = [SLAVE%d].
extern DbFileSet DbFiles[kMaxDatabases];
extern int nCurrentSlave;          // the DbFiles entry in use, 0 .. 3
extern int nCurrentDatabase;       // the database opened, 1-based

// Paths and screen values the reader takes from start-up.
extern char szIniFile[kPathLen];   // the INIT file
extern char szProgramDir[256];     // with a trailing backslash
extern char szLanguageDll[64];     // file name of the chosen language DLL
extern int nScreenWidth, nScreenHeight;  // measured at start-up

struct InitSettingsData {
    // [TEST]
    int nBTreeOpenFile;
    // [INIT], the same for every database
    int nNumDatabases;                        // clamped 1 .. kMaxDatabases
    char szSearchBackGroundBitmap[kPathLen];
    char szCopyrightBackGroundBitmap[kPathLen];
    int nMaxBrowseBtree;
    int nKeyExtra;
    int bUseBitmaps;
    int refsearchextra;
    int righttrunc, altlefttrunc;
    int bNewFeatures, bIntroductionButton;
    int cDictionaryProduct;                   // 0 Combined, 1 Single
    int cTextCompressed;                      // 0 none, 1 huff, 2 zlib
    int czolimage;                            // 1 huff, 2 wholezlib, 3 zlib
    int cWMFImagesCompressed;                 // 0, 1 huff, 2 wholezlib, 3 zlib
    int cSearchCompressed;                    // 0, 2 wholezlib, 3 zlib
    int bWMFImagesConcatenated;
    int cStrucsCompressed;                    // 0, 1 huff, 4 zlib
    char szSelectBackGroundBitmap[kMaxDatabases][kPathLen];
    int nBrowseSearchFontSize;
    Colour rgbWylLine;
    Colour rgbProductLine[4];
    int iHitListStyle;
    double dPrintEnlarge, dReportPrintEnlarge;
    char szVugProgram[81];
    int bSupers;
    int bAutoArrow;                           // only from old WIN.INI settings
    int bShowSearchCompleteMsg;
    int bStructureSearchViewHits;
    int bUpdate;
    int bStrategyInHistory;
    int bVugPaintStructures;
    int nPrintMethod;
    int bSaveHitsInStrategyFile;
    int bPrintPreferences;
    int bStartMaximized;
    int bLoadVugOnStartup;
    int bContextSensitiveHelp;
    int iWideBrowseList;                      // 1 Yes, 2 No, 3 Both
    int bMultiSelection;
    int bStructureFromIcon;
    int bCombineHistoryScreen;
    int bTextSearchColour;
    int bHighlight;
    int iViewRibbonBar;                       // 1, 2, -1 or 0
    int iSearchRibbonBar;                     // 1, -1 or 0
    uint8_t iSelectSearchMode;                // 1 Yes, 2 All, 0
    char szAboutFile[kPathLen];
    char szQvxAbout[kPathLen];
    int bPrintMaskFollowsDisplay;
    int bToggleHistory;
    int iHistoryRibbonBar;                    // 1 Top, 2 ToolBar, 0
    int iBrowseBox;                           // 0 .. 4
    uint16_t wBrowseDelay;                    // milliseconds, never 0
    int bRightDigits, bRightAlignDigits;
    int iNameSearch;                          // 0 .. 3
    char szRefTitlExpandIndexFile[266];
    char szDatabaseName[kMaxDatabases][kPathLen];
    int nNumSlaves;                           // clamped 0 .. kMaxDatabases - 1

    // Per database, read by readdatabasekeys
    Colour rgbMainBack;
    char szReportSection[65];
    char szReportList[65];
    char szPrintReportList[65];
    char szHistoryPath[kPathLen], szMaskPath[kPathLen];
    char szBookmarkPath[kPathLen], szExportPath[kPathLen];
    char szHelpFile[kPathLen];
    char szImagePath[kPathLen];
    char szZefGenericsFile[kPathLen];
    char szUserManual[kPathLen], szIntroduction[kPathLen];
    int nTables;                              // 0 .. kMaxTables
    char TableName[kMaxTables][65];
    char TableFile[kMaxTables][266];
    char szWMFStyleImageFile[kPathLen];
    char szHelpMenuText[kPathLen];
    char szHistoryWindowTitle[kPathLen];
    // The INIT text followed by ": Record %ld of %ld" (see the note above).
    char szEntryWindowTitle[kPathLen + 24];
    char szHitListWindowTitle[kPathLen + 24];
    char szDisplayHitsFile[kPathLen];
    char szFooterFile[kPathLen];
    char szMappingFile[kPathLen];
    char szFlatPtrLocalPath[kPathLen];

    // [INIT] fonts
    LogFont lfAtomP, lfTextP, lfReportAtomP, lfReportTextP, lfAtomD, lfTextD;
    LogFont lfViewD, lfAddressesD, lfHelpMess, lfAboutBox, lfDrugLevelD, lfDrugLevelP;
    int bViewDFont, bAddressesDFont, bHelpMessFont, bDrugLevelDFont, bDrugLevelPFont;

    // Set by every read.
    char szBtreeTempDir[kPathLen];            // always "."
    int bHistorySavePrompt;                   // always 1
};
extern InitSettingsData InitSettings;

// The DbFiles entry of nCurrentSlave.
DbFileSet& CurrentDb();

// Window-system actions the reader triggers; the Windows shell installs them,
// natively they are null (nothing to do).
struct IniHooks {
    void (*mainBackColour)(Colour rgb) = nullptr;        // make hMainBackBrush again
    void (*historyWindowTitle)(const char* title) = nullptr;  // main window exists
    void (*drugLevelFont)(int print, const LogFont& lf) = nullptr;
};
extern IniHooks iniHooks;

// Default LOGFONTs of the stock fonts; the Windows start-up fills them from
// GetStockObject, the native build keeps the values set here.
extern LogFont lfStockSystemFixed;
extern LogFont lfStockOemFixed;
// GetSysColor(COLOR_WINDOWTEXT); black natively.
extern Colour rgbWindowText;

// Non-zero when the INIT file gave the required keys.
int readinifile(void* hWnd);
int readinitsection();
int readdatabasekeys(int n);
int migrateoldini(void* hWnd);
void readinifonts(const char* szIni);

bool EqualIgnoringCase(const std::string& a, const char* b);

// Reads the INIT file `iniPath` as start-up does (database 0 current):
// 0 when it names no SpecFile or Text for database 0. For tools and tests.
int loadengineinit(const std::string& iniPath);

}  // namespace qvx
