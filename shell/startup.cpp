#include "shell/startup.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/debuglog.h"
#include "support/expand.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"
#include "support/host.h"
#include "support/resource.h"

namespace qvx {

char szModulePath[512] = "";
char szVugIniFile[144] = "";
float fFrontScreenScale = 1.25f;
unsigned short wMainWndCx = 0, wMainWndCy = 0;

const char kPrefsSection[] = "QVX - TextSearchPrefs";

namespace {

void CopyTo(char* dst, size_t size, const std::string& s) {
    std::snprintf(dst, size, "%s", s.c_str());
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Position after the last path separator (0 when none).
size_t NameStart(const std::string& p) {
    size_t i = p.find_last_of("\\/:");
    return i == std::string::npos ? 0 : i + 1;
}

std::string WithExtension(const std::string& path, const char* ext) {
    size_t n = NameStart(path);
    size_t dot = path.find_last_of('.');
    std::string base = (dot != std::string::npos && dot >= n) ? path.substr(0, dot) : path;
    return base + ext;
}

}  // namespace

void setprogrampaths(const char* modulePath) {
    std::string p = modulePath ? modulePath : "";
    CopyTo(szModulePath, sizeof szModulePath, p);
    size_t n = NameStart(p);
    std::string name = p.substr(n);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    CopyTo(szExeName, sizeof szExeName, name);

    // Drive and directory, lower-cased, ending in a backslash (as the shared
    // settings expect; a missing leading backslash of the directory is added).
    std::string drive, dir = p.substr(0, n);
    if (dir.size() >= 2 && dir[1] == ':') {
        drive = dir.substr(0, 2);
        dir = dir.substr(2);
    }
    if (!dir.empty() && dir[0] != '\\' && dir[0] != '/') dir = "\\" + dir;
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    CopyTo(szProgramDir, sizeof szProgramDir, Lower(drive + dir));
    // The Huffman model files lie beside the program.
    SetExpandModelDir(szProgramDir);

    CopyTo(szDebugLogFile, sizeof szDebugLogFile, WithExtension(p, ".zzz"));
}

int parsecommandline(const char* lpCmdLine, char* szStructures) {
    const char* c = lpCmdLine ? lpCmdLine : "";
    if (c[0] == '-' && (c[1] == 'l' || c[1] == 'L')) {
        size_t len = std::strlen(c + 2);
        if (len > 0 && len < 256) {
            std::memcpy(szStructures, c + 2, len + 1);
            return 1;
        }
        return 0;
    }
    if (!*c && !szStructures[0]) std::strcpy(szStructures, "SI01");
    return 0;
}

int findinifile() {
    std::string v = host().ProfileString(kPrefsSection, szExeName, "", "");
    if (v.size() > 143) v.resize(143);
    if (!v.empty()) {
        CopyTo(szIniFile, sizeof szIniFile, v);
        CopyTo(szPrefsIniFile, sizeof szPrefsIniFile, v);
        CopyTo(szVugIniFile, sizeof szVugIniFile, v.substr(0, NameStart(v)) + "vug.ini");
        std::string key = Lower(std::string(szExeName) + ".vug");
        host().ProfileWrite(kPrefsSection, key.c_str(), szVugIniFile, "");
        return 1;
    }
    szPrefsIniFile[0] = 0;  // empty: WIN.INI
    szVugIniFile[0] = 0;
    const std::string own = WithExtension(szModulePath, ".ini");
    if (own.size() >= sizeof szIniFile) {
        szIniFile[0] = 0;  // never a cut name: that would be another file
        return -1;
    }
    CopyTo(szIniFile, sizeof szIniFile, own);
    return 0;
}

std::string programpathtoolongtext() {
    return "The path of the program's folder is too long: the INIT file beside the program, " +
           WithExtension(szModulePath, ".ini") + ", would be longer than " +
           std::to_string(sizeof szIniFile - 1) + " characters. Move the program to a folder with a shorter path.";
}

void setscreensize(int width, int height) {
    nScreenWidth = width;
    nScreenHeight = height;
    fFrontScreenScale = width == 640 ? 1.0f : 1.25f;
}

void setmainwindowsize(bool bStartMaximized) {
    wMainWndCx = (unsigned short)nScreenWidth;
    // 460 of the 480 design units, in integers, truncating.
    wMainWndCy = bStartMaximized ? (unsigned short)nScreenHeight
                                 : (unsigned short)(460L * nScreenHeight / 480);
}



void initbitlists() {
    long n = lRecordCount;
    if (n > 0) {
        SetBits(kBitsSubset, 0, n - 1);
        SetBits(kBitsStrucText, 0, n - 1);
        SetBits(kBitsText, 0, n - 1);
        SetBits(kBitsShown, 0, n - 1);
        ClearBits(kBitsMarked, 0, n - 1, 0);
    }
    CopyBits(kBitsPrevious, GetBitsHandle(kBitsSubset), 1);
    if (lStrucCount > 0) SetBits(kBitsStruc, 0, lStrucCount - 1);
}

int allocbitlists(void* hWnd) {
    // The structure count comes from the structure database once it is read.
    // The record count is read again: -1 when no data set was started.
    lRecordCount = readrecordcount();
    if (lRecordCount < 0) {
        ErrorBox(hMainWnd, 186);
        return 0;
    }
    // Lists 0, 1, 2, 5, 6 and 11 over the records, 4 over the structures,
    // filled as initbitlists does.
    if (!allocdatasetbitlists()) return 0;
    nMaskRows = searchfieldcount();
    ghMaskOps = GlobalBlockAlloc(kMaskOpsSize, kGhnd, hWnd);
    if (!ghMaskOps) {
        SystemModalErrorBox(hMainWnd, 0);
        return 0;
    }
    return 1;
}

void freebitlists() { freedatasetbitlists(); }

}  // namespace qvx
