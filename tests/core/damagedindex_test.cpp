// Search rows over damaged key trees of the sample dictionary: cut at
// several points, node counts and child addresses overwritten. Each row
// finds what the intact set finds, or fails with one message naming the
// file and its index; it never answers with fewer hits as if that were all.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "builtset.h"
#include "support/resource.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"
#include "tools/lib/dataset.h"

namespace {

using Records = std::vector<long>;
using Mode = qvxtest::SearchMode;

struct Row {
    int row;  // search mask 1: 1 Name (names and synonyms), 2 Formula, 4 Molecular weight
    const char* text;
};

const Row kRows[] = {
    {1, "benz*"},         {1, "phenol"},        {1, "water OR toluene"}, {1, "zzz"},
    {1, "a*"},            {1, "benz* NOT benzene"}, {1, "*"},          {2, "C6H6"},
    {4, "100 - 130"},     {4, "> 200"},         {4, "78.11"},
};

uint32_t U32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

struct Damage {
    std::string what;
    std::function<void(std::string&)> apply;
};

// Cuts and overwritten bytes of one key tree (header area, node size and
// root read from its header).
std::vector<Damage> DamagesOf(const std::string& tree) {
    const size_t area = U32(tree, 4), node = U16(tree, 58), root = U32(tree, 40), stride = U16(tree, 52) + 8u;
    std::vector<Damage> d;
    for (size_t cut : {area, area + node / 2, tree.size() / 2, tree.size() - node, tree.size() - 1})
        d.push_back({"cut to " + std::to_string(cut), [cut](std::string& b) { b.resize(cut); }});
    d.push_back({"root without keys", [root](std::string& b) { b[root] = 0; }});
    for (size_t at = area; at + node <= tree.size(); at += node) {
        const std::string where = " of the node at " + std::to_string(at);
        d.push_back({"count 255" + where, [at](std::string& b) { b[at] = char(0xFF); }});
        d.push_back({"leftmost child moved" + where, [at](std::string& b) { b[at + 4] ^= char(0x40); }});
        d.push_back({"last child moved" + where, [at, stride](std::string& b) {
                         const size_t count = uint8_t(b[at]);
                         if (count > 0) b[at + 5 + count * stride - 5] ^= char(0x40);
                     }});
    }
    return d;
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<Records> SearchAll() {
    std::vector<Records> r;
    for (const Row& row : kRows) r.push_back(qvxtest::SearchRow(row.text, row.row));
    return r;
}

TEST(DamagedIndex, RowsFindTheIntactHitsOrFailNamingTheFile) {
    // Opening the set writes preferences: into the host's WIN.INI.
    qvxtest::ScopedPortableHost opened;
    qvxtools::DataSetDescription d;
    std::string err;
    ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &err)) << err;
    struct Tree {
        Mode mode;
        const char* ext;
        const char* index;
    } trees[] = {
        {Mode::Postings, ".a00", "NAME"}, {Mode::Postings, ".a01", "SYNS"}, {Mode::Postings, ".a04", "MW"},
        {Mode::Compressed, ".d00", "NAME"}, {Mode::Direct, ".n00", "NAME"},
    };
    int failedRows = 0;
    for (const Tree& t : trees) {
        qvxtools::BuiltDataSet built;
        ASSERT_TRUE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &built, &err)) << err;
        qvxtest::OpenIn(built, t.mode);
        std::vector<Records> intact;
        {
            qvxtest::ScopedPortableHost h;
            intact = SearchAll();
            ASSERT_TRUE(h->messages.empty()) << h->messages[0].text;
        }
        ASSERT_EQ(11u, intact[0].size()) << "benz*";
        const std::string file = built.base + t.ext;
        const std::string good = qvxtest::ReadFile(file);
        const std::string named = std::string(qvx::LangString(282)) + " " + qvx::datapath(file) + " (" + t.index + ")";
        for (const Damage& damage : DamagesOf(good)) {
            std::string bad = good;
            damage.apply(bad);
            qvxtest::WriteFile(file, bad);
            qvx::closetextdataset();
            qvxtest::OpenIn(built, t.mode);
            for (size_t i = 0; i < std::size(kRows); ++i) {
                qvxtest::ScopedPortableHost h;
                const Records got = qvxtest::SearchRow(kRows[i].text, kRows[i].row);
                const std::string context = std::string(t.ext) + " " + damage.what + ": " + kRows[i].text;
                if (got == Records{-1}) {
                    ++failedRows;
                    ASSERT_EQ(1u, h->messages.size()) << context;
                    EXPECT_EQ(182, h->messages[0].number) << context;
                    // The file as the INIT file names it (case-blind on Windows).
                    EXPECT_EQ(Lower(named), Lower(h->messages[0].text)) << context;
                } else {
                    EXPECT_EQ(intact[i], got) << context;
                    EXPECT_TRUE(h->messages.empty()) << context << ": " << h->messages[0].text;
                }
            }
        }
        qvxtest::WriteFile(file, good);
        qvx::closetextdataset();
    }
    // The cuts at least fail rows (every lookup reads the root, at the end).
    EXPECT_GT(failedRows, 0);
}

}  // namespace
