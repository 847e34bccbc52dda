#include "display/picturestore.h"

namespace qvx {

namespace {
PictureStore* gStore = nullptr;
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
