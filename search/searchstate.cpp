#include "search/searchstate.h"

namespace qvx {

BlockHandle ghMaskOps;
int nMaskRows = 0;
uint32_t bSearchScreenOn = 0;

uint32_t bSearchRunning = 0;
uint32_t bRestrictToHits = 0;
uint32_t bEntryLevelSearch = 0;
uint32_t bStructureFirst = 0;
uint32_t bExactSearch = 0;
uint8_t cSearchOrder = 0;

int maskconnector(int nRow) {
    if (!ghMaskOps || nRow < 0 || size_t(nRow) >= ghMaskOps->size()) return kConnAnd;
    return ghMaskOps->data()[nRow];
}

bool isrowcommand(unsigned id, int nRows) {
    return id >= IDM_ROW0 && nRows > 0 && id < IDM_ROW0 + unsigned(nRows);
}

namespace {

// Ranges of command ids (inclusive) refused while a search runs.
struct Refused {
    unsigned first, last;
};
const Refused kRefused[] = {
    {10, 11},     // new and open history
    {14, 14},     // exit
    {20, 24},     // undo, cut, copy, paste in a row
    {29, 31},     // mask rebuild, search, hits to the structure program
    {37, 41},     // combine history, clear, browse, restrict to hits
    {45, 45},     // connectors
    {48, 50},     // search mask, delete history entry, browse the row
    {57, 58},     // entry level on, off
    {60, 60},     // view hits
    {70, 70},     // front screen: another data set
    {103, 103},   // exit from the record window
    {116, 116},   // view the marked records
    {127, 127},   // mark the record
    {132, 132},   // clear the marks
    {134, 134},   // load bookmarks
    {136, 136},   // mark all hits
    {140, 142},   // back to the hit list, next and previous hit
    {165, 165},   // close the record window
    {170, 170},   // leave the record for the hit list
    {234, 235},   // a row's connector, the search mask dialog
    {320, 328},   // display masks
    {360, 360},   // a history entry chosen
    {415, 415},   // the record's structure to the structure program
    {424, 424},   // back from a jump
    {432, 432},   // clear the screen
    {900, 999},   // typing into a row
    {1100, 1101}, // the query pane's masks
};

}  // namespace

bool refusedwhilesearching(unsigned id) {
    for (const Refused& r : kRefused)
        if (id >= r.first && id <= r.last) return true;
    return false;
}

}  // namespace qvx
