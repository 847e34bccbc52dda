// qvxgen SEED RECORDS SEARCHES OUTDIR: builds a generated search test set in
// OUTDIR (its description gen.qds, the data set gen.ini and its files with
// the key B-trees and postings of every index), SEARCHES random searches in
// the form `qvxq search` reads (searches.txt, a blank line between searches)
// and their brute-force answers (expected.txt, the same way), and SEARCHES
// random query-language queries as `qvxq query` reads them (queries.txt) with
// their answers as it prints them (queries-expected.txt).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tools/lib/searchquery.h"
#include "tools/lib/searchset.h"


int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: qvxgen SEED RECORDS SEARCHES OUTDIR\n");
        return 2;
    }
    const unsigned seed = unsigned(std::strtoul(argv[1], nullptr, 10));
    const long records = std::strtol(argv[2], nullptr, 10);
    const long searches = std::strtol(argv[3], nullptr, 10);
    if (records < 1 || searches < 0) {
        std::fprintf(stderr, "qvxgen: RECORDS must be at least 1\n");
        return 2;
    }
    const std::string dir = argv[4];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    qvxtools::SearchSet set = qvxtools::MakeSearchSet(seed, records);
    std::ofstream qds(dir + "/gen.qds", std::ios::binary);
    std::ofstream in(dir + "/searches.txt", std::ios::binary);
    std::ofstream out(dir + "/expected.txt", std::ios::binary);
    if (!qds || !in || !out) {
        std::fprintf(stderr, "qvxgen: cannot write into %s\n", dir.c_str());
        return 1;
    }
    qds << qvxtools::SearchSetDescription(set);
    std::string error;
    if (!qvxtools::BuildSearchSet(set, dir, &error)) {
        std::fprintf(stderr, "qvxgen: %s\n", error.c_str());
        return 1;
    }
    std::mt19937 rng(seed * 7919u + 1u);
    for (long i = 0; i < searches; ++i) {
        qvxtools::SearchQuery q = qvxtools::RandomSearch(rng, set);
        if (i) {
            in << "\n";
            out << "\n";
        }
        in << qvxtools::FormatSearch(q);
        out << qvxtools::FormatHits(qvxtools::BruteForceSearch(set, q));
    }
    std::string queries, answers;
    std::mt19937 qrng(seed * 104729u + 3u);
    qvxtools::RandomLanguageQueries(qrng, set, int(searches), &queries, &answers);
    std::ofstream qin(dir + "/queries.txt", std::ios::binary);
    std::ofstream qout(dir + "/queries-expected.txt", std::ios::binary);
    qin << queries;
    qout << answers;
    return qds && in && out && qin && qout ? 0 : 1;
}
