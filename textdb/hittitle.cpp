#include "textdb/hittitle.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/resource.h"
#include "platform/sgmltext.h"
#include "textdb/flatstore.h"
#include "support/hostfile.h"
#include "textdb/dbopen.h"
#include "textdb/specfile.h"

namespace qvx {

std::FILE* hTitleFile = nullptr;

namespace {

bool bTitlesFromStore = false;
// A title that cannot be read shows its message once per opening: a list
// of unreadable titles does not box on every line.
bool bTitleFailureShown = false;

void TitleFailure(const char* why) {
    if (bTitleFailureShown) return;
    bTitleFailureShown = true;
    if (why)
        ErrorBoxText(nullptr, 182, why);
    else
        ErrorBox(nullptr, 182);
}

// A list line is plain text: the style controls that the title form keeps
// as 0x82 'b' 0x82 and the like go.
void DropProtectedStyles(char* text) {
    char* out = text;
    for (char* in = text; *in;) {
        if (*in == '\x82') {
            char* close = std::strchr(in + 1, '\x82');
            if (close && close - in <= 4) {
                in = close + 1;
                continue;
            }
        }
        *out++ = *in++;
    }
    *out = 0;
}

}  // namespace

int opentitlesource() {
    closetitlesource();
    bTitleFailureShown = false;
    std::string name = InitSettings.szDisplayHitsFile;
    if (!name.empty()) {
        hTitleFile = HostFopen(name, "rb");
        if (hTitleFile) return 1;
    }
    if (bFlatData) {
        if (!openflatfiles(CurrentDb().szFlatPtrFile)) {
            ErrorBox(nullptr, 186);
            return 0;
        }
        bTitlesFromStore = true;
    }
    return 1;
}

void closetitlesource() {
    if (hTitleFile) {
        std::fclose(hTitleFile);
        hTitleFile = nullptr;
    } else if (bTitlesFromStore) {
        closeflatfiles(1);
    }
    bTitlesFromStore = false;
}

int readrecordtitle(char* szBuf, int nField, long lRecord, int nWidth, int nSlot) {
    (void)nSlot;
    if (!szBuf) return 0;
    szBuf[0] = 0;
    if (nWidth <= 0 || lRecord < 0) return 0;
    const bool strip = bSgmlDisplay || bSgmlStrip;
    if (hTitleFile) {
        std::vector<char> buf(size_t(nWidth) + 2, 0);
        int64_t pos = int64_t(nWidth + 1) * lRecord;
        if (pos > 0x7FFFFFFF || std::fseek(hTitleFile, long(pos), SEEK_SET) != 0 ||
            std::fread(buf.data(), 1, size_t(nWidth) + 1, hTitleFile) != size_t(nWidth) + 1) {
            TitleFailure(nullptr);
            return 0;
        }
        buf[size_t(nWidth)] = 0;  // the record's last byte is not part of the title
        if (strip) striptags(buf.data());
        std::memcpy(szBuf, buf.data(), size_t(nWidth) + 1);
        szBuf[nWidth] = 0;
        return 2;
    }
    if (bFlatData) {
        if (!readflat(lRecord)) {
            // One record that cannot be read does not close the store: the
            // other titles of the list still read.
            std::string why = std::string(" (") + flatstoreerror() + ")";
            TitleFailure(why.c_str());
            return 0;
        }
    }
    std::vector<char> work(4096, 0);
    GetFieldData(lRecord, nField - 1, work.data(), work.size(), 2);
    DropProtectedStyles(work.data());
    if (strip) striptags(work.data());
    size_t n = strnlen(work.data(), size_t(nWidth) - 1);
    std::memcpy(szBuf, work.data(), n);
    szBuf[n] = 0;
    if (bFlatData) freeblockbuffers(0);
    return n ? 1 : 0;
}

}  // namespace qvx
