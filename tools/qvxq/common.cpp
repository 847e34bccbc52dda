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

namespace {

// Standard output in blocks: one write for each 64 KB and one at each Flush.
std::string g_out;
constexpr size_t kOutBlock = 64 * 1024;

void WriteOut() {
    if (!g_out.empty()) std::fwrite(g_out.data(), 1, g_out.size(), stdout);
    g_out.clear();
}

}  // namespace

void Out(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    if (size_t(n) < sizeof buf) {
        g_out.append(buf, size_t(n));
    } else {
        std::string big(size_t(n) + 1, '\0');
        va_start(ap, fmt);
        std::vsnprintf(&big[0], big.size(), fmt, ap);
        va_end(ap);
        g_out.append(big.data(), size_t(n));
    }
    if (g_out.size() >= kOutBlock) WriteOut();
}

void OutNumbers(const long* v, long n) {
    char digits[24];
    for (long i = 0; i < n; ++i) {
        unsigned long x = v[i] < 0 ? 0ul - static_cast<unsigned long>(v[i]) : static_cast<unsigned long>(v[i]);
        char* p = digits + sizeof digits;
        *--p = '\n';
        do {
            *--p = char('0' + x % 10);
            x /= 10;
        } while (x);
        if (v[i] < 0) *--p = '-';
        g_out.append(p, size_t(digits + sizeof digits - p));
        if (g_out.size() >= kOutBlock) WriteOut();
    }
}

void Flush() {
    WriteOut();
    std::fflush(stdout);
}

}  // namespace qvxq
