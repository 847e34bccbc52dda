#include "structures/picsettings.h"

#include <vector>

#include "config/ini.h"
#include "display/composer.h"
#include "display/picturestore.h"
#include "display/recblock.h"
#include "structures/picsource.h"
#include "structures/strucview.h"
#include "support/debuglog.h"
#include "textdb/flatstore.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

std::function<std::string(long)> FieldReader(int nField) {
    if (nField < 0) return {};
    return [nField](long lRecord) {
        std::vector<char> buf(kPicNameLen + 1);
        // The flat store reads fields of the record loaded last; opened
        // here only for this read when no one holds it open.
        bool opened = false;
        if (bFlatData && !hFlatIndexFile) {
            if (!openflatfiles(CurrentDb().szFlatPtrFile)) return std::string();
            opened = true;
        }
        bool ok = (!bFlatData || readflat(lRecord)) &&
                  GetFieldData(lRecord, nField, buf.data(), buf.size(), 0);
        if (opened) closeflatfiles(1);
        return ok ? std::string(buf.data()) : std::string();
    };
}

// The view's picture control in the combined edition: the block's current
// picture, which the composer has just looked up. A store record or a ZOL
// drawing is read from the current state; a per-record file by its path.
class BlockPicture : public PictureStore {
public:
    bool blockpicturepath(long n, std::string* path) override {
        const PictureState& st = CurrentPicture();
        if (st.lmononumber == 0) {
            DebugLogf("no picture %ld in the block", n);
            return false;
        }
        *path = st.szMFFile;
        return true;
    }
};

}  // namespace

void InstallComposerPictures() {
    static BlockPicture block;
    ComposerPorts p = composerports();
    p.pictures = &CurrentStructurePictures();
    SetComposerPorts(p);
    SetPictureStore(&block);
}

void LoadPictureLookup() {
    PictureLookup& src = CurrentPictureLookup();
    const InitSettingsData& s = InitSettings;
    src.edition = cDataType;
    src.database = nCurrentDatabase;
    src.concatenated = s.bWMFImagesConcatenated != 0;
    src.useBitmaps = s.bUseBitmaps != 0;
    src.wmfMethod = s.cWMFImagesCompressed;
    src.zolMethod = s.czolimage;
    src.imagePath = s.szImagePath;
    src.wmfStyleFile = s.szWMFStyleImageFile;
    src.blockstart = 0;
    src.entrField = FieldReader(DbSpec.anSpecial[kSpENTR]);
    src.monoField = FieldReader(DbSpec.anSpecial[kSp002MONO]);
    src.reportedStores.clear();
}

}  // namespace qvx
