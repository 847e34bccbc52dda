// Any bytes as record SGML: laid out (with user controls of every kind of
// size), laid out again at another width, painted, hit-tested and copied.
// The copy of everything must hold the whole text.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/qvxsgml.h"
#include "platform/sgmlcell.h"
#include "support/host_portable.h"
#include "tools/lib/sgmlini.h"

namespace {

// The builder's sections with three more user controls.
const qvxtools::FormatterTables& Tables() {
    // Built on the first call and shared by all later inputs. The host is static as well, because
    // SetHost is handed its address and the lambda ends long before the process does.
    static const qvxtools::FormatterTables t = [] {
        static qvx::PortableHost host;
        qvx::SetHost(&host);
        std::string ini = qvxtools::FormatterIniSections();
        // 17 is the length of the section header with its line end, so the new lines land directly
        // below it, inside the section.
        ini.insert(ini.find("[SGML Controls]\r\n") + 17, "s1=user,1\r\ns2=user,2\r\ns3=user,3\r\n");
        qvxtools::FormatterTables f;
        f.LoadText(ini);
        return f;
    }();
    return t;
}

// Makes controls whose size and joining come from the markup's own bytes.
int Callback(qvx::SgmlFormatContext* X, int code, void* params) {
    switch (code) {
        case qvx::kSgmlSourceLen: {
            auto* p = static_cast<qvx::SgmlSourceLenParams*>(params);
            // Gives -1 to 3: 'b' is 98, 98 % 5 = 3, so 2. An empty source gives 0.
            p->swallowed = p->source[0] ? (static_cast<unsigned char>(p->source[0]) % 5) - 1 : 0;
            return 1;
        }
        case qvx::kSgmlCreate: {
            auto* p = static_cast<qvx::SgmlCreateParams*>(params);
            unsigned char s = static_cast<unsigned char>(p->source[0]);
            // The first source byte fixes everything, so a reformat asks for the same control
            // again. For 'a' (97) the seventh value is 97 % 7 * 20 = 120 and the eighth 97 % 3 *
            // 15 = 15; both can be 0.
            int32_t v[10] = {s & 1, 0, (s >> 1) & 1, p->userCode, 0, 0, (s % 7) * 20, (s % 3) * 15, 0, 0};
            // Bits 2 and 3 put a further item before and after the control. Each call reads
            // items.count afresh, so each item goes to the end of the line.
            if (s & 4) qvx::QvxSgmlAddLineItem(X, p->line, p->line->items.count, 0, 1, 7, 0, 0, 0, 0);
            qvx::QvxSgmlAddUserControl(X, p->line, p->line->items.count, 3, v, 1, &s);
            if (s & 8) qvx::QvxSgmlAddLineItem(X, p->line, p->line->items.count, 0, 1, 7, 0, 0, 0, 0);
            return 1;
        }
        case qvx::kSgmlFit: {
            auto* p = static_cast<qvx::SgmlFitParams*>(params);
            // Only items wider than 100 shrink: 120 becomes 60, while 100 stays.
            if (p->item->w > 100) p->item->w /= 2;
            return 1;
        }
        default:
            return 1;
    }
}

// The conversion works in place and leaves the string's size alone, so going through c_str() cuts
// the result at its first NUL.
std::string Plain(std::string s) {
    qvx::QvxSgmlToText(&s[0], 1, 1, 0);
    return s.c_str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    int32_t width = 8 + data[0] * 2;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Chunks end at NUL bytes, as in a line list.
    qvx::ListGlobal L;
    size_t pos = 0;
    std::string whole;
    // The comparison includes the end of the text, so empty input still gives one empty chunk and
    // "ab" with a trailing NUL gives "ab" and "".
    while (pos <= text.size()) {
        size_t nul = text.find('\0', pos);
        std::string chunk = text.substr(pos, nul == std::string::npos ? std::string::npos : nul - pos);
        qvx::QvxListGlobalAdd(nullptr, &L, qvx::kGhnd, 0, chunk.c_str(), 0);
        whole += chunk;
        if (nul == std::string::npos) break;
        pos = nul + 1;
    }
    qvx::SgmlFormatContext X = Tables().Context(width, 400, std::make_shared<qvx::SgmlCellDevice>());
    X.userCallback = &Callback;
    qvx::SgmlDocument D;
    if (!qvx::QvxSgmlFormat(&X, &L, &D, nullptr)) __builtin_trap();
    // A row must have height, and its run of items must lie within the line it points to.
    for (const qvx::SgmlRow& r : D.rows)
        if (r.height <= 0 || r.first < 0 || r.first + r.count > D.lines[size_t(r.line)].items.count) __builtin_trap();

    // The first pass works at the starting width, the second at the width set below. The reformat
    // ending the second pass repeats that width, so an unchanged width is covered too.
    for (int pass = 0; pass < 2; ++pass) {
        X.visibleRect = qvx::SgmlRect{0, 0, width, D.height};
        qvx::QvxSgmlPaint(&X, &D, &L, 0, 0);
        qvx::SgmlTextPos a{}, b{};
        qvx::QvxSgmlSelectAll(&X, &D, 0, &a, &b);
        qvx::ListGlobal out;
        if (!D.rows.empty()) {
            if (!qvx::QvxSgmlCopyRange(&X, &D, &L, &a, &b, &out)) __builtin_trap();
            std::string copied;
            for (const qvx::BlockHandle& c : out.items) copied += c->text();
            // Both sides are reduced to plain text first, so the copy's markup may differ from the
            // source as long as no text is lost or added.
            if (Plain(copied) != Plain(whole)) __builtin_trap();
        }
        for (int i = 0; i < 8; ++i) {
            // Points may lie outside the document on any side: p.x runs from -20 to 235 and p.y
            // from -20 to 490. The modulus keeps the reads inside short inputs, which then use the
            // same bytes repeatedly.
            qvx::SgmlTextPos p{}, q{};
            p.x = int32_t(data[(i * 7) % size]) - 20;
            p.y = int32_t(data[(i * 13) % size]) * 2 - 20;
            q.x = p.y;
            q.y = p.x * 3;
            qvx::QvxSgmlHitTest(&X, &D, &L, &p, nullptr);
            // q is tested with p as its partner, and the pair then serves as the range to invert
            // and copy, in whichever order the two points fall.
            qvx::QvxSgmlHitTest(&X, &D, &L, &q, &p);
            qvx::QvxSgmlInvertRange(&X, &D, &L, &p, &q, 0);
            qvx::ListGlobal part;
            qvx::QvxSgmlCopyRange(&X, &D, &L, &p, &q, &part);
        }
        X.formatRect.right = width * 3 + 5;
        if (!qvx::QvxSgmlReformat(&X, &D, &L, 0)) __builtin_trap();
    }
    qvx::QvxSgmlFreeDocument(&X, &D);
    return 0;
}
