// Writes the fuzzer's seed files when QVX_WRITE_SEEDS names a folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "testutil.h"
#include "tools/lib/isamwrite.h"

namespace {

TEST(IsamSeeds, WriteWhenAsked) {
    const char* dir = std::getenv("QVX_WRITE_SEEDS");
    // GTEST_SKIP returns from the test at once, so an ordinary run writes nothing and the lines
    // below can rely on dir not being null.
    if (!dir) GTEST_SKIP() << "set QVX_WRITE_SEEDS to a folder to write the seeds";
    std::string d = std::string(dir) + "/";
    std::string err;
    std::vector<qvxtools::IsamEntry> e;
    // Values run from 1 to 20. The keys go in by counting order, which is not byte order: key10
    // follows key9 here but sorts before key2.
    for (int i = 0; i < 20; ++i) e.push_back({"key" + std::to_string(i), static_cast<uint32_t>(i + 1)});
    ASSERT_TRUE(qvxtools::WriteIsamIndex(d + "text-order1", {6, 1, 1}, e, &err)) << err;
    ASSERT_TRUE(qvxtools::WriteIsamIndex(d + "text-order3-dups", {6, 1, 3, true}, e, &err)) << err;
    ASSERT_TRUE(qvxtools::WriteIsamIndex(d + "bytes-desc", {6, 5, 2, false, false, -1}, e, &err)) << err;
    std::vector<qvxtools::IsamEntry> n;
    // The key is the integer's own four bytes in the host's byte order. The explicit length
    // matters because small numbers contain zero bytes, which would end a C string early.
    for (int i = -5; i < 6; ++i) n.push_back({std::string(reinterpret_cast<const char*>(&i), 4), static_cast<uint32_t>(i + 10)});
    ASSERT_TRUE(qvxtools::WriteIsamIndex(d + "int32", {4, 4, 1}, n, &err)) << err;
    ASSERT_TRUE(qvxtools::WriteIsamIndex(d + "empty", {4, 1, 2}, {}, &err)) << err;
    ASSERT_TRUE(qvxtools::WriteIsamData(d + "data", 16, {"one", "two", "three"}, &err, "xx")) << err;
}

}  // namespace
