/*
 * Checks the three zlib forms that ExpandString accepts, using encoders from qvxtools to make
 * valid input and small helpers to damage it. Method 2 is a 16-bit size and a stream; method 3 is
 * a series of blocks, each with a 32-bit size, a 32-bit stream length and a stream; method 4 is a
 * 32-bit size, four ignored bytes and a stream. A table covers single faults, and further tests
 * cover block limits, sizes around the boundaries, cuts at each length and log lines. On failure
 * the output must come back empty, and only method 3 raises a box.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/debuglog.h"
#include "support/expand.h"
#include "testutil.h"
#include "tools/lib/encode.h"

namespace {

using Bytes = std::vector<unsigned char>;
using qvxtools::EncodeMethod2;
using qvxtools::EncodeMethod3;
using qvxtools::EncodeMethod4;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Least significant byte first, as in the stored headers: 8203 (0x200B) becomes 0B 20 00 00.
Bytes U32(uint32_t v) {
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

// Repeatable text for a given seed. The index comes from the upper bits of x because the low bits
// of such a generator repeat quickly; 12 is the length of the alphabet, which is small enough for
// the data to compress well.
Bytes Pattern(size_t n, unsigned seed) {
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<unsigned char>("abcdefgh \n<>"[(x >> 16) % 12]);
    }
    return b;
}

// The raw zlib stream of `s`, without any framing.
Bytes Stream(const Bytes& s) {
    Bytes framed = EncodeMethod2(s);
    // Method 2 puts just its two size bytes before the stream, so dropping them leaves the bare
    // stream.
    return Bytes(framed.begin() + 2, framed.end());
}

// Patches the u16/u32 at `off`.
Bytes Patch(Bytes b, size_t off, const Bytes& with) {
    // Overwrites in place and keeps the length, so `off` plus the size of `with` must not go past
    // the end of `b`.
    std::memcpy(b.data() + off, with.data(), with.size());
    return b;
}

Bytes Truncate(Bytes b, size_t drop) {
    // `drop` must not exceed the size, or the unsigned subtraction wraps to a huge length.
    b.resize(b.size() - drop);
    return b;
}

const Bytes kHello = B("Hello");
const Bytes kBig = Pattern(8192 + 100, 7);
// Must stay below kBig: constants in one source file are initialized from top to bottom.
const Bytes kBlocks = EncodeMethod3(kBig);

struct Case {
    const char* name;
    int method;
    Bytes stored;
    bool ok;
    Bytes want;         // when ok
    const char* box;    // the one box expected, or nullptr for none
};

const char* kWmf = "Cannot expand wmf image";

std::vector<Case> Cases() {
    Bytes m2 = EncodeMethod2(kHello);
    Bytes m4 = EncodeMethod4(kHello, 0);
    // One block: 8 header bytes, then the stream. Stating a length of one.size() - 7 therefore
    // claims one byte more than is left.
    Bytes one = EncodeMethod3(kHello);
    // A stated size must match the stream exactly, neither 4 nor 6 for "Hello". Size 0 is valid
    // for methods 2 and 4 if an empty stream follows, but not in a method 3 block; an empty method
    // 3 result is no blocks at all. Method 258 is 0x102 and works as 2, its low byte.
    return {
        {"m2 five bytes", 2, m2, true, kHello, nullptr},
        {"m2 stated 6", 2, Patch(m2, 0, {6, 0}), false, {}, nullptr},
        {"m2 stated 4", 2, Patch(m2, 0, {4, 0}), false, {}, nullptr},
        {"m2 empty", 2, EncodeMethod2({}), true, {}, nullptr},
        {"m2 stated 0, data in stream", 2, Patch(m2, 0, {0, 0}), false, {}, nullptr},
        {"m2 size only", 2, {0, 0}, false, {}, nullptr},
        {"m2 one byte", 2, {5}, false, {}, nullptr},
        {"m2 no bytes", 2, {}, false, {}, nullptr},
        {"m2 truncated stream", 2, Truncate(m2, 3), false, {}, nullptr},
        {"m2 bad check", 2, Patch(m2, m2.size() - 1, {uint8_t(m2.back() ^ 1)}), false, {}, nullptr},
        {"m2 as 258", 258, m2, true, kHello, nullptr},
        {"m3 8192 + 100", 3, kBlocks, true, kBig, nullptr},
        {"m3 no blocks", 3, {}, true, {}, nullptr},
        {"m3 size 0 block", 3, Cat(Cat(U32(0), U32(8)), Stream({})), false, {}, kWmf},
        {"m3 size lies", 3, Patch(one, 0, U32(6)), false, {}, kWmf},
        {"m3 bad stream", 3, Patch(one, 8, {0xFF, 0xFF}), false, {}, kWmf},
        {"m3 c beyond input", 3, Patch(one, 4, U32(uint32_t(one.size() - 7))), false, {}, kWmf},
        {"m3 c above 8202", 3, Cat(Cat(U32(5), U32(8203)), Bytes(8203, 0)), false, {}, kWmf},
        {"m3 header straddles end", 3, Cat(one, {1, 2, 3}), false, {}, kWmf},
        {"m3 c huge", 3, Patch(one, 4, U32(0xFFFFFFFFu)), false, {}, kWmf},
        {"m3 size huge", 3, Patch(one, 0, U32(0xFFFFFFF0u)), false, {}, kWmf},
        {"m3 second block lies", 3, Cat(one, Patch(one, 0, U32(0x7FFFFFF0u))), false, {}, kWmf},
        {"m4 five bytes", 4, m4, true, kHello, nullptr},
        {"m4 bytes 4-7 ignored", 4, Patch(m4, 4, {0xDE, 0xAD, 0xBE, 0xEF}), true, kHello, nullptr},
        {"m4 empty", 4, EncodeMethod4({}, 77), true, {}, nullptr},
        {"m4 seven bytes", 4, Bytes(m4.begin(), m4.begin() + 7), false, {}, nullptr},
        {"m4 header only", 4, Bytes(m4.begin(), m4.begin() + 8), false, {}, nullptr},
        {"m4 size huge", 4, Patch(m4, 0, U32(0xFFFFFFFFu)), false, {}, nullptr},
        {"m4 size 1 GB", 4, Patch(m4, 0, U32(0x40000000u)), false, {}, nullptr},
        {"m4 truncated stream", 4, Truncate(m4, 1), false, {}, nullptr},
    };
}

TEST(ExpandZlib, Table) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        qvxtest::ScopedPortableHost h;
        // An exact-size heap copy, so a read past the end shows under ASan.
        Bytes stored = c.stored;
        // Filled beforehand, so leftovers would show whether the call succeeds or fails.
        Bytes out{1, 2, 3};
        int r = qvx::ExpandString(stored.empty() ? nullptr : stored.data(), stored.size(),
                                  c.method, "compwmf.dat", out);
        EXPECT_EQ(c.ok ? 1 : 0, r);
        if (c.ok)
            EXPECT_TRUE(out == c.want) << out.size() << " bytes";
        else
            EXPECT_TRUE(out.empty());
        if (c.box) {
            ASSERT_EQ(1u, h->boxes.size());
            EXPECT_EQ(c.box, h->boxes[0].text);
            EXPECT_EQ("", h->boxes[0].caption);
        } else {
            // The streamed message is evaluated only when the check fails, that is when there is a
            // box, so boxes[0] exists.
            EXPECT_TRUE(h->boxes.empty()) << h->boxes[0].text;
        }
    }
}

TEST(ExpandZlib, Method3BlocksAreSizedAndJoined) {
    // 8192 + 100 bytes: two blocks, the second of 100.
    ASSERT_GT(kBlocks.size(), 8u);
    EXPECT_EQ(8192u, uint32_t(kBlocks[0] | kBlocks[1] << 8 | kBlocks[2] << 16));
    Bytes out;
    ASSERT_EQ(1, qvx::ExpandString(kBlocks.data(), kBlocks.size(), 3, "", out));
    EXPECT_EQ(8292u, out.size());

    // Data that does not compress still makes blocks within 8192 + 10.
    Bytes noise(50000);
    uint32_t x = 1;
    for (auto& b : noise) b = static_cast<unsigned char>((x = x * 1664525u + 1013904223u) >> 24);
    Bytes stored = EncodeMethod3(noise);
    for (size_t pos = 0; pos < stored.size();) {
        // The stream length is at bytes 4 to 7 of the block header; the three low bytes are more
        // than enough for the limit of 8202.
        uint32_t c = stored[pos + 4] | stored[pos + 5] << 8 | stored[pos + 6] << 16;
        ASSERT_LE(c, 8202u);
        // Steps over the 8 header bytes and the stream to the next header.
        pos += 8 + c;
    }
    ASSERT_EQ(1, qvx::ExpandString(stored.data(), stored.size(), 3, "", out));
    EXPECT_TRUE(out == noise);
}

TEST(ExpandZlib, RoundTripsAtEverySizeClass) {
    qvxtest::ScopedPortableHost h;
    // 8191 to 8193 lie around the default block size of method 3, and 65535 is the largest size
    // method 2 can state.
    for (size_t n : {size_t(1), size_t(255), size_t(8191), size_t(8192), size_t(8193),
                     size_t(65535), size_t(100000)}) {
        SCOPED_TRACE(n);
        Bytes data = Pattern(n, unsigned(n));
        Bytes out;
        if (n <= 0xFFFF) {
            Bytes s = EncodeMethod2(data, 9);
            ASSERT_EQ(1, qvx::ExpandString(s.data(), s.size(), 2, "", out));
            EXPECT_TRUE(out == data);
        }
        Bytes s3 = EncodeMethod3(data, 1000);
        ASSERT_EQ(1, qvx::ExpandString(s3.data(), s3.size(), 3, "", out));
        EXPECT_TRUE(out == data);
        Bytes s4 = EncodeMethod4(data, uint32_t(n), 1);
        ASSERT_EQ(1, qvx::ExpandString(s4.data(), s4.size(), 4, "", out));
        EXPECT_TRUE(out == data);
    }
    EXPECT_TRUE(h->boxes.empty());
    // One byte more than 16 bits can state: the encoder throws instead of storing a wrapped size.
    EXPECT_THROW(EncodeMethod2(Bytes(65536)), std::length_error);
}

TEST(ExpandZlib, TruncatedAtEveryLength) {
    qvxtest::ScopedPortableHost h;
    Bytes data = Pattern(300, 3);
    struct {
        int method;
        // Method 3 is given blocks of 100 bytes, so the 300 bytes make three. Cuts at 0, after the
        // first and after the second block succeed with 0, 100 and 200 bytes; methods 2 and 4 have
        // no such points.
        Bytes stored;
    } forms[] = {{2, EncodeMethod2(data)}, {3, EncodeMethod3(data, 100)}, {4, EncodeMethod4(data)}};
    for (auto& f : forms) {
        for (size_t n = 0; n < f.stored.size(); ++n) {
            Bytes cut(f.stored.begin(), f.stored.begin() + n);
            Bytes out;
            int r = qvx::ExpandString(cut.empty() ? nullptr : cut.data(), n, f.method, "", out);
            // Method 3 cut exactly after a block is a shorter, valid result.
            if (r) {
                EXPECT_EQ(3, f.method);
                // Compares only as many bytes as came out, so a shorter result must be a prefix of
                // the data.
                EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
                EXPECT_EQ(0u, out.size() % 100);
            }
        }
    }
}

TEST(ExpandZlib, DebugLogLines) {
    qvxtest::ScopedPortableHost h;
    std::string dir = qvxtest::MakeTestDir();
    std::string log = dir + "qvx.zzz";
    std::snprintf(qvx::szDebugLogFile, sizeof qvx::szDebugLogFile, "%s", log.c_str());
    qvx::bDebugLog = 1;
    Bytes out;
    Bytes s3 = EncodeMethod3(kHello);
    Bytes s4 = EncodeMethod4(kHello);
    qvx::ExpandString(s3.data(), s3.size(), 3, "", out);
    qvx::ExpandString(s4.data(), s4.size(), 4, "", out);
    qvx::bDebugLog = 0;
    std::string text = qvxtest::ReadFile(log);
    // The logged input length is that of the whole stored form, block header included.
    EXPECT_NE(std::string::npos, text.find("zlib for wmf,lengthin=" + std::to_string(s3.size())));
    EXPECT_NE(std::string::npos,
              text.find("strucs: expandedsize=5,compsize=" + std::to_string(s4.size())));
}

TEST(ExpandZlib, UncompressBufferRejectsZeroArguments) {
    Bytes s = Stream(kHello);
    Bytes out;
    EXPECT_EQ(0, qvx::UncompressBuffer(nullptr, s.size(), 5, out));
    EXPECT_EQ(0, qvx::UncompressBuffer(s.data(), 0, 5, out));
    EXPECT_EQ(0, qvx::UncompressBuffer(s.data(), s.size(), 0, out));
    // ExpandZlib takes the length before the pointer, the reverse of UncompressBuffer. Both work
    // on the bare stream, with the expanded size given by the caller.
    EXPECT_EQ(1, qvx::ExpandZlib(s.size(), s.data(), 5, out));
    EXPECT_TRUE(out == kHello);
}

}  // namespace
