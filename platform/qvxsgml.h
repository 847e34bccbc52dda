// Our own SGML formatter library. This module starts with its markup-to-text
// conversion; the formatting, painting and selection operations join it later.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvx {

// Turns record SGML into plain text in place (the text only shrinks).
//   bParagraphs  1: every "<p>" becomes CR LF; 0: "<p>" goes like any control.
//   bStrip       1: controls are removed; 0: they are kept.
//   bEscapes     1: "&amp;", "&scolon;", "&lt;", "&gt;" become their characters;
//                0: entities are left as they stand (for a later symbol step).
// A control is '<', an optional '/', a letter, then anything up to the next '>'
// on the same line; a '<' that does not start one (a comparison, a lone '<')
// is text. The protected style forms (0x82 'b' 0x82 ...) are text as well.
// Returns the new length, or -1 when text is null.
long QvxSgmlToText(char* text, int bParagraphs, int bStrip, int bEscapes);

// The control `name` with its 24 numbers, "<NAME=N1,N2,...,N24>", written
// at out (room for kSgmlControlSize bytes). Returns its length.
constexpr size_t kSgmlControlSize = 336;
int QvxSgmlMakeControl(const char* name, char* out, const int32_t values[24]);

}  // namespace qvx
