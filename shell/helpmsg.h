// Bubble help's portable side: its INIT switches and colours, the text
// wrapped into lines with their break offsets, where the bubble stands, and
// the hit zones of the search screen's rows.
#pragma once

#include <string>
#include <vector>

#include "config/prefs_types.h"
#include "shell/wraptext.h"

namespace qvx {

extern unsigned bBubbleHelp;       // [INIT] "Bubble Help Messages"
extern unsigned bFieldBubbleHelp;  // [INIT] "Field Bubble Help Messages"
extern Colour rgbHelpMessBk;       // [INIT] "HelpMessBkColor", white
extern Colour rgbHelpMessText;     // [INIT] "HelpMessTextColor", black

// A colour of three blank-separated decimals (each kept to 8 bits; a part
// without digits reads 0); fewer than three parts give `def`.
Colour ParseBubbleColour(const char* text, Colour def);

// Reads the two switches ("TRUE" in any case) and the two colours.
void readbubblehelp(const char* ini, const char* section);
// Writes the two switches as "TRUE" or "FALSE".
void savebubblehelp(const char* ini, const char* section);

// A bubble's text laid out: the offset at which each line but the last ends.
struct BubbleText {
    int width = 0;   // the wrap width, or the text width for one line
    int height = 0;  // lines x line height
    int lines = 0;
    int lineHeight = 0;
    std::vector<int> breaks;
};
BubbleText WrapBubbleText(const std::string& text, int wrapWidth, TextMeasurer& m);

// The wrap width: 100 without a given text, else two thirds of the first
// row's term edit (`editWidth` / 3 * 2).
int BubbleWrapWidth(bool textGiven, int editWidth);

// The bubble's window rectangle (screen coordinates) under `item`, kept
// inside `boundary`: a given text (a field) ends at most at its bottom,
// others at most at its right edge.
Rect PlaceBubble(const Rect& item, const BubbleText& t, const Rect& boundary, bool textGiven);

// The lines of a laid-out text, leading blanks of each skipped.
std::vector<std::string> BubbleLines(const std::string& text, const BubbleText& t);

// The zone of a row's field-name button (united with its connector button
// when `connector` is not null), its right edge moved left by a fifth of
// the button's width; all edges are inside.
Rect FieldZone(const Rect& name, const Rect* connector);
bool InZone(const Rect& zone, int x, int y);
// A row's button counts only when its bottom lies within the container's
// top and bottom.
bool RowInContainer(const Rect& button, const Rect& container);
// The rectangle moved up by its own height (a row's bubble stands over it).
Rect MovedUp(const Rect& r);

// Logs "bubble N: TEXT" when a bubble's text changes.
void logbubble(int id, const std::string& text);

}  // namespace qvx
