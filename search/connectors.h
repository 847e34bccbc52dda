// The connectors of the search rows and of the structure search: stepping a
// row's code, the words each place shows, the connector dialog's lines; and
// the arithmetic of the appearance dialog.
#pragma once

#include <string>
#include <vector>

namespace qvx {

// The next code of row nRow (0 -> 1 -> 2 -> 0) in ghMaskOps; nRow -1 steps
// cSearchOrder. 0 with message 123 when there is no connector block.
int cycleconnector(void* owner, int nRow);

// The word of a code on a row's connector button and the structure
// connector: string 1155 (OR), 1156 (NOT), 1157 (AND, also any other code).
std::string rowconnectorword(int code);
// The word of a code in the connector dialog: 1178 (OR), 1177 (NOT), 1176.
std::string dialogconnectorword(int code);

// The connector dialog's lines: one code per row, kept apart from the text,
// so the words may differ in length and first letter. A line is the word
// followed by the row's label.
class ConnectorLines {
public:
    // The rows' codes and labels (codes outside 0..2 read as AND).
    ConnectorLines(std::vector<int> codes, std::vector<std::string> labels);
    int count() const { return int(codes_.size()); }
    int code(int line) const { return codes_[size_t(line)]; }
    std::string text(int line) const;
    // Gives the selected lines the code (line 0 always gets AND).
    void set(const std::vector<int>& lines, int code);
    const std::vector<int>& codes() const { return codes_; }

private:
    std::vector<int> codes_;
    std::vector<std::string> labels_;
};

// The rows' connectors by the row's first index, taken before the search
// mask's rows change (the search mask dialog, another search mask), so that
// each connector moves with its field as the rows' texts do.
struct RowConnectors {
    // One entry a row: its first index, connector, whether it covers a
    // second index, and its label.
    std::vector<int> index, code;
    std::vector<bool> second;
    std::vector<std::string> label;
};
RowConnectors saverowconnectors();
// Each row of the new mask gets the connector of the old row with its first
// index, AND when none had it; the count of OR and NOT connectors whose
// field is no longer a row.
int restorerowconnectors(const RowConnectors& saved);
// The labels of the old rows that covered a second index which the new row
// of their first index no longer covers (a name row that also searched the
// synonyms, say).
std::vector<std::string> rowslosingasecondindex(const RowConnectors& saved);

// A colour component after a scroll-bar code of the appearance dialog: line
// steps 1, page steps 16, the thumb's position, the ends 0 and 255; always
// within 0 .. 255.
int colourcomponent(int code, int thumb, int value);

// The largest point size the font chooser offers for an element whose
// control on the first row is `height` pixels high: height - 5, within 5 .. 72.
int tsfontsizelimit(int height);
constexpr int kTsFontSizeMin = 5;

}  // namespace qvx
