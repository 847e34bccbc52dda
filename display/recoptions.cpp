/*
 * Defines the continuous-print flag and binds two option names to existing flags.
 */
#include "display/recoptions.h"

#include "display/symtrans.h"

namespace qvx {

uint32_t& bIncludePictures = bPrintPictures;
uint32_t& bIncludeText = bPrintText;
uint32_t bPrintContinuous = 0;

}  // namespace qvx
