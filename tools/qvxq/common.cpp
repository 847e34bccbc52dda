/*
 * Carries what the commands share: one tool host, the data set's opening, buffered standard
 * output, and the reading and escaping of text. Messages gather in the host, so a command clears
 * them before an operation and calls PrintError after it fails. Output gathers in one string that
 * both Out and OutNumbers append to, which keeps their text in order; it stays there until a block
 * fills or Flush runs.
 */
#include <cstdarg>
#include <cstdio>
#include <string>

#include "qvxq.h"
#include "support/vuutil.h"
#include "textdb/masks.h"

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

// Needed before each operation that may fail: PrintError reports the oldest message held, so a
// leftover one would be taken for the new error.
void ClearMessages() {
    Host().boxes.clear();
    Host().messages.clear();
}

// Only the first message is printed; with no message the text is `none` under number 0. The result
// is 2 either way, so a caller can return it as its exit code.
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
    // n leaves out the closing zero: 511 characters fit the buffer, 512 take the second pass.
    if (size_t(n) < sizeof buf) {
        g_out.append(buf, size_t(n));
    } else {
        std::string big(size_t(n) + 1, '\0');
        // The first pass used up ap, so the arguments are started again.
        va_start(ap, fmt);
        std::vsnprintf(&big[0], big.size(), fmt, ap);
        va_end(ap);
        g_out.append(big.data(), size_t(n));
    }
    if (g_out.size() >= kOutBlock) WriteOut();
}

// Digits are stored backwards from the buffer's end: 305 goes in as newline, 5, 0, 3.
void OutNumbers(const long* v, long n) {
    char digits[24];
    for (long i = 0; i < n; ++i) {
        // Negating as unsigned keeps the smallest long from overflowing.
        unsigned long x = v[i] < 0 ? 0ul - static_cast<unsigned long>(v[i]) : static_cast<unsigned long>(v[i]);
        char* p = digits + sizeof digits;
        *--p = '\n';
        // Tested at the end so that 0 still gives one digit.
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

namespace {

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

bool SameNoCase(const std::string& a, const std::string& b) {
    // Equal sizes come first, so a caption that merely begins another does not match.
    return a.size() == b.size() && qvx::sameuptonocase(a.c_str(), b.c_str(), a.size());
}

// The 0-based search-mask row with this caption, -1 none.
int RowOfCaption(const std::string& caption) {
    const qvx::FieldTable& t = qvx::SearchFields[qvx::nCurrentSlave];
    // Of rows with the same caption the lowest wins.
    for (int r = 0; r < t.nRows && r < qvx::kMaskRows; ++r)
        if (SameNoCase(Trim(t.aRows[r].szLabel), Trim(caption))) return r;
    return -1;
}

}  // namespace

// The text is all that follows the second tab, further tabs included, and may be empty. The
// caption is compared trimmed, the connector as it stands. On false, row may already hold a new
// connector.
bool ParseRowLine(const std::string& line, qvx::SearchRowInput* row) {
    size_t t1 = line.find('\t');
    size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) {
        std::fprintf(stderr, "qvxq: a row is CONNECTOR<TAB>CAPTION<TAB>TEXT: %s\n", line.c_str());
        return false;
    }
    const std::string conn = line.substr(0, t1);
    if (SameNoCase(conn, "and")) row->connector = 0;
    else if (SameNoCase(conn, "or")) row->connector = 1;
    else if (SameNoCase(conn, "not")) row->connector = 2;
    else {
        std::fprintf(stderr, "qvxq: the connector is and, or or not: %s\n", conn.c_str());
        return false;
    }
    const std::string caption = line.substr(t1 + 1, t2 - t1 - 1);
    row->nRow = RowOfCaption(caption);
    if (row->nRow < 0) {
        std::fprintf(stderr, "qvxq: no row of search mask 1 has the caption %s\n", caption.c_str());
        return false;
    }
    row->text = line.substr(t2 + 1);
    return true;
}

std::string EscapedText(const std::string& s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that a high byte indexes kHex properly: 0xE9 gives 14 and 9, written \xE9.
    for (unsigned char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c < 0x20 || c > 0x7E) out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        else out += char(c);
    }
    return out;
}

}  // namespace qvxq
