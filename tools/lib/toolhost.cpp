/*
 * Gives command-line tools a quiet host, the opening of a data set with a readable reason on
 * failure, and a walk over its masks. OpenDataSetOf checks the INIT file, loads its settings and
 * only then opens the data set. ForEachMask and IndexTypeText read the engine's global state, so
 * they belong after a successful open.
 */
#include "tools/lib/toolhost.h"

#include "config/ini.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace qvxtools {

void ToolHost::MessageShown(const qvx::ShownMessage& m) {
    PortableHost::MessageShown(m);
    std::fprintf(stderr, "message %d: %s\n", m.number, m.text.c_str());
}

// Reports success without storing anything, so a caller that tests the result carries on.
bool ToolHost::ProfileWrite(const char*, const char*, const char*, const std::string&) { return true; }

std::string InitFileProblem(const std::string& path) {
    struct stat st;
    // The folder test comes before fopen because some systems open a folder for reading, and it
    // would then be reported as empty.
    if (::stat(path.c_str(), &st) != 0) return "there is no INIT file " + path;
    if (S_ISDIR(st.st_mode)) return path + " is a folder, not an INIT file";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "the INIT file " + path + " cannot be read";
    int c = std::fgetc(f);
    std::fclose(f);
    if (c == EOF) return "the INIT file " + path + " is empty";
    return "";
}

std::string OpenDataSetOf(const std::string& path) {
    std::string problem = InitFileProblem(path);
    if (!problem.empty()) return problem;
    if (!qvx::loadengineinit(path)) return path + " names no SpecFile or no Text";
    if (qvx::opentextdataset()) return "";
    std::string spec = qvx::currentspecfile();
    // Looked at only after the open has failed, to give the more exact reason.
    if (!qvx::host().FileExists(qvx::datapath(spec)))
        return "the data set of " + path + " cannot be opened: there is no specification file " + spec;
    return "the data set of " + path + " cannot be opened";
}

std::string OwnFolder(const char* argv0) {
    std::string p;
#ifdef _WIN32
    if (_pgmptr) p = _pgmptr;
#else
    char buf[4096];
    // readlink adds no terminating zero, so the length comes from n; when it fails, argv0 is used
    // below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) p.assign(buf, size_t(n));
#endif
    if (p.empty() && argv0) p = argv0;
    size_t s = p.find_last_of("\\/");
    // Keeps the separator: "/opt/q/tool" gives "/opt/q/", and a bare "tool" gives "".
    return s == std::string::npos ? std::string() : p.substr(0, s + 1);
}

}  // namespace qvxtools

namespace qvxtools {

const char* MaskKindName(int kind) {
    static const char* const names[] = {"", "search", "display", "print", "index"};
    return kind >= 1 && kind <= 4 ? names[kind] : "";
}

// Puts each found number into the kind's in-use variable and reloads, so `fn` sees a table that
// the next reload may replace; copy what must outlast the call.
void ForEachMask(const std::function<void(const MaskFile&, const qvx::FieldTable&)>& fn) {
    using namespace qvx;
    int32_t* numbers[] = {nullptr, &nSearchMask, &nDisplayMask, &nPrintMask, &nIndexMask};
    for (int kind = kMaskSearch; kind <= kMaskIndex; ++kind) {
        int32_t inUse = *numbers[kind];
        for (int n = 1; n <= 9; ++n) {
            MaskFile m;
            m.kind = kind;
            m.number = n;
            // The INI form is tried first and the text form only when that is absent; a number
            // with neither is skipped before the in-use number is touched.
            m.ini = maskfiletitle(kind, n, true, &m.title) != 0;
            if (!m.ini && !maskfiletitle(kind, n, false, &m.title)) continue;
            *numbers[kind] = n;
            reloadmask(nullptr, kind);
            fn(m, *masktable(kind, nCurrentSlave));
        }
        *numbers[kind] = inUse;
        // Reloading after the number is put back makes the loaded table match it again.
        reloadmask(nullptr, kind);
    }
}

std::string IndexTypeText(int i) {
    const char* t = qvx::DbSpec.aIndex[i].szTypeCode[qvx::nCurrentSlave];
    return t[0] ? t : "-";
}

}  // namespace qvxtools
