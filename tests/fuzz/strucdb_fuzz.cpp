// The structure database reader on arbitrary files. The first byte picks the
// framing (low two bits: plain, Huffman, zlib) and whether the run is walked
// from memory alone (bit 2); then 128 bytes of index record, then the data
// file (the Huffman model is fixed).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "structures/ctcoord.h"
#include "structures/strucdb.h"
#include "support/expand.h"
#include "support/host.h"
#include "support/host_portable.h"
#include "tools/lib/encode.h"
#include "tools/lib/strucprint.h"

namespace {

qvx::PortableHost gHost;
std::filesystem::path gDir;

// Failing to open aborts, since the reader would otherwise work on the file of an earlier input.
// With no bytes the file is still made, empty.
void Save(const std::filesystem::path& p, const unsigned char* d, size_t n) {
    std::FILE* f = std::fopen(p.string().c_str(), "wb");
    if (!f) std::abort();
    if (n) std::fwrite(d, 1, n, f);
    std::fclose(f);
}

void Init() {
    qvx::SetHost(&gHost);
    gDir = std::filesystem::temp_directory_path() / ("qvx-strucdb-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(gDir);
    std::atexit([] {
        // The error_code form keeps a failed removal from throwing during exit.
        std::error_code ec;
        std::filesystem::remove_all(gDir, ec);
    });
    std::vector<unsigned char> samples;
    // Every byte value occurs at least once, so the model can code any byte; the 200 extra zeros
    // make 0 by far the most frequent, with 201 of 456 samples.
    for (int b = 0; b < 256; ++b) samples.push_back(static_cast<unsigned char>(b));
    samples.insert(samples.end(), 200, 0);
    std::vector<unsigned char> model = qvxtools::BuildHuffmanModel(samples);
    Save(gDir / "vugzip.dat", model.data(), model.size());
    qvx::SetExpandModelDir(gDir.string());
}

// A load that gives no drawing must leave the empty one, with atno 1 and CtPoolTop 2, and nothing
// of the input before it. A loaded drawing must be consistent and bear printing and measuring.
void CheckDrawing(int r) {
    const qvx::ConnectionTable& ct = qvx::CurrentStructure();
    if (r != qvx::kStrucLoaded) {
        if (ct.atno != 1 || ct.CtPoolTop != 2) __builtin_trap();
        return;
    }
    if (!qvx::CheckConnectionTable(ct).empty()) __builtin_trap();
    qvxtools::PrintStructure(ct, 0);
    qvx::structureextent(ct, qvx::CurrentStrucMetrics());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static bool once = (Init(), true);
    (void)once;
    if (size < 1 + qvx::kStrucIdxSize) return 0;
    gHost.boxes.clear();
    // Four entries for two bits: 3 repeats the plain framing, so no value is out of range.
    static const int kMethods[] = {0, 1, 4, 0};
    const int method = kMethods[data[0] & 3];
    const unsigned char* rec = data + 1;
    const unsigned char* dat = rec + qvx::kStrucIdxSize;
    const size_t datSize = size - 1 - qvx::kStrucIdxSize;
    qvx::ConnectionTable& ct = qvx::CurrentStructure();
    if (data[0] & 4) {
        std::vector<unsigned char> run(dat, dat + datSize);
        // Only whole entries count; leftover bytes at the end are not offered to the loader.
        size_t n = datSize / qvx::kStrucEntrySize;
        CheckDrawing(qvx::LoadStrucEntries(ct, run.data(), n, qvx::CurrentStrucMetrics(), nullptr));
        return 0;
    }
    const std::string base = (gDir / "lib").string();
    qvx::strucLibrary.szStructures = base;
    qvx::strucLibrary.cStrucsCompressed = method;
    Save(qvx::StrucIdxPath(), rec, qvx::kStrucIdxSize);
    Save(qvx::StrucDatPath(), dat, datSize);
    // The index file holds exactly one record, which is then loaded as number 0.
    if (qvx::CountIdxRecords() != 1) __builtin_trap();
    bool loaded = false;
    qvxtools::LoadAndPrintStructure(0, qvx::CurrentStrucMetrics(), &loaded);
    // The printing helper reports only whether it loaded, so the result is rebuilt: loaded with
    // atno 1 means no drawing. Both that and a failure make CheckDrawing demand the empty table.
    CheckDrawing(loaded && ct.atno > 1 ? qvx::kStrucLoaded : loaded ? qvx::kStrucNoDrawing : qvx::kStrucFailed);
    return 0;
}
