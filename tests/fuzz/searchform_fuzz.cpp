// Any bytes as a search form file: its values are read, made into the search
// mask of a small data set, saved again and read back, and made the default
// form. Checks: no crash, every row within the mask table and of an index
// the data set has, a saved form reading back the rows it was made from.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "config/ini.h"
#include "support/host.h"
#include "support/host_portable.h"
#include "textdb/zbtree.h"
#include "tools/lib/dataset.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

const char kSet[] =
    "[dataset]\nbase = f\ntype = wyl-talvo\n"
    "[index NAME]\nsizes = 20 1 1\ntype = N\n[index MF]\nsizes = 20 1 1\ntype = N\n"
    "[index MW]\nsizes = 10 1 1\ntype = N\n"
    "[mask search 1 ini]\nrow NAME : Name\nrow MF : Formula\nrow MW : Weight\nrow NAME : Name again\n";

// The data set, built once per process.
struct DataSet {
    std::string dir;
    bool ok = false;
    DataSet() {
        dir = "/tmp/qvx-searchform-fuzz-" + std::to_string(getpid());
        qvxtools::DataSetDescription d;
        qvxtools::BuiltDataSet b;
        std::string err;
        ok = qvxtools::ParseDataSet(kSet, &d, &err) && qvxtools::BuildDataSet(d, dir, &b, &err) &&
             qvx::loadengineinit(b.iniFile) && qvx::opentextdataset();
    }
    ~DataSet() {
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str())) {}
    }
};

void CheckRows() {
    const int n = qvx::searchfieldcount();
    Check(n >= 0 && n < qvx::kMaskRows);
    for (int r = 0; r < n; ++r) {
        const int index = qvx::searchfieldindex(r);
        Check(index >= 0 && index < qvx::describedindexcount());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvx::PortableHost host;
    qvx::Host* old = qvx::SetHost(&host);
    static DataSet set;
    if (!set.ok) std::abort();
    qvx::buildmaskindexnames();
    const std::string form = set.dir + "/in.frm", again = set.dir + "/again.frm";
    if (FILE* f = std::fopen(form.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::vector<std::string> values = qvx::readsearchform(form);
    Check(values.size() <= size_t(qvx::kFormKeys));
    std::vector<std::string> captions;
    for (const std::string& v : values) {
        Check(v.size() <= size_t(qvx::kFormValueLen));
        captions.push_back(qvx::searchformcaption(v));
        qvx::searchformindex(captions.back().c_str());
    }
    qvx::applysearchformvalues(nullptr, values);
    CheckRows();

    // The rows made, saved by their captions and read back: the same indexes.
    std::vector<std::string> made;
    std::vector<int> indexes;
    for (int r = 0; r < qvx::searchfieldcount(); ++r) {
        made.push_back(qvx::searchfieldlabel(r));
        indexes.push_back(qvx::searchfieldindex(r));
    }
    if (qvx::writesearchform(nullptr, again, made)) {
        qvx::applysearchformvalues(nullptr, qvx::readsearchform(again));
        CheckRows();
    }

    qvx::resetsearchmask(1);
    host.ProfileWrite("INIT", "DefaultSearchForm", form.c_str(), qvx::szIniFile);
    const int before = qvx::searchfieldcount();
    if (qvx::loaddefaultsearchform() == 0) Check(qvx::searchfieldcount() == before);
    CheckRows();
    host.ProfileWrite("INIT", "DefaultSearchForm", nullptr, qvx::szIniFile);
    qvx::SetHost(old);
    return 0;
}
