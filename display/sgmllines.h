// The two chunk lists of record SGML: the record on screen (SgmlViewLines,
// handed to the record display by ShowSgmlView) and the record being
// printed (SgmlPrintLines). Each chunk is cleaned on its way in: paired
// controls balanced, special bytes translated, query terms marked.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qvxdll.h"

namespace qvx {

extern ListGlobal SgmlViewLines;
extern ListGlobal SgmlPrintLines;
// Characters handed to AddSgmlText since the display composer reset it.
extern int32_t lSgmlTextTotal;
// The layout already marked the query terms of the chunk itself.
extern uint32_t bHighlightDone;
// Pictures go on paper too (the print-pictures option).
extern int bPrintPictures;

// A chunk longer than this is logged; it is kept whole (a cut could split a
// tag and loses the rest of the field).
constexpr size_t kSgmlChunkLimit = 8000;

// The cleaning steps and the picture lookup, from the subsystems that own
// them. Each step answers the block to keep, nullptr to drop the chunk
// (after its own message). Until those subsystems are built, each step is
// a marked place that passes the chunk through.
class SgmlChunkSteps {
public:
    virtual ~SgmlChunkSteps() = default;
    // Balances the paired controls (run twice in a row).
    virtual BlockHandle CheckControlsOrder(BlockHandle block) { return block; }
    // Translates the special bytes for the screen or for paper.
    virtual BlockHandle translatesymbols(BlockHandle block, bool bPrint) { return block; }
    // Marks the query terms of display-mask row iField.
    virtual BlockHandle highlightterms(BlockHandle block, int iField) { return block; }
    // Whether record lRecord has a picture, and its name for the chunk.
    virtual bool isimageavailable(long lRecord, std::string* name);
};
SgmlChunkSteps& sgmlchunksteps();
// Installs `s` (not owned; nullptr restores the default); the previous one.
SgmlChunkSteps* SetSgmlChunkSteps(SgmlChunkSteps* s);

// Adds one chunk to the screen list (bView) or the print list; iField is the
// display-mask row whose query terms are marked on screen, -1 none.
// 1 when the chunk was added.
int AddSgmlText(bool bView, const char* pText, int iField);
// Adds the picture chunk of record lRecord; 1 when added.
int AddSgmlImage(bool bView, long lRecord);

}  // namespace qvx
