#include "display/recoptions.h"

namespace qvx {

uint32_t bIncludePictures = 1;
uint32_t bIncludeText = 1;
uint32_t bPrintContinuous = 0;

}  // namespace qvx
