// The report layout dialog's columns: 15 slots in list order, each with a
// field of the report field table, a font, a width in twips, an alignment
// and a sort code. The dialog (print/win32/layoutdlg.cpp) shows and edits
// them; OK writes them into the report section.
//
// An empty slot has field -1, the word font's face and points, 1440 twips
// and style 15 (no bold, italic or alignment bit). A slot keeps the heading
// its definition gave while its field stays; it is written back as the
// definition's seventh part.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "print/reportcols.h"
#include "print/rptfile.h"

namespace qvx {

// One entry of the report field table as the dialog uses it.
struct LayoutField {
    std::string name;
    int kind = 0;          // 1: shown in the special-symbol font (no font choice)
    int defaultInches = 0; // width preset when chosen for an empty slot
};

struct LayoutSlot {
    int field = -1;
    std::string face;
    int points = 0;
    long width = 1440;
    long style = 15;
    int sort = 0;
    std::string heading;  // kept heading, "" for none
};

constexpr int kLayoutSlots = 15;

// The report field table as the dialog uses it.
std::vector<LayoutField> reportlayoutfields();
constexpr long kStyleCentre = 0x100, kStyleRight = 0x200;

class ReportLayout {
public:
    std::vector<LayoutField> fields;
    LayoutSlot slots[kLayoutSlots];
    int current = -1;   // the slot being edited, -1 none
    bool inch = true;
    std::string wordFace = "Arial";
    int wordPoints = 10;

    // Fills the slots from the columns of the report section as the layout
    // copy loads them, then empty slots; the unit is centimetres only when
    // `units` ("Units") is "cm" (any case). The current slot becomes 0.
    void load(const std::vector<ReportColumn>& columns, const std::string& units);

    LayoutSlot emptyslot() const;
    bool empty(int i) const { return slots[i].field < 0; }
    // The list entry of slot i: its field's name, "" when empty.
    std::string entry(int i) const;
    // The field named `name` (any case), -1 when none.
    int findfield(const std::string& name) const;

    // Width of slot i in the current unit, "%.2f".
    std::string widthtext(int i) const;
    // What the width edit is preset with when `name` is chosen for slot i:
    // the field's default width for an empty slot, "" (no preset) else.
    std::string presetwidth(int i, const std::string& name) const;
    // Stores the dialog's values into slot i: the width edit's text (empty
    // is 1.0) in the current unit, the field chosen, alignment 0 left, 1
    // centre, 2 right, the sort code (one primary, one secondary at most).
    // False when the width is 20 twips or less, or 14400 or more: it stays
    // as it was (the dialog beeps); the rest is stored all the same.
    bool store(int i, const std::string& widthText, const std::string& fieldName, int align, int sort);

    // Slot i goes, the later ones move up, the last becomes empty.
    void remove(int i);
    // An empty slot before slot i; false (a beep) at the last position or
    // when the last slot is in use.
    bool insert(int i);
    // Exchanges the current slot with the one above (-1) or below (+1);
    // false (a beep) at either end. The moved slot stays current.
    bool move(int step);
    // Switches the unit (the caller stores the current slot first).
    void setunit(bool toInch) { inch = toInch; }

    static int alignment(long style);  // 0, 1, 2

    // The report width: the sum over filled slots, "Report Width %.2f".
    long reportwidth() const;
    std::string reportwidthtext() const;

    // The keys OK writes, in order: "Units"; when it differs from the
    // section's (`get`), "Left", "Right", "Top" and "Bottom" converted to it
    // ("1.0" when empty); "Field1".. for the filled slots
    // in list order; the following keys up to "Field15" that `get` still
    // finds set, written empty (the first empty one ends this); "IgnoreCase".
    std::vector<KeyValue> savereportlayout(const std::function<std::string(const std::string&)>& get,
                                           bool ignoreCase) const;
};

// The printable width in inches: the page's physical width less the
// report section's margins ("Left", "Right", "1.0" when absent; in
// centimetres unless "Units" is "inch", any case), in whole device pixels,
// at most the printable area `horzRes`.
double printablewidthinches(long physicalWidth, long horzRes, long logPixelsX,
                            const std::function<std::string(const std::string&)>& get);
// "Printable Width %.1f" in inches or centimetres.
std::string printablewidthtext(double inches, bool inch);

}  // namespace qvx
