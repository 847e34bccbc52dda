/*
 * Runs the records of a block through the rows of a mask and joins their field texts into
 * marked-up paragraphs for the view or the print list. stddisplay builds a paragraph in out and
 * hands it to emitbookchunk when a name, derivative or variant, or the end of the record, closes
 * it. A pending paragraph break waits in para until the next field is written, and group remembers
 * whether the text belongs to the name, a derivative or a variant. These two and prevField live on
 * from one record to the next. readblock has to succeed before the block limits are used.
 */
#include "display/stdlayout.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/composer.h"
#include "display/highlight.h"
#include "display/linelist.h"
#include "display/pairedctl.h"
#include "display/recblock.h"
#include "display/specialfmt.h"
#include "display/symtrans.h"
#include "support/debuglog.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

constexpr size_t kKeyBuffer = 4096;

std::string DataControl(int a, int b, int c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<data=%d,%d,%d>", a, b, c);
    return buf;
}

int Sp(SpecialField f) { return DbSpec.anSpecial[f]; }
// Field f is the special field s (which the data set has).
bool Is(int f, int s) { return s >= 0 && f == s; }

}  // namespace

int isreffield(int iField) {
    return iField >= 0 && iField < kIndexSlots && DbSpec.aIndex[iField].bRefField ? 1 : 0;
}

void emitbookchunk(const std::string& markup, int nRow, int bPrint, const FieldTable& table) {
    const int bView = !bPrint;
    if (markup.size() < kLongParagraph) {
        AddSgmlText(bView, markup, -1);
        return;
    }
    // nRow counts from 1; the clamp keeps a position outside the mask from reading past aRows.
    const int row = std::min(std::max(nRow - 1, 0), kMaskRows - 1);
    const int a4 = table.aRows[row].aLayout[4];
    const std::string cont = DataControl(a4, a4, a4);
    // Styles and marks open at a cut are closed before it and opened again
    // after it: each chunk is balanced alone.
    CutPairs open(markup);
    size_t pos = 0;
    for (size_t occ; (occ = markup.find("<p>", pos)) != std::string::npos; pos = occ + 3) {
        // The first piece brings its own "<data=...>" from the caller, so cont is put before later
        // ones only. opening() is taken before track() and closing() after it, since they describe
        // the state at the start and at the end of the piece.
        std::string chunk = (pos ? cont : std::string()) + open.opening() + markup.substr(pos, occ - pos);
        open.track(pos, occ);
        AddSgmlText(bView, chunk + open.closing() + "</data>", -1);
        AddSgmlText(bView, "<p>", -1);
    }
    // The remainder still carries the caller's "</data>", so none is added.
    AddSgmlText(bView, cont + open.opening() + markup.substr(pos), -1);
}

void stddisplay(long lRecord, int bPrint, const FieldTable& table) {
    // Reset before the block is read, so that a failed read leaves no mark of an earlier display.
    lCurrMarkRec = -1;
    DebugLog("call readblock from STD");
    if (!readblock(lRecord)) return;
    DebugLogf("STD printing=%d,rec=%ld,blockstart=%ld,blockend=%ld", bPrint, lRecord,
              long(blockstart), long(blockend));
    const long nStruct = lStrucCount > 0 ? CountBits(kBitsStruc, 0, lStrucCount - 1) : 0;
    const int NAME = Sp(kSpNAME), VARD = Sp(kSpVARD), DERD = Sp(kSpDERD), ENTR = Sp(kSpENTR),
              XCAS = Sp(kSpXCAS), EXNO = Sp(kSpEXNO), CASM = Sp(kSpCASM), MOLF = Sp(kSpMOLF),
              SREF = Sp(kSpSREF), RGRP = Sp(kSpRGRP), DIAG = Sp(kSpDIAG), RTEC = Sp(kSpRTEC),
              HAZD = Sp(kSpHAZD), MORV = Sp(kSpMORV), SUPP = Sp(kSpSUPP), UKEY = Sp(kSpUKEY);
    const int nRows = std::min<int>(table.nRows, kMaskRows);
    if (nRows <= 0) return;
    const MaskField& row0 = table.aRows[0];
    // prevField is the last field written and decides the punctuation; lastField below also takes
    // in rows passed over, and starts afresh with each record.
    int prevField = -2;
    int group = NAME;
    bool para = false;
    std::string key, work, out, opening;
    for (long r = blockstart; r <= blockend; ++r) {
        if (r != blockstart) para = true;
        if (!GetBlockRecordText(r, UKEY, key, kKeyBuffer)) continue;
        int lastField = -1;
        bool hazard = false, supplier = false;
        // opening keeps a copy of the bare start, so that out == opening means no field has been
        // added yet.
        out = opening = DataControl(row0.aLayout[4], row0.aLayout[0], row0.aLayout[4]);
        for (int i = 0; i < nRows; ++i) {
            const MaskField& row = table.aRows[i];
            const int f = row.aIndex[0] - 1;
            const char* label = fieldlabel(!bPrint, i);
            const uint8_t colour = table.abColourField[i];
            const int a4 = row.aLayout[4], a0 = row.aLayout[0];
            // On screen the name is not laid out here, but noting it in lastField lets the next
            // field with text carry the chevron and the "<curr>" mark in its place.
            if (!bPrint && Is(f, NAME)) {
                lastField = f;
                continue;
            }
            if (std::strstr(label, "[STRUCTURE]")) {
                // One picture serves the whole block: the first marked structure, drawn on screen
                // with the first record.
                if (!bPrint && r == blockstart && nStruct > 0) AddSgmlImage(1, NextSetBit(kBitsStruc, 0));
                lastField = f;
                continue;
            }
            if (Is(f, SREF) || Is(f, RGRP)) {
                std::string diag;
                if (GetBlockRecordText(r, DIAG, diag, 8) && diag[0] != '0') {
                    lastField = f;
                    continue;
                }
            }
            if (isreffield(f) || Is(f, ENTR) || Is(f, XCAS) || (bPrint && !bPrintText)) {
                lastField = f;
                continue;
            }
            // Set before the text is fetched, so a row without text passes its paragraph break on
            // to the next field that has some.
            if ((group == NAME && (colour & 0x08)) || (Is(group, VARD) && (colour & 0x80))) para = true;
            // The whole field: the record's paragraph takes no room from it.
            if (!GetBlockRecordText(r, f, work, size_t(std::max<long>(DbSpec.lMaxRecordLen, 0)) + 1))
                continue;
            if (Is(f, DERD) || Is(f, VARD)) {
                // A later record's first sub-record keeps its paragraph, as the
                // block's first sub-record does.
                const bool opens = para && r != blockstart && out == opening;
                // Text collected so far is sent off before the new indent starts; a bare opening
                // is dropped instead of becoming an empty paragraph.
                if (!out.empty() && out != opening) {
                    out += "</data>";
                    emitbookchunk(out, i + 1, bPrint, table);
                    AddSgmlText(!bPrint, "<p>", -1);
                }
                out = opening = Is(f, DERD) ? DataControl(a4 + 5, a0 + 5, a4 + 5) : DataControl(a4, a0, a4);
                out += "<scl>";
                if (group != NAME && !opens) para = false;
                group = f;
            }
            // The separator is written in front of a field, not after the one before it, so the
            // last field gets none. A pending paragraph break replaces both the separator and the
            // blank.
            if (!Is(f, NAME) && !Is(f, VARD) && !Is(f, DERD) && !para && out != opening &&
                !Is(prevField, EXNO) && !Is(prevField, CASM) && !Is(prevField, MOLF))
                out += Is(prevField, DERD) ? ":" : ".";
            if (!Is(f, NAME) && !para) out += ' ';
            // A printed name has already closed its own chunk, so a further break after it would
            // leave an empty paragraph.
            if (Is(prevField, NAME)) para = false;
            if (para) {
                // Fields after a variant go into a chunk of their own, five columns further in, as
                // an indent can change only with a new "<data=...>".
                if (Is(group, VARD) && !Is(f, VARD)) {
                    out += "</data>";
                    emitbookchunk(out, i + 1, bPrint, table);
                    out = opening = DataControl(a4 + 5, a0 + 5, a4 + 5);
                } else {
                    out += "<p>";
                }
                para = false;
            }
            if (colour & 0x10) out += "<red>";
            if ((Is(f, RTEC) || Is(f, HAZD)) && !hazard) {
                out += "<p>&haz;";
                hazard = true;
            }
            // Relies on the supplier fields having adjoining index numbers from MORV to SUPP; the
            // first of them with text brings the heading.
            if (MORV >= 0 && SUPP >= 0 && f >= MORV && f <= SUPP && !supplier) {
                out += "<p>Supplier: ";
                supplier = true;
            }
            if (*label) out += label;
            if (colour & 0x01) out += "<i>";
            if (colour & 0x02) out += "<b>";
            // Links are marked and the format applied before highlighting, so the hit marks go
            // into the final text and the formats do not meet them.
            markhyperlinks(work, table.abDisplaySpecial[i], 1, f);
            const bool hit = CountBits(nWhichList, r, r) > 0;
            if (hit) {
                DebugLog("check high");
                DebugLog(work.c_str());
                highlightfield(work, f);
                CheckControlsOrder(recordview().owner(), work);
                CheckControlsOrder(recordview().owner(), work);
            }
            const bool named = Is(f, NAME) || Is(f, DERD) || Is(f, VARD) || (!bPrint && Is(lastField, NAME));
            // On screen the chevron is limited to the current record, whereas print marks the hits
            // of the whole block.
            if (hit && (bPrint || r == lCurrentRec) && named) out += "<chev>&chev;&chev;</chev>";
            const bool curr = r == clickedrec && named;
            if (curr) {
                out += "<curr>";
                lCurrMarkRec = int32_t(r);
            }
            out += work;
            lastField = f;
            if (curr) out += "</curr>";
            // Closed in the reverse order of opening, so that the pairs nest.
            if (colour & 0x02) out += "</b>";
            if (colour & 0x01) out += "</i>";
            if (colour & 0x10) out += "</red>";
            prevField = f;
            // Reached in print only. The name becomes a chunk of its own, and what follows starts
            // five columns in.
            if (Is(f, NAME)) {
                group = NAME;
                out += "</data>";
                emitbookchunk(out, i + 1, bPrint, table);
                work.clear();
                out = opening = DataControl(a4 + 5, a0 + 5, a4 + 5);
            }
        }
        // A record whose fields gave no text still sends its opening and "</data>".
        out += "</data>";
        emitbookchunk(out, nRows, bPrint, table);
        out.clear();
        work.clear();
    }
}

}  // namespace qvx
