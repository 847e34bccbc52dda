// Page headers and footers of SGML printing: the header names the record's
// place in the run (or "Strategy") and the run's start time; the footer
// repeats the footer file's lines, centred, each with the page number at
// the right. The chunk builders are plain functions; the handlers answer
// the formatter's page codes 3, 4, 5/6 and 10.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sgmltypes.h"
#include "print/printinfo.h"

namespace qvx {

// "<HEADER><left> Record K of N<right>yy/mm/dd at h:mm", or "Strategy" on
// the left for a history print.
std::string headerchunk(const PrintInfo& pi);
// "<p>" and a rule over the full width.
std::string rulechunk();
// The footer's chunks for footer-file lines: "<FOOTER><p>", the rule and
// "<p>", then per line "<centre>", the line as markup (each byte 0xA9 as
// "&copy;"), "<right>" and "Page N". An empty file gives the rule alone.
std::vector<std::string> footerchunks(const std::vector<std::string>& lines, int page);
// The lines of a footer file (at most 144 characters each); false when it
// cannot be opened.
bool readfooterlines(const char* path, std::vector<std::string>* lines);

// Code 3: header and footer chunks formatted into the block's documents
// (nothing without the run's PrintInfo copy in X->printInfo).
void BuildPageHeader(SgmlFormatContext* X, SgmlPageBlock* block);
// Code 4: bit 1 (a new page per record) unless continuous or a catalogue.
void SetPageFlags(uint32_t* flags);
// Codes 5 and 6: paints what was built.
void PaintPageHeader(SgmlFormatContext* X, SgmlPageBlock* block);
// Code 10.
void FreePageHeader(SgmlFormatContext* X, SgmlPageBlock* block);
// The page codes for SgmlUserCallback (display/sgmluser.h), installed by
// InstallPageHeaders; 1 when handled.
int PageHeaderCallback(SgmlFormatContext* X, int code, void* params);
void InstallPageHeaders();

}  // namespace qvx
