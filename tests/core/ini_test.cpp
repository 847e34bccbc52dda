/*
 * Checks how the INIT file becomes the global settings and the per-database file names. Each test
 * writes an INIT or WIN.INI file into its own test folder, calls readinifile, and compares
 * InitSettings, DbFiles, the recorded message boxes and the files left on disk. Further databases
 * are read by setting nCurrentSlave and then calling readdatabasekeys. As the results live in
 * globals, the fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>

#include "config/ini.h"
#include "config/prefs.h"
#include "testutil.h"

namespace {

using namespace qvx;
// A reference, not a copy: assigning a new InitSettingsData to S resets the global that the reader
// fills.
InitSettingsData& S = InitSettings;

// The text ends inside [INIT], so lines added after it belong to that section until they open
// another one. The mixed case lets the tests see which values are lower-cased.
const char kBase[] = "[INIT]\r\nText=D:\\Data\\CHEM\r\nSpecFile=D:\\Data\\Chem.SPC\r\n";

// Gives each test its own folder, a portable host whose WIN.INI is a file in that folder, and
// globals in a known state. No INIT file is written here, which the migration tests rely on.
class Ini : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qvxtest::MakeTestDir();
        host_->winIniPath = dir_ + "win.ini";
        std::strcpy(szIniFile, (dir_ + "qvx.ini").c_str());
        // Both names point at the same file, so preferences and settings share one INIT file.
        std::strcpy(szPrefsIniFile, szIniFile);
        std::strcpy(szProgramDir, "C:\\QVX\\");
        std::strcpy(szLanguageDll, "wylengl32.dll");
        nCurrentSlave = 0;
        // At 800 the bitmap keys ending in 800 are preferred; a test that wants the plain ones
        // lowers this first.
        nScreenWidth = 800;
        S = InitSettingsData();
        for (auto& d : DbFiles) d = DbFileSet();
    }
    void TearDown() override {
        szIniFile[0] = szPrefsIniFile[0] = 0;
        nCurrentSlave = 0;
    }
    // Replaces the whole INIT file with base and then extra, so nothing carries over from an
    // earlier call on disk. Returns what readinifile gives: 1 when the needed file names are
    // there, 0 when not.
    int Read(const std::string& extra, const char* base = kBase) {
        qvxtest::WriteFile(szIniFile, base + extra);
        return readinifile(nullptr);
    }
    // The default "(absent)" tells a missing key or section from one with an empty value.
    std::string WinIni(const char* section, const char* key) {
        return host_->ProfileString(section, key, "(absent)", "");
    }
    std::string dir_;
    qvxtest::ScopedPortableHost host_;
};

// Each row adds lines to kBase, reads the file and compares one number. Some getters pack several
// fields into it: for BrowseListType, 1 * 10 + 1 is 11; for ViewDFont, the 40-letter face name is
// cut to 31, so 31 * 1000, plus 120 for height -12, plus 1 for the flag.
TEST_F(Ini, OneRowPerKind) {
    struct Row {
        std::string lines;  // added to [INIT]
        std::function<long()> get;
        // Numbers too large for their field wrap: BrowseDelay 70000 - 65536 is 4464, and colour
        // part 300 - 256 is 44. A BrowseDelay that comes out as 0, as 65536 does, gives the
        // default 5000, and so does a negative one.
        long want;
    } rows[] = {
        // switches: "Yes" in any case; defaults when absent
        {"Supers=yES\r\n", [] { return S.bSupers; }, 1},
        {"Supers=True\r\n", [] { return S.bSupers; }, 0},
        {"", [] { return S.bSupers; }, 0},
        {"", [] { return S.bShowSearchCompleteMsg; }, 1},
        {"ShowSearchCompleteMsg=no\r\n", [] { return S.bShowSearchCompleteMsg; }, 0},
        {"", [] { return S.bLoadVugOnStartup; }, 1},
        {"CombineTextAndHistory=Yes\r\n", [] { return S.bCombineHistoryScreen; }, 1},
        // ints
        {"", [] { return S.nKeyExtra; }, 1},
        {"KEY_EXTRA=0\r\n", [] { return S.nKeyExtra; }, 0},
        {"", [] { return S.nBrowseSearchFontSize; }, 15},
        {"[TEST]\r\nBTREEOpenFile=3\r\n", [] { return S.nBTreeOpenFile; }, 3},
        {"BrowseDelay=0\r\n", [] { return S.wBrowseDelay; }, 5000},
        {"", [] { return S.wBrowseDelay; }, 5000},
        {"BrowseDelay=70000\r\n", [] { return S.wBrowseDelay; }, 4464},
        {"BrowseDelay=250\r\n", [] { return S.wBrowseDelay; }, 250},
        {"BrowseDelay=-200\r\n", [] { return S.wBrowseDelay; }, 5000},
        {"BrowseDelay=65536\r\n", [] { return S.wBrowseDelay; }, 5000},
        // word tables
        {"", [] { return S.czolimage; }, 1},
        {"ZOLImagesCompressed=WholeZlib\r\n", [] { return S.czolimage; }, 2},
        {"ZOLImagesCompressed=other\r\n", [] { return S.czolimage; }, 1},
        {"TextCompressed=ZLIB\r\n", [] { return S.cTextCompressed; }, 2},
        {"SearchCompressed=yes\r\n", [] { return S.cSearchCompressed; }, 3},
        {"StrucsCompressed=zlib\r\n", [] { return S.cStrucsCompressed; }, 4},
        {"WMFImagesCompressed=huff\r\nTalvoWMFImagesCompressed=zlib\r\n", [] { return S.cWMFImagesCompressed; }, 3},
        {"WMFImagesCompressed=yes\r\n", [] { return S.cWMFImagesCompressed; }, 1},
        {"TalvoWMFImagesConcatenated=Yes\r\n", [] { return S.bWMFImagesConcatenated; }, 1},
        {"WMFImagesConcatenated=No\r\nTalvoWMFImagesConcatenated=Yes\r\n", [] { return S.bWMFImagesConcatenated; }, 0},
        {"", [] { return S.iWideBrowseList; }, 2},
        {"WideBrowseList=both\r\n", [] { return S.iWideBrowseList; }, 3},
        {"BrowseListType=multiselection\r\n", [] { return S.iWideBrowseList * 10 + S.bMultiSelection; }, 11},
        {"ViewRibbonBar=ToolBar\r\n", [] { return S.iViewRibbonBar; }, -1},
        {"ViewRibbonBar=toporder2\r\n", [] { return S.iViewRibbonBar; }, 2},
        {"SearchRibbonBar=Top\r\n", [] { return S.iSearchRibbonBar; }, 1},
        {"SelectSearchMode=All\r\n", [] { return S.iSelectSearchMode; }, 2},
        {"HistoryRibbonBar=ToolBar\r\n", [] { return S.iHistoryRibbonBar; }, 2},
        {"BrowseBox=BottomLeft\r\n", [] { return S.iBrowseBox; }, 4},
        {"NameSearch=Option1\r\n", [] { return S.iNameSearch; }, 1},
        {"", [] { return S.iNameSearch; }, 1},
        {"NameSearch=NO\r\n", [] { return S.iNameSearch; }, 0},
        {"NameSearch=Message1\r\n", [] { return S.iNameSearch; }, 2},
        {"NameSearch=Option4\r\n", [] { return S.iNameSearch; }, 3},
        {"DictionaryProduct=single\r\n", [] { return S.cDictionaryProduct; }, 1},
        {"Highlight=Yes\r\n", [] { return S.bHighlight; }, 1},
        {"Highlight=On\r\n", [] { return S.bHighlight; }, 0},
        // colours
        {"", [] { return long(S.rgbProductLine[0]); }, long(MakeRgb(0, 180, 148))},
        {"ZEHLineColor=300 1 2\r\n", [] { return long(S.rgbProductLine[3]); }, long(MakeRgb(44, 1, 2))},
        {"", [] { return long(S.rgbMainBack); }, long(MakeRgb(192, 192, 192))},
        {"MainBackColour=1 2 3\r\n", [] { return long(S.rgbMainBack); }, long(MakeRgb(1, 2, 3))},
        // fonts
        {"ViewDFont=" + std::string(40, 'A') + ",-12\r\n",
         [] { return long(std::strlen(S.lfViewD.lfFaceName)) * 1000 - S.lfViewD.lfHeight * 10 + S.bViewDFont; },
         31 * 1000 + 120 + 1},
        {"", [] { return long(S.bViewDFont * 10 + S.lfViewD.lfCharSet); }, 255},
        {"AtomPFont=Arial,-9\r\n", [] { return long(S.lfReportAtomP.lfHeight); }, -9},
        // number of databases and slaves kept to the tables
        {"Number Of Databases=99\r\n", [] { return S.nNumDatabases; }, 4},
        {"Number Of Databases=0\r\n", [] { return S.nNumDatabases; }, 1},
        {"Number Of Databases=-3\r\n", [] { return S.nNumDatabases; }, 1},
        {"NumSlaves=-2\r\n", [] { return S.nNumSlaves; }, 0},
        {"Tables=50\r\n", [] { return S.nTables; }, 10},
    };
    int i = 0;
    for (Row& r : rows) {
        SCOPED_TRACE(std::to_string(i++) + ": " + r.lines);
        // Without the reset, a value left by the row before could pass for this row's default.
        S = InitSettingsData();
        EXPECT_EQ(1, Read(r.lines));
        EXPECT_EQ(r.want, r.get());
    }
}

// One file with many text and path keys, then two shorter ones for the defaults. Paths are
// lower-cased, while titles, names and bitmap names keep their case.
TEST_F(Ini, TextsAndPaths) {
    ASSERT_EQ(1, Read("Vug=C:\\VUG\\Vug.EXE\r\nHelpFile=C:\\Help\\QVX.HLP\r\n"
                      "ReportSection=My Report\r\nEntryWindowTitle=Chem %s\r\n"
                      "Structures=LIB02\r\nPrintEnlarge=1.5\r\nFooter=foot.txt\r\n"
                      "MappingFile=D:\\Data\\Map.dat\r\nSearchBackGroundBitmap=Back.BMP\r\n"
                      "CopyrightBackGroundBitmap800=Copy800.bmp\r\nCopyrightBackGroundBitmap=Copy.bmp\r\n"
                      "Tables=2\r\nTableName1=First\r\nTableFile1=D:\\Docs\\One.PDF\r\n"));
    const DbFileSet& d = DbFiles[0];
    EXPECT_STREQ("d:\\data\\chem", d.szText);          // paths are lower-cased
    EXPECT_STREQ("d:\\data\\chem.spc", d.szSpecFile);
    // No MaskFile or FlatPtrFile key is given, so both come from Text: the same path, and the path
    // with .rdx added. The alias is its last part.
    EXPECT_STREQ("d:\\data\\chem", d.szMaskFile);
    EXPECT_STREQ("d:\\data\\chem.rdx", d.szFlatPtrFile);
    EXPECT_STREQ("chem", d.szAlias);
    EXPECT_STREQ("lib02", d.szStructures);
    EXPECT_STREQ("c:\\vug\\vug.exe", S.szVugProgram);
    EXPECT_STREQ("c:\\help\\qvx.hlp", S.szHelpFile);
    EXPECT_STREQ("My Report", S.szReportSection);       // text keeps its case
    EXPECT_STREQ("REPORTLIST", S.szReportList);
    EXPECT_STREQ(".", S.szImagePath);
    // The title from the file is extended with the record counter; its own %s stays in place.
    EXPECT_STREQ("Chem %s: Record %ld of %ld", S.szEntryWindowTitle);
    EXPECT_STREQ("", S.szHitListWindowTitle);
    EXPECT_DOUBLE_EQ(1.5, S.dPrintEnlarge);
    // There is no key for the report's factor here, so it follows PrintEnlarge.
    EXPECT_DOUBLE_EQ(1.5, S.dReportPrintEnlarge);
    // A footer name without a folder gets szProgramDir in front, and is not lower-cased.
    EXPECT_STREQ("C:\\QVX\\foot.txt", S.szFooterFile);
    // The extension is replaced, not added to: Map.dat becomes map.mpg.
    EXPECT_STREQ("d:\\data\\map.mpg", S.szMappingFile);
    EXPECT_STREQ("d:\\data\\chem", S.szWMFStyleImageFile);
    EXPECT_STREQ("Back.BMP", S.szSearchBackGroundBitmap);
    // The key ending in 800 wins at this screen width although the plain key is in the file too.
    EXPECT_STREQ("Copy800.bmp", S.szCopyrightBackGroundBitmap);
    // Also taken from the end of Text, but in its original case, unlike the alias.
    EXPECT_STREQ("CHEM", S.szDatabaseName[0]);
    EXPECT_EQ(2, S.nTables);
    EXPECT_STREQ("First", S.TableName[0]);
    EXPECT_STREQ("d:\\docs\\one.pdf", S.TableFile[0]);
    // Tables=2 counts the second table although no name is given for it; its entry stays empty.
    EXPECT_STREQ("", S.TableName[1]);
    EXPECT_STREQ(".", S.szBtreeTempDir);
    EXPECT_EQ(1, S.bHistorySavePrompt);
    EXPECT_STREQ("", S.szDisplayHitsFile);  // chem.dsp does not exist

    // A narrower screen takes the plain bitmap key from the same pair of lines.
    nScreenWidth = 640;
    ASSERT_EQ(1, Read("CopyrightBackGroundBitmap800=Copy800.bmp\r\nCopyrightBackGroundBitmap=Copy.bmp\r\n"));
    EXPECT_STREQ("Copy.bmp", S.szCopyrightBackGroundBitmap);
    // With no Footer key the default is the Text path with .ftr, in the data folder and not in the
    // program's.
    EXPECT_STREQ("d:\\data\\chem.ftr", S.szFooterFile);
    EXPECT_STREQ("SI01.mpg", S.szMappingFile);  // the default is not lower-cased

    // An empty structure library name gives the default one.
    ASSERT_EQ(1, Read("Text2=b\r\nSpecFile2=b.spc\r\nStructures=\r\nStructures2=\r\n"));
    EXPECT_STREQ("SI01", DbFiles[0].szStructures);
    // nCurrentSlave chooses the DbFiles entry to fill, and the argument chooses the key suffix:
    // here entry 1 from Text2, SpecFile2 and Structures2.
    nCurrentSlave = 1;
    ASSERT_EQ(1, readdatabasekeys(2));
    EXPECT_STREQ("SI01", DbFiles[1].szStructures);
}

// The about files and the display hits file are stored only if found on disk; otherwise the
// setting is left empty. The files are made first, one with a name in another case than the key
// gives.
TEST_F(Ini, FilesThatMustExist) {
    qvxtest::WriteFile(dir_ + "About.TXT", "about");
    qvxtest::WriteFile(dir_ + "chem.dsp", "x");
    std::string base = "[INIT]\r\nText=" + dir_ + "chem\r\nSpecFile=x.spc\r\n";
    ASSERT_EQ(1, Read("AboutBoxFromFile=" + dir_ + "about.txt\r\nQVXAbout=" + dir_ + "none.txt\r\n",
                      base.c_str()));
    // Text is lower-cased before the defaults are made from it, so they are compared with a
    // lower-case copy of the folder.
    std::string lower = dir_;
    for (char& c : lower) c = char(std::tolower((unsigned char)c));
    // The stored name is spelled as in the key, not as on disk, and the folder keeps its case.
    EXPECT_EQ(dir_ + "about.txt", S.szAboutFile);  // found ignoring case
    EXPECT_STREQ("", S.szQvxAbout);
    EXPECT_EQ(lower + "chem.dsp", S.szDisplayHitsFile);
    // A dotted Text path: the default replaces its extension, as the
    // footer's does.
    std::string dotted = "[INIT]\r\nText=" + dir_ + "chem.v2\r\nSpecFile=x.spc\r\n";
    ASSERT_EQ(1, Read("", dotted.c_str()));
    EXPECT_EQ(lower + "chem.dsp", S.szDisplayHitsFile);
    EXPECT_EQ(lower + "chem.ftr", S.szFooterFile);
    // Yes stands for about.txt in the program folder, and is taken although this test makes no
    // such file.
    ASSERT_EQ(1, Read("AboutBoxFromFile=Yes\r\n"));
    EXPECT_STREQ("C:\\QVX\\about.txt", S.szAboutFile);
    ASSERT_EQ(1, Read("AboutBoxFromFile=No\r\n"));
    EXPECT_STREQ("", S.szAboutFile);
    ASSERT_EQ(1, Read("AboutBoxFromFile=c:\\missing.txt\r\n"));
    EXPECT_STREQ("", S.szAboutFile);
}

// The value is mirrored inverted: Update=Yes writes AskQuerySave=No, and the other way round.
TEST_F(Ini, UpdateIsMirroredToWinIni) {
    ASSERT_EQ(1, Read("Update=Yes\r\n"));
    EXPECT_EQ("No", WinIni("Vug", "AskQuerySave"));
    ASSERT_EQ(1, Read("Update=No\r\n"));
    EXPECT_EQ("Yes", WinIni("Vug", "AskQuerySave"));
}

// Keys of the second database carry a 2 at the end, even after a number: SelectBackGroundBitmap800
// becomes SelectBackGroundBitmap8002. The first read fills entry 0 from the plain keys; names and
// select bitmaps of both databases are already there after it.
TEST_F(Ini, PerDatabaseSuffix) {
    ASSERT_EQ(1, Read("Number Of Databases=2\r\nText2=E:\\Two\\Refs\r\nSpecFile2=E:\\Two\\Refs.spc\r\n"
                      "ImagePath2=E:\\Pics\r\nHelpFile2=ignored\r\nHelpFile=h.hlp\r\n"
                      "SelectBackGroundBitmap800=one.bmp\r\nSelectBackGroundBitmap8002=two.bmp\r\n"));
    EXPECT_STREQ("d:\\data\\chem", DbFiles[0].szText);
    EXPECT_STREQ(".", S.szImagePath);
    EXPECT_STREQ("CHEM", S.szDatabaseName[0]);
    EXPECT_STREQ("Refs", S.szDatabaseName[1]);
    EXPECT_STREQ("one.bmp", S.szSelectBackGroundBitmap[0]);
    EXPECT_STREQ("two.bmp", S.szSelectBackGroundBitmap[1]);

    nCurrentSlave = 1;
    ASSERT_EQ(1, readdatabasekeys(2));
    EXPECT_STREQ("e:\\two\\refs", DbFiles[1].szText);
    EXPECT_STREQ("e:\\two\\refs.spc", DbFiles[1].szSpecFile);
    // S is shared by the databases, so reading the second one replaces the "." of the first.
    EXPECT_STREQ("e:\\pics", S.szImagePath);
    EXPECT_STREQ("h.hlp", S.szHelpFile);  // keys without the mark never take a suffix
    EXPECT_STREQ("d:\\data\\chem", DbFiles[0].szText);

    // Nothing in the file ends in 3, so the needed Text and SpecFile are missing and the result is
    // 0.
    nCurrentSlave = 2;
    EXPECT_EQ(0, readdatabasekeys(3));  // no Text3 / SpecFile3
}

// Text and SpecFile are needed both in [INIT] and in the section of each slave counted by
// NumSlaves. One that is absent or empty makes the whole read give 0, even when the first database
// is complete.
TEST_F(Ini, MissingTextOrSpecFileGivesZero) {
    struct {
        const char* file;
        int want;
    } rows[] = {
        {"[INIT]\r\nSpecFile=a.spc\r\n", 0},
        {"[INIT]\r\nText=a\r\n", 0},
        // an empty value names no file: insufficient as well
        {"[INIT]\r\nText=\r\nSpecFile=a.spc\r\n", 0},
        {"[INIT]\r\nText=a\r\nSpecFile=\r\n", 0},
        {"[INIT]\r\nText=a\r\nSpecFile=a.spc\r\nNumSlaves=1\r\n[SLAVE1]\r\nText=\r\nSpecFile=b.spc\r\n", 0},
        {"[INIT]\r\nText=a\r\nSpecFile=a.spc\r\nNumSlaves=1\r\n[SLAVE1]\r\nSpecFile=b.spc\r\n", 0},
        {"[INIT]\r\nText=a\r\nSpecFile=a.spc\r\nNumSlaves=1\r\n[SLAVE1]\r\nText=b\r\n", 0},
        {"[INIT]\r\nText=a\r\nSpecFile=a.spc\r\nNumSlaves=1\r\n[SLAVE1]\r\nText=b\r\nSpecFile=b.spc\r\n", 1},
        {"", 0},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(r.want, Read("", r.file));
        // This setting's default is 1 and S was zeroed or read before, so it shows that the
        // missing names do not end the read early.
        EXPECT_EQ(1, S.bHistorySavePrompt);  // everything else is still read
    }
}

// Slaves have sections of their own with unsuffixed keys, and slave n fills DbFiles[n]. What a
// section leaves out is made from its own Text, except the library, which comes from [INIT].
TEST_F(Ini, SlaveSections) {
    ASSERT_EQ(1, Read("Structures=Lib9\r\nNumSlaves=9\r\n"
                      "[SLAVE1]\r\nText=F:\\S1\\Sub.one\r\nSpecFile=F:\\S1\\s.spc\r\nQuickFile=F:\\Q\r\n"
                      "[SLAVE2]\r\nText=G:\\b\r\nSpecFile=G:\\b.spc\r\nAlias=Second\r\n"
                      "[SLAVE3]\r\nText=H:\\c\r\nSpecFile=H:\\c.spc\r\n"));
    // Nine is cut to three, as the first database takes one of the four entries.
    EXPECT_EQ(3, S.nNumSlaves);  // the tables hold four databases
    EXPECT_STREQ("f:\\s1\\sub.one", DbFiles[1].szText);
    // The alias drops folder and extension, so Sub.one gives sub, while an Alias key is taken as
    // written.
    EXPECT_STREQ("sub", DbFiles[1].szAlias);
    // Here .rdx is added after the existing extension, unlike .dsp and .ftr, which replace it.
    EXPECT_STREQ("f:\\s1\\sub.one.rdx", DbFiles[1].szFlatPtrFile);
    EXPECT_STREQ("f:\\q", DbFiles[1].szQuickFile);
    EXPECT_STREQ("f:\\s1\\sub.one", DbFiles[1].szMaskFile);
    EXPECT_STREQ("lib9", DbFiles[1].szStructures);
    EXPECT_STREQ("Second", DbFiles[2].szAlias);
    EXPECT_STREQ("h:\\c.spc", DbFiles[3].szSpecFile);
}

// The path has 203 characters. A path over 143 is refused whole with a box naming its key, since a
// shortened one would name another file; a refused Text then counts as missing.
TEST_F(Ini, OverlongPathsAreRefused) {
    std::string longPath = "C:\\" + std::string(200, 'p');
    EXPECT_EQ(0, Read("", ("[INIT]\r\nText=" + longPath + "\r\nSpecFile=a.spc\r\n").c_str()));
    EXPECT_STREQ("", DbFiles[0].szText);
    ASSERT_FALSE(host_->boxes.empty());
    EXPECT_NE(std::string::npos, host_->boxes.back().text.find("longer than 143"));
    EXPECT_NE(std::string::npos, host_->boxes.back().text.find("Text"));

    // Drops the box of the first read, so the count below covers the second read alone.
    host_->boxes.clear();
    EXPECT_EQ(1, Read("ImagePath=" + longPath + "\r\nVug=" + longPath + "\r\n"));
    EXPECT_STREQ(".", S.szImagePath);            // refused: the default
    EXPECT_EQ(80u, std::strlen(S.szVugProgram)); // a text value is cut to its size
    // Two values were too long, but cutting a text value shows no box; this one is for ImagePath.
    EXPECT_EQ(1u, host_->boxes.size());
}

// A structure library path of n characters ("d:\\lib\\" then letters).
std::string LibraryPath(size_t n) { return "d:\\lib\\" + std::string(n - 7, 's'); }

// A library path must not be cut at 80 as the Vug text is, hence the lengths 79 to 81. 143 is the
// longest one accepted and 144 the first refused. LibraryPath counts its seven-character prefix in
// n, and is in lower case so that it reads back unchanged.
TEST_F(Ini, StructuresPathIsKeptWholeUpToThePathLimit) {
    for (size_t n : {79, 80, 81, 139, 143, 144}) {
        SCOPED_TRACE(n);
        host_->boxes.clear();
        ASSERT_EQ(1, Read("Structures=" + LibraryPath(n) + "\r\n"));
        if (n <= 143) {
            EXPECT_EQ(LibraryPath(n), DbFiles[0].szStructures);
            EXPECT_TRUE(host_->boxes.empty());
        } else {
            // Refused as every other path is: message 196, and the default library.
            EXPECT_STREQ("SI01", DbFiles[0].szStructures);
            ASSERT_EQ(1u, host_->boxes.size());
            EXPECT_NE(std::string::npos, host_->boxes[0].text.find("longer than 143"));
            EXPECT_NE(std::string::npos, host_->boxes[0].text.find("Structures"));
        }
    }
    // The second database's key, and a slave taking the first one's library.
    ASSERT_EQ(1, Read("Structures=" + LibraryPath(143) + "\r\nText2=b\r\nSpecFile2=b.spc\r\nStructures2=" +
                      LibraryPath(142) + "\r\nNumSlaves=1\r\n[SLAVE1]\r\nText=c\r\nSpecFile=c.spc\r\n"));
    // The slave section names no library, so it takes the first database's.
    EXPECT_EQ(LibraryPath(143), DbFiles[1].szStructures);
    // Entry 2 with suffix 2: the slave's entry is filled again, now from the keys of the second
    // database, whose library has 142 characters.
    nCurrentSlave = 2;
    ASSERT_EQ(1, readdatabasekeys(2));
    EXPECT_EQ(LibraryPath(142), DbFiles[2].szStructures);
}

// A default that grows too long is dropped quietly, because the user did not write it; a value
// from the file gets the box. The 140-character Text fits, but with a four-character extension it
// has 144.
TEST_F(Ini, DefaultsMadeFromLongPathsGiveNoBox) {
    // Text of 140 characters: its ".dsp", ".ftr" and ".rdx" defaults do not
    // fit; the INIT file names none of those keys, so no box names them.
    const std::string text = "d:\\" + std::string(137, 't');
    // FlatPtrFile is given here, so that setting does not depend on the length of Text.
    const std::string base = "[INIT]\r\nText=" + text + "\r\nSpecFile=a.spc\r\nFlatPtrFile=a\r\n";
    // The library itself fits at 142 characters, but the mapping file default made from it, with
    // .mpg, would have 146.
    ASSERT_EQ(1, Read("Structures=" + LibraryPath(142) + "\r\n", base.c_str()));
    // The message after << is evaluated only if the check fails, so boxes[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(host_->boxes.empty()) << host_->boxes[0].text;
    EXPECT_STREQ("", S.szDisplayHitsFile);
    EXPECT_STREQ("", S.szFooterFile);
    EXPECT_STREQ("", S.szMappingFile);
    // Named in the file and too long, they are refused with the box.
    ASSERT_EQ(1, Read("Footer=" + text + ".ftr\r\nMappingFile=" + text + "\r\n", base.c_str()));
    // MappingFile is 140 characters as written and passes the limit only with its .mpg extension;
    // it is still refused with a box, as the key is in the file.
    ASSERT_EQ(2u, host_->boxes.size());
    EXPECT_NE(std::string::npos, host_->boxes[0].text.find("Footer"));
    EXPECT_NE(std::string::npos, host_->boxes[1].text.find("MappingFile"));
}

// Very long values, unclosed section names, arbitrary bytes, a hundred thousand keys and numbers
// out of range all follow a good kBase. Its Text must still be read, and the counts must stay
// within the tables they index.
TEST_F(Ini, HostileIniFilesAreReadWithoutHarm) {
    std::string junk;
    // The bytes run through 1 to 251 in a mixed order, so line ends, brackets and equals signs
    // occur but a zero byte, which would end a C string, does not.
    for (int i = 0; i < 100000; i++) junk += char((i * 7919) % 251 + 1);
    std::string many;
    for (int i = 0; i < 100000; i++) many += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    const std::string files[] = {
        std::string(kBase) + "Vug=" + std::string(1 << 20, 'v') + "\r\n",
        std::string(kBase) + "[SGML\r\n[" + std::string(5000, '[') + "\r\n",
        std::string(kBase) + junk,
        std::string(kBase) + many,
        std::string(kBase) + "Number Of Databases=2147483647\r\nNumSlaves=2147483647\r\nTables=-2147483648\r\n"
                             "BrowseDelay=99999999999999\r\nMainBackColour=99999999999 -5\r\n"
                             "ViewDFont=,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n",
    };
    int i = 0;
    for (const std::string& f : files) {
        SCOPED_TRACE(i);
        S = InitSettingsData();
        // The index moves on inside the check, which evaluates each argument once.
        EXPECT_EQ(i++ == 4 ? 0 : 1, Read("", f.c_str()));  // 4: three slaves without sections
        EXPECT_STREQ("d:\\data\\chem", DbFiles[0].szText);
        EXPECT_LE(S.nNumDatabases, kMaxDatabases);
        // One less than the number of databases, since the first one is not a slave.
        EXPECT_LE(S.nNumSlaves, kMaxDatabases - 1);
        EXPECT_LE(S.nTables, kMaxTables);
        EXPECT_GE(S.nTables, 0);
    }
}

// With no INIT file on disk, the settings come from the old section in WIN.INI. They serve this
// run, are written to a new INIT file, and the old section is deleted. The second read at the end
// proves the new file is complete enough to use.
TEST_F(Ini, MigratesOldWinIniSettings) {
    qvxtest::WriteFile(host_->winIniPath,
                       "[VIDIDA]\r\nSpecFile=C:\\Old\\Dict.SPC\r\nText=C:\\Old\\DICT\r\nVug=C:\\Vug\\VUG.EXE\r\n"
                       "Supers=Yes\r\nUpdate=yes\r\n[Other]\r\nk=v\r\n");
    ASSERT_EQ(1, readinifile(nullptr));
    EXPECT_STREQ("c:\\old\\dict", DbFiles[0].szText);
    EXPECT_STREQ("c:\\old\\dict.spc", DbFiles[0].szSpecFile);
    // The old section names no library; the default comes out in lower case here, unlike the SI01
    // of an ordinary read.
    EXPECT_STREQ("si01", DbFiles[0].szStructures);
    EXPECT_STREQ("c:\\vug\\vug.exe", S.szVugProgram);
    EXPECT_EQ(1, S.bSupers);
    EXPECT_EQ(1, S.bUpdate);
    // The rest of this run has the defaults, not zeros.
    EXPECT_EQ(1, S.bShowSearchCompleteMsg);
    EXPECT_EQ(1, S.bLoadVugOnStartup);
    EXPECT_EQ(5000, S.wBrowseDelay);
    EXPECT_EQ(1, S.nKeyExtra);
    EXPECT_EQ(1, S.nNumDatabases);
    EXPECT_EQ(2, S.iWideBrowseList);
    EXPECT_STREQ("QVX REPORT2", S.szReportSection);
    EXPECT_STREQ("c:\\old\\dict.rdx", DbFiles[0].szFlatPtrFile);
    EXPECT_STREQ("dict", DbFiles[0].szAlias);
    EXPECT_EQ(long(MakeRgb(0, 180, 148)), long(S.rgbProductLine[0]));
    // The old sections are gone, the others stay, and the new INIT file reads back.
    EXPECT_EQ("(absent)", WinIni("VIDIDA", "Text"));
    EXPECT_EQ("v", WinIni("Other", "k"));
    // Written in one spelling whatever the old file had: yes became Yes. Switches the old section
    // lacked, such as AutoArrow, are written too.
    EXPECT_EQ("Yes", host_->ProfileString("INIT", "Update", "", szIniFile));
    EXPECT_EQ("No", host_->ProfileString("INIT", "AutoArrow", "", szIniFile));
    // The language is not from WIN.INI but from szLanguageDll, which SetUp filled.
    EXPECT_EQ("wylengl32.dll", host_->ProfileString("INIT", "Language", "", szIniFile));
    // With S cleared and the old section gone, bSupers can be 1 again only by way of the new INIT
    // file.
    S = InitSettingsData();
    ASSERT_EQ(1, readinifile(nullptr));
    EXPECT_STREQ("c:\\old\\dict", DbFiles[0].szText);
    EXPECT_EQ(1, S.bSupers);
}

// Having any key is enough for QVXBTREE to be chosen. The complete VIDIDA section is not used to
// fill in the missing Text, and both sections are deleted although the result is 0.
TEST_F(Ini, MigrationPrefersQvxbtreeAndNeedsText) {
    qvxtest::WriteFile(host_->winIniPath, "[QVXBTREE]\r\nSpecFile=a.spc\r\n[VIDIDA]\r\nText=b\r\nSpecFile=b.spc\r\n");
    EXPECT_EQ(0, readinifile(nullptr));  // QVXBTREE has keys but no Text
    EXPECT_STREQ("a.spc", DbFiles[0].szSpecFile);
    EXPECT_EQ("(absent)", WinIni("QVXBTREE", "SpecFile"));
    EXPECT_EQ("(absent)", WinIni("VIDIDA", "Text"));
}

// Empty values count as missing during migration as well: Text gives the result 0, and Structures
// falls back to the default library.
TEST_F(Ini, MigrationWithEmptyValues) {
    qvxtest::WriteFile(host_->winIniPath, "[VIDIDA]\r\nText=\r\nSpecFile=b.spc\r\nStructures=\r\n");
    EXPECT_EQ(0, readinifile(nullptr));
    EXPECT_STREQ("si01", DbFiles[0].szStructures);
}

TEST_F(Ini, MigrationWriteFailureShowsMessage129) {
    // The folder does not exist, so the new INIT file can be neither found nor created.
    std::strcpy(szIniFile, (dir_ + "no/such/dir/qvx.ini").c_str());
    qvxtest::WriteFile(host_->winIniPath, "[VIDIDA]\r\nText=b\r\nSpecFile=b.spc\r\n");
    EXPECT_EQ(1, readinifile(nullptr));  // the WIN.INI values still serve this run
    EXPECT_STREQ("b", DbFiles[0].szText);
    ASSERT_EQ(1u, host_->boxes.size());
    EXPECT_EQ("Cannot write the new INIT file.", host_->boxes[0].text);
}

// The INIT file exists here, so nothing is migrated, yet the old sections are still removed.
// Sections of other programs must survive.
TEST_F(Ini, ReadingDeletesTheOldWinIniSections) {
    qvxtest::WriteFile(host_->winIniPath, "[QVXBTREE]\r\nText=x\r\n[VIDIDA]\r\nText=y\r\n[Keep]\r\nk=1\r\n");
    ASSERT_EQ(1, Read(""));
    EXPECT_EQ("(absent)", WinIni("QVXBTREE", "Text"));
    EXPECT_EQ("(absent)", WinIni("VIDIDA", "Text"));
    EXPECT_EQ("1", WinIni("Keep", "k"));
}

}  // namespace
