// Margin and width units of the print and report set-ups: the "Units" INI
// value, margin numbers and their conversion to device pixels. Every reader
// of "Units" goes through ParseUnits, so "inch", "INCH" and "Inch" mean the
// same everywhere; the writers write UnitsText.
#pragma once

#include <string>

namespace qvx {

enum class PrintUnits { kInch, kCm };

constexpr double kCmPerInch = 2.54;

// "inch" or "cm" in any letter case (blanks around allowed); any other
// value, an absent one included, gives `fallback` (each reader keeps its
// own default).
PrintUnits ParseUnits(const char* text, PrintUnits fallback);
// "inch" or "cm".
const char* UnitsText(PrintUnits u);

// The number a margin key holds: its leading decimal number ("1.2.3" reads
// 1.2, "0,0" reads 0); 0 when it starts with none.
double ParseMargin(const char* text);
// A margin the set-up dialog accepts: not empty, only digits and at most
// one '.'.
bool IsMarginText(const char* text);
// A margin in inches.
double MarginInches(double value, PrintUnits u);
// Device pixels of a margin at `dpi` pixels per inch, truncated; a negative
// margin gives 0.
int MarginPixels(double value, PrintUnits u, int dpi);
// A margin typed in one unit written in the other ("%.2f"); a margin that
// reads 0 (an empty one too) is kept as typed.
std::string ConvertMarginText(const std::string& text, PrintUnits to);

// The whole number a key holds (blanks, a sign, digits; what follows them
// is ignored) within lo..hi: a number past either end, int's range or not,
// is that end. `def` when the text holds no number.
int ParseBoundedInt(const char* text, int def, int lo, int hi);
// An integer key of `section` of INI file `ini` (null: the preferences
// file), read so.
int readboundedint(const char* ini, const char* section, const char* key, int def, int lo, int hi);

}  // namespace qvx
