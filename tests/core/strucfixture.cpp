/*
 * Checks the drawing currently loaded in the reader against the description it was built from. It
 * walks the described items in order and keeps a running object number, since the reader numbers
 * objects in that order and a long text takes several. For each atom it compares the place, the
 * element, the label or charge, and then the run of bonds. What remains after the described
 * objects has to be the charge labels the reader added, one for each charged atom without a label
 * of its own. The caller has to load the matching structure first, because the drawing is read
 * from the reader's shared current structure.
 */
#include "strucfixture.h"

#include <map>

#include "structures/labelgeom.h"
#include "support/resource.h"

namespace qvxtest {

namespace {

int AtomicNumber(const std::string& sym) {
    static const std::map<std::string, int> z = {
        {"H", 1},   {"He", 2},  {"Li", 3},  {"B", 5},   {"C", 6},   {"N", 7},   {"O", 8},   {"F", 9},
        {"Ne", 10}, {"Na", 11}, {"Mg", 12}, {"Al", 13}, {"Si", 14}, {"P", 15},  {"S", 16},  {"Cl", 17},
        {"Ar", 18}, {"K", 19},  {"Ca", 20}, {"Ti", 22}, {"Cr", 24}, {"Mn", 25}, {"Fe", 26}, {"Ni", 28},
        {"Cu", 29}, {"Zn", 30}, {"Ga", 31}, {"Se", 34}, {"Br", 35}, {"Ag", 47}, {"Sn", 50}, {"I", 53},
        {"Cs", 55}, {"W", 74},  {"Pt", 78}, {"Au", 79}, {"Hg", 80}, {"Pb", 82}};
    auto it = z.find(sym);
    return it == z.end() ? -1 : it->second;
}

// The object type of an element symbol through the element-code list.
int ElementType(const std::string& sym) {
    // Codes and names are parallel lists: entry n of one belongs to entry n of the other, and a
    // code of 0 ends them.
    for (int n = 0; qvx::ElementCode(n); ++n)
        if (sym == qvx::LangString700(n)) return qvx::ElementCode(n);
    return -1;
}

}  // namespace

void ExpectDrawingAsDescribed(const qvxtools::DsStructure& s, const std::string& where) {
    SCOPED_TRACE(where);
    const qvx::ConnectionTable& ct = qvx::CurrentStructure();
    EXPECT_EQ(std::string(ct.szStrucTitle), s.title);
    EXPECT_EQ(std::string(ct.szStrucName), s.name);
    int obj = 0, names = 0, charged = 0;
    for (const qvxtools::DsStrucItem& it : s.items) {
        // Raw entries can hold anything, so the comparison ends here; what was checked before
        // still counts, but the name and label totals at the end are skipped.
        if (it.kind == qvxtools::DsStrucItem::kEntry) return;  // raw entries: nothing to compare
        if (it.kind == qvxtools::DsStrucItem::kText) {
            int head = ++obj;
            // A failed ASSERT leaves this function only, and the calling test goes on. It guards
            // the array reads that follow.
            ASSERT_LT(head, ct.atno);
            const qvx::CtAtom& h = ct.atoms[head];
            EXPECT_EQ(h.type, qvx::kTypeText);
            EXPECT_EQ(h.x, it.x);
            EXPECT_EQ(h.y, it.y);
            EXPECT_EQ(h.b3, it.text.size());
            std::string text;
            // Follows the chain of pieces through b1 until 0. Moving obj along leaves it on the
            // last piece, so the next item is expected right after it; a text of 42 characters
            // uses four objects.
            for (int p = head; p; p = ct.atoms[p].b1) {
                obj = p;
                const uint8_t* d = qvx::CtAtomData(ct, p);
                // A full piece has 12 characters and no terminator, so the count has to end the
                // loop as well as a zero byte.
                for (int k = 0; k < 12 && d[k]; ++k) text += char(d[k]);
            }
            EXPECT_EQ(text, it.text);
            continue;
        }
        const qvxtools::DsStrucAtom& a = it.atom;
        int i = ++obj;
        ASSERT_LT(i, ct.atno);
        const qvx::CtAtom& o = ct.atoms[i];
        SCOPED_TRACE("atom " + std::to_string(i));
        EXPECT_EQ(o.x, a.x);
        EXPECT_EQ(o.y, a.y);
        EXPECT_EQ(o.b4, AtomicNumber(a.symbol));
        if (a.hasLabel) {
            EXPECT_EQ(o.type, qvx::kTypeUserLabel);
            EXPECT_EQ(qvx::atomlabeltext(ct, i), a.label);
            // b3 of a labelled atom is the index of its name record, handed out in order from 0.
            // The final count is checked against nNameRecords.
            EXPECT_EQ(o.b3, names++);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(qvx::attachnibble(ct, i, k, qvx::FixedStrucMetrics(16, 1)), a.attach);
        } else {
            // The charge is kept as a sign in bit 0x80 and a size in the low five bits, so -2 is
            // stored as 0x82.
            int charge = (o.b1 & 0x80) ? -(o.b1 & 0x1F) : (o.b1 & 0x1F);
            EXPECT_EQ(charge, a.charge);
            charged += a.charge != 0;
            if (a.symbol == "C") {
                EXPECT_EQ(o.type, qvx::kTypeCarbon);
                EXPECT_EQ((o.b5 & qvx::kB5ShowCarbon) != 0, a.show);
            } else {
                EXPECT_EQ(o.type, ElementType(a.symbol));
                EXPECT_EQ(qvx::atomlabeltext(ct, i), a.symbol);
            }
        }
        // The run: this atom's bonds in description order.
        std::vector<std::pair<int, int>> want;
        for (const qvxtools::DsStrucBond& b : s.bonds) {
            // A bond is listed at both of its atoms, so it is taken whichever end this atom is,
            // and the neighbour is the other end.
            if (b.a != i && b.b != i) continue;
            int t = b.kind | (b.ring ? 0x40 : 0) | (b.other ? 0x20 : 0);
            want.push_back({b.a == i ? b.b : b.a, t});
        }
        // This has to stop the check on a mismatch, since the loop below reads the run by
        // position.
        ASSERT_EQ(o.nbonds, want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            const qvxtools::DsStrucBond* bond = nullptr;
            for (const qvxtools::DsStrucBond& b : s.bonds)
                if ((b.a == i && b.b == want[k].first) || (b.b == i && b.a == want[k].first)) bond = &b;
            int type = qvx::BondType(ct, i, int(k));
            EXPECT_EQ(qvx::BondNeighbour(ct, i, int(k)), want[k].first);
            // The side of a ring double bond's inner line is the builder's:
            // inside its smallest ring, `other` turning it over.
            const int mask = bond->ring && (bond->kind == 0 || bond->kind == 2) ? 0x5F : 0x7F;
            // Bit 0x80 is left out of both masks because it is checked by itself below. The mask
            // 0x5F also leaves out 0x20, the inner line's side.
            EXPECT_EQ(type & mask, want[k].second & mask);
            // The painter starts at the lower number, or the higher when 0x80 is set.
            int first = (type & 0x80) ? std::max(bond->a, bond->b) : std::min(bond->a, bond->b);
            // "bond 4 1 wedge" has to start at 4, the higher number, so 0x80 must be set. "bond 1
            // 5 hash reverse" starts at 5, which needs the bit too, while a plain "bond 1 2"
            // starts at 1 without it.
            EXPECT_EQ(first, bond->reverse ? bond->b : bond->a);
        }
    }
    EXPECT_EQ(ct.nNameRecords, names);
    int labels = 0;
    for (int i = obj + 1; i < ct.atno; ++i) {
        EXPECT_EQ(ct.atoms[i].type, qvx::kTypeLabel);
        EXPECT_EQ(ct.atoms[i].b2, 1);
        // The owner of a label has to carry a charge; a label pointing at a neutral atom would
        // fail here.
        EXPECT_NE(ct.atoms[ct.atoms[i].b1].b1, 0);
        ++labels;
    }
    EXPECT_EQ(labels, charged);
}

}  // namespace qvxtest
