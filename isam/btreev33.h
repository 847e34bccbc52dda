// ISAM B-tree layer: exact and partial search and stepping through the keys
// of an index member. Keys in and out are the member's caller key length
// (the key length less a trailing serial number); results are u32 data words
// returned as int32, -1 on failure with the code in LioLastError.
#pragma once

#include <cstdint>

#include "isam/flen3.h"

namespace qvx {

// Data word of the key the cursor last reached.
extern uint32_t nLioLastData;

// Exact search: the key's data word, 0 when it is not there, -1 on failure or
// for an empty member (error 238). With duplicates: the first equal key.
int32_t liosearch(LioFile* handle, const uint8_t* key);
// Positions at the first key not before `key` (the last key when every key is
// before it), copies it to out and returns its data word; 0 for an empty member.
int32_t liosrprtl(LioFile* handle, const uint8_t* key, uint8_t* out);
int32_t liofirst(LioFile* handle, uint8_t* out);
int32_t liolast(LioFile* handle, uint8_t* out);
// Step the cursor. At the end lionext stays on the last key and returns its
// data word again (lioprev likewise on the first); lioatend then says so.
// On a cursor that was never positioned they start at the first / last key.
int32_t lionext(LioFile* handle, uint8_t* out);
int32_t lioprev(LioFile* handle, uint8_t* out);
// 1 when the last lionext / lioprev (or liosrprtl) found no further key.
int lioatend(const LioFile* handle);

// Order of two stored keys in the member (type, then serial, times direction).
int liocompare(const LioFile* handle, const uint8_t* a, const uint8_t* b);
// Comparison of two compared spans by key type 1, 3, 4 or 5.
int liocomparetyped(int spanLength, int type, const uint8_t* a, const uint8_t* b);

}  // namespace qvx
