// The record SGML lexer. It never fails: whatever the bytes, it returns
// tokens that cover the text from start to end.
//
//   bytes                          token
//   '<' ['/'] letter ... '>'       Control: the name is the letters and digits
//                                  after '<' or "</"; "=..." up to the '>' gives
//                                  the parameters. No '<', CR or LF inside, at
//                                  most kSgmlMaxControl bytes; else the '<' is text.
//   '&' name ';'                   Entity: 1..31 letters, digits, '#', '_', '.', '-';
//                                  else the '&' is text.
//   CR LF, CR, LF, TAB, ' '        Blank (a CR LF pair is one blank)
//   30, 31                         NoBreak: a blank that does not break a line
//   1-8, 11, 12, 14-29 (but 30,    Invisible
//   31), 127, 0xFF
//   special-symbol bytes           Text with symbol set (drawn in the symbol face)
//   anything else                  Text: a run of such bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qvx {

constexpr size_t kSgmlMaxControl = 512;
constexpr size_t kSgmlMaxEntityName = 31;

enum class SgmlTokKind : uint8_t { End, Text, Blank, NoBreak, Invisible, Control, Entity };

struct SgmlToken {
    SgmlTokKind kind = SgmlTokKind::End;
    bool end = false;        // Control: "</name>"
    bool symbol = false;     // Text: special-symbol bytes
    size_t pos = 0, len = 0; // its bytes in the text
    std::string_view name;   // Control and Entity
    std::string_view params; // Control: after '=' up to the '>'
};

// Length of the control that starts at p[0] ('<' through '>'), 0 when none
// starts there. p holds n bytes.
size_t SgmlControlLength(const char* p, size_t n);
// Length of the entity that starts at p[0] ('&' through ';'), 0 when none.
size_t SgmlEntityLength(const char* p, size_t n);

// The token at `pos` (End at or after the end of the text).
SgmlToken SgmlNextToken(std::string_view text, size_t pos);

// Decimal numbers of a parameter text "12,0,-3": up to `max` of them into
// out (a part that is not a number reads as 0). Returns how many were given.
int SgmlParamNumbers(std::string_view params, int32_t* out, int max);

}  // namespace qvx
