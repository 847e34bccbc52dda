/*
 * Loads a headerless file of bits straight into one of the program's bit lists, limiting the read
 * to the list's size.
 */
#include "search/bitfile.h"

#include <cstdio>

#include "support/debuglog.h"
#include "support/hostfile.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "support/vuutil.h"

namespace qvx {

int loadbitfile(int nList, const std::string& szPath) {
    std::FILE* f = HostFopen(szPath, "rb");
    if (!f) {
        DebugLogf("file does not exist-%s", szPath.c_str());
        return 0;
    }
    long size = handlefilesize(f);
    GlobalBlock* block = GetBitsHandle(nList);
    unsigned char* bits = LockBits(0, nList);
    if (!block || !bits) {
        std::fclose(f);
        return 0;
    }
    DebugLogf("size=%ld,", size);
    const long listBytes = GetBitsSize(nList);
    // A 10-byte file for a 4-byte list reads 4 bytes; a 3-byte file reads 3. A negative size asks
    // for the full list.
    const long want = size < 0 ? listBytes : (size < listBytes ? size : listBytes);
    const long got = long(std::fread(bits, 1, size_t(want), f));
    std::fclose(f);
    // A longer file's last byte may carry bits past the records: they stay 0.
    const long count = GetBitsCount(nList);
    // Bits run from the high end of each byte. With 13 records, 13 % 8 is 5 and the mask becomes
    // 0xF8, which keeps the top five bits.
    if (got == listBytes && count % 8) bits[listBytes - 1] &= (unsigned char)(0xFF00u >> (count % 8));
    UnlockBlock(block);
    if (got < want) {
        DebugLogf("amt read=%ld,", got);
        ErrorBoxText(hMainWnd, 182, (" " + szPath).c_str());
        return 0;
    }
    return 1;
}

}  // namespace qvx
