/*
 * Turns a loaded connection table into plain text lines, and loads a numbered record for printing.
 * LoadAndPrintStructure calls LoadStructureRecord, which fills the shared current drawing, then
 * picks the full or the short form by the result code. Object numbers start at 1, so index 0 is
 * never printed and a link of 0 can mean "no further object".
 */
#include "tools/lib/strucprint.h"

#include <cstdio>

#include "structures/labelgeom.h"
#include "structures/strucdb.h"

namespace qvxtools {

namespace {

// Label objects have their own text source. Other objects show text only for a class up to 3,
// class 9 or the user label type, and not as a bare vertex; "-" keeps the last column filled.
std::string Shown(const qvx::ConnectionTable& ct, int i) {
    const qvx::CtAtom& a = ct.atoms[i];
    int c = qvx::CtAtomClass(ct, i);
    std::string t;
    if (a.type == qvx::kTypeLabel) t = qvx::labelobjecttext(ct, i);
    else if ((c <= 3 || a.type == qvx::kTypeUserLabel || c == 9) && !qvx::isbarevertex(ct, i))
        t = qvx::atomlabeltext(ct, i);
    return t.empty() ? "-" : t;
}

// Joins the pieces linked through b1, each holding up to 12 bytes and ended early by a zero byte:
// "ABCDEFGHIJKL" followed by "MN" gives 14 characters.
std::string TextOf(const qvx::ConnectionTable& ct, int i) {
    std::string t;
    for (int p = i, steps = 0; p && steps < ct.atno; p = ct.atoms[p].b1, ++steps) {
        const uint8_t* d = qvx::CtAtomData(ct, p);
        for (int k = 0; k < 12 && d[k]; ++k) t += char(d[k]);
        // Links must lead to a higher number, so a link back or to itself ends the text instead of
        // looping.
        if (ct.atoms[p].b1 <= p) break;
    }
    return t;
}

}  // namespace

std::string PrintStructure(const qvx::ConnectionTable& ct, long s) {
    std::string out = "structure " + std::to_string(s) + " " + ct.szStrucTitle + "\n";
    char line[256];
    for (int i = 1; i < ct.atno; ++i) {
        const qvx::CtAtom& a = ct.atoms[i];
        std::snprintf(line, sizeof line, "object %d %d %d %d %d %d %d %d %d %d %s\n", i, a.type,
                      qvx::CtAtomClass(ct, i), int(a.x), int(a.y), a.b1, a.b2, a.b3, a.b4, a.b5, Shown(ct, i).c_str());
        out += line;
        // Block types get their object line, but their nbonds is not used as a bond count.
        if (qvx::CtIsBlockType(a.type)) continue;
        for (int k = 0; k < a.nbonds; ++k) {
            std::snprintf(line, sizeof line, "bond %d %d %d %d\n", i, k, qvx::BondNeighbour(ct, i, k),
                          qvx::BondType(ct, i, k));
            out += line;
        }
    }
    for (int n = 0; n < ct.nNameRecords; ++n) out += "namerec " + std::to_string(n) + " " + qvx::NameRecordText(ct, n) + "\n";
    // Starting at first pieces only prints a chained text once, not again from each later piece.
    for (int i = 1; i < ct.atno; ++i)
        if (ct.atoms[i].type == qvx::kTypeText && (ct.atoms[i].b4 & qvx::kB4FirstPiece))
            out += "text " + std::to_string(i) + " " + TextOf(ct, i) + "\n";
    return out + "end\n";
}

std::string PrintNoDrawing(const qvx::ConnectionTable& ct, long s) {
    return "structure " + std::to_string(s) + " " + ct.szStrucTitle + "\nnodrawing\n";
}

// The result stays kStrucFailed unless the seek succeeds, and whatever was opened is closed again
// on each way out.
int LoadStructureRecord(long s, const qvx::StrucMetrics& m) {
    if (!qvx::OpenDatFile(0)) return qvx::kStrucFailed;
    if (!qvx::OpenIdxFile(0)) {
        qvx::CloseDatFile();
        return qvx::kStrucFailed;
    }
    int r = qvx::kStrucFailed;
    if (qvx::SeekIdxRecord(s, 0)) r = qvx::LoadStructureRun(qvx::CurrentStructure(), m);
    qvx::CloseIdxFile();
    qvx::CloseDatFile();
    return r;
}

// A record without a drawing still sets `loaded` to true.
std::string LoadAndPrintStructure(long s, const qvx::StrucMetrics& m, bool* loaded) {
    const int r = LoadStructureRecord(s, m);
    *loaded = r != qvx::kStrucFailed;
    if (!*loaded) return std::string();
    const qvx::ConnectionTable& ct = qvx::CurrentStructure();
    return r == qvx::kStrucLoaded ? PrintStructure(ct, s) : PrintNoDrawing(ct, s);
}

}  // namespace qvxtools
