// Stubs of the record display's hooks (display/win32/hooks.h).
#include "display/win32/hooks.h"

namespace qvx {

BOOL RegisterSgmlView(HINSTANCE) { return TRUE; }

}  // namespace qvx
