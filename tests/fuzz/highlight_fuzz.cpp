// Query-term highlighting over random rows and markup: input "ROW\nROW...",
// an empty line, then the field text; a row ends at its first NUL, as the
// text of an edit control does. The text without its marks is the text it
// was; marks never open inside a tag, nor inside an entity.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/ini.h"
#include "display/highlight.h"
#include "support/host.h"
#include "support/host_portable.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace {
qvx::PortableHost gHost;

std::string Unmarked(std::string s) {
    for (const char* m : {"<high>", "</high>"})
        for (size_t p; (p = s.find(m)) != std::string::npos;) s.erase(p, std::string(m).size());
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvx::SetHost(&gHost);
    std::string in(reinterpret_cast<const char*>(data), size);
    if (in.find("<high>") != std::string::npos || in.find("</high>") != std::string::npos) return 0;
    const size_t split = in.find("\n\n");
    const std::string rows = split == std::string::npos ? in : in.substr(0, split);
    std::string text = split == std::string::npos ? std::string() : in.substr(split + 2);
    qvx::InitSettings.bHighlight = 1;
    qvx::bSgmlDisplay = 1;
    qvx::nCurrentSlave = 0;
    qvx::DbSpec.nIndexes[0] = 1;
    qvx::DbSpec.aIndex[0].nIndexFile = 0;
    qvx::DbSpec.aIndex[0].nIndexKeySize = 19;
    qvx::HighlightLists[0][0] = 1;
    qvx::HighlightLists[0][1] = 0;
    std::vector<std::string> texts;
    for (size_t p = 0; p <= rows.size() && texts.size() < 8;) {
        size_t e = rows.find('\n', p);
        if (e == std::string::npos) e = rows.size();
        // A row as an edit control holds it: up to its first NUL.
        const std::string row = rows.substr(p, e - p);
        texts.push_back(row.substr(0, row.find('\0')));
        p = e + 1;
    }
    qvx::sethighlightrows(texts);
    qvx::SearchFields[0].nRows = int(texts.size());
    for (size_t r = 0; r < texts.size(); ++r) qvx::SearchFields[0].aRows[r].aIndex[0] = 1;
    const std::string before = text;
    qvx::highlightterms(text, 0, 1);
    if (Unmarked(text) != before) std::abort();
    // No mark inside a tag: between a '<' and its '>' of the original text.
    bool inTag = false;
    for (size_t p = 0; p < text.size(); ++p) {
        if (text.compare(p, 6, "<high>") == 0 || text.compare(p, 7, "</high>") == 0) {
            if (inTag) std::abort();
            p += text[p + 1] == '/' ? 6 : 5;
            continue;
        }
        if (text[p] == '<') inTag = true;
        if (text[p] == '>') inTag = false;
    }
    // No mark inside an entity "&name;" of the original text: a mark may
    // stand before its '&' or after its ';' only.
    std::vector<bool> inside(before.size() + 1, false);
    for (size_t p = 0; p < before.size(); ++p) {
        if (before[p] != '&') continue;
        size_t q = p + 1;
        while (q < before.size() && (std::isalnum(static_cast<unsigned char>(before[q])) || before[q] == '#')) ++q;
        if (q > p + 1 && q < before.size() && before[q] == ';')
            for (size_t k = p + 1; k <= q; ++k) inside[k] = true;
    }
    for (size_t p = 0, o = 0; p < text.size();) {
        const size_t mark = text.compare(p, 6, "<high>") == 0 ? 6 : text.compare(p, 7, "</high>") == 0 ? 7 : 0;
        if (mark) {
            if (inside[o]) std::abort();
            p += mark;
        } else {
            ++p;
            ++o;
        }
    }
    return 0;
}
