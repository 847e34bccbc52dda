// Structure slots of the plain-text record view (one copy of the drawing per
// diagram of the shown record) and structure blocks received from the
// structure program.
//
// Received block (little-endian; a = atno, P = CtPoolTop):
//   0                  8 + 20a + P + 4a   a StrucBlob (cttable.h)
//   then               a                  cVugAtomBytes
//   then               18                 reserved, skipped
//   then               2a                 wVugAtomWords
//   then               364                the reaction block
//   then               75                 its bytes 288-362, applied last
//   size 465 + 27a + P; checked before anything changes: a <= 201, P <= 1600,
//   the block holds all of it, and the drawing keeps the table's bounds.
//
// A slot holds, as [INIT] "VUGPaintStructures" was when it was written, a
// copy of the drawing (the program paints) or the drawing as a received
// block with its tail a copy of the list area (the structure program paints;
// such a block loads back with loadquerystate).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "structures/cttable.h"

namespace qvx {

constexpr int kQuerySlots = 20;
constexpr int kReceivedReserved = 18;
constexpr size_t kReceivedFixed = 465;  // the block's size less 27a + P

size_t ReceivedBlockSize(int atno, int poolTop);
// Appends the drawing as a received block.
void WriteReceivedBlock(const ConnectionTable& ct, std::vector<uint8_t>& out);
// Loads a received block into `ct`: 1 loaded or no structure (atno 0, `ct`
// unchanged); 0 when refused (`ct` unchanged), with the reason in `why`.
int LoadReceivedBlock(ConnectionTable& ct, const uint8_t* block, size_t size, std::string* why = nullptr);
// LoadReceivedBlock into the current drawing (null block: 0).
int loadquerystate(const uint8_t* block, size_t size);

// The slot the text view's diagram painter is serving.
extern int nCurrentQuerySlot;
// Keeps a copy of the current drawing in slot n (0..19, else message 189);
// a slot already used is overwritten.
void savequeryslot(int n);
// Loads a drawing slot back into the current drawing; an empty slot or one
// in block form changes nothing.
void restorequeryslot(int n);
void restorecurrentslot();
void freequeryslots();
// The slot's received block when it holds one, else nullptr.
const std::vector<uint8_t>* QuerySlotBlock(int n);
bool QuerySlotFilled(int n);

}  // namespace qvx
