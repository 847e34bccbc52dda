// Arbitrary offset and data files through the record block reader and the
// field rewrites of the combined edition.
//
// Input: byte 0 flags (bit 0 zlib store, bit 1 SGML strip), byte 1 the
// field count (1-8), bytes 2-3 the u16 LE size of the offset file, then the
// offset file and the data file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/recblock.h"
#include "config/ini.h"
#include "support/host.h"
#include "support/host_portable.h"
#include "textdb/dbopen.h"
#include "textdb/flatstore.h"
#include "textdb/specfile.h"

namespace {

qvx::PortableHost gHost;

void Setup(int nIndexes) {
    qvx::SetHost(&gHost);
    qvx::cDataType = 2;
    qvx::bFlatData = 1;
    qvx::bLongData = 0;
    qvx::DbSpec.nIndexes[0] = nIndexes;
    for (int32_t& f : qvx::DbSpec.anSpecial) f = -1;
    const qvx::SpecialField kFields[] = {qvx::kSpRECORDS, qvx::kSpNAME, qvx::kSpPROG, qvx::kSpMOLF,
                                         qvx::kSpVARD,    qvx::kSpSYNS, qvx::kSpMISC, qvx::kSpFULLNAME};
    for (int f = 0; f < 8; ++f) qvx::DbSpec.anSpecial[kFields[f]] = f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const uint8_t flags = data[0];
    const int nIndexes = 1 + (data[1] & 7);
    const size_t idxSize = size_t(data[2] | data[3] << 8);
    if (idxSize < 4 || idxSize > size - 4) return 0;
    Setup(nIndexes);
    qvx::InitSettings.cTextCompressed = (flags & 1) ? 2 : 0;
    qvx::bSgmlStrip = (flags & 2) ? 1 : 0;
    std::vector<char> idx(data + 4, data + 4 + idxSize);
    std::vector<char> dat(data + 4 + idxSize, data + size);
    dat.push_back(0);  // fmemopen needs a buffer; the file size stays as given
    qvx::hFlatIndexFile = fmemopen(idx.data(), idx.size(), "rb");
    qvx::hFlatDataFile = fmemopen(dat.data(), dat.size() - 1 ? dat.size() - 1 : 1, "rb");
    if (!qvx::hFlatIndexFile || !qvx::hFlatDataFile) {
        qvx::closeflatfiles(1);
        return 0;
    }
    qvx::lFlatDataSize = long(dat.size() - 1);
    qvx::lRecordCount = int32_t(std::min<size_t>(idxSize / 4, 600));
    qvx::freeblockbuffers(-1);
    const long last = qvx::lRecordCount - 1;
    for (long r : {0L, last / 2, last}) {
        if (!qvx::readblock(r)) continue;
        for (long b = qvx::blockstart; b <= qvx::blockend && b < qvx::blockstart + 3; ++b)
            for (int f = -1; f <= nIndexes; ++f)
                for (size_t bufSize : {size_t(1), size_t(9), size_t(4096)}) {
                    std::vector<char> buf(bufSize, 'X');
                    buf[0] = 0;
                    qvx::GetBlockRecordData(b, f, buf.data(), bufSize);
                    if (!std::memchr(buf.data(), 0, bufSize)) __builtin_trap();
                }
    }
    qvx::closeflatfiles(1);
    gHost.boxes.clear();
    gHost.messages.clear();
    gHost.sounds.clear();
    return 0;
}
