// A browse list from arbitrary bytes: the flat list is the input's first
// part as it stands, the B-tree is built from its lines (some of its bytes
// then overwritten), and the last line is typed into the list. The list is
// opened, counted, positioned and paged through as the dialog does.
//
// Byte 0: bit 0 KEY_EXTRA 0, bit 1 the Update form, bits 2-3 the list kind
// (text, decimal with SIGNED, offset integer, right-aligned digits), bits
// 4-7 the sort-key method. Byte 1: the flat part's length in 8-byte units.
// Byte 2: how many B-tree bytes are overwritten (by the bytes after it).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "search/browselist.h"
#include "support/host_portable.h"
#include "textdb/browse.h"
#include "tools/lib/dataset_browse.h"

namespace {

qvx::PortableHost gHost;
std::string gDir;

void Init() {
    qvx::SetHost(&gHost);
    namespace fs = std::filesystem;
    gDir = (fs::temp_directory_path() / ("qvx-browse-fuzz-" + std::to_string(::getpid()))).string();
    fs::create_directories(gDir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(gDir, ec);
    });
}

void Save(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (Init(), true);
    (void)once;
    gHost.boxes.clear();
    gHost.messages.clear();
    if (size < 3) return 0;
    const uint8_t flags = data[0];
    qvx::BrowseSettings s;
    s.keyExtra = flags & 1 ? 0 : 1;
    s.update = (flags & 2) != 0;
    s.key.keySize = 12;
    s.key.method = flags >> 4;
    const int kind = (flags >> 2) & 3;
    if (kind == 1) s.key.number.type = 4 | 1, s.key.number.param = 2, s.key.number.signedOffset = 50;
    if (kind == 2) s.key.number.type = 8 | 1, s.key.number.param = 19;
    s.rightAlignDigits = kind == 3;
    s.refIndex = s.key.method == 8;
    s.flatPath = gDir + "/f.w00";
    s.treePath = gDir + "/f.v00";
    const std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const size_t flatSize = std::min(rest.size(), size_t(data[1]) * 8);
    const std::string flat = rest.substr(0, flatSize), text = rest.substr(flatSize);

    // The B-tree: one entry per line of the text, the last line typed.
    std::vector<qvxtools::BrowseEntry> entries;
    std::string typed;
    for (size_t p = 0; p <= text.size();) {
        size_t q = text.find('\n', p);
        std::string line = text.substr(p, q == std::string::npos ? std::string::npos : q - p);
        if (q == std::string::npos) {
            typed = line;
            break;
        }
        qvxtools::BrowseEntry e;
        e.text = e.spelling = line.substr(0, 40);
        e.count = uint32_t(entries.size() * 7);
        if (entries.size() < 200) entries.push_back(e);
        p = q + 1;
    }
    qvxtools::SortBrowseEntries(entries, s.key);
    qvxtools::BrowseFileSpec spec;
    spec.key = s.key;
    spec.keyExtra = s.keyExtra;
    spec.update = s.update;
    std::string error;
    if (!qvxtools::WriteBrowseFiles(s.flatPath, s.treePath, spec, entries, &error)) std::abort();
    if (!s.update) Save(s.flatPath, flat);
    // Overwrite some bytes of the tree past its header.
    FILE* f = std::fopen(s.treePath.c_str(), "r+b");
    if (!f) std::abort();
    for (size_t i = 0; i < data[2] && i + 1 < typed.size(); i += 2) {
        std::fseek(f, 250 + long(uint8_t(typed[i])) * 3, SEEK_SET);
        std::fputc(typed[i + 1], f);
    }
    std::fclose(f);

    qvx::BrowseListFiles list;
    if (!list.Open(s)) return 0;
    int32_t n = list.Count(false);
    if (n < 0 && !s.update) __builtin_trap();
    for (int i = 0; i < 4; ++i)
        if (list.Line(i == 3 ? n - 1 : i, i == 2 ? 0 : i).size() > qvx::kBrowseLineMax) __builtin_trap();
    int32_t found = list.Find(typed);
    if (found < -1) __builtin_trap();
    list.Count(true);

    qvx::BrowseFilesSource source(list);
    qvx::MemoryListBox box;
    qvx::VirtualBrowseList v(source, box);
    v.Init(5);
    v.Fill();
    v.Position(typed);
    v.Key(qvx::kKeyDown);
    v.Scroll(qvx::kScrollPageDown);
    v.Scroll(qvx::kScrollThumbTrack, int(data[1]));
    const qvx::BrowseListState& st = v.State();
    if (st.lTop < 0 || st.lTop > st.lMaxTop) __builtin_trap();
    v.Close();
    return 0;
}
