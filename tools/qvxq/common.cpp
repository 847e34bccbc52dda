#include <cstdarg>
#include <cstdio>
#include <string>

#include "config/ini.h"
#include "qvxq.h"
#include "textdb/dbopen.h"

namespace qvxq {

qvxtools::ToolHost& Host() {
    static qvxtools::ToolHost host;
    return host;
}

bool OpenDataSet(const char* ini) {
    std::string problem = qvxtools::InitFileProblem(ini);
    if (!problem.empty()) {
        std::fprintf(stderr, "qvxq: %s\n", problem.c_str());
        return false;
    }
    if (!qvx::loadengineinit(ini)) {
        std::fprintf(stderr, "qvxq: %s names no SpecFile or no Text\n", ini);
        return false;
    }
    if (!qvx::opentextdataset()) {
        std::fprintf(stderr, "qvxq: the data set of %s cannot be opened\n", ini);
        return false;
    }
    return true;
}

void ClearMessages() {
    Host().boxes.clear();
    Host().messages.clear();
}

int PrintError(const char* none) {
    const std::vector<qvx::ShownMessage>& shown = Host().messages;
    if (shown.empty()) {
        Out("error 0: %s\n", none);
    } else {
        const qvx::ShownMessage& m = shown.front();
        Out("error %d: %s\n", m.number, m.text.c_str());
    }
    return 2;
}

void Out(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stdout, fmt, ap);
    va_end(ap);
}

void Flush() { std::fflush(stdout); }

}  // namespace qvxq
