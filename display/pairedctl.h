// Paired controls: the start and end controls that record SGML must keep
// properly nested, and the repair of one chunk for them.
//
// INIT file section [SGML Paired Controls]:
//
//   key        value                        checks
//   Entries    number of pairs N            < 1: no table; above 64: 64
//   1 .. N     START,END                    trailing commas removed; split at
//              (e.g. "<b>,</b>")            the first comma; an empty value
//                                           or one without a comma ends the
//                                           load as a failure; a control of
//                                           more than 15 characters drops its
//                                           pair (logged)
//
// A control is matched only where the text has a '<'; of two pairs that match
// at one place the first in table order wins; matching is case-sensitive over
// the control's whole length.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qvx {

constexpr int kMaxPairedControls = 64;
constexpr int kMaxOpenPairs = 511;      // the open-pair stack of one check
constexpr size_t kEmptyPairReach = 2048;  // empty pairs are looked for this far
constexpr int kMaxCarriedPairs = 64;     // pairs a cut field carries across a cut

struct PairedControl {
    char start[16];
    char end[16];
};
extern PairedControl PairedControls[kMaxPairedControls];
extern int nPairedControls;
extern int bPairedControlsLoaded;

// Reads the table from the INIT file (`szIniFile` when iniFile is empty);
// 1 when it was read.
int LoadPairedControls(const std::string& iniFile = std::string());
// Forgets the table (the next check loads it again) and the logged flag.
void ResetPairedControls();

// The first pair whose start control (bStart) or end control begins at p;
// sets its number and the control's length and returns p + that length, or
// nullptr. `end` bounds the text (nullptr: p is NUL-terminated).
const char* MatchPairedControl(const char* p, int* pIndex, int* pLen, int bStart,
                               const char* end = nullptr);

// Deletes, in place, every pair whose text between (found less than
// kEmptyPairReach characters on) holds nothing but blanks and markup;
// enclosing pairs that become empty go too. Returns 1.
int RemoveEmptyPairs(std::string& text);

// The first occurrence of pair iPair's end control at or after `from`
// (sets *pLen), or std::string::npos.
size_t FindPairEnd(const std::string& text, size_t from, int iPair, int* pLen);

// A pair left open by the text walked so far, with its start control as it
// stands there.
struct OpenPair {
    int k;
    std::string start;
};
// Carries `open` over text: a start control opens its pair, an end control
// closes its pair and those opened inside it, an end of a pair not open is
// passed. The data control's pair is not kept (a cut closes and opens it
// itself). Loads the table when needed; without one nothing is open.
void TrackOpenPairs(const std::string& text, std::vector<OpenPair>& open);
// The end controls of the open pairs, innermost first: what closes them
// before a cut.
std::string ClosingOfPairs(const std::vector<OpenPair>& open);
// Their start controls, outermost first: what opens them again after it.
std::string OpeningOfPairs(const std::vector<OpenPair>& open);

// The pairs a cut field carries from one piece to the next: what is open at
// a cut is closed before it, and opened again after it when something later
// in the field closes it; a start control that nothing in the whole field
// closes ends at its cut. At most kMaxCarriedPairs pairs are carried (the
// innermost beyond are not opened again), so the work and the chunks stay
// in proportion to the field.
class CutPairs {
public:
    // `whole` is the field's text; it must outlive this.
    explicit CutPairs(const std::string& whole);
    // Carries the open pairs over whole[from, to), the piece just put.
    void track(size_t from, size_t to);
    // What closes every pair open after the piece, innermost first.
    std::string closing() const;
    // What opens the carried pairs again after the cut, outermost first.
    std::string opening() const;

private:
    struct Open {
        int k;
        std::string start;
        bool ends;  // nothing closes it: not carried
    };
    // The pairs carried after the cut.
    std::vector<Open> carried() const;
    const std::string& whole_;
    std::vector<size_t> unclosed_;  // the places of start controls never closed
    std::vector<Open> open_;
};

// Repairs one chunk in place: empty pairs removed, crossed pairs closed and
// reopened, pairs left open closed at the end, end controls that close
// nothing removed (only when something was repaired or left open). Without
// a table the text passes unchanged (logged once). When more than
// kMaxOpenPairs pairs would be open, the chunk keeps only the removal of its
// empty pairs, and message 85 is shown once per display. Returns 1 when the
// chunk was balanced, 0 when it passed without balancing.
int CheckControlsOrder(void* hWnd, std::string& text);
// A new display: message 85 may be shown again (the composers call it
// before each record; ResetPairedControls too).
void forgettoomanyopen();

}  // namespace qvx
