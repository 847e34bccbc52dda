// The [toc] section: TOCN.TYP and TOCN.LON (formats in textdb/toc.h).
#include <cstdio>
#include <string>

#include "tools/lib/dataset.h"
#include "tools/lib/parseutil.h"

namespace qvxtools {

// The first colon ends the keyword part, so the text may hold colons of its own. The words before
// it choose the form: "type A B : Books" gives code AB and text Books. On failure *why is set and
// d->toc stays as it was.
bool ParseTocLine(const std::string& line, DataSetDescription* d, std::string* why) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
        *why = "toc line without ':' before its text";
        return false;
    }
    std::vector<std::string> w = Words(line.substr(0, colon));
    std::string text = line.substr(colon + 1);
    // One blank after the colon is dropped; further blanks belong to the text.
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    DsTocLine t;
    if (w.size() == 3 && w[0] == "type" && w[1].size() == 1 && w[2].size() == 1) {
        t.code = w[1] + w[2];
    } else if (w.size() == 2 && w[0] == "long" && w[1].size() == 6) {
        t.isLong = true;
        t.code = w[1];
    } else {
        *why = "toc line: type L C : NAME or long CODE : TEXT (CODE six characters) expected";
        return false;
    }
    t.text = text;
    d->toc.push_back(t);
    return true;
}

bool WriteTocFiles(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    if (!d.hasToc) return true;
    std::string types, longs;
    for (const DsTocLine& t : d.toc) {
        // The two layouts mirror each other: a long line has four blanks before its six-character
        // code, a type line has four blanks after its two-character code.
        if (t.isLong) longs += "    " + t.code + t.text + "\r\n";
        else types += t.code + "    " + t.text + "\r\n";
    }
    // Both files are written even when one of them has no lines and so ends up empty.
    for (const auto& f : {std::make_pair(std::string("TOCN.TYP"), &types), std::make_pair(std::string("TOCN.LON"), &longs)}) {
        const std::string path = b->dir + f.first;
        FILE* out = std::fopen(path.c_str(), "wb");
        bool ok = out && std::fwrite(f.second->data(), 1, f.second->size(), out) == f.second->size();
        if (out && std::fclose(out) != 0) ok = false;
        if (!ok) return Err(error, "cannot write " + path);
        b->files.push_back(path);
    }
    return true;
}

}  // namespace qvxtools
