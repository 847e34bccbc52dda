// Composing one record for qvxq record and qvxq text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "display/composer.h"
#include "display/recblock.h"
#include "qvxq.h"
#include "support/vubit.h"
#include "textdb/zbtree.h"

namespace qvxq {

namespace {

// The record window as qvxq sees it: the chunks and the strip it is given.
struct CapturingView : qvx::RecordView {
    ComposedRecord* out;
    explicit CapturingView(ComposedRecord* o) : out(o) {}
    bool showsgmlview(qvx::SgmlLineList& lines) override {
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

bool Number(const char* s, long lo, long hi, long* v) {
    char* end = nullptr;
    *v = std::strtol(s, &end, 10);
    return end && end != s && !*end && *v >= lo && *v <= hi;
}

}  // namespace

int ComposeRecord(char** args, ComposedRecord* out) {
    long r = 0, mask = 0;
    if (!Number(args[0], 0, 0x7FFFFFFF, &r)) {
        std::fprintf(stderr, "qvxq: no record %s\n", args[0]);
        return 1;
    }
    if (args[1]) {
        if (std::strcmp(args[1], "--mask") != 0 || !args[2] || !Number(args[2], 1, 9, &mask)) {
            std::fprintf(stderr, "qvxq: --mask takes a display mask number 1 to 9\n");
            return 1;
        }
        qvx::nDisplayMask = int32_t(mask);
        qvx::reloaddisplaymask(nullptr);
    }
    qvx::AllocBits(qvx::kBitsText, qvx::lRecordCount);
    if (r < qvx::lRecordCount) qvx::SetBits(qvx::kBitsText, r, r);
    qvx::nWhichList = qvx::kBitsText;
    qvx::lCurrentRec = int32_t(r);
    qvx::clickedrec = -1;
    qvx::szEntryName[0] = 0;
    ClearMessages();
    CapturingView view(out);
    qvx::ComposerPorts old = qvx::SetComposerPorts({nullptr, nullptr, nullptr, &view});
    int ok = qvx::adl_display(r);
    qvx::SetComposerPorts(old);
    if (!ok || !Host().messages.empty()) return PrintError("the record cannot be composed");
    return 0;
}

}  // namespace qvxq
