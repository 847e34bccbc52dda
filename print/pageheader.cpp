/*
 * Builds, formats, paints and frees the header and footer of a printed SGML page, driven by the
 * codes that reach PageHeaderCallback. A build turns the run's PrintInfo and the footer file into
 * markup chunks held by the block, then formats each chunk list into its own document through the
 * block's one page context. Painting needs both the documents and the chunks, so both stay in the
 * block until the free code. The build also writes to PrintInfo, so it changes the run's state as
 * well as the page.
 */
#include "print/pageheader.h"

#include <cstdio>
#include <cstring>

#include "config/ini.h"
#include "display/recoptions.h"
#include "display/sgmlglobals.h"
#include "display/sgmluser.h"
#include "platform/qvxsgml.h"
#include "support/debuglog.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

constexpr int kFooterLineMax = 144;

void AddChunk(ListGlobal* list, const std::string& s) {
    QvxListGlobalAdd(nullptr, list, kGhnd, 0, s.c_str(), 0);
}

// The copy of the run's PrintInfo behind the context, or null.
PrintInfo* RunInfo(SgmlFormatContext* X) {
    // The size test keeps the cast from reaching past a buffer too short for a whole PrintInfo.
    // The pointer aliases the context's buffer, so writes through it last beyond the call.
    if (!X || !X->printInfo || X->printInfo->size() < sizeof(PrintInfo)) return nullptr;
    return reinterpret_cast<PrintInfo*>(X->printInfo->data());
}

void FormatInto(SgmlFormatContext* page, const ListGlobal* chunks, SgmlDocument* doc) {
    page->flags |= kSgmlFlagHeader14 | kSgmlFlagHeader12;
    page->flags &= ~(kSgmlFlagPaginate | kSgmlFlagFirstRecord);
    QvxSgmlFormat(page, chunks, doc, nullptr);
}

}  // namespace

std::string headerchunk(const PrintInfo& pi) {
    std::string s = "<HEADER><left>";
    char buf[96];
    if (pi.fFlags & kPrintInfoStrategy) {
        s += "Strategy";
    } else {
        std::snprintf(buf, sizeof buf, " Record %ld of %ld", long(pi.lOrdinal), long(pi.lAllRecords));
        s += buf;
    }
    const int32_t* t = pi.tmStart;
    // t[5] counts from 1900, so 2024 is held as 124 and prints as 24; the added 100 keeps a
    // negative year within 0..99 (-1 gives 99). The month is 0-based, hence the + 1.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d at %d:%2.2d", int(((t[5] % 100) + 100) % 100),
                  int(t[4] + 1), int(t[3]), int(t[2]), int(t[1]));
    return s + "<right>" + buf;
}

std::string rulechunk() {
    static const int32_t kRule[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0};
    char line[320];
    QvxSgmlMakeControl("line", line, sizeof line, kRule);
    return std::string("<p>") + line;
}

std::vector<std::string> footerchunks(const std::vector<std::string>& lines, int page) {
    std::vector<std::string> out;
    out.push_back("<FOOTER>" + rulechunk() + "<p>");
    const std::string pageText = "Page " + std::to_string(page);
    for (const std::string& raw : lines) {
        // Escaping comes before the tags are added, so a '<' in the footer file prints as a
        // character and opens no tag.
        BlockHandle m = QvxSgmlTextToMarkup(nullptr, &SgmlEntityTable, &SgmlControlTable, "&amp;",
                                            "&scolon;", "&lt;", "&gt;", 0, raw.c_str());
        const std::string line = m ? std::string(m->text()) : raw;
        std::string text;
        text.reserve(line.size() + 16);
        for (char c : line) {
            // This replacement follows the escaping, which would otherwise turn the '&' of
            // "&copy;" into text. The cast matters where char is signed: the byte would then
            // compare as -87.
            if (static_cast<unsigned char>(c) == 0xA9)
                text += "&copy;";
            else
                text += c;
        }
        DebugLog(text.c_str());
        out.push_back("<centre>" + text + "<right>" + pageText);
    }
    return out;
}

// The list is emptied first, so after a failure it holds no lines from an earlier read.
bool readfooterlines(const char* path, std::vector<std::string>* lines) {
    lines->clear();
    if (!path || !*path) return false;
    std::FILE* fp = std::fopen(path, "rb");
    if (!fp) return false;
    char buf[kFooterLineMax + 2];
    while (readfileline(fp, buf, kFooterLineMax) >= 0) lines->push_back(buf);
    std::fclose(fp);
    return true;
}

void BuildPageHeader(SgmlFormatContext* X, SgmlPageBlock* block) {
    PrintInfo* pi = RunInfo(X);
    if (!pi || !block) return;
    DebugLog("header");
    std::string h = headerchunk(*pi);
    DebugLog(h.c_str());
    AddChunk(&block->headerChunks, h);
    const std::string rule = rulechunk();
    DebugLog(rule.c_str());
    AddChunk(&block->headerChunks, rule);
    SgmlFormatContext& page = block->pageContext;
    FormatInto(&page, &block->headerChunks, &block->headerDoc);

    DebugLog("footer");
    std::vector<std::string> lines;
    if (readfooterlines(InitSettings.szFooterFile, &lines)) {
        // The page number comes from the caller's context X, not from the block's own page
        // context.
        for (const std::string& c : footerchunks(lines, X->pageNumber)) AddChunk(&block->footerChunks, c);
        if (block->footerChunks.count) FormatInto(&page, &block->footerChunks, &block->footerDoc);
    }
    // The counted bit adds one for a single build: with lOrdinal 3 this page gets 4, and the next
    // gets 3 unless the bit is set again.
    pi->lPageOrdinal = pi->lOrdinal + ((pi->fFlags & kPrintInfoCounted) ? 1 : 0);
    pi->fFlags &= ~kPrintInfoCounted;
}

// The low three bits are cleared before the choice, so no earlier answer survives; the higher bits
// are kept.
void SetPageFlags(uint32_t* flags) {
    if (!flags) return;
    *flags &= ~uint32_t(7);
    if (!bCatalogue && !bPrintContinuous) *flags |= kSgmlPageNewPerRecord;
}

void PaintPageHeader(SgmlFormatContext* X, SgmlPageBlock* block) {
    if (!block) return;
    SgmlFormatContext& page = block->pageContext;
    // A document without rows is skipped, as after a build that returned early or found no footer
    // file.
    if (!block->headerDoc.rows.empty())
        QvxSgmlPaint(&page, &block->headerDoc, &block->headerChunks, 0, 0);
    if (!block->footerDoc.rows.empty())
        QvxSgmlPaint(&page, &block->footerDoc, &block->footerChunks, 0, 0);
}

void FreePageHeader(SgmlFormatContext* X, SgmlPageBlock* block) {
    if (!block) return;
    // Each document is freed before the chunk list it was formatted from.
    QvxSgmlFreeDocument(&block->pageContext, &block->headerDoc);
    QvxListGlobalFree(nullptr, &block->headerChunks);
    QvxSgmlFreeDocument(&block->pageContext, &block->footerDoc);
    QvxListGlobalFree(nullptr, &block->footerChunks);
}

// The code decides what params points to: a uint32_t for kSgmlPageFlags, an SgmlPageBlock for the
// other handled codes.
int PageHeaderCallback(SgmlFormatContext* X, int code, void* params) {
    switch (code) {
        case kSgmlPageHeader:
            BuildPageHeader(X, static_cast<SgmlPageBlock*>(params));
            return 1;
        case kSgmlPageFlags:
            SetPageFlags(static_cast<uint32_t*>(params));
            return 1;
        case kSgmlPagePaint:
        case kSgmlPagePaint2:
            PaintPageHeader(X, static_cast<SgmlPageBlock*>(params));
            return 1;
        case kSgmlPageFree:
            FreePageHeader(X, static_cast<SgmlPageBlock*>(params));
            return 1;
        default:
            return 0;
    }
}

void InstallPageHeaders() { pfnSgmlPageCallback = PageHeaderCallback; }

}  // namespace qvx
