// The picture store: record pictures that are not a plain metafile file of
// the picture directory (the concatenated ".WDX"/".WDT" stores, ZOL
// drawings, bitmap files, and the combined edition's pictures written to
// the temporary folder). The picture lookup, the picture reader and the
// record-picture controls ask it; until it is built it has none of them
// (each question is logged and answered no).
#pragma once

#include <string>

#include "display/composer.h"
#include "display/sgmluser.h"

namespace qvx {

class PictureStore {
public:
    virtual ~PictureStore() = default;
    // Code 9 in the combined edition: the file the store wrote for picture n.
    virtual bool temppicturepath(long n, std::string* path);
    // A record picture found through the stores or as a bitmap file; its
    // name for the picture chunk.
    virtual bool findpicture(long lRecord, std::string* name);
    // The current store picture or ZOL drawing sized for the device.
    virtual bool printpicture(void* hdc, SgmlPictureRecord* pict);
};

PictureStore& picturestore();

// The composer's default picture lookup. Edition 1, database 1: the digits
// of the record's "002MONO" field name "%05ld.WMF" in the picture directory,
// which must exist. Stores, bitmap files and the combined edition ask the
// picture store; edition 3 has no pictures.
class PictureFiles : public PictureSource {
public:
    int isimageavailable(long lRecord, std::string* name) override;
};
// Installs `s` (not owned; nullptr restores the default); the previous one.
PictureStore* SetPictureStore(PictureStore* s);

}  // namespace qvx
