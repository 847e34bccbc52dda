/*
 * Sends chunks of record SGML to the screen or the print list. AddSgmlText prepares text chunks,
 * while AddSgmlImage builds picture chunks that need no balancing, translation or marking; both
 * deliver through chunksink(), whose default implementation here appends to the two lists.
 */
#include "display/linelist.h"

#include <utility>

#include "display/highlight.h"
#include "display/pairedctl.h"
#include "display/recblock.h"
#include "display/symtrans.h"
#include "config/ini.h"
#include "support/debuglog.h"
#include "textdb/flatstore.h"
#include "textdb/specfile.h"

namespace qvx {

SgmlLineList SgmlViewLines;
SgmlLineList SgmlPrintLines;
int32_t lSgmlTextTotal = 0;

void LineListSink::addchunk(int bView, std::string chunk) {
    (bView ? SgmlViewLines : SgmlPrintLines).push_back(std::move(chunk));
}

void AddSgmlText(int bView, const std::string& text, int iField) {
    std::string chunk = text;
    if (chunk.size() > kChunkLogLength)
        DebugLogf("sgml data ptr exceeds 8000 len=%d", int(chunk.size()));
    // Counted before the steps below, so controls and marks they add are left out and a chunk
    // dropped later is still included.
    lSgmlTextTotal += int32_t(chunk.size());
    void* owner = recordview().owner();
    CheckControlsOrder(owner, chunk);
    CheckControlsOrder(owner, chunk);
    if (!translatesymbols(chunk, !bView)) return;
    if (bView && iField >= 0 && !bHighlightDone) {
        // Each mark adds 13 characters, so an unchanged size means nothing was marked and the
        // second balancing can be spared.
        const size_t before = chunk.size();
        highlightterms(chunk, iField, 0);
        // Marks can cross the pairs balanced above.
        if (chunk.size() != before) {
            CheckControlsOrder(owner, chunk);
            CheckControlsOrder(owner, chunk);
        }
    }
    chunksink().addchunk(bView, std::move(chunk));
}

void AddSgmlImage(int bView, long lRecord, const char* before) {
    if (!bView && !bPrintPictures) return;
    DebugLog("call imageexists 1");
    std::string name;
    if (cDataType == 2) {
        DebugLog("readblock from sgml");
        // Every record of a block shows the picture of its main record.
        if (!bBlockRead) readblock(lRecord);
        if (!picturesource().isimageavailable(lRecord, &name)) {
            DebugLog("no image exists");
            return;
        }
    } else if (cDataType == 1 && !picturesource().isimageavailable(lRecord, &name)) {
        // Other data types get past this test with an empty name.
        return;
    }
    // The icon chunk carries no picture name; the other form needs it between its tags.
    std::string chunk = bView && InitSettings.bStructureFromIcon ? std::string("<image> </image>")
                                                                 : "<pimage>" + name + "</pimage>";
    chunk.insert(0, before);
    DebugLog(bView ? "sgml view struct" : "sgml print struct");
    chunksink().addchunk(bView, std::move(chunk));
}

}  // namespace qvx
