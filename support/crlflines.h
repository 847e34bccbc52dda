// A text's CR LF lines, as the data set's multi-line fields and the
// generics store keep them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// The lines in order, without their CR LF: a last line without one counts,
// a text ending in CR LF has no empty line after it, an empty text none.
// The views point into `text`.
std::vector<std::string_view> crlflines(std::string_view text);

}  // namespace qvx
