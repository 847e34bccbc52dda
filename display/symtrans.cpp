/*
 * Prepares raw field text for the SGML display: picture references are resolved to files, symbol
 * bytes are replaced by their table texts, and control bytes are cleaned out. translatesymbols is
 * the entry that chooses: database 2 goes to translatepictures, others to the symbol table. The
 * picture found last is left in lmononumber and szMFFile for the caller.
 */
#include "display/symtrans.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "config/ini.h"
#include "config/ini.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/hostfile.h"
#include "textdb/specfile.h"

namespace qvx {

uint32_t bPrintText = 1;
uint32_t bPrintPictures = 1;
int32_t lmononumber = 0;
char szMFFile[144] = "";

namespace {

constexpr int kMsgNoMemory = 178;
const char kPlace[] = " (SGML Translation)";
const char kMetaOpen[] = "<metafile>";
const char kMetaClose[] = "</metafile>";
const char kIndent[] = "<indent>\r\n<p></indent>";

// The picture number of a reference name and its file; lmononumber 0 when
// the file is not there.
void FindPicture(std::string name) {
    if (name.size() > 31) name.resize(31);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The number starts after a three-character prefix and is held one higher, which leaves 0 free
    // to mean a missing file: "pic12" gives 13 and the file pic12.WMF, while a name of up to three
    // characters gives 1 and pic0.WMF.
    lmononumber = int32_t(std::atol(name.size() > 3 ? name.c_str() + 3 : "") + 1);
    std::string path = InitSettings.szImagePath;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    char file[48];
    std::snprintf(file, sizeof file, "pic%ld.WMF", long(lmononumber) - 1);
    path += file;
    std::snprintf(szMFFile, sizeof szMFFile, "%s", path.c_str());
    std::FILE* f = HostFopen(path, "rb");
    if (f)
        std::fclose(f);
    else
        lmononumber = 0;
}

}  // namespace

// Table entry b - 1 belongs to byte b, so byte 0 has no symbol; a length of 0 tells the callers to
// keep the byte.
size_t symbollength(int b) {
    if (b < 1 || b > 256) return 0;
    return std::strlen(DisplaySymbols[b - 1]);
}

int translatepictures(std::string& text, int bPrint) {
    lmononumber = 0;
    const bool onlyPictures = bPrint && !bPrintText;
    std::string out;
    size_t pos = 0;
    for (size_t m; (m = text.find(kMetaOpen, pos)) != std::string::npos;) {
        if (!onlyPictures) out.append(text, pos, m - pos);
        const size_t nameAt = m + sizeof kMetaOpen - 1;
        size_t e = text.find(kMetaClose, nameAt);
        if (e == std::string::npos) {
            out += kMetaOpen;  // an unclosed reference stays as it is
            pos = nameAt;
            continue;
        }
        // Done on screen too, where just the words "See Diagram" appear, because it sets the
        // picture globals.
        FindPicture(text.substr(nameAt, e - nameAt));
        if (!bPrint)
            out += "<i>See Diagram</i>";
        else if (bPrintPictures)
            out += kMetaOpen + std::to_string(lmononumber) + kMetaClose;
        pos = e + sizeof kMetaClose - 1;
    }
    if (!onlyPictures) out.append(text, pos, std::string::npos);
    const std::string twice = std::string(kIndent) + kIndent;
    // Dropping a picture or its surrounding text can bring two empty indents together; the second
    // is taken out.
    for (size_t p = 0; (p = out.find(twice, p)) != std::string::npos;) {
        out.erase(p + sizeof kIndent - 1, sizeof kIndent - 1);
        p += sizeof kIndent - 1;
    }
    text.swap(out);
    return 1;
}

int translatesymbols(std::string& text, int bPrint) {
    if (nCurrentDatabase == 2) return translatepictures(text, bPrint);
    size_t grow = 0;
    bool any = false;
    // The first pass finds the exact growth: a symbol of n characters replaces one byte and so
    // adds n - 1. A text without symbols returns unchanged, with no copy made.
    for (unsigned char c : text) {
        size_t n = symbollength(c);
        if (!n) continue;
        any = true;
        grow += n - 1;
    }
    if (!any) return 1;
    std::string out;
    try {
        out.reserve(text.size() + grow);
    } catch (const std::bad_alloc&) {
        // text has not been touched yet, so after a return of 0 it still holds its old content.
        ErrorBoxText(nullptr, kMsgNoMemory, kPlace);
        return 0;
    }
    for (unsigned char c : text) {
        if (symbollength(c))
            out += DisplaySymbols[c - 1];
        else
            out += char(c);
    }
    if (out.size() > kChunkLogLength)
        DebugLogf("sgml talvo data ptr exceeds 8000 len=%d", int(out.size()));
    text.swap(out);
    return 1;
}

void cleanfieldtext(char* text) {
    if (!text) return;
    // Works in place: out never gets ahead of in, since a byte gives one character or none.
    char* out = text;
    for (const char* in = text; *in; ++in) {
        unsigned char c = static_cast<unsigned char>(*in);
        if (c == 7 || c == 8 || c == 28 || c == 29) continue;
        *out++ = (c == 9 || c == 30 || c == 31 || c == 134) ? ' ' : char(c);
    }
    *out = 0;
    // The end is trimmed first, so a text of blanks is already empty here and lead is 0; the + 1
    // in the move takes the NUL along.
    size_t n = std::strlen(text);
    while (n && text[n - 1] == ' ') text[--n] = 0;
    size_t lead = std::strspn(text, " ");
    if (lead) std::memmove(text, text + lead, n - lead + 1);
}

}  // namespace qvx
