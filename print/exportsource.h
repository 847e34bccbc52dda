// The records of the open data set as the record export reads them: the
// print mask of the current database, each field written by the report
// field writers, the structure records of a record.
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
    bool writefield(long r, int p, bool document) override;
    bool hasstructure(long r) override;
    bool structurepicture(long r, QvxPicture* out) override;

    // Draws record r's first structure for a document (the Windows side).
    std::function<bool(long, QvxPicture*)> picture;

private:
    bool ok_ = false;
    bool opened_ = false;
};

// The hits of bit list nList from lFirst to lLast, in record order.
std::vector<long> exporthits(int nList, long lFirst, long lLast);

// The list Export Records takes: the marked records (bit list 6) when it
// holds any, else `whichList`.
int exportlistof(int whichList);
// The records of a run: the hits of `list` from first to last, or with
// `currentOnly` the current record of `whichList` (the ordinary hit list)
// when it is one of its hits. Empty when there is nothing to export.
std::vector<long> exportrecordsof(int list, int whichList, bool currentOnly, long current, long first,
                                  long last);

}  // namespace qvx
