// The record export's loop and writers over arbitrary field texts and
// print masks: the first byte picks each row's kind (a field, "[STRUCTURE]",
// "[SEPARATOR]"), the rest are field texts separated by NUL bytes. A text
// file ends with a form feed and has one for each readable record; a
// document is balanced RTF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qvxword.h"
#include "print/exporttext.h"
#include "print/recexport.h"
#include "print/reportfields.h"

using namespace qvx;

namespace {

class Source : public ExportSource {
public:
    std::vector<ExportRow> rowlist;
    std::vector<std::string> texts;
    std::vector<ExportRow> rows() override { return rowlist; }
    bool loadrecord(long r) override { return r != 2; }
    bool writefield(long r, int p, bool document) override {
        const std::string& t = texts[size_t(p + r) % texts.size()];
        std::string plain = exportplaintext(t, false);
        if (plain.empty()) return false;
        if (!document) {
            writeexporttext(rowlist[size_t(p)].label + " " + plain + "\r\n");
        } else {
            QvxWordCell(rowlist[size_t(p)].label.c_str(), nExportLabelWidth, 0, 0, nullptr);
            QvxWordCell(t.c_str(), nExportValueWidth, 1, 0, nullptr);
            QvxWordEndTable();
        }
        return true;
    }
    bool hasstructure(long r) override { return r % 2 == 0; }
    bool structurepicture(long, QvxPicture* pic) override {
        pic->width = pic->height = 2;
        pic->grey = {0, 255, 255, 0};
        return true;
    }
};

// Braces of the RTF outside escapes and \bin-free hex: they balance.
bool Balanced(const std::string& rtf) {
    long depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Source src;
    const unsigned kinds = data[0];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t at = 0;
    for (;;) {
        size_t z = rest.find('\0', at);
        src.texts.push_back(rest.substr(at, z == std::string::npos ? std::string::npos : z - at));
        if (z == std::string::npos) break;
        at = z + 1;
    }
    for (int p = 0; p < 8; ++p) {
        unsigned k = (kinds >> (p % 4 * 2)) & 3;
        src.rowlist.push_back({k == 1 ? "[STRUCTURE]" : k == 2 ? "[SEPARATOR]" : "Field" + std::to_string(p)});
    }
    const std::vector<long> records = {0, 1, 2, 3};
    std::string bytes;
    nExportKind = kExportText;
    pExportBuffer = &bytes;
    exportrecordrange(src, records);
    pExportBuffer = nullptr;
    if (bytes.empty() || bytes.back() != '\f') std::abort();
    size_t feeds = 0;
    for (char c : bytes) feeds += c == '\f';
    if (feeds < 3) std::abort();

    if (!QvxWordCreate("recexport_fuzz.rtf")) return 0;
    nExportKind = kExportDocument;
    exportrecordrange(src, records);
    std::string rtf = QvxWordDocumentText();
    if (!Balanced(rtf)) std::abort();
    nExportKind = kExportText;
    return 0;
}
