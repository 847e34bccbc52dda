#include <cstdarg>
#include <cstdio>

#include "config/ini.h"
#include "qvxq.h"
#include "textdb/dbopen.h"

namespace qvxq {

qvx::PortableHost& Host() {
    static qvx::PortableHost host;
    return host;
}

bool OpenDataSet(const char* ini) {
    if (!qvx::loadengineinit(ini)) {
        std::fprintf(stderr, "qvxq: %s names no SpecFile or Text\n", ini);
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
        Out("error %d: %s\n", m.kind == qvx::kMessageError ? m.number : 0, m.text.c_str());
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
