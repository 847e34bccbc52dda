#include "platform/qvxsgml.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace qvx {

namespace {

// Length of the control starting at p ('<' ... '>'), 0 when p starts none.
size_t ControlLength(const char* p) {
    if (p[0] != '<') return 0;
    size_t i = 1;
    if (p[i] == '/') ++i;
    if (!std::isalpha(static_cast<unsigned char>(p[i]))) return 0;
    for (; p[i]; ++i) {
        if (p[i] == '>') return i + 1;
        if (p[i] == '<' || p[i] == '\r' || p[i] == '\n') return 0;
    }
    return 0;
}

bool IsParagraph(const char* p, size_t n) {
    return n == 3 && (p[1] == 'p' || p[1] == 'P');
}

struct Escape {
    const char* text;
    size_t len;
    char ch;
};
const Escape kEscapes[] = {
    {"&amp;", 5, '&'}, {"&scolon;", 8, ';'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}};

}  // namespace

long QvxSgmlToText(char* text, int bParagraphs, int bStrip, int bEscapes) {
    if (!text) return -1;
    // The output never outruns the input: every step writes at most as many
    // bytes as it consumes ("<p>" is three bytes, CR LF two).
    const char* in = text;
    char* out = text;
    while (*in) {
        if (*in == '<' && (bStrip || bParagraphs)) {
            size_t n = ControlLength(in);
            if (n) {
                if (bParagraphs && IsParagraph(in, n)) {
                    *out++ = '\r';
                    *out++ = '\n';
                    in += n;
                    continue;
                }
                if (bStrip) {
                    in += n;
                    continue;
                }
            }
        }
        if (*in == '&' && bEscapes) {
            bool done = false;
            for (const Escape& e : kEscapes) {
                if (std::strncmp(in, e.text, e.len) == 0) {
                    *out++ = e.ch;
                    in += e.len;
                    done = true;
                    break;
                }
            }
            if (done) continue;
        }
        *out++ = *in++;
    }
    *out = 0;
    return long(out - text);
}

int QvxSgmlMakeControl(const char* name, char* out, const int32_t values[24]) {
    int n = std::snprintf(out, kSgmlControlSize, "<%.32s=", name ? name : "");
    for (int i = 0; i < 24; ++i)
        n += std::snprintf(out + n, kSgmlControlSize - size_t(n), i ? ",%ld" : "%ld", long(values[i]));
    n += std::snprintf(out + n, kSgmlControlSize - size_t(n), ">");
    return n;
}

}  // namespace qvx
