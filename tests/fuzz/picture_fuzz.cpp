// The picture readers on arbitrary bytes. The first byte picks the reader:
// low two bits 0 the placeable metafile, 1 the bitmap file, 2 and 3 a store
// lookup (edition 1, then 2 with the ZOL store) whose first 8 bytes are the
// index and the rest the data file; bits 2-3 the store's method (0, 2, 3, 4).
#include <map>
#include <string>
#include <vector>

#include "structures/picformat.h"
#include "structures/picsource.h"
#include "structures/zol.h"
#include "support/host.h"
#include "support/host_portable.h"

namespace {

qvx::PortableHost gHost;

// Stands in for the disk. Paths are exact map keys, backslashes and case included, so a file is
// found only under the very name the lookup asks for.
class MemFiles : public qvx::PictureFiles {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    bool Exists(const std::string& p) override { return files.count(p) != 0; }
    bool Read(const std::string& p, uint64_t off, size_t n, std::vector<uint8_t>& out) override {
        out.clear();
        auto it = files.find(p);
        // The offset is checked before the subtraction below, which would otherwise wrap. An
        // offset equal to the size passes and gives an empty, successful read.
        if (it == files.end() || off > it->second.size()) return false;
        // A read past the end is cut short, not refused: 4 bytes at offset 8 of a 10-byte file
        // give 2.
        size_t k = std::min<size_t>(n, it->second.size() - off);
        out.assign(it->second.begin() + off, it->second.begin() + off + k);
        return true;
    }
    bool Size(const std::string& p, uint64_t& size) override {
        auto it = files.find(p);
        if (it == files.end()) return false;
        size = it->second.size();
        return true;
    }
};

MemFiles gFiles;

// Either reader may refuse the bytes, but one that answers kOk must have sizes that fit the
// buffer. For a bitmap the pixel data has to end within the file and start no earlier than the end
// of the 14-byte file header and the info block.
void CheckPicture(const std::vector<uint8_t>& b) {
    qvx::PlaceableInfo pm;
    if (qvx::ReadPlaceable(b.data(), b.size(), pm) == qvx::PicCheck::kOk &&
        qvx::kPlaceableSize + pm.MetaBytes() > b.size())
        __builtin_trap();
    qvx::BitmapInfo bm;
    if (qvx::ReadBitmapFile(b.data(), b.size(), bm) == qvx::PicCheck::kOk &&
        (bm.bitsOffset + bm.bitsSize > b.size() || 14 + bm.infoBytes > bm.bitsOffset))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static bool once = (qvx::SetHost(&gHost), true);
    (void)once;
    if (size < 1) return 0;
    gHost.boxes.clear();
    const int mode = data[0] & 3;
    std::vector<uint8_t> rest(data + 1, data + size);
    if (mode < 2) {
        CheckPicture(rest);
        return 0;
    }
    if (rest.size() < 8) return 0;
    static const int kMethods[] = {0, 2, 3, 4};
    qvx::PictureLookup& src = qvx::CurrentPictureLookup();
    // The lookup is global, so it is replaced whole before its fields are set and nothing carries
    // over from the last input.
    src = qvx::PictureLookup{};
    src.files = &gFiles;
    src.edition = mode == 2 ? 1 : 2;
    src.concatenated = true;
    // For a first byte of 0x0A the mode is 2 and bits 2-3 are 2, which picks method 3 under
    // edition 1.
    src.wmfMethod = kMethods[(data[0] >> 2) & 3];
    // The ZOL store is not given method 0; 2 takes its place.
    src.zolMethod = src.wmfMethod ? src.wmfMethod : 2;
    src.imagePath = "p";
    src.wmfStyleFile = "p\\s";
    // Takes the text through parse, layout and paint in that order, as each step works on the
    // result of the one before. It reports success whatever they return.
    src.makeZol = [](const std::string& text) {
        qvx::ZolHeader parsed, laid;
        qvx::parsezol(nullptr, text, &parsed);
        qvx::layoutzol(&laid, parsed);
        qvx::ZolRecorder r;
        qvx::paintzol(r, laid);
        return true;
    };
    // The base has to agree with wmfStyleFile in mode 2 and with the ZOL store's name in mode 3,
    // or the lookup would find no files.
    const std::string base = mode == 2 ? "p\\s" : "p\\ZOL";
    gFiles.files.clear();
    gFiles.files[base + ".WDX"].assign(rest.begin(), rest.begin() + 8);
    gFiles.files[base + ".WDT"].assign(rest.begin() + 8, rest.end());
    // Cleared so that a picture found for an earlier input cannot be read as this one's.
    qvx::CurrentPicture() = qvx::PictureState{};
    if (!qvx::isimageavailable(0)) return 0;
    std::vector<uint8_t> bytes;
    bool fromStore = false;
    if (qvx::ReadCurrentPictureBytes(bytes, fromStore)) CheckPicture(bytes);
    return 0;
}
