#include "textdb/dbsettings.h"

#include <cstring>

#include "shell/globals.h"
#include "shell/ini.h"
#include "support/hostfile.h"

namespace qvx {

namespace {
EngineDbFiles gFiles[kMaxSlots];
EngineInit gInit;
}  // namespace

// A copy of the INIT reader's settings, taken when they are asked for, so
// the engine sees the state of the last read.
const EngineDbFiles& enginedbfiles(int slot) {
    if (slot < 0 || slot >= kMaxSlots) slot = 0;
    const DbFileSet& d = DbFiles[slot];
    EngineDbFiles& f = gFiles[slot];
    f.szText = d.szText;
    f.szSpecFile = d.szSpecFile;
    f.szMaskFile = d.szMaskFile;
    f.szQuickFile = d.szQuickFile;
    f.szBrowseFile = d.szBrowseFile;
    f.szFlatPtrFile = d.szFlatPtrFile;
    return f;
}

const EngineInit& engineinit() {
    gInit.bUpdate = InitSettings.bUpdate;
    gInit.nBTreeOpenFile = InitSettings.nBTreeOpenFile;
    gInit.nNumSlaves = InitSettings.nNumSlaves;
    gInit.nMaxBrowseBtree = InitSettings.nMaxBrowseBtree;
    gInit.bPrintMaskFollowsDisplay = InitSettings.bPrintMaskFollowsDisplay;
    return gInit;
}

std::string datapath(const std::string& path) { return HostPath(path); }

int loadengineinit(const std::string& iniPath) {
    if (iniPath.size() >= sizeof szIniFile) return 0;
    std::memcpy(szIniFile, iniPath.c_str(), iniPath.size() + 1);
    nCurrentSlave = 0;
    if (!readinifile(nullptr)) return 0;
    return DbFiles[0].szSpecFile[0] != 0 && DbFiles[0].szText[0] != 0;
}

}  // namespace qvx
