#include "search/bookmarks.h"

#include <algorithm>

#include <cstring>

#include "isam/flen3.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/hostfile.h"
#include "support/resource.h"
#include "support/vubit.h"

namespace qvx {

namespace {

// Copies `bytes` into list nList (the bits past its count cleared).
void PutList(int nList, const std::vector<uint8_t>& bytes) {
    GlobalBlock b;
    b.bytes.assign(bytes.begin(), bytes.end());
    CopyBits(nList, &b, 1);
}

std::vector<uint8_t> ListOf(int nList) {
    std::vector<uint8_t> v(size_t(GetBitsSize(nList)));
    GlobalBlock b;
    b.bytes.resize(v.size());
    if (CopyBits(nList, &b, 0)) v.assign(b.bytes.begin(), b.bytes.end());
    return v;
}

// The current form for list nList's size and count holding `bits`. The
// count is the records the list stands for, not the marked ones: with the
// size it tells the reader the file belongs to this data set.
std::vector<uint8_t> FileOf(int nList, const std::vector<uint8_t>& bits) {
    std::vector<uint8_t> f(kBookmarkHeader);
    LioPut32(&f[kBmMark], kBookmarkMark);
    LioPut32(&f[kBmSize], uint32_t(GetBitsSize(nList)));
    LioPut32(&f[kBmCount], uint32_t(GetBitsCount(nList)));
    f.insert(f.end(), bits.begin(), bits.end());
    return f;
}

// Reads `path` for list nList: 1 and the bits in *out, else 0 after its message.
int ReadFor(void* hWnd, const std::string& path, int nList, std::vector<uint8_t>* out) {
    std::vector<uint8_t> file;
    HostReadResult r = HostReadFile(path, &file);
    if (r == kHostNotOpened) {
        ErrorBoxText(hWnd, 180, (" " + path).c_str());
        return 0;
    }
    int msg = r == kHostRead ? parsebookmarkfile(file.data(), file.size(), GetBitsSize(nList),
                                                 GetBitsCount(nList), out)
                             : 182;
    if (msg) {
        DebugLogf("bookmark file %s refused (message %d)", path.c_str(), msg);
        ErrorBoxText(hWnd, msg, (" " + path).c_str());
        return 0;
    }
    return 1;
}

}  // namespace

int parsebookmarkfile(const uint8_t* file, size_t size, long listBytes, long listBits,
                      std::vector<uint8_t>* out) {
    if (size < kBookmarkOldHeader) return 182;
    uint32_t bytes, bits;
    size_t at;
    if (LioU32(file + kBmMark) == kBookmarkMark) {
        if (size < kBookmarkHeader) return 182;
        bytes = LioU32(file + kBmSize);
        bits = LioU32(file + kBmCount);
        at = kBookmarkHeader;
    } else {
        bytes = LioU16(file + kBmOldSize);
        bits = LioU16(file + kBmOldCount);
        at = kBookmarkOldHeader;
    }
    if (listBytes < 0 || listBits < 0 || bytes != uint64_t(listBytes) || bits != uint64_t(listBits))
        return 213;
    if (size - at < bytes) return 182;
    out->assign(file + at, file + at + bytes);
    for (uint64_t b = bits; b < uint64_t(bytes) * 8; ++b) {
        if (b % 8 == 0) {
            std::memset(out->data() + b / 8, 0, bytes - b / 8);
            break;
        }
        (*out)[b / 8] &= uint8_t(~(0x80u >> (b % 8)));
    }
    return 0;
}

std::vector<uint8_t> bookmarkfilebytes(int nList) { return FileOf(nList, ListOf(nList)); }

int readbookmarkfile(void* hWnd, const std::string& path, int nList) {
    std::vector<uint8_t> bits;
    if (!ReadFor(hWnd, path, nList, &bits)) return 0;
    PutList(nList, bits);
    return 1;
}

int anymarked(void* hWnd) {
    const std::vector<uint8_t> marks = ListOf(kBitsMarked);
    if (std::all_of(marks.begin(), marks.end(), [](uint8_t b) { return b == 0; })) {
        ErrorBox(hWnd, kMsgNothingMarked);
        return 0;
    }
    return 1;
}

int savebookmarksto(void* hWnd, const std::string& path, bool bMerge) {
    if (!anymarked(hWnd)) return 0;
    std::vector<uint8_t> marks = ListOf(kBitsMarked);
    if (bMerge) {
        // The file's records join the marks (list 6 = file OR list 6) once
        // the merged file is written.
        std::vector<uint8_t> bits;
        if (!ReadFor(hWnd, path, kBitsMarked, &bits)) return 0;
        for (size_t i = 0; i < marks.size() && i < bits.size(); ++i) marks[i] |= bits[i];
    }
    std::vector<uint8_t> f = FileOf(kBitsMarked, marks);
    if (!host().SaveFileSafely(HostPath(path), f.data(), f.size())) {
        ErrorBoxText(hWnd, 183, (" " + path).c_str());
        return 0;
    }
    PutList(kBitsMarked, marks);
    return 1;
}

int loadbookmarksfrom(void* hWnd, const std::string& path) {
    nWhichList = kBitsText;
    return readbookmarkfile(hWnd, path, kBitsText);
}

}  // namespace qvx
