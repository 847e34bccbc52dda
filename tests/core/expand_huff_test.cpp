/*
 * Runs bytes through the qvxtools encoder and the qvx Huffman decoder, and checks how the decoder
 * reports short or damaged input. A test makes a model of byte counts, encodes data with it and
 * decodes either in memory through Decode or through ExpandString, which finds the model file in
 * the directory given to SetExpandModelDir. Error boxes collect in the ScopedPortableHost a test
 * holds, so counting them shows whether a failure was reported once and a success not at all. The
 * model directory and bDebugLog outlive a test, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/debuglog.h"
#include "support/expand.h"
#include "support/huff.h"
#include "testutil.h"
#include "tools/lib/encode.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Counts = std::array<unsigned char, 256>;

// Decodes in memory; returns 1/0 as the decoder does.
int Decode(const Bytes& model, const Bytes& stored, Bytes& out) {
    qvx::BitFile bf;
    Bytes in = stored;  // exact-size copy for ASan
    // data() of an empty vector may be any pointer, so empty input goes in as a plain null with
    // length 0.
    qvx::OpenBitFileRead(bf, in.empty() ? nullptr : in.data(), in.size());
    out.clear();
    Bytes m = model;
    return qvx::HuffExpandFile(bf, out, m.empty() ? nullptr : m.data(), m.size());
}

// A model is a series of runs: first value, last value, then one count for each value from first
// to last. A 0 where another run would start ends it. Here 0x41 to 0x42 gives 'A' 3 and 'B' 1.
const Bytes kExampleModel = {0x41, 0x42, 0x03, 0x01, 0x00};

TEST(Huff, WorkedExample) {
    qvxtest::ScopedPortableHost h;
    std::vector<qvx::HuffNode> nodes(qvx::kHuffNodes);
    ASSERT_EQ(1, qvx::ReadModelCounts(kExampleModel.data(), kExampleModel.size(), nodes.data()));
    EXPECT_EQ(3u, nodes['A'].count);
    EXPECT_EQ(1u, nodes['B'].count);
    // Nodes 0 to 255 stand for the byte values themselves. The end code is node 256 and gets count
    // 1, though the model doesn't mention it.
    EXPECT_EQ(1u, nodes[256].count);
    EXPECT_EQ(0u, nodes['C'].count);
    // The lowest counts are joined first: 'B' (1) and the end code (1) make node 257 with 2, then
    // 257 and 'A' (3) make 258 with 5. The return value is the index of the root.
    ASSERT_EQ(258, qvx::BuildCodeTree(nodes.data()));
    // A 0 bit leads to child0, so the codes are 'A' = 1, 'B' = 00 and end = 01. Which of two equal
    // counts becomes child0 is part of the format: swapping them would make stored data decode
    // differently.
    EXPECT_EQ(uint32_t('B'), nodes[257].child0);
    EXPECT_EQ(256u, nodes[257].child1);
    EXPECT_EQ(2u, nodes[257].savedCount);
    EXPECT_EQ(257u, nodes[258].child0);
    EXPECT_EQ(uint32_t('A'), nodes[258].child1);
    EXPECT_EQ(5u, nodes[258].savedCount);

    // 1 1 0 0 0 1 (0 0 padding) = A A B end.
    Bytes out;
    ASSERT_EQ(1, Decode(kExampleModel, {0xC4}, out));
    EXPECT_EQ("AAB", std::string(out.begin(), out.end()));
    Bytes enc;
    ASSERT_TRUE(qvxtools::HuffmanEncode(kExampleModel, {'A', 'A', 'B'}, enc));
    EXPECT_TRUE(enc == Bytes{0xC4});
    // Bytes after the end code are padding.
    ASSERT_EQ(1, Decode(kExampleModel, {0xC4, 0xFF, 0x00}, out));
    EXPECT_EQ("AAB", std::string(out.begin(), out.end()));
    EXPECT_TRUE(h->boxes.empty());
}

TEST(Huff, InputBitIsMsbFirst) {
    qvxtest::ScopedPortableHost h;
    const unsigned char byte = 0xC4;
    qvx::BitFile bf;
    qvx::OpenBitFileRead(bf, &byte, 1);
    std::string bits;
    for (int i = 0; i < 8; ++i) bits += char('0' + qvx::InputBit(bf));
    EXPECT_EQ("11000100", bits);
    // Running out of bits gives -1, distinct from the bits 0 and 1, and raises one box.
    EXPECT_EQ(-1, qvx::InputBit(bf));
    ASSERT_EQ(1u, h->boxes.size());
}

// A 0 ends the model only where a later run would start, so the first run may begin at value 0: 00
// 01 05 07 00 counts value 0 as 5 and value 1 as 7. A run whose last value is below its first
// holds no counts, so after 41 40 the next byte already starts another run.
TEST(Huff, ModelRuns) {
    qvxtest::ScopedPortableHost h;
    struct {
        const char* name;
        Bytes model;
        std::vector<std::pair<int, int>> counts;  // value, count
    } cases[] = {
        {"first run at 0", {0x00, 0x01, 0x05, 0x07, 0x00}, {{0, 5}, {1, 7}, {2, 0}}},
        {"0 ends later runs", {0x41, 0x41, 0x03, 0x00, 0x42, 0x42, 0x09}, {{'A', 3}, {'B', 0}}},
        {"two runs", {0x41, 0x41, 0x03, 0x50, 0x51, 0x02, 0x04, 0x00}, {{'A', 3}, {'P', 2}, {'Q', 4}}},
        {"l below f", {0x41, 0x40, 0x42, 0x42, 0x06, 0x00}, {{'A', 0}, {'@', 0}, {'B', 6}}},
        {"later run overwrites", {0x41, 0x42, 1, 2, 0x42, 0x42, 9, 0x00}, {{'A', 1}, {'B', 9}}},
        {"whole range", [] {
             Bytes m{0x00, 0xFF};
             for (int i = 0; i < 256; ++i) m.push_back(static_cast<unsigned char>(i));
             m.push_back(0);
             return m;
         }(), {{0, 0}, {1, 1}, {255, 255}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<qvx::HuffNode> nodes(qvx::kHuffNodes);
        ASSERT_EQ(1, qvx::ReadModelCounts(c.model.data(), c.model.size(), nodes.data()));
        for (auto [v, n] : c.counts) EXPECT_EQ(uint32_t(n), nodes[size_t(v)].count) << v;
        EXPECT_EQ(1u, nodes[256].count);
        Counts tc;
        ASSERT_TRUE(qvxtools::ReadHuffmanModel(c.model, tc));
        // The encoder has a model reader of its own; it must agree with the decoder's on all 256
        // values, not just those listed in the case.
        for (int v = 0; v < 256; ++v) EXPECT_EQ(tc[size_t(v)], nodes[size_t(v)].count);
    }
    EXPECT_TRUE(h->boxes.empty());
}

// Stored 0xC0 is 1 1 00 00 00 under the example model: A A B B B and no end code, so decoding
// fails only when the bits run out.
TEST(Huff, Failures) {
    struct {
        const char* name;
        Bytes model, stored;
        const char* text;
    } cases[] = {
        {"empty model", {}, {0xC4}, "Error reading byte counts\n"},
        {"model of one byte", {0x41}, {0xC4}, "Error reading byte counts\n"},
        {"counts cut short", {0x41, 0x43, 0x03, 0x01}, {0xC4}, "Error reading byte counts\n"},
        {"no terminating 0", {0x41, 0x42, 0x03, 0x01}, {0xC4}, "Error reading byte counts\n"},
        {"next run cut short", {0x41, 0x42, 0x03, 0x01, 0x50}, {0xC4}, "Error reading byte counts\n"},
        {"input ends before end code", kExampleModel, {0xC0}, "Fatal error in InputBit!\n"},
        {"no input", kExampleModel, {}, "Fatal error in InputBit!\n"},
        {"all counts zero", {0x41, 0x41, 0x00, 0x00}, {0x00, 0x00, 0x00}, "Fatal error in InputBit!\n"},
        {"l below f only", {0x41, 0x40, 0x00}, {0xAA}, "Fatal error in InputBit!\n"},
    };
    // The box depends on the debug flag: when set, it carries the specific message with
    // "compression error" as caption; otherwise "compression error" becomes the text and the
    // caption is empty.
    for (int debug : {0, 1}) {
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (debug ? " (debug)" : ""));
            qvxtest::ScopedPortableHost h;
            qvx::bDebugLog = debug;
            Bytes out;
            EXPECT_EQ(0, Decode(c.model, c.stored, out));
            // Reset before the checks, because a failing ASSERT leaves the test at once and the
            // flag would stay set for later tests.
            qvx::bDebugLog = 0;
            // With no byte value counted, the decoder yields no bytes and reads until the input is
            // gone, instead of succeeding with an empty result.
            if (std::string(c.name) == "all counts zero" || std::string(c.name) == "l below f only") {
                EXPECT_TRUE(out.empty());
            }
            ASSERT_EQ(1u, h->boxes.size());
            if (debug) {
                EXPECT_EQ(c.text, h->boxes[0].text);
                EXPECT_EQ("compression error", h->boxes[0].caption);
            } else {
                EXPECT_EQ("compression error", h->boxes[0].text);
                EXPECT_EQ("", h->boxes[0].caption);
            }
        }
    }
}

// Data over the byte values that have a count.
Bytes DataFor(const Counts& counts, size_t n, std::mt19937& rng) {
    // At least one count must be nonzero when n is above 0, since the draw below takes a remainder
    // by symbols.size().
    std::vector<unsigned char> symbols;
    for (int v = 0; v < 256; ++v)
        if (counts[size_t(v)]) symbols.push_back(static_cast<unsigned char>(v));
    Bytes data(n);
    for (auto& b : data) b = symbols[rng() % symbols.size()];
    return data;
}

TEST(Huff, RoundTripsOverModels) {
    qvxtest::ScopedPortableHost h;
    // The standard fixes the output of mt19937 for a given seed but not that of the distributions,
    // so drawing with plain % keeps models and data the same on all platforms.
    std::mt19937 rng(12345);
    std::vector<Counts> models;
    Counts c{};
    c.fill(255);
    models.push_back(c);  // ties everywhere
    c.fill(1);
    models.push_back(c);
    for (int v : {0, 65, 255}) {  // one symbol
        c.fill(0);
        c[size_t(v)] = static_cast<unsigned char>(1 + v % 200);
        models.push_back(c);
    }
    for (int i = 0; i < 40; ++i) {  // all values, random counts with many ties
        // Even rounds draw counts from 1 to 4, odd ones from 1 to 255. Adding 1 keeps each value
        // in the model.
        for (auto& x : c) x = static_cast<unsigned char>(1 + rng() % (i % 2 ? 255 : 4));
        models.push_back(c);
    }
    for (int i = 0; i < 40; ++i) {  // sparse, skewed
        c.fill(0);
        int k = 1 + int(rng() % 40);
        // A value can be drawn twice, so k is only an upper limit on the symbols. Counts are
        // powers of two from 1 to 128.
        for (int j = 0; j < k; ++j) c[rng() % 256] = static_cast<unsigned char>(1u << (rng() % 8));
        models.push_back(c);
    }
    // Fibonacci counts: the deepest tree the counts allow.
    c.fill(0);
    unsigned a = 1, b = 1;
    // Thirteen terms run 1, 1, 2, 3 and so on up to 233; the next, 377, would not fit in a byte.
    for (int v = 0; v < 13; ++v) {
        c[size_t(v * 7)] = static_cast<unsigned char>(a);
        unsigned t = a + b;
        a = b;
        b = t;
    }
    models.push_back(c);

    for (size_t m = 0; m < models.size(); ++m) {
        SCOPED_TRACE(m);
        Bytes model = qvxtools::WriteHuffmanModel(models[m]);
        Counts back;
        ASSERT_TRUE(qvxtools::ReadHuffmanModel(model, back));
        ASSERT_TRUE(back == models[m]);
        for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(3000)}) {
            Bytes data = DataFor(models[m], n, rng);
            Bytes enc, out;
            ASSERT_TRUE(qvxtools::HuffmanEncode(model, data, enc));
            ASSERT_EQ(1, Decode(model, enc, out)) << n;
            ASSERT_TRUE(out == data) << n;
            // Any cut before the end code fails.
            if (!enc.empty()) {
                Bytes cut(enc.begin(), enc.end() - 1);
                Bytes partial;
                // This inner host takes the box of the expected failure, so the outer one can
                // still be checked for being empty after the loop.
                qvxtest::ScopedPortableHost quiet;
                EXPECT_EQ(0, Decode(model, cut, partial)) << n;
                EXPECT_EQ(1u, quiet->boxes.size());
            }
        }
    }
    EXPECT_TRUE(h->boxes.empty());
}

TEST(Huff, ModelFromSamples) {
    std::string text = "The quick brown fox jumps over the lazy dog. <b>Na</b><sub>2</sub>CO3\n";
    Bytes samples;
    for (int i = 0; i < 500; ++i) samples.insert(samples.end(), text.begin(), text.end());
    samples.push_back(0x01);  // rare: still gets a count of 1
    // The space is the most frequent byte, 9 per copy or 4500 in all, and is scaled to fit a byte.
    // At that scale a single 0x01 would round to 0 and become impossible to encode, hence the
    // minimum of 1.
    Counts c = qvxtools::HuffmanCounts(samples);
    EXPECT_GE(255, *std::max_element(c.begin(), c.end()));
    EXPECT_LT(240, *std::max_element(c.begin(), c.end()));
    EXPECT_EQ(1, c[1]);
    EXPECT_EQ(0, c[2]);
    Bytes model = qvxtools::BuildHuffmanModel(samples);
    Bytes enc, out;
    ASSERT_TRUE(qvxtools::HuffmanEncode(model, samples, enc));
    EXPECT_LT(enc.size(), samples.size() * 7 / 10);
    ASSERT_EQ(1, Decode(model, enc, out));
    EXPECT_TRUE(out == samples);
    // A byte outside the model cannot be encoded.
    EXPECT_FALSE(qvxtools::HuffmanEncode(model, {0x02}, enc));
    EXPECT_FALSE(qvxtools::HuffmanEncode(qvxtools::BuildHuffmanModel({}), {}, enc));
}

TEST(ExpandHuffman, ThroughModelFile) {
    qvxtest::ScopedPortableHost h;
    std::string dir = qvxtest::MakeTestDir();
    qvx::SetExpandModelDir(dir);
    Bytes samples;
    // The literal is split because C is a hex digit: written together, the escape would be read as
    // \xB0C.
    std::string text = "Sodium chloride; NaCl; m.p. 801 \xB0" "C.\n";
    for (int i = 0; i < 20; ++i) samples.insert(samples.end(), text.begin(), text.end());
    Bytes model = qvxtools::BuildHuffmanModel(samples);
    qvxtest::WriteFile(dir + "comptext.dat", std::string(model.begin(), model.end()));
    Bytes enc;
    ASSERT_TRUE(qvxtools::HuffmanEncode(model, samples, enc));
    // Methods 2, 3 and 4 are the zlib forms; these other numbers all take the Huffman path.
    for (int method : {0, 1, 5, 255}) {
        SCOPED_TRACE(method);
        Bytes out;
        ASSERT_EQ(1, qvx::ExpandString(enc.data(), enc.size(), method, "comptext.dat", out));
        EXPECT_TRUE(out == samples);
    }
    EXPECT_TRUE(h->boxes.empty());

    // A cut stream fails the expansion.
    Bytes out{9};
    Bytes cut(enc.begin(), enc.begin() + long(enc.size() / 2));
    EXPECT_EQ(0, qvx::ExpandString(cut.data(), cut.size(), 1, "comptext.dat", out));
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(1u, h->boxes.size());
    EXPECT_EQ("compression error", h->boxes[0].text);

    // A missing model names its path.
    h->boxes.clear();
    for (int method : {0, 1, 5}) {
        EXPECT_EQ(0, qvx::ExpandString(enc.data(), enc.size(), method, "zol.dat", out));
        ASSERT_EQ(1u, h->boxes.size());
        EXPECT_EQ("Cannot open huff file", h->boxes[0].text);
        EXPECT_EQ(dir + "zol.dat", h->boxes[0].caption);
        h->boxes.clear();
    }
    // The builder's dispatch writes what each method reads.
    for (int method : {1, 2, 3, 4}) {
        SCOPED_TRACE(method);
        Bytes stored;
        ASSERT_TRUE(qvxtools::EncodeStored(method, samples, model, stored));
        ASSERT_EQ(1, qvx::ExpandString(stored.data(), stored.size(), method, "comptext.dat", out));
        EXPECT_TRUE(out == samples);
    }
    Bytes stored;
    // Method 2 states its size in 16 bits, so 70000 bytes are refused.
    EXPECT_FALSE(qvxtools::EncodeStored(2, Bytes(70000, 'a'), model, stored));
    EXPECT_TRUE(h->boxes.empty());

    qvx::SetExpandModelDir("");
    EXPECT_EQ("vugzip.dat", qvx::ExpandModelPath("vugzip.dat"));
}

}  // namespace

namespace {

// A model file is read once and its tree kept: it is read again when its
// size or modification time changes, and a missing model is reported at
// every expansion.
TEST(ExpandHuffman, ModelKeptUntilTheFileChanges) {
    namespace fs = std::filesystem;
    qvxtest::ScopedPortableHost h;
    const std::string dir = qvxtest::MakeTestDir();
    qvx::SetExpandModelDir(dir);
    const std::string file = dir + "kept.dat";
    // Writes the model of `text` with its time moved by `seconds`; returns `text` encoded.
    auto write = [&](const std::string& text, int seconds) {
        Bytes samples(text.begin(), text.end());
        Bytes model = qvxtools::BuildHuffmanModel(samples);
        // A new file a minute old: a model is kept only once its file is settled.
        fs::file_time_type t = fs::exists(file) ? fs::last_write_time(file)
                                                : fs::file_time_type::clock::now() - std::chrono::minutes(1);
        qvxtest::WriteFile(file, std::string(model.begin(), model.end()));
        // Writing the file changes its time, so the time read beforehand is put back, moved by
        // `seconds`. With 0 the content changes while the time stays.
        fs::last_write_time(file, t + std::chrono::seconds(seconds));
        Bytes enc;
        EXPECT_TRUE(qvxtools::HuffmanEncode(model, samples, enc));
        return enc;
    };
    auto expand = [&](const Bytes& enc) {
        Bytes out;
        return qvx::ExpandString(enc.data(), enc.size(), 1, "kept.dat", out) ? std::string(out.begin(), out.end())
                                                                             : std::string("(failed)");
    };
    Bytes enc = write("abcabcabd", 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ("abcabcabd", expand(enc));
    EXPECT_EQ(1, qvx::ExpandModelReads("kept.dat"));
    // "abcabcabd" and "bcdbcdbce" have the same counts (3, 3, 2, 1) one letter apart, so their
    // models differ in content but not in size. A tree kept from the first has no 'e' and could
    // not give the second text.
    struct Change {
        const char* text;  // the model's samples (and the text expanded)
        int seconds;       // the modification time moved by
    } changes[] = {
        {"abcabcabd", 2},   // the same bytes, a later time
        {"bcdbcdbce", 2},   // the same size, a later time
        {"abcdefgh", 0},    // another size, the same time
        {"zzzzzyyyx", -2},  // an earlier time
    };
    int reads = 1;
    for (const Change& c : changes) {
        enc = write(c.text, c.seconds);
        EXPECT_EQ(c.text, expand(enc)) << c.text;
        EXPECT_EQ(c.text, expand(enc)) << c.text;
        // Two expansions add exactly one read: the first notices the change, the second uses the
        // kept tree.
        EXPECT_EQ(++reads, qvx::ExpandModelReads("kept.dat")) << c.text;
    }
    EXPECT_TRUE(h->boxes.empty());
    fs::remove(file);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ("(failed)", expand(enc));
        ASSERT_EQ(1u, h->boxes.size());
        EXPECT_EQ("Cannot open huff file", h->boxes[0].text);
        h->boxes.clear();
    }
    // Finding the file gone also drops the kept tree, and its read count goes back to 0.
    EXPECT_EQ(0, qvx::ExpandModelReads("kept.dat"));
    enc = write("back again", 0);
    EXPECT_EQ("back again", expand(enc));
    // A bad model is reported at every expansion and not kept.
    qvxtest::WriteFile(file, std::string("\x41\x42\x03", 3));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ("(failed)", expand(enc));
        EXPECT_EQ(1u, h->boxes.size());
        h->boxes.clear();
    }
    EXPECT_EQ(0, qvx::ExpandModelReads("kept.dat"));
    qvx::SetExpandModelDir("");
}

}  // namespace
