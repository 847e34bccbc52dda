// Composing one record for qvxq record and qvxq text.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "display/composer.h"
#include "textdb/maskchoice.h"
#include "display/highlight.h"
#include "display/recblock.h"
#include "qvxq.h"
#include "search/searchrun.h"
#include "structures/recstrucs.h"
#include "structures/strucview.h"
#include "support/expand.h"
#include "config/ini.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"
#include "support/vubit.h"
#include "textdb/masks.h"
#include "textdb/zbtree.h"

namespace qvxq {

namespace {

// The record window as qvxq sees it: the chunks and the strip it is given.
struct CapturingView : qvx::RecordView {
    ComposedRecord* out;
    explicit CapturingView(ComposedRecord* o) : out(o) {}
    bool showsgmlview(qvx::SgmlLineList& lines) override {
        // The chunks are moved, not copied; the clear that follows leaves the caller's list
        // definitely empty, which a move alone does not promise.
        out->chunks = std::move(lines);
        lines.clear();
        return true;
    }
    bool createentryname(const std::string& strip) override {
        out->hasStrip = true;
        out->strip = strip;
        return true;
    }
};

// The plain-text view's feed as qvxq sees it.
struct CapturingFeed : qvx::TextFeed {
    ComposedRecord* out;
    // Points at NotingPictures::last, so the number is read when a diagram line is fed, not when
    // the feed is built.
    long* lastStruc;
    CapturingFeed(ComposedRecord* o, long* last) : out(o), lastStruc(last) {}
    void feedtext(const std::string& text) override {
        // Adjacent text joins one piece, and a new piece starts only at the beginning or after a
        // diagram: "a", "b", a diagram, "c" become "ab", the diagram, "c".
        if (out->fed.empty() || out->fed.back().diagram) out->fed.emplace_back();
        out->fed.back().text += text;
    }
    void feeddiagram(int nSlot) override {
        ComposedRecord::Fed d;
        d.diagram = true;
        d.slot = nSlot;
        d.struc = *lastStruc;
        out->fed.push_back(d);
    }
};

// The structures of the record loaded from the structure database, the
// last one noted for its diagram line.
struct NotingPictures : qvx::StructurePictures {
    long last = -1;
    int showrecordstructure(long lStruc) override {
        // Noted before the base call, so the number is already in place while the structure is
        // being loaded.
        last = lStruc;
        return qvx::StructurePictures::showrecordstructure(lStruc);
    }
};

bool Number(const char* s, long lo, long hi, long* v) {
    char* end = nullptr;
    *v = std::strtol(s, &end, 10);
    // Needs at least one digit and nothing after the number: "12x" stops at x and fails. *v is
    // written even when the result is false.
    return end && end != s && !*end && *v >= lo && *v <= hi;
}

}  // namespace

bool ReadRows(const char* file, std::vector<qvx::SearchRowInput>* rows) {
    std::ifstream in;
    if (std::strcmp(file, "-") != 0) {
        // Binary mode leaves a CR at the end of CR LF lines; the loop below strips it.
        in.open(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "qvxq: cannot read the rows file %s\n", file);
            return false;
        }
    }
    std::istream& is = std::strcmp(file, "-") == 0 ? std::cin : in;
    std::string line;
    while (std::getline(is, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.empty()) continue;
        qvx::SearchRowInput r;
        // The first bad row ends the reading; rows added before it stay in *rows.
        if (!ParseRowLine(line, &r)) return false;
        rows->push_back(r);
    }
    return true;
}

int ComposeRecord(char** args, ComposedRecord* out) {
    long r = 0, mask = 0;
    // The upper limit keeps r within int32_t for the cast to lCurrentRec below.
    if (!Number(args[0], 0, 0x7FFFFFFF, &r)) {
        std::fprintf(stderr, "qvxq: no record %s\n", args[0]);
        return 1;
    }
    const char* rowsFile = nullptr;
    // Options come in pairs. One without its value fails the args[i + 1] test and returns, so the
    // step of two cannot jump over the closing null.
    for (int i = 1; args[i]; i += 2) {
        if (std::strcmp(args[i], "--mask") == 0 && args[i + 1] && Number(args[i + 1], 1, 9, &mask)) {
            if (qvx::applymaskchoice(qvx::kMaskDisplay, int(mask))) qvx::reloaddisplaymask(nullptr);
        } else if (std::strcmp(args[i], "--rows") == 0 && args[i + 1]) {
            rowsFile = args[i + 1];
        } else {
            std::fprintf(stderr, "qvxq: --mask takes a display mask number 1 to 9, --rows a file\n");
            return 1;
        }
    }
    qvx::sethighlightrows({});
    if (rowsFile) {
        std::vector<qvx::SearchRowInput> rows;
        if (!ReadRows(rowsFile, &rows)) return 1;
        if (int rc = RunRowsForRecord(rows)) return rc;
    } else {
        // Without rows the hit list is made for this one record; a number past the last record
        // sets no bit.
        qvx::AllocBits(qvx::kBitsText, qvx::lRecordCount);
        if (r < qvx::lRecordCount) qvx::SetBits(qvx::kBitsText, r, r);
    }
    qvx::nWhichList = qvx::kBitsText;
    qvx::lCurrentRec = int32_t(r);
    qvx::clickedrec = -1;
    // Must follow the mask choice and the search, since any message still held after composing
    // counts as a failure below.
    ClearMessages();
    CapturingView view(out);
    NotingPictures pictures;
    CapturingFeed feed(out, &pictures.last);
    qvx::ComposerPorts ports{nullptr, nullptr, nullptr, &view};
    if (!qvx::bSgmlDisplay) {
        // The plain-text view's lines, its diagrams from the structure database.
        out->plain = true;
        ports.feed = &feed;
        ports.pictures = &pictures;
        std::string ini = qvx::szIniFile;
        size_t sep = ini.find_last_of("\\/");
        qvx::SetExpandModelDir(sep == std::string::npos ? std::string() : ini.substr(0, sep));
        // Called for its effect on the structure bit list; the first structure number it returns
        // is not needed here.
        if (qvx::lStrucCount > 0 && r < qvx::lRecordCount) qvx::getrecordsstruc(r);
    }
    // The ports point at locals of this function, so the old ones go back before any return.
    qvx::ComposerPorts old = qvx::SetComposerPorts(ports);
    int ok = qvx::adl_display(r);
    qvx::SetComposerPorts(old);
    // A message shown fails the record even when adl_display reports success.
    if (!ok || !Host().messages.empty()) return PrintError("the record cannot be composed");
    return 0;
}

}  // namespace qvxq

namespace qvxq {

bool ReadRowsFile(const char* file, std::vector<qvx::SearchRowInput>* rows) { return ReadRows(file, rows); }

}  // namespace qvxq
