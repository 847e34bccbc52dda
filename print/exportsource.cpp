/*
 * Feeds the record export from the open data set and works out which records a run covers. The
 * source object opens the flat store on construction and closes it on destruction, with record
 * checks and field writing in between. The free functions turn bit lists into record numbers in
 * ascending order.
 */
#include "print/exportsource.h"

#include <cstdio>
#include <cstdlib>

#include "config/ini.h"
#include "config/prefs.h"
#include "print/exporttext.h"
#include "print/reportfields.h"
#include "structures/recstrucs.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

DataSetExportSource::DataSetExportSource() {
    ok_ = true;
    if (bFlatData) {
        ok_ = openflatfiles(CurrentDb().szFlatPtrFile) != 0;
        // Remembered apart from ok_, which is also true when there is no flat store to open; the
        // destructor closes just what was opened here.
        opened_ = ok_;
    }
}

DataSetExportSource::~DataSetExportSource() {
    if (opened_) closeflatfiles(1);
}

std::vector<ExportRow> DataSetExportSource::rows() {
    std::vector<ExportRow> out;
    const FieldTable& t = PrintFields[nCurrentSlave];
    // Bounded by the table's own row count as well as the mask's limit, so p stays a valid row for
    // both.
    for (int p = 0; p < t.nRows && p < kMaskRows; ++p) out.push_back({printfieldlabel(p)});
    return out;
}

bool DataSetExportSource::loadrecord(long r) {
    if (r < 0 || r >= lRecordCount) return false;
    return !bFlatData || getcachedrecord(r, 0) != 0;
}

bool DataSetExportSource::writefield(long r, int p, bool document) {
    return (document ? exportfieldword(p, r) : exportfieldtext(p, r)) != 0;
}

bool DataSetExportSource::hasstructure(long r) {
    long s = recordtostruc(r);
    return s >= 0 && s < lStrucCount;
}

// An unset callback means no picture, not an error.
bool DataSetExportSource::structurepicture(long r, QvxPicture* out) { return picture && picture(r, out); }

std::vector<long> exporthits(int nList, long lFirst, long lLast) {
    std::vector<long> out;
    if (lFirst < 0) lFirst = 0;
    // Each search starts one past the last hit; a negative result or a hit beyond lLast ends the
    // loop.
    for (long r = NextSetBit(nList, lFirst); r >= 0 && r <= lLast; r = NextSetBit(nList, r + 1)) out.push_back(r);
    return out;
}

int exportlistof(int whichList) {
    // The size is tested first, as an empty list would make the last index -1.
    const long n = GetBitsCount(kBitsMarked);
    return n > 0 && CountBits(kBitsMarked, 0, n - 1) > 0 ? int(kBitsMarked) : whichList;
}

std::vector<long> exportrecordsof(int list, int whichList, bool currentOnly, long current, long first,
                                  long last) {
    if (currentOnly) {
        if (current < 0 || current >= lRecordCount || !CountBits(whichList, current, current)) return {};
        return {current};
    }
    // A range reaching outside the data set yields nothing; it is not clipped to fit.
    if (first < 0 || last >= lRecordCount || first > last) return {};
    return exporthits(list, first, last);
}

}  // namespace qvx
