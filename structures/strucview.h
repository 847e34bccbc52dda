// What the record display, the plain-text view and the hit lists ask of the
// structure side, as one interface the display code is given; DiscStructures
// answers from the bit lists and the structure database. The text view's
// diagram extent reads the drawing in memory through CtDiagram.
#pragma once

#include <string>

#include "display/composer.h"
#include "display/picturestore.h"
#include "display/textview.h"
#include "structures/cttable.h"

namespace qvx {

class RecordStructures {
public:
    virtual ~RecordStructures() = default;
    // A record display starts: the slots of the last one are emptied.
    virtual void BeginRecord() = 0;
    // Structures of the shown record (set bits of list 4).
    virtual long StructureCount() = 0;
    // The k-th (from 0) structure record of the shown record, -1 past the last.
    virtual long NthStructure(long k) = 0;
    // Loads structure lStruc for diagram `slot` of the plain-text view and
    // keeps its copy there; false when it did not load.
    virtual bool LoadDiagram(void* hWnd, long lStruc, int slot) = 0;
    // Brings diagram `slot` back into memory before it is painted.
    virtual void RestoreDiagram(int slot) = 0;
    // Hit-list title of structure record lStruc ("" when it cannot be read).
    virtual std::string StructureTitle(long lStruc) = 0;
};

class DiscStructures : public RecordStructures {
public:
    void BeginRecord() override;
    long StructureCount() override;
    long NthStructure(long k) override;
    bool LoadDiagram(void* hWnd, long lStruc, int slot) override;
    void RestoreDiagram(int slot) override;
    std::string StructureTitle(long lStruc) override;
};

// The structure side the display uses; a DiscStructures by default.
RecordStructures& CurrentRecordStructures();

// The composer's pictures and structures: record pictures through the
// picture lookup; structure records loaded from the library for the
// plain-text view (centred in the record window, hStrucBoxOwner) and their
// titles.
class StructurePictures : public PictureSource {
public:
    int isimageavailable(long lRecord, std::string* name) override;
    bool structuretitle(long lStruc, std::string* title) override;
    int showrecordstructure(long lStruc) override;
};
// The composer's picture port (InstallStructureSide installs it).
StructurePictures& CurrentStructurePictures();

// The drawing in memory as the text view sees a diagram: objects 1 ..
// atno - 1, their class and y.
class CtDiagram : public DiagramStructure {
public:
    explicit CtDiagram(ConnectionTable& ct) : ct_(ct) {}
    int objectcount() const override { return ct_.atno; }
    int objectclass(int i) const override { return CtAtomClass(ct_, i); }
    int objecty(int i) const override { return ct_.atoms[i].y; }
    void setobjecty(int i, int y) override { ct_.atoms[i].y = y; }

private:
    ConnectionTable& ct_;
};
// A CtDiagram of the current drawing.
DiagramStructure& CurrentDiagram();

}  // namespace qvx
