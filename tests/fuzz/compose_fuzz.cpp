// Record composition under display masks made from the input: each record
// of a small SGML data set (group fields, long texts with styles across the
// cuts, fields that are only their strip text) composed through the book
// layout or the field-per-row one. Checks: no crash, and every chunk's
// paired controls balanced.
//
// Input: byte 0 the layout (even: "Book", odd: "Full entry"), byte 1 the
// row count (1-8), then per row 5 bytes (index, COLOURFIELD, DISPLAY
// SPECIAL, layout a0, layout a4) and a strip text (its length byte, 0-15,
// then its bytes; a length of 16 and up takes the field text of a record).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "config/ini.h"
#include "display/composer.h"
#include "display/pairedctl.h"
#include "support/host.h"
#include "support/host_portable.h"
#include "support/vubit.h"
#include "tests/core/composefixture.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"
#include "tools/lib/dataset.h"

namespace {

std::string Set() {
    const std::string lng = "<i>" + std::string(4000, 'a') + "<p>still <high>green</i> <p>tea</high> " +
                            std::string(3200, 'b') + "<p><p>end";
    return "[dataset]\nbase = cf\ntype = wyl-talvo\nsgml = yes\n"
           "[index NAME]\nsizes = 200 1 2\ntype = N\nattribute = 0000000002\n"
           "[index FORM]\nsizes = 200 1 2\ntype = N\nattribute = 3\n"
           "[index MP]\nsizes = 200 1 2\ntype = N\nattribute = 3000000002\n"
           "[index NOTE]\nsizes = 9999 1 2\ntype = N\n"
           "[spec]\nset [TRANSLATE FONT SYMBOLS] 2 = <b>,</b>\n"
           "[mask display 1 ini]\ntitle = Book\nrow NAME 0 0 0 0 8 : Name\nrow NOTE 0 0 0 0 8 : Note\n"
           "[mask display 2 ini]\ntitle = Full entry\nrow NAME 0 0 0 0 8 : Name\nrow NOTE 0 0 0 0 8 : Note\n"
           "[record]\nNAME = Sulfur <b>S</b>\nFORM = rhombic (1)\nFORM = monoclinic (2)\nMP = 112.8 (1)\n"
           "MP = mp 119 (2)\nNOTE = note:\n"
           "[record]\nNAME = note: \nNOTE = See #Sulfur(1). <i>open\n"
           "[record]\nNAME = Long\nNOTE = " + lng + "\n";
}

struct DataSet {
    std::string dir;
    bool ok = false;
    DataSet() {
        dir = "/tmp/qvx-compose-fuzz-" + std::to_string(getpid());
        qvxtools::DataSetDescription d;
        qvxtools::BuiltDataSet b;
        std::string err;
        ok = qvxtools::ParseDataSet(Set(), &d, &err) && qvxtools::BuildDataSet(d, dir, &b, &err) &&
             qvx::loadengineinit(b.iniFile) && qvx::opentextdataset();
    }
    ~DataSet() {
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str())) {}
    }
};

const char* const kStoredTexts[] = {"note:", "mp", "See", "Sulfur <b>S</b>", "<i>", ""};

// Every chunk balanced: no pair left open at its end.
void CheckBalanced(const std::vector<std::string>& chunks) {
    for (const std::string& c : chunks) {
        std::vector<qvx::OpenPair> open;
        qvx::TrackOpenPairs(c, open);
        if (!open.empty()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    qvx::PortableHost host;
    qvx::Host* old = qvx::SetHost(&host);
    static DataSet set;
    if (!set.ok) std::abort();
    composefix::ScopedPorts ports;
    qvx::nDisplayMask = data[0] % 2 ? 2 : 1;
    qvx::reloaddisplaymask(nullptr);
    qvx::FieldTable& t = qvx::DisplayFields[qvx::nCurrentSlave];
    const int nIndexes = qvx::describedindexcount();
    size_t at = 2;
    int rows = 0;
    for (; rows < 1 + data[1] % 8 && at + 6 <= size; ++rows) {
        qvx::MaskField& row = t.aRows[rows];
        row.aIndex[0] = 1 + data[at] % nIndexes;
        t.abColourField[rows] = data[at + 1];
        t.abDisplaySpecial[rows] = uint8_t(data[at + 2] % 32);
        row.aLayout[0] = data[at + 3] % 40;
        row.aLayout[4] = data[at + 4] % 40;
        std::snprintf(row.szLabel, sizeof row.szLabel, "Row %d", rows);
        const size_t len = data[at + 5];
        at += 6;
        std::string strip;
        if (len >= 16) {
            strip = kStoredTexts[len % (sizeof kStoredTexts / sizeof *kStoredTexts)];
        } else {
            strip.assign(reinterpret_cast<const char*>(data + at), std::min(len, size - at));
            at += strip.size();
        }
        strip.resize(std::strlen(strip.c_str()));
        std::snprintf(qvx::aszStripLeadingText[rows], sizeof qvx::aszStripLeadingText[rows], "%s", strip.c_str());
    }
    if (!rows) {
        qvx::SetHost(old);
        return 0;
    }
    t.nRows = rows;
    qvx::AllocBits(2, qvx::lRecordCount);
    qvx::nWhichList = 2;
    for (long r = 0; r < qvx::lRecordCount; ++r) {
        ports.sink.view.clear();
        qvx::adl_display(r);
        CheckBalanced(ports.sink.view);
    }
    for (auto& s : qvx::aszStripLeadingText) s[0] = 0;
    qvx::SetHost(old);
    return 0;
}
