#include "display/picturestore.h"

#include "support/debuglog.h"

namespace qvx {

namespace {
PictureStore* gStore = nullptr;
}

bool PictureStore::temppicturepath(long n, std::string*) {
    DebugLogf("picture store: no picture %ld in the temporary folder", n);
    return false;
}

bool PictureStore::findpicture(long lRecord, std::string*) {
    DebugLogf("picture store: no picture of record %ld", lRecord);
    return false;
}

bool PictureStore::printpicture(void*, SgmlPictureRecord*) {
    DebugLog("picture store: no stored picture");
    return false;
}

PictureStore& picturestore() {
    static PictureStore none;
    return gStore ? *gStore : none;
}

PictureStore* SetPictureStore(PictureStore* s) {
    PictureStore* old = gStore;
    gStore = s;
    return old;
}

}  // namespace qvx
