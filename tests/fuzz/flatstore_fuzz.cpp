// Arbitrary records through the field walk and every form, and arbitrary
// texts through the SGML converters.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "textdb/formula.h"
#include "platform/sgmltext.h"
#include "textdb/flatstore.h"
#include "config/ini.h"
#include "textdb/specfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The low four bits choose the global settings. 0x0A, for example, gives short data, type 2,
    // database 1 and stripping on.
    const uint8_t flags = data[0];
    qvx::bLongData = flags & 1;
    qvx::cDataType = uint8_t(1 + ((flags >> 1) & 1));
    qvx::nCurrentDatabase = 1 + ((flags >> 2) & 1);
    qvx::bSgmlStrip = (flags & 8) ? 1 : 0;
    qvx::bFlatData = 1;
    const int nIndexes = 1 + (data[1] & 7);
    qvx::DbSpec.nIndexes[0] = nIndexes;
    // Roles not assigned below get -1, which matches no field number. Roles 0 to 4 stay assigned
    // even when nIndexes is smaller, so a role may name a field past the count.
    for (int32_t& f : qvx::DbSpec.anSpecial) f = -1;
    qvx::DbSpec.anSpecial[qvx::kSpTITL] = 0;
    qvx::DbSpec.anSpecial[qvx::kSpFULLNAME] = 1;
    qvx::DbSpec.anSpecial[qvx::kSpMOLF] = 2;
    qvx::DbSpec.anSpecial[qvx::kSpVARD] = 3;
    qvx::DbSpec.anSpecial[qvx::kSpMISC] = 4;
    qvx::RecordSlot& slot = qvx::RecordSlots[0];
    slot.block.assign(reinterpret_cast<const char*>(data) + 2,
                      reinterpret_cast<const char*>(data) + size);
    // The closing zero lies in the block but is not counted in nLength; a two-byte input is thus a
    // record of length 0.
    slot.block.push_back(0);
    slot.nLength = size - 2;
    slot.bUsed = true;
    for (int f = 0; f < nIndexes; ++f)
        for (int mode = 0; mode < 4; ++mode)
            for (size_t bufSize : {size_t(1), size_t(7), size_t(4096)}) {
                // The X filling means that a zero found afterwards was written by the call. Size 1
                // has room for the terminator alone.
                std::vector<char> buf(bufSize, 'X');
                qvx::GetFlatRecordData(0, f, buf.data(), bufSize, mode);
                if (std::memchr(buf.data(), 0, bufSize) == nullptr) __builtin_trap();
            }
    std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    // Cuts the text at its first zero, so the buffers below hold one terminator, at their end.
    text = text.c_str();
    std::vector<char> a(text.begin(), text.end());
    a.push_back(0);
    // The converters rewrite their buffer in place, so the copies are taken before the first one
    // runs.
    std::vector<char> b = a, c = a;
    qvx::sgmltoplaintext(a.data());
    qvx::striptags(b.data());
    qvx::decodeentities("&amp;", "&scolon;", "&lt;", "&gt;", c.data(), 1);
    char out[64];
    qvx::hillorder(text.c_str(), out, sizeof out);
    qvx::freeblockbuffers(-1);
    return 0;
}
