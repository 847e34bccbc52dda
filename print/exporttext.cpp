/*
 * Sends export text to one of three places: a memory buffer, an open file or the document writer.
 * The globals here choose the target and carry the write error from one call to the next, so they
 * must be set before writeexporttext is called. The font settings are read once and then kept.
 */
#include "print/exporttext.h"

#include <cstring>

#include "config/prefs.h"
#include "platform/qvxword.h"
#include "print/reportfields.h"
#include "print/units.h"

namespace qvx {

int nExportKind = kExportText;
std::FILE* hExportFile = nullptr;
std::string* pExportBuffer = nullptr;
int bExportWriteError = 0;
int bWordFontProportional = 0;
long nExportLabelWidth = 1440, nExportValueWidth = 1440;

const char kDefaultWordFace[] = "Arial";
char szWordFont[64] = "Arial";
int nWordPoints = 10;
int bWordFontRead = 0;

void loadwordfont() {
    // Reset ahead of the early return, so every call switches the tab conversion off, even when
    // the font is already loaded.
    bWordFontProportional = 0;
    if (bWordFontRead) return;
    getinistring(nullptr, lpszReportSection, "WordFont", kDefaultWordFace, szWordFont,
                 sizeof szWordFont, 0);
    const int points = readboundedint(nullptr, lpszReportSection, "WordPoints", 10, 0, kMaxWordPoints);
    // Zero passes the bounds of the read, so it is turned into 10 points here.
    nWordPoints = points > 0 ? points : 10;
    bWordFontRead = 1;
}

std::string blankrunstotabs(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != ' ') {
            out += text[i++];
            continue;
        }
        size_t j = i;
        while (j < text.size() && text[j] == ' ') ++j;
        size_t run = j - i;
        // Runs of 1 to 3 blanks stay as they are; 4 to 8 give one tab, and 9 gives (9 + 7) / 8 =
        // 2.
        if (run >= 4)
            out.append((run + 7) / 8, '\t');
        else
            out.append(run, ' ');
        i = j;
    }
    return out;
}

void writeexporttext(const std::string& text) {
    if (nExportKind == kExportText) {
        if (pExportBuffer) {
            pExportBuffer->append(text);
            return;
        }
        // After one failed write the rest is skipped, so no later text lands behind a gap.
        if (!hExportFile || bExportWriteError) return;
        if (std::fwrite(text.data(), 1, text.size(), hExportFile) != text.size()) bExportWriteError = 1;
        return;
    }
    if (bWordFontProportional && text.size() <= 100) {
        QvxWordText(blankrunstotabs(text).c_str());
        return;
    }
    constexpr size_t kPiece = 32000;
    for (size_t at = 0; at < text.size(); at += kPiece) QvxWordText(text.substr(at, kPiece).c_str());
}

}  // namespace qvx
