// Stubs of the record display's hooks (display/win32/hooks.h).
#include "display/win32/hooks.h"

namespace qvx {

void start_loadgreekfont() {}
void stop_freegreekfont() {}

}  // namespace qvx
