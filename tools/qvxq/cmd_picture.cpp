// qvxq picture INIT N: where the picture of record N (0-based; in edition 2
// also the block's first record) lies and what it is, one "key value" a line:
//   source none | file | store | zol
//   path PATH             the per-record file or the store's data file
//   entry OFFSET+1 LEN    store records: the index entry
//   stored N              the bytes read (store: before expansion)
//   expanded N            the picture's bytes
//   kind wmf | bmp | zol | bad   (bad: the bytes are no picture the reader takes)
//   check TEXT            bad pictures: what the reader refused
//   size W H [INCH]       metafile box and units per inch, bitmap pixels
// ZOL drawings print their text after "text", one line each.
#include <cstdio>
#include <string>
#include <vector>

#include "qvxq.h"
#include "structures/picformat.h"
#include "structures/picsettings.h"
#include "structures/picsource.h"

namespace qvxq {

int Picture(char** args) {
    long n = 0;
    if (!ParseNumber(args[0], &n) || n < 0) {
        std::fprintf(stderr, "qvxq: bad record number %s\n", args[0]);
        return 1;
    }
    qvx::LoadPictureLookup();
    qvx::PictureLookup& src = qvx::CurrentPictureLookup();
    src.blockstart = n;
    qvx::PictureState& st = qvx::CurrentPicture();
    st = qvx::PictureState{};
    ClearMessages();
    if (!qvx::isimageavailable(n)) {
        Out("source none\n");
        return 0;
    }
    if (st.bZolStyleImage) {
        Out("source zol\npath %s\nentry %ld %ld\nexpanded %zu\nkind zol\n", st.szMFFile.c_str(),
            long{st.lmononumber}, long{st.lMONOWDTlen}, st.zolText.size());
        Out("text\n");
        std::string t = st.zolText;
        size_t at = 0;
        while (at < t.size()) {
            size_t e = t.find("\r\n", at);
            if (e == std::string::npos) e = t.size();
            Out("%s\n", t.substr(at, e - at).c_str());
            at = e + 2;
        }
        return 0;
    }
    std::vector<uint8_t> bytes;
    bool fromStore = false;
    bool read = qvx::ReadCurrentPictureBytes(bytes, fromStore);
    Out("source %s\npath %s\n", fromStore ? "store" : "file", st.szMFFile.c_str());
    if (fromStore) Out("entry %ld %ld\nstored %ld\n", long{st.lmononumber}, long{st.lMONOWDTlen}, long{st.lMONOWDTlen});
    if (!read) return PrintError("the picture cannot be read");
    Out("expanded %zu\n", bytes.size());
    qvx::PlaceableInfo pm;
    qvx::BitmapInfo bm;
    qvx::PicCheck c = qvx::PicCheck::kKey;
    switch (qvx::PictureKindOf(bytes.data(), bytes.size())) {
    case qvx::PictureKind::kMetafile:
        c = qvx::ReadPlaceable(bytes.data(), bytes.size(), pm);
        if (c == qvx::PicCheck::kOk) {
            Out("kind wmf\nsize %d %d %u\n", pm.right - pm.left, pm.bottom - pm.top, unsigned{pm.inch});
            return 0;
        }
        break;
    case qvx::PictureKind::kBitmap:
        c = qvx::ReadBitmapFile(bytes.data(), bytes.size(), bm);
        if (c == qvx::PicCheck::kOk) {
            Out("kind bmp\nsize %d %d\n", int(bm.width), int(bm.height < 0 ? -bm.height : bm.height));
            return 0;
        }
        break;
    default:
        break;
    }
    Out("kind bad\ncheck %s\n", qvx::PicCheckText(c));
    return 0;
}

}  // namespace qvxq

