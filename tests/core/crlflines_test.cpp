/*
 * Checks how crlflines cuts a text at CR LF pairs: a pair at the very end adds no empty line, but
 * a second one does, so "a\r\n\r\n" gives "a" and "".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/crlflines.h"

namespace {

TEST(CrLfLines, Table) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\n", {"one"}},
        {"one\r\ntwo", {"one", "two"}},
        {"\r\n\r\nx", {"", "", "x"}},
        {"a\nb\rc\r\n", {"a\nb\rc"}},  // a lone LF or CR stays in its line
        {"a\r\n\r\n", {"a", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (std::string_view v : qvx::crlflines(c.text)) got.emplace_back(v);
        EXPECT_EQ(c.lines, got) << c.text;
    }
}

}  // namespace
