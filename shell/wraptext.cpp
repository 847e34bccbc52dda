#include "shell/wraptext.h"

#include <vector>

namespace qvx {

namespace {

struct Word {
    int width;
    bool afterBlank;
};

// One line between breaks: its words, each marked when a blank stood before
// it (the first word of a line with leading blanks has them skipped).
std::vector<Word> SplitWords(const std::string& line, TextMeasurer& m) {
    std::vector<Word> words;
    size_t i = line.find_first_not_of(' ');
    bool first = true;
    while (i != std::string::npos && i < line.size()) {
        size_t end = line.find(' ', i);
        if (end == std::string::npos) end = line.size();
        words.push_back({m.TextWidth(line.data() + i, end - i), !first});
        first = false;
        i = line.find_first_not_of(' ', end);
    }
    return words;
}

// Lines the words take at `wrap` (one for a line without words).
int WrapLines(const std::vector<Word>& words, int wrap, int blank) {
    if (words.empty()) return 1;
    int lines = 0, run = 0;
    for (const Word& w : words) {
        if (w.afterBlank && run > 0) run += blank;
        if (run >= wrap) {
            lines++;
            run = 0;
        }
        run += w.width;
        if (run > wrap) {
            lines++;
            run = w.width;
        }
    }
    if (run > 0) lines++;
    return lines;
}

}  // namespace

WrappedSize MeasureWrappedText(const std::string& text, int maxWidth, TextMeasurer& m) {
    WrappedSize out;
    if (text.find_first_not_of(" \r\n") == std::string::npos) return out;
    std::vector<std::vector<Word>> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find_first_of("\r\n", i);
        if (end == std::string::npos) end = text.size();
        lines.push_back(SplitWords(text.substr(i, end - i), m));
        if (end < text.size()) {
            // CR LF and LF CR are one break.
            char c = text[end];
            end++;
            if (end < text.size() && (text[end] == '\r' || text[end] == '\n') && text[end] != c) end++;
        }
        i = end;
    }
    int wrap = maxWidth;
    for (const auto& l : lines)
        for (const Word& w : l)
            if (w.width > wrap) wrap = w.width;
    int blank = m.TextWidth(" ", 1);
    for (const auto& l : lines) out.lines += WrapLines(l, wrap, blank);
    out.width = wrap;
    out.height = out.lines * m.LineHeight();
    return out;
}

}  // namespace qvx
