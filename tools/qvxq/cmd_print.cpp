// qvxq print INIT [--rows FILE] [--range FROM TO] [--mask D] [--continuous]
//                 [--no-text] [--no-pictures] [--time T] [--plain COLS LINES]
// The record print run over the hits (of the search rows in FILE, else every
// record), display mask D (its title picks the book layout), hits FROM to TO as the Print dialog's page numbers give them,
// through the SGML print engine on fixed-cell metrics (an A4 page at 96
// dpi). Per record, then per printed page:
//
//   record R K/N        record R (0-based), the K-th of the run's N
//   chunk<TAB>TEXT      each chunk of the record's print list
//   skip R              the record added nothing (a block printed already)
//   page P              a printed page begins (its page number)
//   header<TAB>TEXT     the page's header chunks
//   footer<TAB>TEXT     its footer chunks
//   end                 the document ended (aborted: "abort")
//
// T is the start time in seconds since 1970 (UTC); default now (local).
// TEXT is escaped as qvxq record escapes it.
//
// --plain COLS LINES: the plain run instead, on a page of COLS characters
// and LINES record lines (no margins; the footer file's lines added below):
//
//   page P              a page begins (counting from 1)
//   LINE<TAB>TEXT       a printed line, its pieces at their columns (raised
//                       and lowered characters in their own column)
//   rule LINE           a rule (separator or footer rule) below line LINE
//   end / abort         as above
#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "display/composer.h"
#include "display/linelist.h"
#include "display/recoptions.h"
#include "display/sgmlglobals.h"
#include "display/sgmluser.h"
#include "display/symtrans.h"
#include "platform/sgmlcell.h"
#include "print/plainprint.h"
#include "print/printrange.h"
#include "print/recordprint.h"
#include "qvxq.h"
#include "search/hitlist.h"
#include "structures/picsettings.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/maskchoice.h"
#include "tools/lib/sgmlini.h"

namespace qvxq {

namespace {

constexpr int32_t kPageWidth = 794, kPageHeight = 1123;  // A4 at 96 dpi

int PrintUsage() {
    std::fprintf(stderr,
                 "usage: qvxq print INIT [--rows FILE] [--range FROM TO] [--mask D] [--continuous] [--no-text] "
                 "[--no-pictures] [--time T] [--plain COLS LINES]\n");
    return 1;
}

// Page calls of the cell device, as lines.
class PageDevice : public qvx::SgmlCellDevice {
public:
    bool StartDoc(const char*) override { return true; }
    bool StartPage() override {
        pageStarted = true;
        return true;
    }
    bool EndPage() override { return true; }
    bool EndDoc() override {
        Out("end\n");
        return true;
    }
    bool AbortDoc() override {
        Out("abort\n");
        return true;
    }
    bool pageStarted = false;
};
PageDevice* gDevice = nullptr;

void OutChunks(const char* tag, const qvx::ListGlobal& l) {
    for (const qvx::BlockHandle& c : l.items) Out("%s\t%s\n", tag, EscapedText(c->text()).c_str());
}

// The program's callback, with each printed page's header and footer shown.
int Callback(qvx::SgmlFormatContext* X, int code, void* params) {
    int r = qvx::SgmlUserCallback(X, code, params);
    if (code == qvx::kSgmlPageHeader && gDevice && gDevice->pageStarted) {
        gDevice->pageStarted = false;
        auto* b = static_cast<qvx::SgmlPageBlock*>(params);
        Out("page %d\n", int(X->pageNumber));
        OutChunks("header", b->headerChunks);
        OutChunks("footer", b->footerChunks);
    }
    return r;
}

// Shows each chunk and keeps it in the print list.
struct ShowingSink : qvx::ChunkSink {
    long chunks = 0;
    void addchunk(int bView, std::string chunk) override {
        if (!bView) {
            ++chunks;
            Out("chunk\t%s\n", EscapedText(chunk).c_str());
        }
        qvx::LineListSink().addchunk(bView, std::move(chunk));
    }
};

struct RunHost : qvx::RecordPrintHost {
    std::tm start{};
    ShowingSink* sink = nullptr;
    long ordinal = 0, all = 0, pending = -1;
    void setrecordstrucs(long r) override {
        Skip();
        Out("record %ld %ld/%ld\n", r, ++ordinal, all);
        pending = r;
        sink->chunks = 0;
    }
    // "skip R" for the record before when it added nothing.
    void Skip() {
        if (pending >= 0 && sink->chunks == 0) Out("skip %ld\n", pending);
        pending = -1;
    }
    std::tm now() override { return start; }
};

// The plain path's printer at one device unit a column and four a line
// (a quarter line raises or lowers a character).
constexpr int32_t kPlainLine = 4;

class PlainRecorder : public qvx::PlainPrinter {
public:
    void Text(int32_t x, int32_t y, const std::string& s) override {
        int line = (y - qvx::PrintPage.nTop + kPlainLine / 2) / kPlainLine;
        if (line != line_) Flush();
        line_ = line;
        size_t col = size_t(std::max(0, x - qvx::PrintPage.nLeft));
        if (text_.size() < col + s.size()) text_.resize(col + s.size(), ' ');
        text_.replace(col, s.size(), s);
    }
    // "rule LINE FROM TO", its ends in columns from the left margin.
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t) override {
        Flush();
        Out("rule %d %d %d\n", int((y0 - qvx::PrintPage.nTop) / kPlainLine), int(x0 - qvx::PrintPage.nLeft),
            int(x1 - qvx::PrintPage.nLeft));
    }
    bool StartDoc(const std::string&) override { return true; }
    bool StartPage() override {
        Flush();
        Out("page %d\n", ++pages_);
        return true;
    }
    int EndPage() override {
        Flush();
        return 1;
    }
    void EndDoc() override {
        Flush();
        Out("end\n");
    }
    void AbortDoc() override {
        Flush();
        Out("abort\n");
    }

private:
    void Flush() {
        if (line_ < 0) return;
        while (!text_.empty() && text_.back() == ' ') text_.pop_back();
        Out("%d\t%s\n", line_, EscapedText(text_).c_str());
        text_.clear();
        line_ = -1;
    }
    int pages_ = 0, line_ = -1;
    std::string text_;
};

// The plain path lays lines out with the program's own formatter tables:
// they stand in for the program's while the run lasts.
class GlobalTables {
public:
    explicit GlobalTables(qvxtools::FormatterTables& t) : t_(t) { Swap(); }
    ~GlobalTables() { Swap(); }

private:
    void Swap() {
        std::swap(qvx::SgmlControlTable, t_.controls);
        std::swap(qvx::SgmlEntityTable, t_.entities);
        std::swap(qvx::SgmlFontTable, t_.fonts);
        std::swap(qvx::SgmlPageTable, t_.pages);
    }
    qvxtools::FormatterTables& t_;
};

int PrintPlainPages(qvxtools::FormatterTables& tables, int list, long first, long last, long cols,
                    long lines) {
    GlobalTables global(tables);
    const qvx::PrintPageLayout saved = qvx::PrintPage;
    const uint32_t savedSgml = qvx::bSgmlDisplay;
    qvx::PrintPage = qvx::PrintPageLayout{};
    qvx::countfooterlines();
    const int32_t horz = int32_t(10 + cols);
    const int32_t vert = int32_t(15 + kPlainLine * (lines + 1 + qvx::PrintPage.nFooterLines));
    qvx::bSgmlDisplay = 0;
    PlainRecorder printer;
    ClearMessages();
    int ok = qvx::printplainrecords(list, first, last, horz, vert, kPlainLine, 1, printer, nullptr);
    qvx::bSgmlDisplay = savedSgml;
    qvx::PrintPage = saved;
    if (!ok || !Host().messages.empty()) return PrintError("the records cannot be printed");
    return 0;
}

}  // namespace

int Print(char** args) {
    const char* rowsFile = nullptr;
    long from = 0, to = 0, t = -1, cols = 0, lines = 0;
    bool plain = false;
    bool continuous = false, noText = false, noPictures = false;
    for (int i = 0; args[i]; ++i) {
        std::string a = args[i];
        if (a == "--rows" && args[i + 1]) {
            rowsFile = args[++i];
        } else if (a == "--range" && args[i + 1] && args[i + 2]) {
            if (!ParseNumber(args[i + 1], &from) || !ParseNumber(args[i + 2], &to)) return PrintUsage();
            i += 2;
        } else if (a == "--time" && args[i + 1]) {
            if (!ParseNumber(args[++i], &t) || t < 0) return PrintUsage();
        } else if (a == "--mask" && args[i + 1]) {
            long mask = 0;
            if (!ParseNumber(args[++i], &mask) || mask < 1 || mask > 9) return PrintUsage();
            if (qvx::applymaskchoice(qvx::kMaskDisplay, int(mask))) qvx::reloaddisplaymask(nullptr);
        } else if (a == "--plain" && args[i + 1] && args[i + 2]) {
            if (!ParseNumber(args[i + 1], &cols) || !ParseNumber(args[i + 2], &lines) || cols < 1 ||
                cols > 1000 || lines < 1 || lines > 100000)
                return PrintUsage();
            plain = true;
            i += 2;
        } else if (a == "--continuous") {
            continuous = true;
        } else if (a == "--no-text") {
            noText = true;
        } else if (a == "--no-pictures") {
            noPictures = true;
        } else {
            return PrintUsage();
        }
    }
    qvxtools::FormatterTables tables;
    if (!tables.Load(qvx::szIniFile)) {
        std::fprintf(stderr, "qvxq: the formatter's tables of %s cannot be read\n", qvx::szIniFile);
        return 1;
    }
    if (rowsFile) {
        std::vector<qvx::SearchRowInput> rows;
        if (!ReadRows(rowsFile, &rows)) return 1;
        if (int rc = RunRowsForRecord(rows)) return rc;
    } else {
        qvx::AllocBits(qvx::kBitsText, qvx::lRecordCount);
        if (qvx::lRecordCount > 0) qvx::SetBits(qvx::kBitsText, 0, qvx::lRecordCount - 1);
    }
    const int list = qvx::kBitsText;
    const long hits = qvx::lRecordCount > 0 ? qvx::CountBits(list, 0, qvx::lRecordCount - 1) : 0;
    if (hits == 0) {
        std::fprintf(stderr, "qvxq: no hits to print\n");
        return 2;
    }
    qvx::clamphitrange(hits, &from, &to);
    const long first = qvx::nthhit(list, from, qvx::lRecordCount);
    const long last = qvx::nthhit(list, to, qvx::lRecordCount);

    qvx::LoadPictureLookup();
    qvx::bPrintContinuous = continuous ? 1 : 0;
    qvx::bPrintText = noText ? 0 : 1;
    qvx::bPrintPictures = noPictures ? 0 : 1;
    qvx::lLastPrintedBlock = -1;
    qvx::nWhichList = list;
    if (plain) return PrintPlainPages(tables, list, first, last, cols, lines);

    auto device = std::make_shared<PageDevice>();
    gDevice = device.get();
    qvx::SgmlFormatContext X = tables.Context(kPageWidth, kPageHeight, device);
    X.flags &= ~qvx::kSgmlFlagScreen;
    X.userCallback = Callback;
    ShowingSink sink;
    RunHost host;
    host.sink = &sink;
    host.all = qvx::CountBits(list, first, last);
    std::time_t start = t >= 0 ? std::time_t(t) : std::time(nullptr);
    if (std::tm* tm = t >= 0 ? std::gmtime(&start) : std::localtime(&start)) host.start = *tm;
    ClearMessages();
    qvx::ComposerPorts ports = qvx::composerports();
    ports.sink = &sink;
    qvx::ComposerPorts old = qvx::SetComposerPorts(ports);
    int ok = qvx::printsgmlrecords(&X, list, first, last, false, host, nullptr);
    host.Skip();
    qvx::SetComposerPorts(old);
    gDevice = nullptr;
    if (!ok || !Host().messages.empty()) return PrintError("the records cannot be printed");
    return 0;
}

}  // namespace qvxq
