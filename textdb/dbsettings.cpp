#include "textdb/dbsettings.h"

#include <cstdio>
#include <strings.h>

#include "support/host.h"

namespace qvx {

namespace {
EngineDbFiles gFiles[kMaxSlots];
EngineInit gInit;

bool Yes(const std::string& v) { return strcasecmp(v.c_str(), "yes") == 0; }
}  // namespace

const EngineDbFiles& enginedbfiles(int slot) {
    if (slot < 0 || slot >= kMaxSlots) slot = 0;
    return gFiles[slot];
}

const EngineInit& engineinit() { return gInit; }

int loadengineinit(const std::string& iniPath) {
    Host& h = host();
    gInit = EngineInit();
    gInit.bUpdate = Yes(h.ProfileString("INIT", "Update", "", iniPath));
    gInit.nBTreeOpenFile = int(h.ProfileInt("TEST", "BTREEOpenFile", 0, iniPath));
    gInit.nNumSlaves = int(h.ProfileInt("INIT", "NumSlaves", 0, iniPath));
    gInit.nMaxBrowseBtree = int(h.ProfileInt("INIT", "MAX_BROWSE_BTREE", 0, iniPath));
    gInit.bPrintMaskFollowsDisplay = Yes(h.ProfileString("INIT", "PrintMaskFollowsDisplay", "", iniPath));
    for (int s = 0; s < kMaxSlots; ++s) {
        char section[16];
        if (s == 0) std::snprintf(section, sizeof section, "INIT");
        else std::snprintf(section, sizeof section, "SLAVE%d", s);
        EngineDbFiles& f = gFiles[s];
        f = EngineDbFiles();
        if (s > gInit.nNumSlaves) continue;
        f.szText = h.ProfileString(section, "Text", "", iniPath);
        f.szSpecFile = h.ProfileString(section, "SpecFile", "", iniPath);
        f.szMaskFile = h.ProfileString(section, "MaskFile", f.szText, iniPath);
        f.szQuickFile = h.ProfileString(section, "QuickFile", f.szText, iniPath);
        f.szBrowseFile = h.ProfileString(section, "BrowseFile", f.szText, iniPath);
        f.szFlatPtrFile = h.ProfileString(section, "FlatPtrFile", "", iniPath);
    }
    return !gFiles[0].szSpecFile.empty() && !gFiles[0].szText.empty();
}

}  // namespace qvx
