// The records of the open data set as the record export reads them: the
// print mask of the current database, each field in the plain form of
// report output (style codes kept), the structure records of a record.
#pragma once

#include <functional>

#include "print/recexport.h"

namespace qvx {

class DataSetExportSource : public ExportSource {
public:
    // Opens the flat record store when the data set has one; ok() tells.
    DataSetExportSource();
    ~DataSetExportSource() override;
    bool ok() const { return ok_; }

    std::vector<ExportRow> rows() override;
    bool loadrecord(long r) override;
    std::string fieldtext(long r, int p) override;
    bool hasstructure(long r) override;
    bool structurepicture(long r, QvxPicture* out) override;

    // Draws record r's first structure for a document (the Windows side).
    std::function<bool(long, QvxPicture*)> picture;

private:
    bool ok_ = false;
    bool opened_ = false;
    std::vector<int> fields_;  // per position: the 0-based field, -1 none
};

// The hits of bit list nList from lFirst to lLast, in record order.
std::vector<long> exporthits(int nList, long lFirst, long lLast);

}  // namespace qvx
