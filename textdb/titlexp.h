// Abbreviated journal titles of the combined edition's references, expanded
// to their full titles and back.
//
// ".tdx" (RefTITLExpandIndexFile with ".tdx"): an ISAM B-tree; key the
// abbreviation as stored, data word 1 + the byte offset of its entry in
// ".tdt".
//
// ".tdt" entry:
//   offset  size  field              check
//   0       4     u32 LE length L    L <= 255, else the entry is not used
//   4       L     the full title     a short read leaves the text as it was
//
// In editions 1 and 3 every call succeeds at once and changes nothing.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "textdb/isamprobe.h"

namespace qvx {

constexpr size_t kMaxFullTitle = 255;

extern KeyTree* hTitleIndexFile;  // null when closed
extern std::FILE* hTitleTextFile;            // null when closed

int opentitlefiles();
void closetitlefiles();
// Replaces the title by its full title when the abbreviation (trailing blanks
// removed) is found. The buffer form needs room for kMaxFullTitle + 1 bytes.
int expandtitle(std::string& title);
int expandtitle(char* pTitle, size_t size);
// Expands the title of every line of a reference text (the part after the
// first ')' of a line, or the whole line); the result is cut to nMax.
void expandtitles(std::string& text, size_t nMax);
void expandtitles(char* pText, size_t size);
// The abbreviation whose full title equals pText (bExact, any case) or begins
// with it; 1 and pText holds the abbreviation, 0 when none matches.
int findtitleabbrev(std::string& text, int bExact);
int findtitleabbrev(char* pText, size_t size, int bExact);

}  // namespace qvx
