/*
 * Compares the file names that postingsnameof and keytreenameof give for index 0 with the same
 * names put together by hand from changeextension and numberedext. The inputs are written into the
 * global database settings before each comparison, so the two functions take no path of their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/ini.h"
#include "textdb/quicklists.h"
#include "textdb/specfile.h"

using namespace qvx;

namespace {

// The file names of an index, against the extension rule they follow.
TEST(IndexFileNames, AsTheExtensionRuleMakesThem) {
    // Both globals are shared by the whole process, so they are copied here and put back at the
    // end.
    const DbFileSet savedFiles = CurrentDb();
    const IndexSpec savedIndex = DbSpec.aIndex[0];
    const char* bases[] = {"C:\\QVX\\DATA\\DICT.QCK", "/tmp/a.b/gen", "gen", "dir.x/file", "a:b", "d.x\\e", "",
                           "x."};
    const int files[] = {0, 7, 42, 99, 100, 123, -1};
    for (const char* base : bases) {
        for (int file : files) {
            for (int quick : {0, 1}) {
                std::strcpy(CurrentDb().szQuickFile, base);
                std::strcpy(CurrentDb().szText, base);
                DbSpec.aIndex[0].nIndexFile = file;
                DbSpec.aIndex[0].bQuickIndex = uint32_t(quick);
                for (int compressed : {0, 1}) {
                    const std::string at = std::string(base) + " " + std::to_string(file);
                    EXPECT_EQ(changeextension(base, numberedext(compressed ? ".e%02d" : ".b%02d", file).c_str()),
                              postingsnameof(0, compressed))
                        << at;
                    // Without the quick flag the extension is .n whether or not the index is
                    // compressed; with it, .d or .a.
                    const char* tree = !quick ? ".n%02d" : compressed ? ".d%02d" : ".a%02d";
                    EXPECT_EQ(changeextension(base, numberedext(tree, file).c_str()), keytreenameof(0, compressed))
                        << at;
                }
            }
        }
    }
    CurrentDb() = savedFiles;
    DbSpec.aIndex[0] = savedIndex;
}

}  // namespace
