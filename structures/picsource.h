// Where a record's picture lies, and reading it: per-record ".BMP"/".WMF"
// files in the picture folder, the metafile store (".WDX"/".WDT", see
// structures/picformat.h) and, in edition 2, the ZOL store "ZOL.WDX" /
// "ZOL.WDT" in the picture folder. Store records are expanded by
// ExpandString with the model "compwmf.dat" or "zol.dat".
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "structures/picformat.h"

namespace qvx {

// The file seam: every file the picture lookup touches goes through it.
class PictureFiles {
public:
    virtual ~PictureFiles() = default;
    virtual bool Exists(const std::string& path) = 0;
    // Up to `n` bytes from `offset` into `out` (fewer at the end). False when
    // the file does not open or the seek fails.
    virtual bool Read(const std::string& path, uint64_t offset, size_t n,
                      std::vector<uint8_t>& out) = 0;
    // The file's size; false when it does not open.
    virtual bool Size(const std::string& path, uint64_t& size) = 0;
};
// Files of the host (HostFopen rules).
PictureFiles& HostPictureFiles();

// What the open data set and the settings say about pictures.
struct PictureLookup {
    int edition = 3;               // cDataType
    int database = 1;              // nCurrentDatabase
    bool concatenated = false;     // WMFImagesConcatenated
    bool useBitmaps = true;        // UseBitmaps
    int wmfMethod = 0;             // WMFImagesCompressed, 0 = stored plainly
    int zolMethod = 1;             // ZOLImagesCompressed
    std::string imagePath;         // ImagePath
    std::string wmfStyleFile;      // WMFStyleImageFile (base path)
    long blockstart = 0;           // first record of the loaded block
    // Field readers; empty when the data set has no such index.
    std::function<std::string(long)> entrField;   // "ENTR" of a block record
    std::function<std::string(long)> monoField;   // "002MONO" of a record
    // Turns the expanded text of a ZOL drawing into the current drawing
    // (create_metafile); empty: every drawing is taken.
    std::function<bool(const std::string&)> makeZol;
    PictureFiles* files = nullptr;  // null: the host's files
    void* owner = nullptr;          // owner of the boxes; null: the record window
    // Stores (".WDT" paths) already named missing or damaged: each is named
    // once while the data set is open (LoadPictureLookup empties it).
    std::set<std::string> reportedStores;
};
PictureLookup& CurrentPictureLookup();

constexpr size_t kPicPathLen = 144;
constexpr size_t kPicNameLen = 32;

// The current picture, for the record last asked about.
struct PictureState {
    std::string szMFFile;          // picture file or store path
    int32_t lmononumber = 0;       // picture number / stored offset + 1; 0 = none
    int32_t lMONOWDTlen = 0;       // stored length of the store record
    bool bZolStyleImage = false;   // the current picture is a ZOL drawing
    std::string szImageName;       // at most 31 characters
    std::string zolText;           // the expanded text of the ZOL drawing
};
PictureState& CurrentPicture();

// Finds the picture of record lRecord (from 0); true when it has one.
bool isimageavailable(long lRecord);
// Looks lRecord up in the stores (the ZOL store first in edition 2).
bool isimageinwdtfile(long lRecord);
// Reads, expands and hands on the current ZOL store record.
bool loadzoldrawing();

enum class StoreKind { kMetafile, kZol };
// Reads the current store record of `kind` from `wdtPath` and expands it:
// the picture's bytes. False after the failure's box (or log, for the ZOL
// store). The record's length is checked against the ".WDT" file.
bool ReadStoreRecord(StoreKind kind, const std::string& wdtPath, std::vector<uint8_t>& out);

// The current picture's bytes for showing: the metafile store record, or the
// whole per-record file. False when there is no picture or it cannot be read.
bool ReadCurrentPictureBytes(std::vector<uint8_t>& out, bool& fromStore);
// A whole per-record picture file (through the file seam).
bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& out);
// The metafile store comes before per-record files for the current picture.
bool PictureFromStore();

// The picture's kind by its bytes.
enum class PictureKind { kNone, kMetafile, kBitmap, kZol };
const char* PictureKindName(PictureKind k);
// kMetafile for the placeable key, kBitmap for "BM", else kNone.
PictureKind PictureKindOf(const uint8_t* p, size_t n);

}  // namespace qvx
