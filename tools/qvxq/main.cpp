// qvxq: asks the engine about a data set opened through its INIT file.
//
//   qvxq info INIT          record count, edition, the index list
//   qvxq title INIT N       the hit-list title of record N (0-based)
//   qvxq search [--counts] INIT
//                           search rows from standard input (cmd_search.cpp)
//
// A failing row prints "error N: TEXT" (message N, the text its box showed)
// and ends with exit code 2; other failures exit 1.
//
// A command is a file cmd_NAME.cpp and a row of the table below.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "qvxq.h"

namespace qvxq {
int Info(char** args);
int Title(char** args);
int Search(char** args);
}  // namespace qvxq

namespace {

const qvxq::Command kCommands[] = {
    {"info", "info INIT", 0, qvxq::Info},
    {"title", "title INIT N", 1, qvxq::Title},
    {"search", "search [--counts] INIT   (rows CONNECTOR<TAB>CAPTION<TAB>TEXT on stdin)", 0,
     qvxq::Search, "--counts"},
};

std::set<std::string> gOptions;

int Usage() {
    bool first = true;
    for (const qvxq::Command& c : kCommands) {
        std::fprintf(stderr, "%sqvxq %s\n", first ? "usage: " : "       ", c.usage);
        first = false;
    }
    return 1;
}

// Takes the options after the command's name; the index of INIT, -1 for an
// option the command does not take.
int TakeOptions(const qvxq::Command& c, int argc, char** argv) {
    const std::string known = std::string(" ") + c.options + " ";
    int i = 2;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        if (known.find(std::string(" ") + argv[i] + " ") == std::string::npos) return -1;
        gOptions.insert(argv[i]);
    }
    return i;
}

}  // namespace

bool qvxq::HasOption(const char* option) { return gOptions.count(option) != 0; }

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    qvx::SetHost(&qvxq::Host());
    for (const qvxq::Command& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        int ini = TakeOptions(c, argc, argv);
        if (ini < 0 || argc != ini + 1 + c.args) return Usage();
        return qvxq::OpenDataSet(argv[ini]) ? c.run(argv + ini + 1) : 1;
    }
    return Usage();
}
