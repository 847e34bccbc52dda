// qvxq: asks the engine about a data set opened through its INIT file.
//
//   qvxq info INIT          record count, edition, the index list
//   qvxq title INIT N       the hit-list title of record N (0-based)
//   qvxq search INIT        search rows from standard input (cmd_search.cpp)
//   qvxq structure INIT N [--struc] [--metrics H,CW,DX,DY]
//                           the structures of record N (cmd_structure.cpp)
//   qvxq query INIT [--bl DIR]  query-language queries from standard input
//                           (cmd_query.cpp)
//   qvxq textview [LINEHEIGHT]  a plain-text view feed script from standard
//                           input (cmd_textview.cpp)
//   qvxq layout INIT WIDTH [--copy X1 Y1 X2 Y2] [--hotspots]
//                           chunks from standard input laid out (cmd_layout.cpp)
//
// A failing row prints "error N: TEXT" (message N, the text its box showed)
// and ends with exit code 2; other failures exit 1.
//
// A command is a file cmd_NAME.cpp and a row of the table below.
#include <cstdio>
#include <cstring>

#include "qvxq.h"
#include "structures/strucopen.h"

namespace qvxq {
int Info(char** args);
int Title(char** args);
int Search(char** args);
int Structure(char** args);
int Query(char** args);
int TextView(char** args);
int Layout(char** args);
}  // namespace qvxq

namespace {

const qvxq::Command kCommands[] = {
    {"info", "info INIT", 0, qvxq::Info},
    {"title", "title INIT N", 1, qvxq::Title},
    {"search", "search INIT   (rows CONNECTOR<TAB>CAPTION<TAB>TEXT on stdin)", 0, qvxq::Search},
    {"structure", "structure INIT N [--struc] [--metrics H,CW,DX,DY]", 1, qvxq::Structure, true, 3},
    {"query", "query INIT [--bl DIR]   (one query a line on stdin)", 0, qvxq::Query, true, 2},
    {"textview", "textview [LINEHEIGHT]   (a feed script on stdin)", 0, qvxq::TextView, false, 1},
    {"layout", "layout INIT WIDTH [--copy X1 Y1 X2 Y2] [--hotspots]   (chunks on stdin, one a line)",
     2, qvxq::Layout, false, 6},
};

int Usage() {
    bool first = true;
    for (const qvxq::Command& c : kCommands) {
        std::fprintf(stderr, "%sqvxq %s\n", first ? "usage: " : "       ", c.usage);
        first = false;
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    qvx::SetHost(&qvxq::Host());
    qvx::InstallStructureSide();
    for (const qvxq::Command& c : kCommands) {
        const int given = argc - (c.dataset ? 3 : 2);
        if (std::strcmp(argv[1], c.name) != 0 || given < c.args || given > c.args + c.optional) continue;
        if (!c.dataset) return c.run(argv + 2);
        return qvxq::OpenDataSet(argv[2]) ? c.run(argv + 3) : 1;
    }
    return Usage();
}
