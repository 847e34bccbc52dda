#include <cstdarg>
#include <cstdio>
#include <string>

#include "qvxq.h"

namespace qvxq {

qvxtools::ToolHost& Host() {
    static qvxtools::ToolHost host;
    return host;
}

bool OpenDataSet(const char* ini) {
    std::string problem = qvxtools::OpenDataSetOf(ini);
    if (problem.empty()) return true;
    std::fprintf(stderr, "qvxq: %s\n", problem.c_str());
    return false;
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
