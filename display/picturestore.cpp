/*
 * Tells the caller whether a record has a picture and under what name, either from a numbered
 * metafile in the picture directory or by asking the installed picture store. PictureFiles picks
 * the route from the edition, the database and the picture settings. While no store is installed,
 * a plain PictureStore answers in its place, and its methods log the question and return false.
 */
#include "display/picturestore.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "config/ini.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "textdb/flatstore.h"
#include "textdb/specfile.h"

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

// Callers can use the reference without a test, since the static `none` stands in while gStore is
// null.
PictureStore& picturestore() {
    static PictureStore none;
    return gStore ? *gStore : none;
}

PictureStore* SetPictureStore(PictureStore* s) {
    PictureStore* old = gStore;
    gStore = s;
    return old;
}

int PictureFiles::isimageavailable(long lRecord, std::string* name) {
    if (cDataType == 3) return 0;
    const int field = DbSpec.anSpecial[kSp002MONO];
    if (cDataType != 1 || nCurrentDatabase != 1 || field < 0 || InitSettings.bWMFImagesConcatenated ||
        InitSettings.bUseBitmaps)
        return picturestore().findpicture(lRecord, name) ? 1 : 0;
    char text[32] = {};
    // The flat store answers from the record it holds.
    if (bFlatData && !readflat(lRecord)) return 0;
    GetFieldData(lRecord, field, text, sizeof text, 0);
    std::string digits;
    for (const char* s = text; *s; ++s)
        if (std::isdigit(static_cast<unsigned char>(*s))) digits += *s;
    // At most nine digits keeps the number within a 32-bit long for atol.
    if (digits.empty() || digits.size() > 9) return 0;
    const long number = std::atol(digits.c_str());
    std::string path;
    if (!SgmlPicturePath(kUserPicture, number, 1, InitSettings.szImagePath, &path)) return 0;
    if (!host().FileExists(path)) return 0;
    char n[16];
    // Padded to five digits: field text holding 123 gives the name "00123".
    std::snprintf(n, sizeof n, "%05ld", number);
    *name = n;
    return 1;
}

}  // namespace qvx
