// The ISAM engine's error recorder. Every failing engine routine returns
// through lioseterror; nothing here is shown to the user.
#pragma once

#include <cstdint>

namespace qvx {

struct LioErrorRecord {
    uint16_t line = 0;
    uint16_t error = 0;
    const char* module = nullptr;  // "Flen3" or "Btreev33"
    uint16_t routine = 0;
};

// The engine's last error.
extern LioErrorRecord LioLastError;

// Records {line, error, module, routine} when error is non-zero; error 0 keeps
// the inner failure's record. Always returns -1.
int lioseterror(const char* module, int routine, int error, int line);

// Error codes.
enum : uint16_t {
    kLioErrSeek = 1,
    kLioErrReadShort = 2,
    kLioErrNoMemory = 6,
    kLioErrOpen = 8,
    kLioErrClose = 9,
    kLioErrLockEntry = 13,
    kLioErrLocked = 19,
    kLioErrBadArgument = 20,   // also: header field out of range, record number out of range
    kLioErrNoKey = 23,
    kLioErrBadMagic = 22,
    kLioErrPoolSetup = 105,
    kLioErrNoFile = 126,
    kLioErrKeyTooLong = 135,
    kLioErrFirstHeader = 137,
    kLioErrControlBlocks = 138,
    kLioErrHeaderArea = 139,
    kLioErrNotClosed = 142,
    kLioErrEmpty = 238,
    kLioErrDamaged = 240,      // node count, depth, cycle or key order out of bounds
};

// Routine codes.
enum : uint16_t {
    kLioRtOpen = 103,
    kLioRtPoolSetup = 105,
    kLioRtRead = 108,
    kLioRtClose = 110,
    kLioRtCount = 112,
    kLioRtSetupMember = 119,
    kLioRtSeekRead = 120,
    kLioRtCacheLookup = 123,
    kLioRtSearch = 200,
    kLioRtSetMode = 201,
    kLioRtPrev = 203,
    kLioRtPartial = 204,
    kLioRtFirst = 206,
    kLioRtLast = 207,
    kLioRtNext = 208,
    kLioRtDescent = 213,
    kLioRtLeftmost = 215,
    kLioRtRightmost = 216,
    kLioRtReadNode = 218,
    kLioRtDescentStep = 225,
};

}  // namespace qvx
