/*
 * Steps, names and carries over the AND, OR and NOT codes of the search rows. Around a change of
 * mask, saverowconnectors runs while the old fields are still current; restorerowconnectors and
 * rowslosingasecondindex then compare that copy with the new fields. The connector dialog edits
 * its own copy of the codes in ConnectorLines.
 */
#include "search/connectors.h"

#include <algorithm>

#include "search/searchstate.h"
#include "support/resource.h"
#include "textdb/masks.h"

namespace qvx {

namespace {
// A code outside the three steps to AND.
int Next(int code) { return code == kConnAnd ? kConnOr : code == kConnOr ? kConnNot : kConnAnd; }
int Valid(int code) { return code == kConnOr || code == kConnNot ? code : kConnAnd; }
}  // namespace

int cycleconnector(void* owner, int nRow) {
    // Handled before the block check, as cSearchOrder does not live in ghMaskOps.
    if (nRow == -1) {
        cSearchOrder = uint8_t(Next(cSearchOrder));
        return 1;
    }
    if (!ghMaskOps || nRow < 0 || size_t(nRow) >= ghMaskOps->size()) {
        ErrorBox(owner, 123);
        return 0;
    }
    unsigned char& c = ghMaskOps->data()[nRow];
    c = (unsigned char)Next(c);
    return 1;
}

namespace {
// Reads the current mask, so the answer changes once the mask does.
bool CoversASecondIndex(int r) { return SearchFields[nCurrentSlave].aRows[r].aIndex[1] > 0; }
}  // namespace

RowConnectors saverowconnectors() {
    RowConnectors s;
    if (!ghMaskOps) return s;
    const int rows = std::min(searchfieldcount(), kMaskRows);
    for (int r = 0; r < rows && size_t(r) < ghMaskOps->size(); ++r) {
        s.index.push_back(searchfieldindex(r));
        s.code.push_back(Valid(ghMaskOps->data()[r]));
        s.second.push_back(CoversASecondIndex(r));
        s.label.push_back(searchfieldlabel(r));
    }
    return s;
}

// A field that is no longer a row is not reported, and only the first new row with the index is
// looked at.
std::vector<std::string> rowslosingasecondindex(const RowConnectors& saved) {
    std::vector<std::string> out;
    const int rows = std::min(searchfieldcount(), kMaskRows);
    for (size_t k = 0; k < saved.index.size(); ++k) {
        if (!saved.second[k]) continue;
        for (int r = 0; r < rows; ++r)
            if (searchfieldindex(r) == saved.index[k]) {
                if (!CoversASecondIndex(r)) out.push_back(saved.label[k]);
                break;
            }
    }
    return out;
}

int restorerowconnectors(const RowConnectors& saved) {
    if (!ghMaskOps) return 0;
    // Each saved entry is given out once, so rows sharing a first index take theirs in order:
    // saved OR and NOT for one index go to its first and second new row.
    std::vector<bool> used(saved.index.size(), false);
    const int rows = std::min(searchfieldcount(), kMaskRows);
    // Runs past the mask's rows so that unused places are set to AND and keep no old connector.
    for (int r = 0; r < kMaskOpsSize && size_t(r) < ghMaskOps->size(); ++r) {
        int code = kConnAnd;
        const int index = r < rows ? searchfieldindex(r) : -1;
        for (size_t k = 0; index >= 0 && k < saved.index.size(); ++k)
            if (!used[k] && saved.index[k] == index) {
                code = saved.code[k];
                used[k] = true;
                break;
            }
        ghMaskOps->data()[r] = (unsigned char)code;
    }
    int lost = 0;
    // A lost AND is not counted, since AND is what a row gets by default.
    for (size_t k = 0; k < saved.code.size(); ++k) lost += !used[k] && saved.code[k] != kConnAnd;
    return lost;
}

std::string rowconnectorword(int code) {
    return LangString(code == kConnOr ? 1155 : code == kConnNot ? 1156 : 1157);
}

std::string dialogconnectorword(int code) {
    return LangString(code == kConnOr ? 1178 : code == kConnNot ? 1177 : 1176);
}

ConnectorLines::ConnectorLines(std::vector<int> codes, std::vector<std::string> labels)
    : codes_(std::move(codes)), labels_(std::move(labels)) {
    // Labels are cut or padded to the number of codes, so text can index both with one line
    // number.
    labels_.resize(codes_.size());
    for (int& c : codes_) c = Valid(c);
}

std::string ConnectorLines::text(int line) const {
    return dialogconnectorword(codes_[size_t(line)]) + labels_[size_t(line)];
}

void ConnectorLines::set(const std::vector<int>& lines, int code) {
    // Lines out of range are skipped, whereas code and text expect a valid line.
    for (int l : lines)
        if (l >= 0 && l < count()) codes_[size_t(l)] = l == 0 ? kConnAnd : Valid(code);
}

int colourcomponent(int code, int thumb, int value) {
    // Same order as the Windows scroll-bar codes; an end-of-scroll code falls to default and keeps
    // the value.
    enum { kLineLeft, kLineRight, kPageLeft, kPageRight, kThumbPos, kThumbTrack, kLeft, kRight };
    int v = value;
    switch (code) {
        case kLineLeft: v -= 1; break;
        case kLineRight: v += 1; break;
        case kPageLeft: v -= 16; break;
        case kPageRight: v += 16; break;
        case kThumbPos:
        case kThumbTrack: v = thumb; break;
        case kLeft: v = 0; break;
        case kRight: v = 255; break;
        default: break;
    }
    // Steps past an end stop there: 250 plus a page is 266 and gives 255.
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

int tsfontsizelimit(int height) {
    // A height of 30 gives 25, 8 gives 5 and 100 gives 72.
    int n = height - 5;
    return n < kTsFontSizeMin ? kTsFontSizeMin : n > 72 ? 72 : n;
}

}  // namespace qvx
