// ExpandString on arbitrary bytes. The first byte picks the form:
// 0 method 2, 1 method 3, 2 method 4, 3 Huffman through a fixed model file,
// 4 Huffman with the model in the input (next byte: model length).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/expand.h"
#include "support/host.h"
#include "support/host_portable.h"
#include "support/huff.h"
#include "tools/lib/encode.h"

namespace {

qvx::PortableHost gHost;
// Global because the exit handler captures nothing and still needs the path.
std::filesystem::path gDir;

void Init() {
    qvx::SetHost(&gHost);
    namespace fs = std::filesystem;
    // The process id keeps fuzzers running side by side out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("qvx-expand-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    gDir = dir;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(gDir, ec);
    });
    // The literal is split after \xB0 because a hex escape would otherwise take the C as another
    // digit.
    std::string text = "<rec><ti>Sodium chloride</ti><mp>801 \xB0" "C</mp></rec>\n";
    std::vector<unsigned char> samples(text.begin(), text.end());
    std::vector<unsigned char> model = qvxtools::BuildHuffmanModel(samples);
    std::FILE* f = std::fopen((dir / "comptext.dat").string().c_str(), "wb");
    if (f) {
        std::fwrite(model.data(), 1, model.size(), f);
        std::fclose(f);
    }
    // ExpandString is given only the bare name comptext.dat, so the directory has to be set before
    // the first call.
    qvx::SetExpandModelDir(dir.string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    // The static initialiser runs Init on the first call only; later inputs reuse the host and
    // model file.
    static bool once = (Init(), true);
    (void)once;
    if (size < 1) return 0;
    gHost.boxes.clear();
    gHost.messages.clear();
    int mode = data[0] % 5;
    // Exact-size copy so reads past the end are caught.
    std::vector<unsigned char> in(data + 1, data + size);
    const unsigned char* p = in.empty() ? nullptr : in.data();
    std::vector<unsigned char> out;
    static const int kMethods[] = {2, 3, 4, 1};
    if (mode < 4) {
        int r = qvx::ExpandString(p, in.size(), kMethods[mode], "comptext.dat", out);
        // A failed expansion must leave no partial output behind.
        if (!r && !out.empty()) __builtin_trap();
        return 0;
    }
    if (in.empty()) return 0;
    // The length byte is capped by what follows it: five bytes starting with 9 give a model of 4
    // and no stored data. The empty check above keeps the subtraction from wrapping.
    size_t modelLen = std::min<size_t>(in[0], in.size() - 1);
    std::vector<unsigned char> model(in.begin() + 1, in.begin() + 1 + long(modelLen));
    std::vector<unsigned char> stored(in.begin() + 1 + long(modelLen), in.end());
    qvx::BitFile bf;
    qvx::OpenBitFileRead(bf, stored.empty() ? nullptr : stored.data(), stored.size());
    qvx::HuffExpandFile(bf, out, model.empty() ? nullptr : model.data(), model.size());
    // Each output byte must use up at least one stored bit, so 3 stored bytes can yield 24 at
    // most.
    if (out.size() > 8 * stored.size()) __builtin_trap();
    return 0;
}
