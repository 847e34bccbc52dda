// Hit-list titles: from the fixed-width title file when the data set has one,
// else from the title field of each record.
//
// Title file ([INIT] "DisplayHitsFile"), for a title width w asked by the
// caller:
//   offset         size   field
//   (w + 1) * r    w      title of record r (0-based)
//   + w            1      not read as part of the title
//   a seek or read that cannot give all w + 1 bytes fails the title
#pragma once

#include <cstdio>

namespace qvx {

extern std::FILE* hTitleFile;  // null when the titles come from the records

int opentitlesource();
void closetitlesource();
// The title of lRecord (0-based) into szBuf (room for nWidth + 1 bytes);
// nField is the 1-based title field. 2 from the title file, 1 from the
// record, 0 on failure or an empty title. A failure shows message 182 for
// the first title of an opening only.
int readrecordtitle(char* szBuf, int nField, long lRecord, int nWidth, int nSlot);

}  // namespace qvx
