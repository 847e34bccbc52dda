// Record and print options that the commands toggle and the record
// composers and the print page callback read.
#pragma once

#include <cstdint>

namespace qvx {

// The menu's names of the print toggles bPrintPictures and bPrintText
// (display/symtrans.h): pictures go into printed records; with pictures on
// and text off a record prints as its picture alone.
extern uint32_t& bIncludePictures;
extern uint32_t& bIncludeText;
// Records print one after another on a page with a separator; 0: each on its own page.
extern uint32_t bPrintContinuous;

}  // namespace qvx
