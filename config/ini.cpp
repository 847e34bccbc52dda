// The INIT file reader: the [INIT] keys, the keys of each database and the
// [INIT] fonts as tables of rows, read in order.
#include "config/ini.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/prefs.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/profile.h"
#include "support/resource.h"

namespace qvx {

// Entry 0 is the main database; StepSlaves fills entries 1 to nNumSlaves. nCurrentSlave picks the
// entry that CurrentDb hands out.
DbFileSet DbFiles[kMaxDatabases];
int nCurrentSlave = 0;
int nCurrentDatabase = 1;
char szIniFile[kPathLen];
char szProgramDir[256];
char szLanguageDll[64];
int nScreenWidth = 800, nScreenHeight = 600;
InitSettingsData InitSettings;
IniHooks iniHooks;
LogFont lfStockSystemFixed = [] {
    LogFont lf;
    lf.lfHeight = 16;
    lf.lfWidth = 8;
    lf.lfWeight = 400;
    lf.lfPitchAndFamily = 0x31;  // FIXED_PITCH | FF_MODERN
    std::strcpy(lf.lfFaceName, "Fixedsys");
    return lf;
}();
LogFont lfStockOemFixed = [] {
    LogFont lf;
    lf.lfHeight = 12;
    lf.lfWidth = 8;
    lf.lfWeight = 400;
    lf.lfCharSet = 255;          // OEM_CHARSET
    lf.lfPitchAndFamily = 0x31;
    std::strcpy(lf.lfFaceName, "Terminal");
    return lf;
}();
Colour rgbWindowText = 0;

// An index outside the array falls back to entry 0, so the returned reference is valid whatever
// nCurrentSlave holds.
DbFileSet& CurrentDb() {
    int s = nCurrentSlave;
    if (s < 0 || s >= kMaxDatabases) s = 0;
    return DbFiles[s];
}

namespace {

// A short name for InitSettings itself, not a copy: the row tables below take addresses of its
// fields through it.
InitSettingsData& S = InitSettings;

// Reader state of one pass.
int g_result = 1;
// readinifile sets this around readinitsection when there is no INIT file, so that the same rows
// fill in their defaults.
bool g_defaultsOnly = false;        // every key reads as absent
// StepSlaves points this at "SLAVE1", "SLAVE2" and so on while it runs its rows, then puts "INIT"
// back.
std::string g_section = "INIT";     // section of rows that name none
// Must be set before a row with fDb runs or a "%t" default is expanded; both dereference it
// without a test.
DbFileSet* g_db = nullptr;          // the DbFiles entry rows with fDb fill

// The kind decides how RunRow reads the value and what type it writes through the target, so it
// has to agree with the type of the field.
enum Kind : unsigned char { kSwitch, kInt, kPath, kText, kWords, kColour, kStep };
enum : unsigned {
    fSuffix = 1,    // key takes the database number above 1
    fLower = 2,     // text lower-cased when present
    fDb = 4,        // target is an offset into *g_db
    fRequired = 8,  // absent or empty makes the result 0; not touched by the defaults pass
    fKeep = 16,     // not touched by the defaults pass
    fLog = 32,      // "key=value" into the debug log
    fNonEmpty = 64, // an empty value takes the default
};

// Values belong to one list only: "zlib" is 2 in wTextCompressed, 3 in wZol and 4 in wStrucs.
struct Word {
    const char* text;  // null ends the list; its value is the "else" value
    int value;
};

// One key and where its value goes. A row without fDb writes to target; a row with fDb leaves
// target null and uses dbOff. kSwitch and kColour ignore size, while kInt and kWords take it as a
// width and the text kinds as the buffer length including the final null.
struct Row {
    const char* key;
    Kind kind;
    unsigned flags;
    // switch "Yes"/"No"; int decimal; text default ("%t" = current Text);
    // colour "r g b" (null: the window-text colour)
    const char* def;
    void* target = nullptr;   // int*, char[size], Colour*, or with fDb null
    size_t size = 0;          // text buffer size; int width 1 or 4
    size_t dbOff = 0;         // offset into DbFileSet with fDb
    const Word* words = nullptr;
    void (*step)(int n) = nullptr;
    const char* section = nullptr;  // null: g_section
};

// For n = 2 the key "Text" becomes "Text2" when the row has fSuffix; for n = 1 it stays "Text".
std::string KeyName(const Row& r, int n) {
    std::string k = r.key ? r.key : "";
    if ((r.flags & fSuffix) && n > 1) k += std::to_string(n);
    return k;
}

const char* IniPath() { return szIniFile; }

// The raw value; false when the key is absent.
bool ReadRaw(const char* section, const std::string& key, std::string& out) {
    // On this return out keeps what it held, and on an absent key it ends up as the marker "\x01",
    // so a caller that goes on after false must set its own value.
    if (g_defaultsOnly) return false;
    // The default "\x01" is a marker no normal value equals, which keeps an absent key apart from
    // one that is present but empty.
    out = host().ProfileString(section, key.c_str(), "\x01", IniPath());
    return out != "\x01";
}

// Width 1 keeps the low eight bits, so -1 would be stored as 255; any other width writes a whole
// int.
void StoreInt(void* t, size_t width, int v) {
    if (width == 1) *static_cast<uint8_t*>(t) = uint8_t(v);
    else *static_cast<int*>(t) = v;
}

// Copies at most size - 1 bytes and always ends the text. size must be at least 1, since size - 1
// is unsigned and would wrap at 0.
void CopyCut(char* dst, size_t size, const std::string& v) {
    size_t n = v.size() < size - 1 ? v.size() : size - 1;
    std::memcpy(dst, v.data(), n);
    dst[n] = 0;
}

// Changes ASCII letters only; bytes above 127 pass through as they are, whatever the locale.
void Lower(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
}

// A path into a fixed buffer: too long is refused with a box, never cut.
bool SetPath(char* dst, size_t size, const std::string& v, const std::string& key) {
    // Equality is refused too, because the final null needs a byte: a buffer of size n takes n - 1
    // characters. On refusal dst is left empty, never holding its old value.
    if (v.size() >= size) {
        DebugLogf("INIT value too long: %s", key.c_str());
        ErrorBoxText(hMainWnd, 196, key.c_str());
        dst[0] = 0;
        return false;
    }
    std::memcpy(dst, v.c_str(), v.size() + 1);
    return true;
}

// A default made from another key's path: when it does not fit, the file
// is taken as absent (the INIT file does not name it, so no box).
void SetDerivedPath(char* dst, const std::string& v, const std::string& key) {
    // Takes no size, so dst must be a buffer of at least kPathLen bytes.
    if (v.size() < size_t(kPathLen)) {
        std::memcpy(dst, v.c_str(), v.size() + 1);
        return;
    }
    DebugLogf("INIT default too long, not used: %s", key.c_str());
    dst[0] = 0;
}

// With Text read as c:\data\main, "%t.rdx" gives c:\data\main.rdx and "%t" the path alone. The
// Text row therefore has to stand before the rows that use "%t". The text is put in front as it
// is; an extension it has is not replaced.
std::string ExpandDefault(const char* def) {
    std::string d = def ? def : "";
    if (d.compare(0, 2, "%t") == 0) d = std::string(g_db->szText) + d.substr(2);
    return d;
}

// File name without directory and extension.
std::string BaseName(const std::string& p) {
    // c:\data\main.txt gives main. The directory goes first, so a dot in a folder name does not
    // count.
    size_t s = p.find_last_of("\\/:");
    std::string f = s == std::string::npos ? p : p.substr(s + 1);
    size_t dot = f.rfind('.');
    return dot == std::string::npos ? f : f.substr(0, dot);
}

// Replaces an extension or adds one. The dot counts only after the last separator: main.txt with
// ".dsp" gives main.dsp, but d:\v1.2\main gives d:\v1.2\main.dsp rather than d:\v1.dsp.
std::string WithExtension(const std::string& p, const char* ext) {
    size_t s = p.find_last_of("\\/:");
    size_t dot = p.rfind('.');
    if (dot != std::string::npos && (s == std::string::npos || dot > s)) return p.substr(0, dot) + ext;
    return p + ext;
}

// An empty path counts as not there, without asking the host.
bool FileThere(const std::string& p) { return !p.empty() && host().FileExists(NativeFilePath(p)); }

// An absent key and an unknown word end alike at the null entry, whose value is returned. With
// wTextCompressed, "ZLIB" gives 2, while "other" or no key gives 0.
int MatchWord(const Word* w, const std::string& text, bool present) {
    for (; w->text; w++)
        if (present && EqualIgnoringCase(text, w->text)) return w->value;
    return w->value;
}

// Reads one row and stores its value. Steps go first, since they have no target and look at
// g_defaultsOnly themselves.
void RunRow(const Row& r, int n) {
    if (r.kind == kStep) {
        r.step(n);
        return;
    }
    // On the defaults pass this spares SpecFile, Text and Structures, which readinifile has
    // already filled from the old settings.
    if (g_defaultsOnly && (r.flags & (fRequired | fKeep))) return;
    const std::string key = KeyName(r, n);
    const char* section = r.section ? r.section : g_section.c_str();
    // The offset is applied to whatever entry g_db points at now, so the same row can serve the
    // main database and a slave.
    void* target = (r.flags & fDb) ? reinterpret_cast<char*>(g_db) + r.dbOff : r.target;
    std::string v;
    switch (r.kind) {
    case kSwitch: {
        // Only a capital Y as the first letter makes the default 1; a null default is 0.
        int def = r.def && r.def[0] == 'Y';
        *static_cast<int*>(target) =
            g_defaultsOnly ? def : getinibool(IniPath(), section, key.c_str(), def);
        break;
    }
    case kInt: {
        // out starts at the default, which is thus what gets stored on the defaults pass, when the
        // file is not asked.
        int def = std::atoi(r.def ? r.def : "0"), out = def;
        if (!g_defaultsOnly) getiniint(IniPath(), section, key.c_str(), def, &out);
        StoreInt(target, r.size, out);
        break;
    }
    case kPath:
    case kText: {
        char* dst = static_cast<char*>(target);
        bool present = ReadRaw(section, key, v);
        // For these rows an empty value counts as absent. Other rows keep it, so an empty HelpFile
        // stays empty instead of taking a default.
        if (present && v.empty() && (r.flags & (fRequired | fNonEmpty))) present = false;
        // A path that does not fit shows the box once, then goes the way of an absent key: a
        // required one makes the result 0, another takes its default.
        if (present && r.kind == kPath && v.size() >= r.size) {
            SetPath(dst, r.size, v, key);  // refused: the default follows
            present = false;
        }
        if (!present) {
            // The pass does not stop here. The remaining rows are still read, and only the result
            // tells the caller that something required was missing.
            if (r.flags & fRequired) {
                g_result = 0;
                dst[0] = 0;
                break;
            }
            // The default is not lower-cased: "SI01" stays in capitals, while a path read from the
            // file is made lower case below.
            v = ExpandDefault(r.def);
        } else if (r.kind == kPath || (r.flags & fLower)) {
            Lower(v);
        }
        // A default built from "%t" can outgrow the buffer as well, so paths are measured again
        // here; plain text is cut instead.
        if (r.kind == kPath) SetPath(dst, r.size, v, key);
        else CopyCut(dst, r.size, v);
        // Logs the buffer rather than v, so the log shows the text as it was stored, after any cut
        // or refusal.
        if (r.flags & fLog) DebugLogf("%s=%s", key.c_str(), dst);
        break;
    }
    case kWords: {
        bool present = ReadRaw(section, key, v);
        StoreInt(target, r.size, MatchWord(r.words, v, present));
        break;
    }
    case kColour: {
        // An empty colour counts as absent and takes the row's default, or the window-text colour
        // when the row has none, as with WYLLineColor.
        bool present = ReadRaw(section, key, v) && !v.empty();
        Colour c = rgbWindowText;
        if (present) parsecolour(v.c_str(), &c);
        else if (r.def) parsecolour(r.def, &c);
        *static_cast<Colour*>(target) = c;
        break;
    }
    case kStep:
        break;
    }
}

// Strictly in table order: defaults and steps use what earlier rows stored, so moving a row can
// change the values of others.
void RunRows(const Row* rows, size_t count, int n) {
    for (size_t i = 0; i < count; i++) RunRow(rows[i], n);
}

// ---- word lists
const Word wDictionary[] = {{"Combined", 0}, {"Single", 1}, {nullptr, 0}};
const Word wTextCompressed[] = {{"huff", 1}, {"zlib", 2}, {nullptr, 0}};
// Here the else value is 1, the same as "huff", so an absent key means 1 and not 0 as in the lists
// around it.
const Word wZol[] = {{"huff", 1}, {"zlib", 3}, {"wholezlib", 2}, {nullptr, 1}};
const Word wWmf[] = {{"huff", 1}, {"yes", 1}, {"zlib", 3}, {"wholezlib", 2}, {nullptr, 0}};
const Word wSearch[] = {{"yes", 3}, {"zlib", 3}, {"wholezlib", 2}, {nullptr, 0}};
const Word wStrucs[] = {{"huff", 1}, {"yes", 1}, {"zlib", 4}, {nullptr, 0}};
const Word wWideBrowse[] = {{"Yes", 1}, {"No", 2}, {"Both", 3}, {nullptr, 2}};
const Word wHighlight[] = {{"yes", 1}, {nullptr, 0}};
// "ToolBar" is negative, so its target needs a width of 4 in the row; one byte would turn it into
// 255.
const Word wViewRibbon[] = {{"Top", 1}, {"TopOrder1", 1}, {"TopOrder2", 2}, {"ToolBar", -1}, {nullptr, 0}};
const Word wSearchRibbon[] = {{"Yes", 1}, {"Top", 1}, {"ToolBar", -1}, {nullptr, 0}};
const Word wSelectMode[] = {{"Yes", 1}, {"All", 2}, {nullptr, 0}};
const Word wHistoryRibbon[] = {{"Top", 1}, {"ToolBar", 2}, {nullptr, 0}};
const Word wBrowseBox[] = {{"TopRight", 1}, {"BottomRight", 2}, {"TopLeft", 3}, {"BottomLeft", 4}, {nullptr, 0}};
// Absent or unknown gives 1; "no" has to be listed because 0 is not the else value.
const Word wNameSearch[] = {{"no", 0}, {"Option2", 0}, {"Message1", 2}, {"Option3", 2}, {"Option4", 3}, {nullptr, 1}};

// ---- steps among the [INIT] keys
void StepNumDatabases(int) {
    // StepSelectBitmaps and StepDatabaseNames loop up to this number and index their arrays with
    // db - 1, so both limits must be applied before they run. A value of 0 or -3 becomes 1.
    if (S.nNumDatabases < 1) S.nNumDatabases = 1;  // [INIT] is always database 1
    if (S.nNumDatabases > kMaxDatabases) S.nNumDatabases = kMaxDatabases;
}

std::string Key800(const char* key) { return std::string(key) + (nScreenWidth == 640 ? "" : "800"); }

// Like a kPath row for a key built at run time, except that the value keeps its upper and lower
// case. Too long a value shows the box and then takes def.
void ReadPathInto(const std::string& key, char* dst, size_t size, const char* def) {
    std::string v;
    if (!ReadRaw(g_section.c_str(), key, v)) v = def;
    else if (v.size() >= size) {
        SetPath(dst, size, v, key);
        v = def;
    }
    CopyCut(dst, size, v);
}

void StepCopyright(int) {
    ReadPathInto(Key800("CopyrightBackGroundBitmap"), S.szCopyrightBackGroundBitmap, kPathLen, "");
}

void StepSelectBitmaps(int) {
    for (int db = 1; db <= S.nNumDatabases; db++) {
        // The database number comes after the screen suffix: for database 2 at width 800 the key
        // is SelectBackGroundBitmap8002.
        std::string k = Key800("SelectBackGroundBitmap") + (db > 1 ? std::to_string(db) : "");
        ReadPathInto(k, S.szSelectBackGroundBitmap[db - 1], kPathLen, "");
    }
}

void StepLogRefSearch(int) { DebugLogf("refsearchextra=%d", S.refsearchextra); }
void StepLogTrunc(int) { DebugLogf("altlefttrunc=%d,righttrunc=%d", S.altlefttrunc, S.righttrunc); }

void StepLogZol(int) {
    std::string v;
    // The key is read again for the log because the row before kept only the number matched to its
    // word.
    ReadRaw("INIT", "ZOLImagesCompressed", v);
    DebugLogf("czolimage=%d %s", S.czolimage, g_defaultsOnly ? "" : v.c_str());
}

void StepLogSearch(int) {
    std::string v;
    ReadRaw("INIT", "SearchCompressed", v);
    DebugLogf("cSearchCompressed=%d %s", S.cSearchCompressed, g_defaultsOnly ? "" : v.c_str());
}

void StepTalvoWmf(int) {
    std::string v;
    // Runs after the WMFImagesCompressed row and overrides it when this key is present; an absent
    // key leaves that row's number alone. A present but unknown word gives 0.
    if (ReadRaw("INIT", "TalvoWMFImagesCompressed", v))
        S.cWMFImagesCompressed = MatchWord(wWmf, v, true);
}

void StepWmfConcatenated(int) {
    std::string v;
    // Presence decides, not the value: a WMFImagesConcatenated key that is there but says No still
    // keeps the Talvo key from being read.
    const char* key = ReadRaw("INIT", "WMFImagesConcatenated", v) ? "WMFImagesConcatenated"
                                                                  : "TalvoWMFImagesConcatenated";
    S.bWMFImagesConcatenated = g_defaultsOnly ? 0 : getinibool(IniPath(), "INIT", key, 0);
}

void StepFonts(int) { readinifonts(IniPath()); }

// An absent or empty value gives def. Otherwise strtod takes the leading number, so "1.5x" gives
// 1.5.
double ReadDouble(const char* key, double def) {
    std::string v;
    if (!ReadRaw("INIT", key, v) || v.empty()) return def;
    v = v.substr(0, 80);
    return std::strtod(v.c_str(), nullptr);
}

void StepEnlarge(int) {
    // Has to be read first, because it is the default of ReportPrintEnlarge: PrintEnlarge=1.5
    // alone sets both to 1.5.
    S.dPrintEnlarge = ReadDouble("PrintEnlarge", 1.0);
    S.dReportPrintEnlarge = ReadDouble("ReportPrintEnlarge", S.dPrintEnlarge);
}

void StepDatabaseKeys(int) {
    // Runs the rows of database 1 in the middle of the [INIT] pass. StepAlias and
    // StepDatabaseNames come later in the table because they use the szText read here.
    if (!readdatabasekeys(1) && !g_defaultsOnly) g_result = 0;
}

void StepUpdate(int) {
    // On the defaults pass bUpdate holds only the default; readinifile stores the old
    // installation's value after the pass, so nothing is written yet.
    if (g_defaultsOnly) return;
    // The stored answer is the opposite of the switch: Update=Yes writes AskQuerySave=No.
    host().ProfileWrite("Vug", "AskQuerySave", S.bUpdate ? "No" : "Yes", "");
}

void StepBrowseListType(int) {
    std::string v;
    // Overrides what the WideBrowseList row has just stored, so it must follow that row. There is
    // no else branch: readinitsection clears bMultiSelection before the rows run.
    if (ReadRaw("INIT", "BrowseListType", v) && EqualIgnoringCase(v, "MultiSelection")) {
        S.iWideBrowseList = 1;
        S.bMultiSelection = 1;
    }
}

void StepAbout(int) {
    std::string v;
    // Cleared first, so that an absent, empty or "No" value leaves no about file from an earlier
    // read.
    S.szAboutFile[0] = 0;
    if (!ReadRaw("INIT", "AboutBoxFromFile", v) || v.empty() || EqualIgnoringCase(v, "No")) return;
    if (EqualIgnoringCase(v, "Yes")) {
        // Adds a separator only where one is missing: c:\app gives c:\app\about.txt. An empty
        // program directory gives the bare name about.txt.
        std::string dir = szProgramDir;
        if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
        SetPath(S.szAboutFile, kPathLen, dir + "about.txt", "AboutBoxFromFile");
        return;
    }
    // A path named in the file is kept only if that file exists; the about.txt of the "Yes" case
    // above is set without looking for it.
    if (SetPath(S.szAboutFile, kPathLen, v, "AboutBoxFromFile") && !FileThere(v)) S.szAboutFile[0] = 0;
}

void StepQvxAbout(int) {
    std::string v;
    // Starts empty, and goes back to empty when the named file does not exist.
    S.szQvxAbout[0] = 0;
    if (ReadRaw("INIT", "QVXAbout", v) && SetPath(S.szQvxAbout, kPathLen, v, "QVXAbout") &&
        !FileThere(v))
        S.szQvxAbout[0] = 0;
}

void StepBrowseDelay(int) {
    int v = 0;
    if (!g_defaultsOnly) getiniint(IniPath(), "INIT", "BrowseDelay", 0, &v);
    // 0 or less means the default; above 65535 only the low 16 bits count.
    S.wBrowseDelay = v <= 0 ? 0 : uint16_t(v);
    // Catches values whose low 16 bits are all zero as well: 65536 becomes 0 and then 5000, while
    // 65537 gives 1.
    if (S.wBrowseDelay == 0) S.wBrowseDelay = 5000;
}

void StepAlias(int) {
    std::string v;
    // Without an Alias key the name comes from the text file: c:\data\main.txt gives main. A key
    // that is present but empty gives an empty alias.
    if (g_defaultsOnly || !ReadRaw("INIT", "Alias", v)) v = BaseName(g_db->szText);
    CopyCut(g_db->szAlias, kPathLen, v);
}

void StepDatabaseNames(int) {
    for (int db = 1; db <= S.nNumDatabases; db++) {
        std::string v, k = db > 1 ? "Text" + std::to_string(db) : "Text";
        // On the defaults pass the Text key reads as absent, so database 1 takes the path
        // readinifile has already put into szText.
        if (g_defaultsOnly && db == 1) v = g_db->szText;
        else if (!ReadRaw("INIT", k, v)) v.clear();
        // Only the base name is kept as the display name. A database without a Text key gets an
        // empty name.
        CopyCut(S.szDatabaseName[db - 1], kPathLen, BaseName(v.substr(0, kPathLen - 1)));
    }
}

void StepNumSlaves(int) {
    if (S.nNumSlaves < 0) S.nNumSlaves = 0;
    // Slaves take entries from 1 up, entry 0 being the main database, so there is room for one
    // fewer than the array holds.
    if (S.nNumSlaves > kMaxDatabases - 1) S.nNumSlaves = kMaxDatabases - 1;
}

void StepSlaveAlias(int) {
    std::string v;
    // Reads from the current section, such as [SLAVE1]. It stands after the Text row because its
    // default is made from that slave's own path.
    if (!ReadRaw(g_section.c_str(), "Alias", v)) v = BaseName(g_db->szText);
    CopyCut(g_db->szAlias, kPathLen, v);
}

// The rows of one slave section. None has fSuffix, since the section name carries the number. A
// missing Text or SpecFile in one slave makes the result of the whole [INIT] pass 0.
const Row kSlaveRows[] = {
    {"Text", kPath, fDb | fRequired, "", nullptr, kPathLen, offsetof(DbFileSet, szText)},
    {nullptr, kStep, 0, nullptr, nullptr, 0, 0, nullptr, StepSlaveAlias},
    {"SpecFile", kPath, fDb | fRequired, "", nullptr, kPathLen, offsetof(DbFileSet, szSpecFile)},
    {"FlatPtrFile", kPath, fDb, "%t.rdx", nullptr, kPathLen, offsetof(DbFileSet, szFlatPtrFile)},
    {"QuickFile", kPath, fDb, "%t", nullptr, kPathLen, offsetof(DbFileSet, szQuickFile)},
    {"MaskFile", kPath, fDb, "%t", nullptr, kPathLen, offsetof(DbFileSet, szMaskFile)},
    {"BrowseFile", kPath, fDb, "%t", nullptr, kPathLen, offsetof(DbFileSet, szBrowseFile)},
};

void StepSlaves(int) {
    DbFileSet* saved = g_db;
    // Each slave borrows g_db and g_section, and both are put back after the loop, or later rows
    // would read from and write to the last slave. On the defaults pass NumSlaves is 0 and nothing
    // runs.
    for (int s = 1; s <= S.nNumSlaves; s++) {
        g_db = &DbFiles[s];
        // The slave table has no Structures row; each slave takes over the structures path of
        // entry 0, which the database keys have set by now.
        std::memcpy(g_db->szStructures, DbFiles[0].szStructures, kStructuresLen);
        g_section = "SLAVE" + std::to_string(s);
        RunRows(kSlaveRows, sizeof kSlaveRows / sizeof kSlaveRows[0], 1);
    }
    g_section = "INIT";
    g_db = saved;
}

// Shorthand for the target column of a row that writes straight into the settings.
#define I(field) &S.field
// Fills the target, size and offset columns for a path in DbFileSet. The target is null, so the
// row must also carry fDb.
#define DB(field) nullptr, kPathLen, offsetof(DbFileSet, field)
// Fills the columns up to step with zeros and nulls; a kStep row uses nothing but the function.
#define STEP(fn) {nullptr, kStep, 0, nullptr, nullptr, 0, 0, nullptr, fn}

// The [INIT] keys in reading order.
const Row kInitRows[] = {
    {"BTREEOpenFile", kInt, 0, "0", I(nBTreeOpenFile), 4, 0, nullptr, nullptr, "TEST"},
    {"Number Of Databases", kInt, 0, "1", I(nNumDatabases), 4},
    STEP(StepNumDatabases),
    {"SearchBackGroundBitmap", kText, 0, "", I(szSearchBackGroundBitmap), kPathLen},
    STEP(StepCopyright),
    {"MAX_BROWSE_BTREE", kInt, 0, "0", I(nMaxBrowseBtree), 4},
    {"KEY_EXTRA", kInt, 0, "1", I(nKeyExtra), 4},
    {"UseBitmaps", kInt, 0, "1", I(bUseBitmaps), 4},
    {"RefSearchIndexExtraByte", kSwitch, 0, "No", I(refsearchextra)},
    STEP(StepLogRefSearch),
    {"UseAltIndexRightTrunc", kSwitch, 0, "No", I(righttrunc)},
    {"UseAltIndexLeftTrunc", kSwitch, 0, "No", I(altlefttrunc)},
    STEP(StepLogTrunc),
    {"NewFeatures", kSwitch, 0, "Yes", I(bNewFeatures)},
    {"IntroductionButton", kSwitch, 0, "Yes", I(bIntroductionButton)},
    {"DictionaryProduct", kWords, 0, nullptr, I(cDictionaryProduct), 4, 0, wDictionary},
    {"TextCompressed", kWords, 0, nullptr, I(cTextCompressed), 4, 0, wTextCompressed},
    {"ZOLImagesCompressed", kWords, 0, nullptr, I(czolimage), 4, 0, wZol},
    STEP(StepLogZol),
    {"WMFImagesCompressed", kWords, 0, nullptr, I(cWMFImagesCompressed), 4, 0, wWmf},
    {"SearchCompressed", kWords, 0, nullptr, I(cSearchCompressed), 4, 0, wSearch},
    STEP(StepLogSearch),
    STEP(StepTalvoWmf),
    STEP(StepWmfConcatenated),
    {"StrucsCompressed", kWords, 0, nullptr, I(cStrucsCompressed), 4, 0, wStrucs},
    STEP(StepSelectBitmaps),
    {"BrowseSearchFontSize", kInt, 0, "15", I(nBrowseSearchFontSize), 4},
    {"WYLLineColor", kColour, 0, nullptr, I(rgbWylLine)},
    {"JOXLineColor", kColour, 0, "0 180 148", I(rgbProductLine[0])},
    {"KYBLineColor", kColour, 0, "0 0 255", I(rgbProductLine[1])},
    {"FEMULineColor", kColour, 0, "255 144 0", I(rgbProductLine[2])},
    {"ZEHLineColor", kColour, 0, "176 0 255", I(rgbProductLine[3])},
    STEP(StepFonts),
    {"HitListStyle", kInt, 0, "0", I(iHitListStyle), 4},
    STEP(StepEnlarge),
    {"Vug", kText, fLower, "", I(szVugProgram), sizeof S.szVugProgram},
    STEP(StepDatabaseKeys),
    {"Supers", kSwitch, 0, "No", I(bSupers)},
    {"ShowSearchCompleteMsg", kSwitch, 0, "Yes", I(bShowSearchCompleteMsg)},
    {"StructureSearchViewHits", kSwitch, 0, "No", I(bStructureSearchViewHits)},
    {"Update", kSwitch, 0, "No", I(bUpdate)},
    STEP(StepUpdate),
    {"StrategyInHistory", kSwitch, 0, "No", I(bStrategyInHistory)},
    {"VUGPaintStructures", kSwitch, 0, "Yes", I(bVugPaintStructures)},
    {"PrintMethod", kInt, 0, "0", I(nPrintMethod), 4},
    {"SaveHitsInStrategyFile", kSwitch, 0, "Yes", I(bSaveHitsInStrategyFile)},
    {"PrintPreferences", kSwitch, 0, "No", I(bPrintPreferences)},
    {"StartMaximized", kSwitch, 0, "No", I(bStartMaximized)},
    {"LoadVugOnStartup", kSwitch, 0, "Yes", I(bLoadVugOnStartup)},
    {"ContextSensitiveHelp", kSwitch, 0, "No", I(bContextSensitiveHelp)},
    {"WideBrowseList", kWords, 0, nullptr, I(iWideBrowseList), 4, 0, wWideBrowse},
    STEP(StepBrowseListType),
    {"StructureFromIcon", kSwitch, 0, "No", I(bStructureFromIcon)},
    {"CombineTextAndHistory", kSwitch, 0, "No", I(bCombineHistoryScreen)},
    {"TextSearchColour", kSwitch, 0, "No", I(bTextSearchColour)},
    {"Highlight", kWords, 0, nullptr, I(bHighlight), 4, 0, wHighlight},
    {"ViewRibbonBar", kWords, 0, nullptr, I(iViewRibbonBar), 4, 0, wViewRibbon},
    {"SearchRibbonBar", kWords, 0, nullptr, I(iSearchRibbonBar), 4, 0, wSearchRibbon},
    {"SelectSearchMode", kWords, 0, nullptr, I(iSelectSearchMode), 1, 0, wSelectMode},
    STEP(StepAbout),
    STEP(StepQvxAbout),
    {"PrintMaskFollowsDisplay", kSwitch, 0, "No", I(bPrintMaskFollowsDisplay)},
    {"ToggleHistory", kSwitch, 0, "No", I(bToggleHistory)},
    {"HistoryRibbonBar", kWords, 0, nullptr, I(iHistoryRibbonBar), 4, 0, wHistoryRibbon},
    {"BrowseBox", kWords, 0, nullptr, I(iBrowseBox), 4, 0, wBrowseBox},
    STEP(StepBrowseDelay),
    {"RightDigits", kSwitch, 0, "Yes", I(bRightDigits)},
    {"RightAlignDigits", kSwitch, 0, "No", I(bRightAlignDigits)},
    {"NameSearch", kWords, 0, nullptr, I(iNameSearch), 4, 0, wNameSearch},
    STEP(StepAlias),
    {"RefTITLExpandIndexFile", kText, 0, "", I(szRefTitlExpandIndexFile), sizeof S.szRefTitlExpandIndexFile},
    STEP(StepDatabaseNames),
    {"NumSlaves", kInt, 0, "0", I(nNumSlaves), 4},
    STEP(StepNumSlaves),
    STEP(StepSlaves),
};

// ---- steps among the keys of one database
void StepMainBack(int n) {
    std::string v, k = n > 1 ? "MainBackColour" + std::to_string(n) : "MainBackColour";
    // Light grey stands when the key is absent or empty. The hook below is told the colour in
    // either case, on the defaults pass too.
    Colour c = MakeRgb(192, 192, 192);
    if (ReadRaw("INIT", k, v) && !v.empty()) parsecolour(v.c_str(), &c);
    S.rgbMainBack = c;
    if (iniHooks.mainBackColour) iniHooks.mainBackColour(c);
}

void StepTables(int) {
    int t = 0;
    if (!g_defaultsOnly) getiniint(IniPath(), "INIT", "Tables", 0, &t);
    if (t < 0) t = 0;
    // Both limits come before the loop, which writes to entry i - 1 of the two arrays.
    if (t > kMaxTables) t = kMaxTables;  // the table holds ten
    S.nTables = t;
    for (int i = 1; i <= t; i++) {
        std::string v;
        if (!ReadRaw("INIT", "TableName" + std::to_string(i), v)) v.clear();
        // The name keeps its case and is cut to fit; the file below is lower-cased and refused if
        // too long. A missing key leaves its entry empty without shifting the others.
        CopyCut(S.TableName[i - 1], sizeof S.TableName[0], v);
        std::string k = "TableFile" + std::to_string(i);
        if (!ReadRaw("INIT", k, v)) v.clear();
        Lower(v);
        if (!SetPath(S.TableFile[i - 1], sizeof S.TableFile[0], v, k)) S.TableFile[i - 1][0] = 0;
    }
}

void StepLogText(int) { DebugLogf("Text=%s", g_db->szText); }

void StepWmfStyle(int) {
    std::string v;
    const char* key = "WMFStyleImageFile";
    // The first read only tests whether the key is there. key then holds the name in use, both for
    // the second read and for the box SetPath may show.
    if (!ReadRaw("INIT", key, v)) key = "TalvoWMFStyleImageFile";
    // Falls back to the whole Text path, extension included, so the Text row has to come first.
    if (!ReadRaw("INIT", key, v)) v = g_db->szText;
    else Lower(v);
    SetPath(S.szWMFStyleImageFile, kPathLen, v, key);
}

void StepHistoryTitle(int) {
    // An empty title changes nothing, and without a window or a hook there is nobody to tell.
    if (S.szHistoryWindowTitle[0] && hMainWnd && iniHooks.historyWindowTitle)
        iniHooks.historyWindowTitle(S.szHistoryWindowTitle);
}

void ReadTitle(const char* base, int n, char* dst) {
    std::string v, k = n > 1 ? base + std::to_string(n) : base;
    if (!ReadRaw("INIT", k, v)) v.clear();
    // The tail added below has 19 characters. With at most kPathLen - 1 before it, the result and
    // its null fit the kPathLen + 24 bytes that dst must have.
    v = v.substr(0, kPathLen - 1);
    // The INIT text is kept as text; only the tail below is a format.
    if (!v.empty()) v += ": Record %ld of %ld";
    CopyCut(dst, kPathLen + 24, v);
}

void StepTitles(int n) {
    ReadTitle("EntryWindowTitle", n, S.szEntryWindowTitle);
    ReadTitle("HitListWindowTitle", n, S.szHitListWindowTitle);
}

void StepDisplayHits(int n) {
    std::string v, k = n > 1 ? "DisplayHitsFile" + std::to_string(n) : "DisplayHitsFile";
    if (!ReadRaw("INIT", k, v)) {
        // For a Text of c:\data\main.txt the default is c:\data\main.dsp.
        SetDerivedPath(S.szDisplayHitsFile, WithExtension(g_db->szText, ".dsp"), k);
    } else {
        Lower(v);
        SetPath(S.szDisplayHitsFile, kPathLen, v, k);
    }
    // Applies to a named file and to the default alike: one that does not exist is dropped.
    if (!FileThere(S.szDisplayHitsFile)) S.szDisplayHitsFile[0] = 0;
}

void StepFooter(int n) {
    std::string v, k = n > 1 ? "Footer" + std::to_string(n) : "Footer";
    if (!ReadRaw("INIT", k, v)) {
        // The default lies beside the text file with the extension .ftr. Unlike the display-hits
        // file, it is not checked for existence.
        SetDerivedPath(S.szFooterFile, WithExtension(g_db->szText, ".ftr"), k);
        return;
    }
    Lower(v);
    if (v.find_first_of("\\/:") == std::string::npos) v = szProgramDir + v;
    SetPath(S.szFooterFile, kPathLen, v, k);
}

void StepMapping(int n) {
    std::string v, k = n > 1 ? "MappingFile" + std::to_string(n) : "MappingFile";
    if (!ReadRaw("INIT", k, v)) {
        // Made from the structures path rather than from Text: "SI01" gives SI01.mpg.
        SetDerivedPath(S.szMappingFile, WithExtension(g_db->szStructures, ".mpg"), k);
        return;
    }
    Lower(v);
    // The extension is forced even on a named file: maps.txt becomes maps.mpg.
    SetPath(S.szMappingFile, kPathLen, WithExtension(v, ".mpg"), k);
}

// The keys of one database, in reading order.
const Row kDatabaseRows[] = {
    STEP(StepMainBack),
    {"SpecFile", kPath, fSuffix | fDb | fRequired, "", DB(szSpecFile)},
    // A library path: kept whole up to the path limit, refused beyond it.
    {"Structures", kPath, fSuffix | fDb | fKeep | fNonEmpty, "SI01", nullptr, kPathLen, offsetof(DbFileSet, szStructures)},
    {"ReportSection", kText, fSuffix, "QVX REPORT2", I(szReportSection), sizeof S.szReportSection},
    {"ReportList", kText, fSuffix, "REPORTLIST", I(szReportList), sizeof S.szReportList},
    {"PrintReportList", kText, fSuffix, "PRINTREPORTLIST", I(szPrintReportList), sizeof S.szPrintReportList},
    {"HistoryPath", kPath, fSuffix, ".", I(szHistoryPath), kPathLen},
    {"MaskPath", kPath, fSuffix, ".", I(szMaskPath), kPathLen},
    {"BookmarkPath", kPath, fSuffix, ".", I(szBookmarkPath), kPathLen},
    {"ExportPath", kPath, fSuffix, ".", I(szExportPath), kPathLen},
    {"HelpFile", kPath, fLog, "", I(szHelpFile), kPathLen},
    {"ImagePath", kPath, fSuffix | fLog, ".", I(szImagePath), kPathLen},
    {"ZEFGenericsFile", kPath, fLog, "", I(szZefGenericsFile), kPathLen},
    {"UserManual", kPath, 0, "", I(szUserManual), kPathLen},
    {"Introduction", kPath, 0, "", I(szIntroduction), kPathLen},
    STEP(StepTables),
    {"Text", kPath, fSuffix | fDb | fRequired, "", DB(szText)},
    STEP(StepLogText),
    STEP(StepWmfStyle),
    {"HelpMenuText", kText, fSuffix, "", I(szHelpMenuText), kPathLen},
    {"HistoryWindowTitle", kText, fSuffix, "", I(szHistoryWindowTitle), kPathLen},
    STEP(StepHistoryTitle),
    STEP(StepTitles),
    STEP(StepDisplayHits),
    STEP(StepFooter),
    {"MaskFile", kPath, fSuffix | fDb, "%t", DB(szMaskFile)},
    {"BrowseFile", kPath, fSuffix | fDb, "%t", DB(szBrowseFile)},
    {"QuickFile", kPath, fSuffix | fDb, "%t", DB(szQuickFile)},
    STEP(StepMapping),
    {"FlatPtrFile", kPath, fSuffix | fDb, "%t.rdx", DB(szFlatPtrFile)},
    {"FlatPtrLocalPath", kPath, fSuffix, "", I(szFlatPtrLocalPath), kPathLen},
};

#undef I
#undef DB
#undef STEP

// Writing a null key removes the whole section, as in the Windows profile calls; the empty file
// name stands for WIN.INI.
void DeleteOldWinIniSections() {
    host().ProfileWrite("QVXBTREE", nullptr, nullptr, "");
    host().ProfileWrite("VIDIDA", nullptr, nullptr, "");
}

// Settings that no row in the tables reads; they get the same values on each read.
void Finish() {
    std::strcpy(S.szBtreeTempDir, ".");
    S.bHistorySavePrompt = 1;
}

// Old-installation values read from WIN.INI.
struct OldSettings {
    std::string spec, vug, structures, text;
    int supers = 0, autoArrow = 0, update = 0;
};
// Kept at file level because readinifile fills it and migrateoldini, which is handed only a
// window, writes it out.
OldSettings g_old;

}  // namespace

bool EqualIgnoringCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    // Unequal lengths cannot match, and the test also keeps the loop within both texts. The casts
    // below matter because tolower is undefined for negative char values.
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; i++)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// Sets each font to its default and then lets the file override it. Rows may use earlier ones as
// defaults: ReportAtomPFont takes whatever AtomPFont ended up as, so their order matters.
void readinifonts(const char* szIni) {
    // The stock fixed font with pitch and family left open, as the default of the text fonts.
    LogFont sysPitch0 = lfStockSystemFixed;
    sysPitch0.lfPitchAndFamily = 0;
    struct FontRow {
        const char* key;
        LogFont* lf;
        const LogFont* def;  // null: keep the previous value
        int* present;
        int drugLevel;       // 1 display, 2 print: remake that font when present
    };
    static LogFont zero;
    const FontRow rows[] = {
        {"AtomPFont", &S.lfAtomP, &lfStockSystemFixed, nullptr, 0},
        {"TextPFont", &S.lfTextP, &sysPitch0, nullptr, 0},
        {"ReportAtomPFont", &S.lfReportAtomP, &S.lfAtomP, nullptr, 0},
        {"ReportTextPFont", &S.lfReportTextP, &S.lfTextP, nullptr, 0},
        {"AtomDFont", &S.lfAtomD, &lfStockSystemFixed, nullptr, 0},
        {"TextDFont", &S.lfTextD, &sysPitch0, nullptr, 0},
        {"ViewDFont", &S.lfViewD, &lfStockOemFixed, &S.bViewDFont, 0},
        {"AddressesDFont", &S.lfAddressesD, &lfStockOemFixed, &S.bAddressesDFont, 0},
        {"HelpMessFont", &S.lfHelpMess, &zero, &S.bHelpMessFont, 0},
        {"AboutBoxFont", &S.lfAboutBox, nullptr, nullptr, 0},
        {"DrugLevelDFont", &S.lfDrugLevelD, &lfStockOemFixed, &S.bDrugLevelDFont, 1},
        {"DrugLevelPFont", &S.lfDrugLevelP, &lfStockOemFixed, &S.bDrugLevelPFont, 2},
    };
    for (const FontRow& r : rows) {
        // The default is copied when the row's turn comes, not when the table is built, so it sees
        // fonts read just before.
        if (r.def) *r.lf = *r.def;
        int got = g_defaultsOnly ? 0 : readinifont(szIni, r.key, r.lf);
        if (r.present) *r.present = got;
        // The hook counts from 0: display is 0 and print is 1. It is not called for a font that
        // only took its default.
        if (got && r.drugLevel && iniHooks.drugLevelFont) iniHooks.drugLevelFont(r.drugLevel - 1, *r.lf);
    }
}

// Reads the keys of database n into the current entry and the shared settings, so reading database
// 2 replaces the values of database 1 there. It may run inside readinitsection, hence the saving
// of the reader state.
int readdatabasekeys(int n) {
    int saved = g_result;
    // Starts afresh so that the return value speaks for this database alone.
    g_result = 1;
    DbFileSet* savedDb = g_db;
    g_db = &CurrentDb();
    RunRows(kDatabaseRows, sizeof kDatabaseRows / sizeof kDatabaseRows[0], n);
    g_db = savedDb;
    int r = g_result;
    // Joins this result to the outer pass: a 0 from either side stays 0.
    g_result = saved && r;
    return r;
}

int readinitsection() {
    g_result = 1;
    g_section = "INIT";
    g_db = &CurrentDb();
    // On the defaults pass the old sections are left until readinifile has called migrateoldini.
    if (!g_defaultsOnly) DeleteOldWinIniSections();
    // Reset here because StepBrowseListType only ever sets it.
    S.bMultiSelection = 0;
    RunRows(kInitRows, sizeof kInitRows / sizeof kInitRows[0], 1);
    Finish();
    return g_result;
}

int migrateoldini(void* hWnd) {
    bool ok = writeinistring(szIniFile, "INIT", nullptr, nullptr) != 0;
    struct {
        const char* key;
        std::string value;
    } rows[] = {
        {"SpecFile", g_old.spec},
        {"Vug", g_old.vug},
        {"Structures", g_old.structures},
        {"Text", g_old.text},
        {"Supers", g_old.supers ? "Yes" : "No"},
        {"AutoArrow", g_old.autoArrow ? "Yes" : "No"},
        {"Update", g_old.update ? "Yes" : "No"},
        {"Language", szLanguageDll},
    };
    // The write stands before "&& ok", so every row is still tried after one has failed, while the
    // failure is remembered.
    for (auto& r : rows) ok = writeinistring(szIniFile, "INIT", r.key, r.value.c_str()) && ok;
    if (!ok) {
        ErrorBox(hWnd, 129);
        return 0;
    }
    return 1;
}

int readinifile(void* hWnd) {
    (void)hWnd;
    ProfileSnapshot snapshot;  // one pass: each file's state checked once
    readtsprefs();
    // With an INIT file the normal pass is all there is; what follows serves the first run without
    // one.
    if (host().FileExists(NativeFilePath(szIniFile))) return readinitsection();

    // No INIT file yet: take the settings an older installation kept in WIN.INI.
    const char* old = host().ProfileString("QVXBTREE", nullptr, "", "")[0] ? "QVXBTREE" : "VIDIDA";
    // present tells whether the key was there, even if empty, while the returned text takes def in
    // both cases and is lower-cased, def included.
    auto text = [&](const char* key, const char* def, bool& present) {
        std::string v = host().ProfileString(old, key, "\x01", "");
        present = v != "\x01";
        if (!present || v.empty()) v = def;
        Lower(v);
        return v;
    };
    bool present = false, textPresent = false;
    g_old = OldSettings();
    g_old.spec = text("SpecFile", "", present);
    g_old.vug = text("Vug", "", present).substr(0, 80);
    g_old.structures = text("Structures", "SI01", present).substr(0, 80);
    g_old.supers = getinibool("", old, "Supers", 0);
    g_old.autoArrow = getinibool("", old, "AutoArrow", 0);
    g_old.update = getinibool("", old, "Update", 0);
    g_old.text = text("Text", "", textPresent);
    // Only Text decides the result on this path; a missing SpecFile does not make it 0.
    int result = textPresent && !g_old.text.empty() ? 1 : 0;

    DbFileSet& db = CurrentDb();
    // A refused path is cleared in g_old too, so that migrateoldini does not write it into the new
    // file.
    if (!SetPath(db.szSpecFile, kPathLen, g_old.spec, "SpecFile")) g_old.spec.clear();
    if (!SetPath(db.szText, kPathLen, g_old.text, "Text")) {
        g_old.text.clear();
        result = 0;
    }
    // 81 is the 80 characters kept above plus the final null.
    CopyCut(db.szStructures, 81, g_old.structures);

    // The rest of this run uses the defaults of every other key.
    g_defaultsOnly = true;
    // Its result is not used, since the required keys are skipped on this pass; the one worked out
    // from Text is returned.
    readinitsection();
    g_defaultsOnly = false;
    // These must follow the defaults pass, whose Vug, Supers and Update rows would otherwise
    // overwrite the old values.
    CopyCut(S.szVugProgram, sizeof S.szVugProgram, g_old.vug);
    S.bSupers = g_old.supers;
    S.bUpdate = g_old.update;
    S.bAutoArrow = g_old.autoArrow;

    Finish();
    migrateoldini(hMainWnd);
    DeleteOldWinIniSections();
    return result;
}

int loadengineinit(const std::string& iniPath) {
    // A path that would leave no room for the final null is refused before anything is changed.
    if (iniPath.size() >= sizeof szIniFile) return 0;
    std::memcpy(szIniFile, iniPath.c_str(), iniPath.size() + 1);
    // Makes CurrentDb return entry 0, the one examined at the end.
    nCurrentSlave = 0;
    if (!readinifile(nullptr)) return 0;
    // Both names are tested again because readinifile can return 1 with an empty SpecFile when the
    // settings came from WIN.INI.
    return DbFiles[0].szSpecFile[0] != 0 && DbFiles[0].szText[0] != 0;
}

}  // namespace qvx
