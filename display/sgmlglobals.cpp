/*
 * Holds the formatter's shared tables, options and default page size, zero until filled.
 */
#include "display/sgmlglobals.h"

namespace qvx {

ListGlobal SgmlEntityTable;
ListGlobal SgmlControlTable;
ListGlobal SgmlFontTable;
ListGlobal SgmlPageTable;
SgmlOptions SgmlFormatOptions{};
BlockHandle hSgmlGlobals;
int32_t nDefaultPageWidth = 0;
int32_t nDefaultPageHeight = 0;

}  // namespace qvx
