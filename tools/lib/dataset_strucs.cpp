// The builder's structure database: [structure] sections into the index and
// data files the reader walks (structures/strucdb.h), each drawing checked
// by loading it back.
#include <algorithm>
#include <cctype>
#include <memory>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <strings.h>

#include "structures/ctcoord.h"
#include "structures/drawmetrics.h"
#include "structures/painter.h"
#include "structures/strucdb.h"
#include "support/profile.h"
#include "tools/lib/dataset.h"
#include "tools/lib/parseutil.h"
#include "tools/lib/dataset_records.h"
#include "tools/lib/elements.h"
#include "tools/lib/encode.h"

namespace qvxtools {

namespace {

// The whole string must be a decimal number. A failed parse can still change *v: "12x" leaves 12
// there and returns false.
bool ParseLong(const std::string& s, long* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    *v = std::strtol(s.c_str(), &end, 10);
    return end && !*end;
}

// Blanks between digits are dropped, but the digits must then make exactly n bytes: "0A 1b" with n
// = 2 gives 0x0A, 0x1B. A wrong length leaves *out as it was.
bool ParseHex(const std::string& s, size_t n, std::vector<unsigned char>* out) {
    std::string h;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) h += c;
    if (h.size() != 2 * n) return false;
    out->clear();
    for (size_t i = 0; i < n; ++i) {
        char* end = nullptr;
        std::string b = h.substr(2 * i, 2);
        long v = std::strtol(b.c_str(), &end, 16);
        if (!end || *end) return false;
        out->push_back(static_cast<unsigned char>(v));
    }
    return true;
}

// Reads the words of an atom line, with the keyword itself in w[0]. The options from w[5] on may
// come in any order.
bool ParseAtom(const std::vector<std::string>& w, DsStrucAtom* a, std::string* why) {
    long n = 0;
    if (w.size() < 5 || !ParseLong(w[1], &n) || !ParseLong(w[3], &a->x) || !ParseLong(w[4], &a->y))
        return Err(why, "atom N SYMBOL X Y expected");
    a->number = int(n);
    a->symbol = w[2];
    // EntriesOf looks the symbol up again and uses the result without a check, so unknown elements
    // have to be refused here.
    if (!FindElement(a->symbol)) return Err(why, "no element " + a->symbol);
    for (size_t i = 5; i < w.size(); ++i) {
        const std::string& o = w[i];
        long v = 0;
        if (o == "show") {
            a->show = true;
        } else if (o.compare(0, 2, "H=") == 0 && ParseLong(o.substr(2), &v) && v >= 0 && v <= 8) {
            a->hydrogens = int(v);
        } else if (o.compare(0, 7, "charge=") == 0 && ParseLong(o.substr(o[7] == '+' ? 8 : 7), &v) && v != 0 &&
                   v >= -31 && v <= 31) {
            // A leading plus is skipped before parsing, so "charge=+2" and "charge=2" both give 2.
            // The range of 31 leaves the 0x80 bit free, which EntriesOf uses for the sign.
            a->charge = int(v);
        } else if (o.compare(0, 6, "label=") == 0) {
            // The last @ splits the option, so the label text may contain one itself.
            // "label=CO2H@1" has it at index 10, giving the text "CO2H" and attach 1; an index of
            // 6 would mean an empty text and is refused.
            size_t at = o.rfind('@');
            if (at == std::string::npos || at <= 6 || !ParseLong(o.substr(at + 1), &v) || v < 0 || v > 15)
                return Err(why, "label=TEXT@k expected, k 0 to 15");
            a->hasLabel = true;
            a->label = o.substr(6, at - 6);
            a->attach = int(v);
            if (a->label.size() > size_t(qvx::kCtNameTextMax)) return Err(why, "a label has at most 23 characters");
        } else {
            return Err(why, "unknown atom option " + o);
        }
    }
    return true;
}

bool ParseBond(const std::vector<std::string>& w, DsStrucBond* b, std::string* why) {
    long a = 0, c = 0;
    if (w.size() < 4 || !ParseLong(w[1], &a) || !ParseLong(w[2], &c)) return Err(why, "bond A B KIND expected");
    b->a = int(a);
    b->b = int(c);
    static const struct {
        const char* name;
        int kind;
    } kKinds[] = {{"single", 1}, {"double", 2}, {"triple", 3}, {"wedge", 8},
                  {"hash", 9},   {"wavy", 11},  {"bold", 7},   {"dotted", 5}};
    // -1 marks a kind not recognised yet; either the name table or the numeric form below has to
    // replace it.
    b->kind = -1;
    for (const auto& k : kKinds)
        if (w[3] == k.name) b->kind = k.kind;
    long v = 0;
    // The numeric form also reaches kinds without a name, 0 among them. The limit of 15 keeps the
    // kind within the low four bits, because LayOut ORs flag bits onto it.
    if (w[3].compare(0, 5, "kind=") == 0 && ParseLong(w[3].substr(5), &v) && v >= 0 && v <= 15) b->kind = int(v);
    if (b->kind < 0) return Err(why, "unknown bond kind " + w[3]);
    for (size_t i = 4; i < w.size(); ++i) {
        if (w[i] == "ring") b->ring = true;
        else if (w[i] == "other") b->other = true;
        else if (w[i] == "reverse") b->reverse = true;
        else return Err(why, "unknown bond option " + w[i]);
    }
    return true;
}

// Object numbers of the items and the bond runs of the atoms.
struct Layout {
    std::vector<int> object;  // per item, 0 for none (a raw entry that makes none)
    int objects = 0;
    std::vector<std::vector<std::pair<int, int>>> runs;  // per object: {neighbour, type}
};

// Entries of these three kinds take no object number, so they don't shift the numbers of the atoms
// after them.
bool MakesObject(int kind) { return kind != qvx::kSeMask && kind != qvx::kSeName && kind != qvx::kSeMoreBonds; }

// Twelve characters go into an entry: 12 give one piece and 13 give two, while an empty text still
// takes one. LayOut reserves object numbers by this count and EntriesOf writes by it, so both must
// keep using it.
int TextPieces(const std::string& t) { return t.empty() ? 1 : int((t.size() + 11) / 12); }

// `sides` gives each bond's 0x20 (the description's `other` when null).
bool LayOut(const DsStructure& s, Layout* l, std::string* why, const std::vector<int>* sides = nullptr) {
    // Numbers the items first, then hangs the bonds on those numbers; bonds may therefore name
    // atoms in any order. EntriesOf needs the finished layout because a bond entry holds object
    // numbers.
    l->object.assign(s.items.size(), 0);
    int n = 0;
    std::vector<int> atomAt;  // object number -> item index + 1 for atoms
    for (size_t i = 0; i < s.items.size(); ++i) {
        const DsStrucItem& it = s.items[i];
        if (it.kind == DsStrucItem::kAtom) {
            l->object[i] = ++n;
            // The number written in the description must match the object number, and texts and
            // raw entries count as well. After atom 1 and a text of 13 characters, which takes
            // objects 2 and 3, the next atom has to be 4.
            if (it.atom.number != n)
                return Err(why, "atom " + std::to_string(it.atom.number) + " is object " + std::to_string(n));
        } else if (it.kind == DsStrucItem::kText) {
            // Holds the number of the first piece; further pieces take the numbers directly after
            // it.
            l->object[i] = n + 1;
            n += TextPieces(it.text);
        } else if (MakesObject(it.raw[0])) {
            l->object[i] = ++n;
        }
    }
    l->objects = n;
    // Indexed by object number, so a bond to a text or to a raw entry's object can be told from a
    // bond to an atom and refused.
    std::vector<bool> isAtom(size_t(n) + 1, false);
    for (size_t i = 0; i < s.items.size(); ++i)
        if (s.items[i].kind == DsStrucItem::kAtom) isAtom[size_t(l->object[i])] = true;
    l->runs.assign(size_t(n) + 1, {});
    for (size_t bi = 0; bi < s.bonds.size(); ++bi) {
        const DsStrucBond& b = s.bonds[bi];
        // The range tests must stay ahead of the isAtom lookups, which use the ends as indexes.
        if (b.a < 1 || b.a > n || b.b < 1 || b.b > n || !isAtom[size_t(b.a)] || !isAtom[size_t(b.b)] || b.a == b.b)
            return Err(why, "bond " + std::to_string(b.a) + " " + std::to_string(b.b) + ": not two atoms");
        const int side = sides ? (*sides)[bi] : (b.other ? qvx::kBondOtherSide : 0);
        // The same type value is stored at both ends, so direction can't depend on which end is
        // read. "bond 5 2 wedge" gets the reverse bit because 5 is above 2; adding "reverse" takes
        // it away again.
        int t = b.kind | (b.ring ? qvx::kBondRing : 0) | side;
        // The painter draws from the lower-numbered end: a wedge narrows there.
        if ((b.a > b.b) != b.reverse) t |= qvx::kBondReverse;
        l->runs[size_t(b.a)].push_back({b.b, t});
        l->runs[size_t(b.b)].push_back({b.a, t});
    }
    return true;
}

void Put16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// The text after the first `n` words of `t`.
std::string AfterWords(const std::string& t, int n) {
    size_t p = 0;
    for (int i = 0; i < n; ++i) {
        // Walks the original line instead of the split words, so runs of blanks inside the text
        // are kept.
        p = t.find_first_not_of(" \t", p);
        p = p == std::string::npos ? t.size() : t.find_first_of(" \t", p);
        if (p == std::string::npos) return std::string();
    }
    return Trim(t.substr(p));
}

}  // namespace

// Adds one line of a [structure] section to *s. Settings are recognised by the key before the
// equals sign, drawing statements by their first word. Items and bonds are appended only once they
// have parsed, and their order matters: it fixes the object numbers.
bool ParseStructureLine(const std::string& t, DsStructure* s, std::string* why) {
    std::vector<std::string> w = Words(t);
    if (w.empty()) return true;
    const std::string& head = w[0];
    // An equals sign may also belong to an option. "atom 1 N 0 0 charge=1" yields the key "atom 1
    // N 0 0 charge", which matches no setting, so the first word decides.
    size_t eq = t.find('=');
    std::string value = eq == std::string::npos ? "" : Trim(t.substr(eq + 1));
    std::string key = eq == std::string::npos ? head : Trim(t.substr(0, eq));
    if (key == "title" || key == "name") {
        // WriteStructures copies the name into its index record without another length test and
        // splits the title into 30 and 10 characters, so both rely on this limit.
        if (value.size() > size_t(qvx::kCtTitleMax)) return Err(why, key + " has at most 40 characters");
        (key == "title" ? s->title : s->name) = value;
    } else if (key == "smiles") {
        s->smiles = value;
    } else if (key == "count" || key == "flags") {
        long v = 0;
        if (!ParseLong(value, &v) || v < 0 || v > 255) return Err(why, key + " = 0 to 255 expected");
        (key == "count" ? s->count : s->flags) = int(v);
    } else if (key == "position") {
        if (!ParseHex(value, 4, &s->position)) return Err(why, "position = 8 hex digits expected");
    } else if (head == "atom") {
        DsStrucItem it;
        if (!ParseAtom(w, &it.atom, why)) return false;
        s->items.push_back(it);
    } else if (head == "bond") {
        DsStrucBond b;
        if (!ParseBond(w, &b, why)) return false;
        s->bonds.push_back(b);
    } else if (head == "text") {
        DsStrucItem it;
        it.kind = DsStrucItem::kText;
        if (w.size() < 3 || !ParseLong(w[1], &it.x) || !ParseLong(w[2], &it.y)) return Err(why, "text X Y TEXT expected");
        it.text = AfterWords(t, 3);
        // EntriesOf stores the full length in a single byte of the first piece.
        if (it.text.size() > 255) return Err(why, "a text has at most 255 characters");
        s->items.push_back(it);
    } else if (head == "entry") {
        DsStrucItem it;
        it.kind = DsStrucItem::kEntry;
        // The keyword is cut off by its length, so t has to start with it, without leading blanks.
        // The first byte of the result is the entry's kind, which LayOut reads through
        // MakesObject.
        if (!ParseHex(t.substr(5), size_t(qvx::kStrucEntrySize), &it.raw)) return Err(why, "entry needs 24 bytes in hex");
        s->items.push_back(it);
    } else {
        return Err(why, "unknown structure statement: " + head);
    }
    return true;
}

namespace {

// Writes the label names first, then the items in order, with an atom's overflow bonds directly
// behind it. The layout must come from the same structure, since objects and bond runs are taken
// from it by index.
bool EntriesOf(const DsStructure& s, const Layout& l, std::vector<unsigned char>* run, std::string* why) {
    run->clear();
    // Appends a zeroed entry and returns its start. The next call may move the buffer, so a
    // pointer from an earlier call must not be used after it.
    auto entry = [run]() {
        run->resize(run->size() + qvx::kStrucEntrySize, 0);
        return run->data() + run->size() - qvx::kStrucEntrySize;
    };
    int names = 0;
    // This pass and the name counter below visit the labelled atoms in the same order; that is how
    // an atom finds its name record. A change to one order needs the same change in the other.
    for (const DsStrucItem& it : s.items) {
        if (it.kind != DsStrucItem::kAtom || !it.atom.hasLabel) continue;
        unsigned char* e = entry();
        e[0] = static_cast<unsigned char>(qvx::kSeName);
        // The 23-character limit in ParseAtom lets the text fit behind the kind byte, and the rest
        // of the entry stays zero.
        std::copy(it.atom.label.begin(), it.atom.label.end(), e + 1);
        ++names;
    }
    if (names > qvx::kCtNameRecords) return Err(why, "more than 10 labels");
    int name = 0;
    for (size_t i = 0; i < s.items.size(); ++i) {
        const DsStrucItem& it = s.items[i];
        if (it.kind == DsStrucItem::kEntry) {
            std::copy(it.raw.begin(), it.raw.end(), entry());
            continue;
        }
        if (it.kind == DsStrucItem::kText) {
            int pieces = TextPieces(it.text);
            for (int p = 0; p < pieces; ++p) {
                unsigned char* e = entry();
                std::string part = it.text.substr(std::min(it.text.size(), size_t(12 * p)), 12);
                e[0] = static_cast<unsigned char>(qvx::kTypeText);
                // Links a piece to the next by object number, with 0 at the end. A text of 30
                // characters at object 5 gets links 6, 7, 0 and lengths 30, 12, 6: the first piece
                // states the length of the whole text, the others their own.
                e[1] = static_cast<unsigned char>(p + 1 < pieces ? l.object[i] + p + 1 : 0);
                e[2] = 6;
                e[3] = static_cast<unsigned char>(p == 0 ? it.text.size() : part.size());
                e[4] = p == 0 ? 0x90 : 0x10;
                e[5] = 0x22;
                Put16(e + 6, 12);
                // The position belongs to the text as a whole, so the later pieces keep zeros
                // there.
                if (p == 0) {
                    qvx::encodecoord(int(it.x), e + 8);
                    qvx::encodecoord(int(it.y), e + 10);
                }
                std::copy(part.begin(), part.end(), e + 12);
            }
            continue;
        }
        const DsStrucAtom& a = it.atom;
        const Element* el = FindElement(a.symbol);
        if (a.x < -qvx::kCoordMax || a.x > qvx::kCoordMax || a.y < -qvx::kCoordMax || a.y > qvx::kCoordMax)
            return Err(why, "atom " + std::to_string(a.number) + ": coordinates out of range");
        // Sign and magnitude, not two's complement: +2 becomes 0x02 and -2 becomes 0x82.
        unsigned char charge =
            static_cast<unsigned char>(a.charge < 0 ? 0x80 | -a.charge : a.charge);
        unsigned char* e = entry();
        e[4] = static_cast<unsigned char>(el->z);
        if (a.hasLabel) {
            // The attach position goes into both halves of the byte, so 3 gives 0x33, and the same
            // byte is stored twice. A labelled atom's entry carries no charge, which is why
            // WriteStructures leaves labelled atoms out when it counts charges.
            unsigned char nib = static_cast<unsigned char>(a.attach | (a.attach << 4));
            e[0] = static_cast<unsigned char>(qvx::kTypeUserLabel);
            e[1] = e[2] = nib;
            // Index of the name record, counted from 0 over the labelled atoms.
            e[3] = static_cast<unsigned char>(name++);
        } else if (el->z == 6) {
            e[0] = static_cast<unsigned char>(qvx::kTypeCarbon);
            e[1] = charge;
            e[5] = a.show ? qvx::kB5ShowCarbon : 0;
        } else {
            e[0] = static_cast<unsigned char>(el->type);
            e[1] = charge;
            e[5] = qvx::kB5Element;
        }
        qvx::encodecoord(int(a.x), e + 8);
        qvx::encodecoord(int(a.y), e + 10);
        const auto& r = l.runs[size_t(l.object[i])];
        // The entry has neighbours from byte 12 and types from byte 18, so six bonds at most fit
        // between them. The count stored here covers the inline bonds alone.
        size_t inl = std::min(r.size(), size_t(qvx::kStrucMaxInline));
        Put16(e + 6, unsigned(inl));
        for (size_t k = 0; k < inl; ++k) {
            e[12 + k] = static_cast<unsigned char>(r[k].first);
            e[18 + k] = static_cast<unsigned char>(r[k].second);
        }
        // The remaining bonds go into follow-up entries as neighbour and type pairs from byte 8,
        // with their own count in byte 6. These entries make no object, so the numbering from
        // LayOut still holds.
        for (size_t k = inl; k < r.size(); k += qvx::kStrucMaxMoreBonds) {
            size_t n = std::min(r.size() - k, size_t(qvx::kStrucMaxMoreBonds));
            unsigned char* m = entry();
            m[0] = static_cast<unsigned char>(qvx::kSeMoreBonds);
            m[6] = static_cast<unsigned char>(n);
            for (size_t j = 0; j < n; ++j) {
                m[8 + 2 * j] = static_cast<unsigned char>(r[k + j].first);
                m[9 + 2 * j] = static_cast<unsigned char>(r[k + j].second);
            }
        }
    }
    return true;
}

// The atoms of the smallest ring through bond a-b (ring bonds only), a and
// b included; empty when the bond closes no ring.
std::vector<int> SmallestRing(const DsStructure& s, int a, int b) {
    int top = 0;
    for (const DsStrucBond& e : s.bonds) top = std::max(top, std::max(e.a, e.b));
    std::vector<int> from(size_t(top) + 1, 0);
    // A breadth-first search from a to b that may not use the bond a-b itself, so the first path
    // to arrive is a shortest one. In from, 0 means not visited and other values name the previous
    // atom; a points to itself so that it isn't entered again.
    std::vector<int> queue = {a};
    from[size_t(a)] = a;
    for (size_t q = 0; q < queue.size(); ++q) {
        const int at = queue[q];
        for (const DsStrucBond& e : s.bonds) {
            if (!e.ring || (e.a == a && e.b == b) || (e.a == b && e.b == a)) continue;
            // 0 when the bond doesn't touch the current atom, which the next line skips.
            const int next = e.a == at ? e.b : e.b == at ? e.a : 0;
            if (next < 1 || size_t(next) >= from.size() || from[size_t(next)]) continue;
            from[size_t(next)] = at;
            if (next == b) {
                std::vector<int> ring;
                // Follows the predecessors back from b. For bond 1-2 in a six-membered ring
                // numbered in order, this gives 2, 3, 4, 5, 6 and then 1.
                for (int v = b; v != a; v = from[size_t(v)]) ring.push_back(v);
                ring.push_back(a);
                return ring;
            }
            queue.push_back(next);
        }
    }
    return {};
}

// 0x20 for each bond: where the painter's rule would put a ring double
// bond's inner line outside its smallest ring, it goes to the other side;
// `other` in the description turns it over once more.
bool InnerLineSides(const DsStructure& s, std::vector<int>* sides, std::string* why) {
    sides->assign(s.bonds.size(), 0);
    // The description's wish goes in first; the flip at the end works on top of it. Structures
    // with raw entries return early with just these values.
    for (size_t bi = 0; bi < s.bonds.size(); ++bi)
        if (s.bonds[bi].other) (*sides)[bi] = qvx::kBondOtherSide;
    for (const DsStrucItem& it : s.items)
        if (it.kind == DsStrucItem::kEntry) return true;  // raw entries: as described
    Layout l;
    std::vector<unsigned char> run;
    // The trial layout carries no side flags at all, so the loaded drawing shows which side the
    // painter picks by itself. Passing the real flags here would mix the wish into the
    // measurement.
    std::vector<int> none(s.bonds.size(), 0);
    if (!LayOut(s, &l, why, &none) || !EntriesOf(s, l, &run, why)) return false;
    if (run.empty()) return true;
    auto ct = std::make_unique<qvx::ConnectionTable>();
    qvx::FixedStrucMetrics metrics;
    if (qvx::LoadStrucEntries(*ct, run.data(), run.size() / qvx::kStrucEntrySize, metrics, why) != qvx::kStrucLoaded)
        return false;
    qvx::DrawMetricsRec dm;
    qvx::filldrawmetrics(qvx::DefaultDeviceMetrics(), dm);
    std::map<int, const DsStrucAtom*> atoms;
    for (const DsStrucItem& it : s.items)
        if (it.kind == DsStrucItem::kAtom) atoms[it.atom.number] = &it.atom;
    for (size_t bi = 0; bi < s.bonds.size(); ++bi) {
        const DsStrucBond& b = s.bonds[bi];
        if (!b.ring || (b.kind != 0 && b.kind != 2)) continue;
        // The drawn bond starts at the higher-numbered end. The loops look up its slot in each
        // atom's bond list, and a bond not found at the higher-numbered atom is left as it stands.
        const int i = std::max(b.a, b.b), j = std::min(b.a, b.b);
        qvx::DrawnBond drawn{i, -1, j, -1};
        for (int k = 0; k < ct->atoms[i].nbonds; ++k)
            if (qvx::BondNeighbour(*ct, i, k) == j) drawn.k = k;
        for (int k = 0; k < ct->atoms[j].nbonds && drawn.m < 0; ++k)
            if (qvx::BondNeighbour(*ct, j, k) == i) drawn.m = k;
        qvx::BondDrawing d;
        if (drawn.k < 0 || !qvx::drawnbondends(*ct, drawn, metrics.LabelWidth(), &d) || !d.inner) continue;
        const std::vector<int> ring = SmallestRing(s, b.a, b.b);
        if (ring.empty()) continue;
        double cx = 0, cy = 0;
        // Averages the ring's atoms to get a centre. The lookups cannot miss, because LayOut has
        // already refused bonds whose ends are not atoms.
        for (int v : ring) {
            cx += double(atoms[v]->x);
            cy += double(atoms[v]->y);
        }
        cx /= double(ring.size());
        cy /= double(ring.size());
        // The plus side of the line from the second end A to the first B.
        const double mx = double(d.x0 - d.x1) / dm.dPixPerMmX, my = double(d.y0 - d.y1) / dm.dPixPerMmY;
        // A cross product of which just the sign matters: it tells on which side of the drawn bond
        // the ring's centre lies. Zero puts the centre on the line, which favours neither side, so
        // the bond is left alone.
        const double towards = (cx - double(d.x1)) * dm.dPixPerMmX * my - (cy - double(d.y1)) * dm.dPixPerMmY * mx;
        if (towards == 0) continue;
        // Toggling instead of setting lets the two wishes cancel: a bond marked "other" that also
        // needs moving starts at 0x20 and ends at 0.
        if ((towards > 0) != (d.inner > 0)) (*sides)[bi] ^= qvx::kBondOtherSide;
    }
    return true;
}

}  // namespace

// Lays the structure out for good once the sides are known; InnerLineSides has done a trial layout
// of its own before. On failure, run may be untouched or partly filled and must not be used.
bool StructureEntries(const DsStructure& s, std::vector<unsigned char>* run, std::string* why) {
    std::vector<int> sides;
    Layout l;
    if (!InnerLineSides(s, &sides, why) || !LayOut(s, &l, why, &sides)) return false;
    return EntriesOf(s, l, run, why);
}

// Goes through the same entries the builder stores, so the table shows the drawing as it would be
// read back, apart from the index overrides and compression.
bool LoadStructureDrawing(const DsStructure& s, qvx::ConnectionTable& ct, const qvx::StrucMetrics& m,
                          std::string* why) {
    std::vector<unsigned char> run;
    if (!StructureEntries(s, &run, why)) return false;
    return qvx::LoadStrucEntries(ct, run.data(), run.size() / qvx::kStrucEntrySize, m, why) == qvx::kStrucLoaded;
}

// Works in two passes: the first encodes and checks all drawings, the second writes index records
// and data. The split is needed because the Huffman model is built from the bytes of all runs
// before the first one can be compressed. Files are saved after both passes; files already saved
// stay on disk if a later step fails.
bool WriteStructures(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    if (d.structures.empty()) return true;
    std::string mode = d.Setting("strucs", "plain");
    // The value selects the coder, and any value other than 0 also selects the compressed file
    // names further down.
    int method = 0;
    if (strcasecmp(mode.c_str(), "huff") == 0) method = 1;
    else if (strcasecmp(mode.c_str(), "zlib") == 0) method = 4;
    else if (strcasecmp(mode.c_str(), "plain") != 0) return Err(error, "strucs = plain, huff or zlib");

    std::vector<int> perRecord(d.records.size(), 0);
    for (const DsStructure& s : d.structures) ++perRecord[size_t(s.record)];
    bool mapped = false;
    // One record with two structures is enough to switch the whole set to mapped numbering.
    // Sections for records 0, 0 and 2 then become structures 0, 1 and 2, and the mapping file ties
    // them back to their records.
    for (int n : perRecord) mapped = mapped || n > 1;
    if (mapped && (!d.Setting("strucmap").empty() || !d.Setting("structures").empty()))
        return Err(error, "strucmap cannot be given with more than one [structure] for a record");

    // Structure number -> its section (null: no drawing).
    std::vector<const DsStructure*> order;
    if (mapped) {
        for (const DsStructure& s : d.structures) order.push_back(&s);
    } else {
        // Without a mapping the structure number is the record number, so records without a
        // drawing need an empty place to keep the later ones aligned.
        order.assign(d.records.size(), nullptr);
        for (const DsStructure& s : d.structures) order[size_t(s.record)] = &s;
    }

    std::vector<std::vector<unsigned char>> runs(order.size());
    Bytes all;
    qvx::FixedStrucMetrics metrics;
    for (size_t i = 0; i < order.size(); ++i) {
        if (!order[i]) continue;
        const DsStructure& s = *order[i];
        std::string where = "structure at line " + std::to_string(s.line) + ": ";
        std::string why;
        if (!StructureEntries(s, &runs[i], &why)) return Err(error, where + why);
        size_t n = runs[i].size() / qvx::kStrucEntrySize;
        // The index stores the count in one byte. As an object takes at least one entry, this also
        // keeps the object numbers within the single bytes that hold them.
        if (n > 254) return Err(error, where + "more than 254 entries");
        bool raw = false;
        int charged = 0;
        for (const DsStrucItem& it : s.items) {
            raw = raw || it.kind == DsStrucItem::kEntry;
            // Charged atoms without a label of their own need an extra object for the charge, so
            // they are added to the layout's count below.
            charged += it.kind == DsStrucItem::kAtom && it.atom.charge && !it.atom.hasLabel;
        }
        // Drawings with raw entries are not loaded back, so bytes the loader would refuse can
        // still be written on purpose.
        if (!raw && n > 0) {
            Layout l;
            // The result can be ignored, since StructureEntries has already laid out the same
            // items and bonds. Only the object count is used, so the sides don't matter.
            LayOut(s, &l, &why);
            if (l.objects + charged > qvx::kCtMaxObjects) return Err(error, where + "no room for the charge labels");
            auto ct = std::make_unique<qvx::ConnectionTable>();
            if (qvx::LoadStrucEntries(*ct, runs[i].data(), n, metrics, &why) != qvx::kStrucLoaded)
                return Err(error, where + why);
        }
        all.insert(all.end(), runs[i].begin(), runs[i].end());
    }
    // Gives the model builder at least one byte when there are no entries; this buffer is not
    // written to a file.
    if (all.empty()) all.push_back(0);
    Bytes model = method == 1 ? BuildHuffmanModel(all) : Bytes();

    std::string idx, dat;
    uint32_t entries = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // Starts zeroed, so a number without a structure still gets a full record and the index
        // can be addressed by structure number.
        unsigned char rec[qvx::kStrucIdxSize] = {};
        const DsStructure* s = order[i];
        size_t n = runs[i].size() / qvx::kStrucEntrySize;
        if (s) {
            rec[qvx::kSiCount] = static_cast<unsigned char>(n);
            std::copy(s->name.begin(), s->name.end(), rec + qvx::kSiName);
            std::string t = s->title;
            std::string first = t.substr(0, 30);
            // The title field is padded with blanks to 30, and longer titles continue in a second
            // field of 10. A title of 35 characters puts 5 characters and 5 blanks there and sets
            // the marker; one of exactly 30 leaves the marker at zero.
            first.resize(30, ' ');
            std::copy(first.begin(), first.end(), rec + qvx::kSiTitle);
            if (t.size() > 30) {
                rec[qvx::kSiTitleMore] = 0x80;
                std::string more = t.substr(30);
                more.resize(10, ' ');
                std::copy(more.begin(), more.end(), rec + qvx::kSiTitle2);
            }
            rec[qvx::kSiGrid] = 2;
            std::string labels = "||||||";
            std::copy(labels.begin(), labels.end(), rec + qvx::kSiLabels);
            if (method == 0) {
                // The plain form counts positions in entries, not bytes: after runs of 10 and 4
                // entries the third structure gets 14.
                qvx::EncodeRunPosition(entries, rec + qvx::kSiPosition);
                dat.append(runs[i].begin(), runs[i].end());
                entries += uint32_t(n);
            } else if (n > 0) {
                Bytes stored;
                if (method == 1 ? !HuffmanEncode(model, runs[i], stored) : !EncodeStored(4, runs[i], model, stored))
                    return Err(error, "structure at line " + std::to_string(s->line) + ": cannot be compressed");
                // The limit depends on the unpacked size: a single 24-byte entry may take up to 88
                // bytes.
                if (stored.size() > 3 * runs[i].size() + 16)
                    return Err(error, "structure at line " + std::to_string(s->line) +
                                          ": its stream is longer than the reader reads");
                // The compressed form stores the byte offset of the stream instead, taken before
                // the stream is appended.
                qvx::CtPut32(rec + qvx::kSiPosition, uint32_t(dat.size()));
                dat.append(stored.begin(), stored.end());
            }
            // The overrides come last so that they replace the computed fields. They change the
            // index record alone; the data already appended stays as it is.
            if (s->count >= 0) rec[qvx::kSiCount] = static_cast<unsigned char>(s->count);
            if (s->flags >= 0) rec[qvx::kSiFlags] = static_cast<unsigned char>(s->flags);
            if (s->position.size() == 4) std::copy(s->position.begin(), s->position.end(), rec + qvx::kSiPosition);
        }
        idx.append(reinterpret_cast<const char*>(rec), sizeof rec);
    }

    // The library by name: the reader looks for it beside the INIT file.
    const std::string library = d.Setting("base");
    if (library.size() > 80) return Err(error, "the structure library " + library + " is longer than 80 characters");
    // A path is added to the list of built files only after its write has gone through.
    auto save = [&](const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) return Err(error, "cannot write " + path);
        b->files.push_back(path);
        return true;
    };
    if (!save(b->base + (method ? ".idz" : ".idx"), idx) || !save(b->base + (method ? ".daz" : ".dat"), dat))
        return false;
    if (method == 1 && !save(b->dir + "vugzip.dat", std::string(model.begin(), model.end()))) return false;
    if (!SetInitKey(b, "Structures", library, error)) return false;
    if (method && !SetInitKey(b, "StrucsCompressed", method == 1 ? "huff" : "zlib", error)) return false;
    if (mapped) {
        std::vector<std::vector<uint32_t>> strucs(d.records.size());
        // In mapped numbering the order list has no null places, so it can be dereferenced here. A
        // record without structures keeps an empty list.
        for (size_t i = 0; i < order.size(); ++i) strucs[size_t(order[i]->record)].push_back(uint32_t(i));
        try {
            // WriteMappingFile replaces an existing extension, so the full name is passed: a base
            // such as "set.v1" would otherwise lose its ".v1" and no longer match the path listed
            // below. It reports failure by throwing, which is turned into this function's error
            // text.
            WriteMappingFile(b->base + ".mpg", strucs, uint32_t(order.size()));
        } catch (const std::exception& e) {
            return Err(error, e.what());
        }
        b->files.push_back(b->base + ".mpg");
        if (!SetInitKey(b, "MappingFile", b->base, error)) return false;
    }
    return true;
}

}  // namespace qvxtools
