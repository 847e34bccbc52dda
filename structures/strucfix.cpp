/*
 * Turns the raw objects of a loaded drawing into reaction data and placed labels, working in place
 * on one ConnectionTable. expandgroups consumes group objects into ReactionBlock and deletes them,
 * stopping at the first bad value. The charge path runs from chargecode through setatomlabel,
 * which updates, adds or deletes a label object, to placelabel, which picks a free spot. Labels
 * store their position relative to their owner, so placelabel's absolute result is converted
 * before it is kept.
 */
#include "structures/strucfix.h"

#include <cstring>

#include "support/resource.h"

namespace qvx {

namespace {

// Object numbers start at 1 and atno is one past the last, so a table with atno 5 holds objects 1
// to 4.
bool InTable(const ConnectionTable& ct, int i) { return i >= 1 && i < ct.atno && i < kCtSlots; }

bool Bad(std::string* why, const std::string& what) {
    if (why) *why = what;
    return false;
}

enum GroupUse { kNotUsed, kRolesRP, kRoles, kLists, kMapping };

// The 0 0 0 forms of 210 and 212 count only when bFirst is set; otherwise they are kNotUsed and
// stay in the table as ordinary objects.
GroupUse UseOf(const CtAtom& a, int bFirst) {
    bool zero = a.b1 == 0 && a.b2 == 0 && a.b3 == 0;
    bool ones = a.b1 == 1 && a.b2 == 1 && a.b3 == 0;
    switch (a.type) {
        case 210: return zero && bFirst ? kRolesRP : ones ? kRoles : kNotUsed;
        case 212: return (zero && bFirst) || ones ? kLists : kNotUsed;
        case 213: return ones ? kMapping : kNotUsed;
        case 211: return zero ? kMapping : kNotUsed;
        default: return kNotUsed;
    }
}

}  // namespace

int expandgroups(ConnectionTable& ct, int bFirst, std::string* why) {
    // The role branch looks up cFragment, so the fragments have to be labelled before the first
    // group object is read.
    labelfragments(ct);
    ct.bReactionData = ct.bReactionMapped = 0;
    uint8_t* rb = ct.ReactionBlock;
    for (int i = 1; i < ct.atno; ++i) {
        const CtAtom& a = ct.atoms[i];
        GroupUse use = UseOf(a, bFirst);
        if (use == kNotUsed) continue;
        std::string at = "group object " + std::to_string(i) + ": ";
        // Zero filling makes an object without data a block of length 0: it adds nothing but is
        // still deleted. strnlen bounds a block that uses all 20 bytes and has no terminator.
        uint8_t block[kCtBlockSize] = {};
        if (a.data) std::memcpy(block, CtAtomData(ct, i), kCtBlockSize);
        size_t len = strnlen(reinterpret_cast<const char*>(block), kCtBlockSize);
        if (use == kLists) {
            for (size_t j = 0; j < len; ++j) {
                if (ct.nListCount >= kReactionListSize) return Bad(why, at + "more than 25 list entries");
                int n = ct.nListCount++;
                // Each byte fills the same index in three parallel lists: the value, the value
                // again, and a 1.
                rb[kReactionListsAt + n] = block[j];
                rb[kReactionListsAt + kReactionListSize + n] = block[j];
                rb[kReactionListsAt + 2 * kReactionListSize + n] = 1;
            }
        } else {
            // Bytes are taken in pairs, and an odd last byte is ignored. Since a zero ends the
            // block, neither half of a pair can be 0.
            for (size_t j = 0; j + 1 < len; j += 2) {
                int p = block[j], q = block[j + 1];
                if (!InTable(ct, p)) return Bad(why, at + "no object " + std::to_string(p));
                if (use == kMapping) {
                    if (!InTable(ct, q)) return Bad(why, at + "no object " + std::to_string(q));
                    if (ct.nMappingCount >= 255) return Bad(why, at + "more than 255 mappings");
                    ++ct.nMappingCount;
                    // Both objects get the running number, which starts above 0 so that it fits a
                    // byte up to 255. An object named in a later pair takes the later number.
                    rb[p] = rb[q] = uint8_t(ct.nMappingCount);
                    ct.bReactionMapped = 1;
                } else {
                    int f = ct.cFragment[p];
                    if (f < 1 || f > kReactionMaxFragment)
                        return Bad(why, at + "object " + std::to_string(p) + " in fragment " + std::to_string(f));
                    uint32_t v = uint32_t(q);
                    // Only the first-load form translates letters: 'R' is stored as 1 there, but
                    // as 82 in the 1 1 0 form. For fragment 2 the value goes to offset 204 + 8 =
                    // 212.
                    if (use == kRolesRP) v = q == 'R' ? 1 : q == 'P' ? 3 : v;
                    CtPut32(rb + kReactionRolesAt + 4 * f, v);
                }
            }
        }
        // Reached only once the whole block was accepted. A failure returns earlier with previous
        // group objects already consumed, so the table is then half converted.
        deleteobject(ct, i);
        ct.bReactionData = 1;
    }
    return 1;
}

int chargecode(const ConnectionTable& ct, int iAtom) {
    if (!InTable(ct, iAtom) || CtAtomClass(ct, iAtom) > 3) return 0;
    // A class-2 object without an element symbol holds attachment positions in b1.
    if (CtAtomClass(ct, iAtom) == 2 && !(ct.atoms[iAtom].b5 & kB5Element)) return 0;
    int t = ct.atoms[iAtom].type;
    if (t == 160 || t == 161 || t == 162 || t == 176) return 0;
    unsigned c = ct.atoms[iAtom].b1;
    if (c == 0) return 0;
    // The exact values are tested before the general rule, which would turn 0x40 and 0xC0 into 33.
    // For the rest bit 7 is the sign: 0x02 gives 33 + 2 = 35, 0x82 gives 33 - 2 = 31.
    if (c == 0x20) return 33;
    if (c == 0x40) return 1;
    if (c == 0xC0) return 2;
    int n = int(c & 0x1F);
    return (c & 0x80) ? 33 - n : 33 + n;
}

void addchargelabels(ConnectionTable& ct, const StrucMetrics& m) {
    for (int i = 1; i < ct.atno; ++i) {
        // Code 0 is skipped, not passed on, because setatomlabel would take it as an order to
        // delete the label.
        int code = chargecode(ct, i);
        if (code) setatomlabel(ct, i, 1, code, m);
    }
}

void placelabel(const ConnectionTable& ct, int iOwner, int iLabel, int* px, int* py, int q0,
                const StrucMetrics& m) {
    const int h = m.LabelHeight(), cw = m.LabelWidth(), dx = m.LabelDx(), dy = m.LabelDy();
    const CtAtom& owner = ct.atoms[iOwner];
    const int W = cw * int(atomlabeltext(ct, iOwner).size());
    const int w = cw * int(labelobjecttext(ct, iLabel).size());
    // x is the left edge of the owner's text, while y stays on the owner's own y, so upper places
    // end 2 above it and lower ones start 2 below it.
    int x = owner.x - dx, y = owner.y;
    q0 &= 3;
    switch (q0) {
        case 0: x -= w + 2; y += 2; break;
        case 1: x -= w + 2; y -= h + 2; break;
        case 2: x += W + 2; y -= h + 2; break;
        default: x += W + 2; y += 2; break;
    }
    StrucRect r{x, y, x + w, y + h};
    StrucRect others[kCtSlots];
    int nOthers = 0;
    for (int k = 1; k < ct.atno; ++k)
        if (k != iOwner && k != iLabel) {
            StrucRect o = getatomrect(ct, k, 0, m);
            if (!RectIsEmpty(o)) others[nOthers++] = o;
        }
    auto blocked = [&](const StrucRect& rc) {
        for (int k = 0; k < nOthers; ++k)
            if (RectsMeet(rc, others[k])) return true;
        return false;
    };
    int q = q0;
    // The steps go round the owner and match the start offsets: from quadrant 0 to 1, y + 2 - (h +
    // 4) = y - h - 2. If all four places are blocked, the fourth move brings the rectangle back to
    // q0.
    for (int moves = 0; moves < 4 && blocked(r); ++moves) {
        q = (q + 1) & 3;
        switch (q) {
            case 0: r = RectOffset(r, -(W + w + 4), 0); break;
            case 1: r = RectOffset(r, 0, -(h + 4)); break;
            case 2: r = RectOffset(r, W + w + 4, 0); break;
            default: r = RectOffset(r, 0, h + 4); break;
        }
    }
    *px = r.left + dx;
    *py = r.top + dy;
}

void setatomlabel(ConnectionTable& ct, int iOwner, int nKind, int nCode, const StrucMetrics& m) {
    if (!InTable(ct, iOwner)) return;
    for (int j = 1; j < ct.atno; ++j) {
        CtAtom& l = ct.atoms[j];
        if (l.type != kTypeLabel || l.b1 != iOwner || l.b2 != nKind) continue;
        // Deleting goes on through the table and removes every match, while an update stops at the
        // first one.
        if (nCode == 0) {
            deleteobject(ct, j);
            continue;
        }
        int before = int(labelobjecttext(ct, j).size());
        l.b2 = uint8_t(nKind);
        l.b3 = uint8_t(nCode);
        int after = int(labelobjecttext(ct, j).size());
        // x is the left side, so a shorter text is moved right to keep its right end in place:
        // from 3 to 2 characters, by one label width. A longer text keeps its x.
        if (after < before) l.x += (before - after) * m.LabelWidth();
        return;
    }
    if (nCode == 0) return;
    if (ct.atno + 1 >= kCtSlots + 1) {
        ErrorBox(hStrucBoxOwner, 15);
        return;
    }
    int j = ct.atno++;
    CtAtom& l = ct.atoms[j];
    l = CtAtom();
    l.type = kTypeLabel;
    l.b1 = uint8_t(iOwner);
    l.b2 = uint8_t(nKind);
    l.b3 = uint8_t(nCode);
    int px = 0, py = 0;
    // The type and code are filled in first because placelabel measures the label's text from the
    // object. Kind 1 starts upper right, other kinds upper left.
    placelabel(ct, iOwner, j, &px, &py, nKind == 1 ? 2 : 1, m);
    l.x = px - ct.atoms[iOwner].x;
    l.y = py - ct.atoms[iOwner].y;
}

void replacechargelabels(ConnectionTable& ct, const StrucMetrics& m) {
    // Labels are redone in object order, each tested against the places the others hold at that
    // moment.
    for (int j = 1; j < ct.atno; ++j) {
        CtAtom& l = ct.atoms[j];
        if (l.type != kTypeLabel || l.b2 != 1 || !InTable(ct, l.b1)) continue;
        int px = 0, py = 0;
        placelabel(ct, l.b1, j, &px, &py, 2, m);
        l.x = px - ct.atoms[l.b1].x;
        l.y = py - ct.atoms[l.b1].y;
    }
}

}  // namespace qvx
