// Term lookup with arbitrary terms over small key trees of each kind, then
// the postings reader over their postings. Input: byte 0 picks the index
// kind and the mode, byte 1 the operator byte, byte 2 a range's split point;
// the rest is the term (a range: two terms).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "isam/lio.h"
#include "support/host_portable.h"
#include "textdb/lookup.h"
#include "textdb/postings.h"
#include "textdb/rowsyntax.h"
#include "tools/lib/dataset_index.h"

namespace {

using namespace qvx;

// One index kind: the options it was built with, its .a00 tree in slot 0 and .n00 tree in slot 1,
// and the bytes of its .b00 postings file. Copying a Kind copies the tree pointers, so only the
// copies held in gKinds may be closed.
struct Kind {
    qvxtools::IndexBuildOptions o;
    LioFile* tree[2] = {nullptr, nullptr};
    std::vector<unsigned char> postings;
};

std::vector<Kind> gKinds;
qvx::PortableHost gHost;

// Builds the four indexes on disk, opens their trees and reads their postings into memory, once
// for the whole run. A failed build aborts, since no input could be judged without the indexes.
void Init() {
    SetHost(&gHost);
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("qvx-lookup-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Eight term lists, one for each record. The recordCount setting and the size of the result
    // bits in the fuzz entry are both 8 to match, so a change here has to be made there too.
    std::vector<std::vector<std::string>> terms = {
        {"benzene", "BENZOL"}, {"12", "1200"}, {"-5.25", "ACID-X"}, {"ab'c", "\xe9t\xe9"},
        {"ABCDEFGHIJKLMNOPQRST"}, {"a"}, {"zz", "Z*"}, {"phenol", "2-methylphenol"}};
    for (int k = 0; k < 4; ++k) {
        Kind c;
        c.o.ix.keySize = 12;
        c.o.edition = 2;
        // Each kind departs from the common 12-byte key in its own way: 0 is reversed, 1 has a
        // separate keySize1 of 4, 2 and 3 set a type with a param, and 3 also keeps case.
        if (k == 0) c.o.ix.reverse = true;
        if (k == 1) c.o.ix.keySize1 = 4;
        if (k == 2) c.o.ix.type = 4 | 1, c.o.ix.param = 2, c.o.ix.signedOffset = 10;
        if (k == 3) c.o.ix.keepCase = true, c.o.ix.type = 8 | 1, c.o.ix.param = 19;
        std::string base = (dir / ("k" + std::to_string(k))).string();
        std::string err;
        if (!qvxtools::WriteIndexFiles(base, 0, c.o, terms, &err)) std::abort();
        c.tree[0] = lioopen((base + ".a00").c_str(), 0);
        c.tree[1] = lioopen((base + ".n00").c_str(), 0);
        FILE* f = std::fopen((base + ".b00").c_str(), "rb");
        int ch;
        while (f && (ch = std::fgetc(f)) != EOF) c.postings.push_back(static_cast<unsigned char>(ch));
        if (f) std::fclose(f);
        gKinds.push_back(c);
    }
    std::error_code ec;
    // The directory can go now because the trees are open and the postings are in memory; on Unix
    // an open file outlives its name.
    fs::remove_all(dir, ec);
    // The trees stay open for the whole run; close them at exit so the leak
    // check sees only what the inputs leak.
    std::atexit([] {
        for (Kind& k : gKinds)
            for (LioFile*& t : k.tree)
                if (t) lioclose(t), t = nullptr;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (Init(), true);
    (void)once;
    gHost.boxes.clear();
    gHost.messages.clear();
    if (size < 3) return 0;
    // Byte 0 serves several choices at once. For 0x91 the kind is 1 (145 % 4), bit 4 picks the
    // .n00 tree, bit 7 turns casIndex on, and the clear bit 5 leaves keyExtra at 1.
    Kind& k = gKinds[data[0] % gKinds.size()];
    int direct = (data[0] >> 4) & 1;
    // The top bit is masked off because it feeds refExtraByte below.
    int op = data[1] & 0x7F;
    std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    // Clamped to the text length because substr throws when it starts past the end. A split byte
    // of 200 on a 5-byte text gives 5, which leaves the second term empty.
    size_t cut = data[2] < text.size() ? data[2] : text.size();
    gLookupSettings = LookupSettings();
    gLookupSettings.edition = 2;
    gLookupSettings.refIndex = data[0] & 0x40;
    gLookupSettings.casIndex = data[0] & 0x80;
    gLookupSettings.refExtraByte = data[1] & 0x80;
    gLookupSettings.keyExtra = data[0] & 0x20 ? 0 : 1;
    gLookupSettings.recordCount = 8;
    // The quick lists and term info are global, so they are emptied before each lookup; otherwise
    // a result would depend on the input before it.
    freequicklists();
    growquicklists(0);
    clearterminfo();
    setquickoperator(op & 0x0F);
    PostingsInput in;
    in.SetMemory(k.postings.data(), k.postings.size());
    long hits = 0;
    LioFile* tree = k.tree[direct];
    if (!tree) return 0;
    PostingsInput* leftover = k.o.ix.SplitKey() && !direct ? &in : nullptr;
    int rc;
    // A range needs two lookups in this order, the lower end and then the upper, with
    // startrangehit cleared first. The upper end is skipped when the lower returns -1.
    if ((op & 0xF0) == kRelLower) {
        startrangehit = 0;
        std::string a = text.substr(0, cut), b = text.substr(cut);
        rc = lookupterm(a, k.o.ix, kRelLower, &hits, tree, !direct, leftover);
        if (rc != -1) rc = lookupterm(b, k.o.ix, kRelUpper, &hits, tree, !direct, leftover);
    } else {
        rc = lookupterm(text, k.o.ix, op, &hits, tree, !direct, leftover);
    }
    // Postings are read only after a lookup in the .a00 tree that did not return -1. The layout
    // has to repeat the options the index was built with, or the reader would take the postings
    // apart wrongly.
    if (rc != -1 && !direct) {
        PostingsLayout l;
        l.tails = k.o.ix.SplitKey();
        l.filler = !l.tails;
        l.reverse = k.o.ix.reverse;
        l.indexKeySize = k.o.ix.keySize;
        l.bothTrunc = bBothTrunc != 0;
        l.leftTrunc = bLeftTrunc != 0;
        PostingBits out;
        out.Reset(8);
        // Files the builder wrote always read.
        if (unravelquicklists(in, l, 0, nullptr, out) != 1) std::abort();
    }
    return 0;
}
