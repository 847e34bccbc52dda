// The combined edition's record picture for the view's picture control
// (code 9): the picture side answers with the file of the block's current
// picture; until it is installed there is none.
#pragma once

#include <string>

namespace qvx {

class PictureStore {
public:
    virtual ~PictureStore() = default;
    // The file that holds picture n of the loaded block; false when there is
    // none.
    virtual bool blockpicturepath(long n, std::string* path) { return false; }
};

PictureStore& picturestore();
// Installs `s` (not owned; nullptr restores the default); the previous one.
PictureStore* SetPictureStore(PictureStore* s);

}  // namespace qvx
