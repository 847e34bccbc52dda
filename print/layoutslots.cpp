/*
 * Holds the report layout dialog's columns as a fixed array of slots and converts them to and from
 * the report section. The fields list must be filled before load, because names, headings and
 * saving all look fields up in it. Widths are kept in twips whatever unit is shown; the unit
 * matters just when text is read or made. Saving returns key and value pairs and writes nothing
 * itself.
 */
#include "print/layoutslots.h"

#include "config/ini.h"

#include "print/reportfields.h"
#include "print/units.h"

#include <cstdio>
#include <cstdlib>

namespace qvx {

namespace {

std::string Format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

LayoutSlot ReportLayout::emptyslot() const {
    LayoutSlot s;
    s.face = wordFace;
    s.points = wordPoints;
    return s;
}

std::vector<LayoutField> reportlayoutfields() {
    std::vector<LayoutField> out;
    for (int i = 0; i < kMaxReportFields; ++i)
        out.push_back({ReportFields[i].szName, ReportFields[i].bKind, int(ReportFields[i].nC)});
    return out;
}

void ReportLayout::load(const std::vector<ReportColumn>& columns, const std::string& unitsValue) {
    for (int i = 0; i < kLayoutSlots; ++i) {
        slots[i] = emptyslot();
        // Slots past the last column stay empty; columns beyond the last slot are not taken over.
        if (size_t(i) >= columns.size()) continue;
        const ReportColumn& c = columns[size_t(i)];
        LayoutSlot& s = slots[i];
        s.field = c.iField;
        s.face = c.szFace;
        s.points = int(c.nPoints);
        s.width = long(c.nWidth);
        s.style = long(c.fStyle);
        s.sort = int(c.nSort);
        // entry(i) reads the field number stored a few lines above, so this must come after it. A
        // heading that merely repeats the field's name is not kept.
        if (!EqualIgnoringCase(c.szHeading, entry(i).c_str())) s.heading = c.szHeading;
    }
    std::string units = unitsValue.substr(0, 19);
    inch = ParseUnits(units.c_str(), PrintUnits::kInch) == PrintUnits::kInch;
    current = 0;
}

std::string ReportLayout::entry(int i) const {
    // A field number beyond the table counts as no entry, so such a slot is also left out of the
    // width sum and of saving.
    if (i < 0 || i >= kLayoutSlots || empty(i) || size_t(slots[i].field) >= fields.size()) return "";
    return fields[size_t(slots[i].field)].name;
}

int ReportLayout::findfield(const std::string& name) const {
    if (name.empty()) return -1;
    for (size_t i = 0; i < fields.size(); ++i)
        if (!fields[i].name.empty() && EqualIgnoringCase(name, fields[i].name.c_str())) return int(i);
    return -1;
}

std::string ReportLayout::widthtext(int i) const {
    double v = slots[i].width / 1440.0;
    if (!inch) v *= 2.54;
    return Format("%.2f", v);
}

std::string ReportLayout::presetwidth(int i, const std::string& name) const {
    int f = findfield(name);
    // A filled slot gets no preset, so choosing another field doesn't replace a width already set.
    if (f < 0 || !empty(i)) return "";
    double v = fields[size_t(f)].defaultInches;
    if (!inch) v *= 2.54;
    return Format("%.2f", v);
}

bool ReportLayout::store(int i, const std::string& widthText, const std::string& fieldName, int align, int sort) {
    if (i < 0 || i >= kLayoutSlots) return true;
    LayoutSlot& s = slots[i];
    bool ok = true;
    double v = 1.0;
    // Blank text means 1.0 in the current unit, so in centimetres it stores 1 / 2.54 * 1440 = 566
    // twips. Text that is no number gives 0 and fails the range test below.
    if (widthText.find_first_not_of(" \t") != std::string::npos) v = std::strtod(widthText.c_str(), nullptr);
    if (!inch) v /= 2.54;
    double twips = v * 1440.0;
    if (twips > 20.0 && twips < 14400.0) s.width = long(twips);
    else ok = false;
    int f = findfield(fieldName);
    // An unknown name leaves the slot's field alone, and choosing the same field again keeps its
    // heading.
    if (f >= 0 && f != s.field) {
        s.field = f;
        s.heading.clear();  // a heading belongs to the field it was given for
    }
    // Both alignment bits are cleared first, so left is the absence of either and the other style
    // bits survive.
    s.style &= ~(kStyleCentre | kStyleRight);
    if (align == 1) s.style |= kStyleCentre;
    else if (align == 2) s.style |= kStyleRight;
    s.sort = sort >= 0 && sort <= 4 ? sort : 0;
    // Codes of equal parity compete: 1 with 3, and 2 with 4. Storing 3 here clears a 1 in another
    // slot but leaves a 2 or 4 there alone.
    if (s.sort)
        for (int k = 0; k < kLayoutSlots; ++k)
            if (k != i && slots[k].sort && slots[k].sort % 2 == s.sort % 2) slots[k].sort = 0;
    return ok;
}

void ReportLayout::remove(int i) {
    if (i < 0 || i >= kLayoutSlots) return;
    for (int k = i; k + 1 < kLayoutSlots; ++k) slots[k] = slots[k + 1];
    slots[kLayoutSlots - 1] = emptyslot();
}

bool ReportLayout::insert(int i) {
    // The last slot must be empty because the shift below overwrites it.
    if (i < 0 || i >= kLayoutSlots - 1 || !empty(kLayoutSlots - 1)) return false;
    // Runs from the end downwards so that each slot is copied before it is overwritten.
    for (int k = kLayoutSlots - 1; k > i; --k) slots[k] = slots[k - 1];
    slots[i] = emptyslot();
    return true;
}

bool ReportLayout::move(int step) {
    int j = current + step;
    // Nothing moves when no slot is current. Empty slots are exchanged like filled ones.
    if (current < 0 || j < 0 || j >= kLayoutSlots) return false;
    std::swap(slots[current], slots[j]);
    current = j;
    return true;
}

int ReportLayout::alignment(long style) {
    // Centre wins if both bits are set.
    if (style & kStyleCentre) return 1;
    if (style & kStyleRight) return 2;
    return 0;
}

long ReportLayout::reportwidth() const {
    long sum = 0;
    for (int i = 0; i < kLayoutSlots; ++i)
        if (!entry(i).empty()) sum += slots[i].width;
    return sum;
}

std::string ReportLayout::reportwidthtext() const {
    double v = reportwidth() / 1440.0;
    if (!inch) v *= 2.54;
    return Format("Report Width %.2f", v);
}

std::vector<KeyValue> ReportLayout::savereportlayout(const std::function<std::string(const std::string&)>& get,
                                                     bool ignoreCase) const {
    std::vector<KeyValue> out;
    out.emplace_back("Units", inch ? "inch" : "cm");
    // The margins are in the unit too: a changed unit keeps them where they were.
    const PrintUnits to = inch ? PrintUnits::kInch : PrintUnits::kCm;
    // get still returns the section's old values, so the margins are converted just when the unit
    // really changes; converting them on every save would shift them.
    if (ParseUnits(get("Units").c_str(), PrintUnits::kInch) != to)
        for (const char* key : {"Left", "Right", "Top", "Bottom"}) {
            const std::string v = get(key);
            out.emplace_back(key, ConvertMarginText(v.empty() ? "1.0" : v, to));
        }
    int n = 0;
    for (int i = 0; i < kLayoutSlots; ++i) {
        std::string name = entry(i);
        // Empty slots are skipped without using up a number: with slots 0 and 2 filled, the keys
        // are Field1 and Field2.
        if (name.empty()) continue;
        const LayoutSlot& s = slots[i];
        char buf[256];
        // Cut off at 255 characters if the names are very long; the heading is added afterwards
        // and is not subject to that limit.
        std::snprintf(buf, sizeof buf, "%s,%s,%d,%ld,%ld,%d", name.c_str(), s.face.c_str(), s.points, s.width,
                      s.style, s.sort);
        std::string v = buf;
        if (!s.heading.empty() && s.heading != name) v += "," + s.heading;
        out.emplace_back("Field" + std::to_string(++n), v);
    }
    // Blanks the definitions left from a longer layout. With 3 fields now and 5 before, Field4 and
    // Field5 are written empty and the loop stops at Field6.
    for (int k = n + 1; k <= kLayoutSlots; ++k) {
        if (get("Field" + std::to_string(k)).empty()) break;
        out.emplace_back("Field" + std::to_string(k), "");
    }
    out.emplace_back("IgnoreCase", ignoreCase ? "1" : "0");
    return out;
}

double printablewidthinches(long physicalWidth, long horzRes, long logPixelsX,
                            const std::function<std::string(const std::string&)>& get) {
    // Also keeps the division at the end from dividing by zero.
    if (logPixelsX <= 0) return 0;
    const PrintUnits u = ParseUnits(get("Units").c_str(), PrintUnits::kInch);
    auto margin = [&](const char* key) {
        std::string v = get(key);
        return long(MarginPixels(ParseMargin(v.empty() ? "1.0" : v.c_str()), u, int(logPixelsX)));
    };
    // For a page 5100 pixels wide at 600 per inch with margins of 600 pixels each, 3900 remain, or
    // 6.5 inches, unless horzRes is smaller.
    long width = physicalWidth - margin("Left") - margin("Right");
    if (width > horzRes) width = horzRes;
    return double(width) / logPixelsX;
}

std::string printablewidthtext(double inches, bool inch) {
    // The width comes in as inches in either case: 6.5 is shown as 6.5 or, in centimetres, as
    // 16.5.
    return Format("Printable Width %.1f", inch ? inches : inches * 2.54);
}

}  // namespace qvx
