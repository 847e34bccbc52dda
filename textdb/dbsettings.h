// The INIT settings the text engine reads: the file paths of each database
// slot and the few [INIT]/[TEST] switches that change how a data set opens.
#pragma once

#include <string>

namespace qvx {

constexpr int kMaxSlots = 4;

struct EngineDbFiles {
    std::string szText;        // base of ".ndx", ".r%02d", ".n%02d"
    std::string szSpecFile;    // the data set's description
    std::string szMaskFile;    // base of the mask files
    std::string szQuickFile;   // base of the key B-trees and postings
    std::string szBrowseFile;  // base of the browse lists
    std::string szFlatPtrFile; // base of the flat record store
};

struct EngineInit {
    int bUpdate = 0;          // [INIT] "Update"
    int nBTreeOpenFile = 0;   // [TEST] "BTREEOpenFile", 1-based, 0 none
    int nNumSlaves = 0;       // [INIT] "NumSlaves"
    int nMaxBrowseBtree = 0;  // [INIT] "MAX_BROWSE_BTREE"
    int bPrintMaskFollowsDisplay = 0;  // [INIT] "PrintMaskFollowsDisplay"
};

// The paths of database slot `slot` (0..3) as the INIT reader left them.
const EngineDbFiles& enginedbfiles(int slot);
const EngineInit& engineinit();

// A data-set path as the INIT file writes it, mapped to the file to open
// (separators and, on case-sensitive file systems, letter case).
std::string datapath(const std::string& path);

// Reads the INIT file `iniPath` (slot 0 = [INIT], slots 1.. = [SLAVE%d]).
// Returns 0 when the file names no SpecFile or Text for slot 0.
int loadengineinit(const std::string& iniPath);

}  // namespace qvx
