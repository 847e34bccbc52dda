// The index files of the open data set, kept open: each key B-tree and
// postings file is opened at its first use and stays open until the data
// set closes (closezbtree), so the searches after the first read its header,
// root and recent nodes from memory. A file that does not open is tried
// again at its next use (each use reports it as before).
#pragma once

#include <string>

#include "isam/lio.h"
#include "textdb/postings.h"

namespace qvx {

// The open key B-tree named `name` (as the data set names it: datapath finds
// the file when it is first opened); nullptr when it does not open (the ISAM
// error recorded as lioopen records it). Owned here: never lioclose it.
LioFile* indextree(const std::string& name);
// The open postings file named `name`; nullptr when it does not open.
PostingsInput* postingsfile(const std::string& name);
// Closes every file opened through the two above.
void closeindexfiles();
// How many files are open through them (for tests).
int openindexfilecount();

}  // namespace qvx
