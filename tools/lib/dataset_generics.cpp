// The builder's generics store (display/generics.h): one .PGX row per
// record, the texts of the records that have "generic" lines in .PGT.
#include <fstream>

#include "support/profile.h"
#include "tools/lib/dataset.h"
#include "tools/lib/parseutil.h"

namespace qvxtools {

namespace {

// Appends the low 32 bits of v, least significant byte first whatever the host's byte order: 300
// gives the bytes 2C 01 00 00.
void U32(std::string& out, size_t v) {
    for (int k = 0; k < 4; ++k) out += char((v >> (8 * k)) & 0xFF);
}

bool Save(const std::string& path, const std::string& bytes, BuiltDataSet* b, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) return Err(error, "cannot write " + path);
    b->files.push_back(path);
    return true;
}

}  // namespace

bool WriteGenerics(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    bool any = false;
    for (const DsRecord& r : d.records) any |= !r.generics.empty();
    if (!any) return true;
    std::string rows, texts;
    for (size_t i = 0; i < d.records.size(); ++i) {
        const DsRecord& r = d.records[i];
        std::string text;
        for (const std::string& g : r.generics) {
            const size_t blank = g.find(' ');
            const std::string number = g.substr(0, blank);
            // Skips the whole run of blanks: "12  Ores" has blank 2 and at 4, so the title is
            // "Ores". A line without a blank is all number and gets an empty title.
            const size_t at = blank == std::string::npos ? blank : g.find_first_not_of(' ', blank);
            const std::string title = at == std::string::npos ? "" : g.substr(at);
            if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 4)
                return Err(error, "record " + std::to_string(i + 1) + ": generic = NUMBER TITLE, 1 to 4 digits: " + g);
            text += number + "\t" + title + "\r\n";
        }
        // Offsets count from 1 so that 0 can mean no text: after a first text of 10 bytes the next
        // one is filed at 11. Records without text still get their eight-byte row, which keeps row
        // and record numbers in step.
        U32(rows, text.empty() ? 0 : texts.size() + 1);
        U32(rows, text.size());
        texts += text;
    }
    // The INI entry below is written only when both files were saved.
    if (!Save(b->base + ".PGX", rows, b, error) || !Save(b->base + ".PGT", texts, b, error)) return false;
    qvx::PortableProfileWrite("INIT", "ZEFGenericsFile", (b->base + ".PGX").c_str(), b->iniFile);
    return true;
}

}  // namespace qvxtools
