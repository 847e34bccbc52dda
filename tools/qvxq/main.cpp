// qvxq: asks the engine about a data set opened through its INIT file.
//
//   qvxq [-m DIR] info INIT     record count, edition, indexes, masks
//   qvxq [-m DIR] info INIT N   database N opened as the front screen opens it
//   qvxq [-m DIR] title INIT N  the hit-list title of record N (0-based)
//   qvxq [-m DIR] search INIT [--counts]  search rows from standard input
//                               (cmd_search.cpp)
//   qvxq [-m DIR] record INIT N [--mask D] [--rows FILE]  record N composed
//                               (cmd_record.cpp); --rows: after the search
//                               of FILE's rows ("-" standard input), its
//                               terms highlighted
//   qvxq [-m DIR] text INIT N [--mask D] [--rows FILE]  its text as Select
//                               All and Copy give it (cmd_text.cpp)
//   qvxq [-m DIR] hitlist INIT FIRST COUNT  the hit list's lines (cmd_hitlist.cpp)
//   qvxq [-m DIR] structure INIT N [--struc] [--metrics H,CW,DX,DY]
//                               the structures of record N (cmd_structure.cpp)
//   qvxq [-m DIR] paint INIT N [--struc] [--print] [--metrics H,CW,ASCENT,LEADING]
//         [--bmp OUT.bmp]       what the painter draws of record N's structures
//                               (cmd_paint.cpp)
//   qvxq [-m DIR] query INIT [--bl DIR]  query-language queries from standard
//                               input (cmd_query.cpp)
//   qvxq textview [LINEHEIGHT]  a plain-text view feed script from standard
//                               input (cmd_textview.cpp)
//   qvxq [-m DIR] layout INIT WIDTH [--copy X1 Y1 X2 Y2] [--hotspots]
//                               chunks from standard input laid out (cmd_layout.cpp)
//   qvxq [-m DIR] browse INIT INDEX TERM N [--second | --toc L]  a page of a
//                               browse list (cmd_browse.cpp)
//   qvxq [-m DIR] toc INIT [CODE ...]  TOC types and entries, or codes'
//                               long names (cmd_toc.cpp)
//   qvxq [-m DIR] picture INIT N  where record N's picture lies (cmd_picture.cpp)
//   qvxq zol FILE [--paint]     a ZOL drawing parsed and painted (cmd_zol.cpp)
//   qvxq [-m DIR] history INIT FILE list|load N|add|combine EXPR|remove N|save OUT [nohits]
//                               a search history file (cmd_history.cpp)
//   qvxq [-m DIR] bookmarks INIT FILE [save [merge]]
//                               a bookmark file read, or saved from standard input
//   qvxq [-m DIR] print INIT [...]  the record print run (cmd_print.cpp)
//   qvxq [-m DIR] generics INIT N  the generics list of N's main record
//                               (cmd_generics.cpp)
//   qvxq [-m DIR] export INIT [--rows FILE] [--marked R,R...] [--current R] [--prefs FILE] (--text OUT | --rtf OUT)
//                               what Export Records writes (cmd_export.cpp)
//   qvxq [-m DIR] rpt INIT [--prefs FILE] save OUT | load FILE
//                               report definition files (cmd_rpt.cpp)
//   qvxq [-m DIR] report INIT [--rows FILE] [--prefs FILE] [--hits FROM TO]
//         [--hitlist] [--pages [--dpi N]] [--rtf OUT]  the hits as a report: the text
//                               export, the printed pages, or the document
//                               (cmd_report.cpp)
//
// Model files of compressed data ("comptext.dat" ...) are read from qvxq's
// own folder, as the program reads them from its folder; -m names another.
// Every message the engine shows goes to stderr as "message N: TEXT". A
// failing row prints "error N: TEXT" (the first message of the row) and
// ends with exit code 2; a data set that does not open and other failures
// exit 1. Standard output is binary: both builds write LF line ends.
//
// A command is a file cmd_NAME.cpp and a row of the table below.
#include <cstdio>
#include <cstring>
#include <string>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "qvxq.h"
#include "print/reportfields.h"
#include "structures/strucopen.h"
#include "support/expand.h"

namespace qvxq {
int Info(char** args);
int Title(char** args);
int Search(char** args);
int Record(char** args);
int Text(char** args);
int HitList(char** args);
int Structure(char** args);
int Paint(char** args);
int Query(char** args);
int TextView(char** args);
int Layout(char** args);
int Browse(char** args);
int Picture(char** args);
int Zol(char** args);
int Toc(char** args);
int History(char** args);
int Bookmarks(char** args);
int Generics(char** args);
int Export(char** args);
int Rpt(char** args);
int Report(char** args);
int Print(char** args);
}  // namespace qvxq

namespace {

const qvxq::Command kCommands[] = {
    {"info", "info INIT [N]   (N: database N with its [DATA] values)", 0, qvxq::Info, true, 1},
    {"title", "title INIT N", 1, qvxq::Title},
    {"search", "search INIT [--counts]   (rows CONNECTOR<TAB>CAPTION<TAB>TEXT on stdin)", 0, qvxq::Search,
     true, 1},
    {"record", "record INIT N [--mask D] [--rows FILE]", 1, qvxq::Record, true, 4},
    {"text", "text INIT N [--mask D] [--rows FILE]", 1, qvxq::Text, true, 4},
    {"hitlist", "hitlist INIT FIRST COUNT   (search rows on stdin, none: all records)", 2, qvxq::HitList},
    {"structure", "structure INIT N [--struc] [--metrics H,CW,DX,DY]", 1, qvxq::Structure, true, 3},
    {"paint", "paint INIT N [--struc] [--print] [--metrics H,CW,ASCENT,LEADING] [--bmp OUT.bmp]", 1, qvxq::Paint,
     true, 6},
    {"query", "query INIT [--bl DIR]   (one query a line on stdin)", 0, qvxq::Query, true, 2},
    {"textview", "textview [LINEHEIGHT]   (a feed script on stdin)", 0, qvxq::TextView, false, 1},
    {"layout", "layout INIT WIDTH [--copy X1 Y1 X2 Y2] [--hotspots]   (chunks on stdin, one a line)",
     2, qvxq::Layout, false, 6},
    {"browse", "browse INIT INDEX TERM N [--second | --toc L]", 3, qvxq::Browse, true, 2},
    {"toc", "toc INIT [CODE ...]", 0, qvxq::Toc, true, 1000},
    {"picture", "picture INIT N", 1, qvxq::Picture},
    {"zol", "zol FILE [--paint]", 1, qvxq::Zol, false, 1},
    {"history", "history INIT FILE list|load N|add|combine EXPR|remove N|save OUT [nohits]", 2, qvxq::History,
     true, 2},
    {"bookmarks", "bookmarks INIT FILE [save [merge]]   (save: records on stdin)", 1, qvxq::Bookmarks, true, 2},
    {"generics", "generics INIT N", 1, qvxq::Generics},
    {"export", "export INIT [--rows FILE] [--marked R,R...] [--current R] [--prefs FILE] (--text OUT | --rtf OUT)", 2,
     qvxq::Export, true, 6},
    {"rpt", "rpt INIT [--prefs FILE] save OUT | load FILE", 2, qvxq::Rpt, true, 2},
    {"report", "report INIT [--rows FILE] [--prefs FILE] [--hits FROM TO] [--hitlist] [--pages [--dpi N]] [--rtf OUT]", 0,
     qvxq::Report, true, 12},
    {"print", "print INIT [--rows FILE] [--range FROM TO] [--mask D] [--continuous] [--no-text] [--no-pictures] [--time T]"
              " [--plain COLS LINES]",
     0, qvxq::Print, true, 14},
};

int Usage() {
    bool first = true;
    for (const qvxq::Command& c : kCommands) {
        std::fprintf(stderr, "%sqvxq [-m DIR] %s\n", first ? "usage: " : "       ", c.usage);
        first = false;
    }
    std::fprintf(stderr, "  -m DIR  model files of compressed data in DIR (default: qvxq's folder)\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::string models = qvxtools::OwnFolder(argv[0]);
    int a = 1;
    if (a + 1 < argc && std::strcmp(argv[a], "-m") == 0) {
        models = argv[a + 1];
        a += 2;
    }
    if (argc - a < 1) return Usage();
    // qvxq writes its own blocks (qvxq.h): each goes out in one write.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qvx::SetHost(&qvxq::Host());
    qvx::SetExpandModelDir(models);
    qvx::InstallStructureSide();
    qvx::installreportfieldhook();
    for (const qvxq::Command& c : kCommands) {
        const int given = argc - a - (c.dataset ? 2 : 1);
        if (std::strcmp(argv[a], c.name) != 0 || given < c.args || given > c.args + c.optional) continue;
        int rc = !c.dataset ? c.run(argv + a + 1) : qvxq::OpenDataSet(argv[a + 1]) ? c.run(argv + a + 2) : 1;
        qvxq::Flush();
        return rc;
    }
    return Usage();
}
