/*
 * Keeps one global record of the last non-zero error; lioseterror overwrites it, and error 0
 * leaves it alone.
 */
#include "isam/lioerror.h"

namespace qvx {

LioErrorRecord LioLastError;

int lioseterror(const char* module, int routine, int error, int line) {
    if (error != 0) {
        LioLastError.line = static_cast<uint16_t>(line);
        LioLastError.error = static_cast<uint16_t>(error);
        LioLastError.module = module;
        LioLastError.routine = static_cast<uint16_t>(routine);
    }
    return -1;
}

}  // namespace qvx
