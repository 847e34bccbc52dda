#include "print/exportsource.h"

#include "config/ini.h"
#include "structures/recstrucs.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

// Record export reads fields in the plain form of report output.
constexpr int kReportForm = 3;

}  // namespace

DataSetExportSource::DataSetExportSource() {
    ok_ = true;
    if (bFlatData) {
        ok_ = openflatfiles(CurrentDb().szFlatPtrFile) != 0;
        opened_ = ok_;
    }
}

DataSetExportSource::~DataSetExportSource() {
    if (opened_) closeflatfiles(1);
}

std::vector<ExportRow> DataSetExportSource::rows() {
    std::vector<ExportRow> out;
    fields_.clear();
    const FieldTable& t = PrintFields[nCurrentSlave];
    for (int p = 0; p < t.nRows && p < kMaskRows; ++p) {
        ExportRow row;
        row.label = printfieldlabel(p);
        int r = t.anOrder[p] - 1;
        int field = -1;
        if (r >= 0 && r < t.nRows) {
            const MaskField& m = t.aRows[r];
            row.labelColumn = m.aLayout[2];
            row.dataColumn = m.aLayout[4];
            row.colour = t.abColourField[r];
            field = m.aIndex[0] - 1;
        }
        fields_.push_back(field);
        out.push_back(row);
    }
    return out;
}

bool DataSetExportSource::loadrecord(long r) {
    if (r < 0 || r >= lRecordCount) return false;
    return !bFlatData || readflat(r) != 0;
}

std::string DataSetExportSource::fieldtext(long r, int p) {
    std::string text;
    if (p < 0 || size_t(p) >= fields_.size() || fields_[size_t(p)] < 0) return text;
    size_t max = DbSpec.lMaxRecordLen > 0 ? size_t(DbSpec.lMaxRecordLen) : 0;
    GetFieldText(r, fields_[size_t(p)], text, max, kReportForm);
    return text;
}

bool DataSetExportSource::hasstructure(long r) {
    long s = recordtostruc(r);
    return s >= 0 && s < lStrucCount;
}

bool DataSetExportSource::structurepicture(long r, QvxPicture* out) { return picture && picture(r, out); }

std::vector<long> exporthits(int nList, long lFirst, long lLast) {
    std::vector<long> out;
    if (lFirst < 0) lFirst = 0;
    for (long r = NextSetBit(nList, lFirst); r >= 0 && r <= lLast; r = NextSetBit(nList, r + 1)) out.push_back(r);
    return out;
}

}  // namespace qvx
