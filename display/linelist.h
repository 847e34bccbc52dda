// The SGML line lists: every chunk of record SGML passes AddSgmlText on its
// way to the screen list or the print list, which balances its paired
// controls, translates its symbols and marks the query terms on screen.
#pragma once

#include <cstdint>
#include <string>

#include "display/composer.h"

namespace qvx {

// The record being displayed, until the record window takes it over, and
// the record being printed.
extern SgmlLineList SgmlViewLines;
extern SgmlLineList SgmlPrintLines;
// Characters handed to AddSgmlText since the display composer reset it.
extern int32_t lSgmlTextTotal;

// The default chunk sink: the two lists.
class LineListSink : public ChunkSink {
public:
    void addchunk(int bView, std::string chunk) override;
};

// Adds one chunk (kept whole; one longer than 8000 characters is logged):
// paired controls balanced twice, symbols translated, and on screen
// (bView) the query terms of display row iField marked unless the layout
// did so (bHighlightDone); iField -1: no marking. A chunk whose translation
// fails is dropped.
void AddSgmlText(int bView, const std::string& text, int iField);

// Adds the picture chunk of a record: on screen with [INIT] StructureFromIcon
// "<image> </image>", else "<pimage>" NAME "</pimage>". Nothing on paper
// without the print-pictures option, nor when the record has no picture
// (edition 3 does not ask). `before` goes at the head of the chunk.
void AddSgmlImage(int bView, long lRecord, const char* before = "");

}  // namespace qvx
