#include "display/highlight.h"

namespace qvx {

uint32_t bHighlightDone = 0;

int highlightterms(std::string& text, int nField, int bByIndex) { return 1; }

int highlightfield(std::string& text, int nField) {
    bHighlightDone = 1;
    return highlightterms(text, nField, 1);
}

}  // namespace qvx
