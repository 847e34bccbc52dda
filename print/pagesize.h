// The page every printer-less layout uses (reports, export documents, the
// plain-path tests): A4 portrait in twips.
#pragma once

namespace qvx {

constexpr long kTwipsPerInch = 1440;
constexpr long kA4WidthTwips = 11906;
constexpr long kA4HeightTwips = 16838;

// Twips to pixels at `dpi`, truncated.
constexpr long TwipsToPixels(long twips, int dpi) { return twips * dpi / kTwipsPerInch; }

}  // namespace qvx
