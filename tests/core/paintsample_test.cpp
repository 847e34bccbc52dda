// The painter over every structure of the sample, a generated structure of
// fused rings and random tables that pass the checks: what it draws stays
// inside the drawing's extent widened by the largest offset it uses, each
// bond is drawn once, and the table is byte for byte as it was. Ring double
// bonds of rings of every size and turn have their inner line inside.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "structures/ctcoord.h"
#include "structures/drawmetrics.h"
#include "structures/painter.h"
#include "structures/textitems.h"
#include "testutil.h"
#include "tools/lib/paintset.h"

namespace {

using namespace qvx;

constexpr double kPi = 3.14159265358979323846;

struct Box {
    int64_t l, t, r, b;
};

// The box a recorded primitive covers; text cells measure as the recording
// canvas does (H high, H / 2 a character).
Box BoxOf(const std::string& line) {
    std::istringstream in(line);
    std::string what;
    in >> what;
    Box b{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    auto add = [&b](int64_t x, int64_t y) {
        b.l = std::min(b.l, x);
        b.t = std::min(b.t, y);
        b.r = std::max(b.r, x);
        b.b = std::max(b.b, y);
    };
    if (what == "line") {
        int64_t x0, y0, x1, y1;
        in >> x0 >> y0 >> x1 >> y1;
        add(x0, y0);
        add(x1, y1);
    } else if (what == "poly") {
        std::string mode;
        in >> mode;
        int64_t x, y;
        while (in >> x >> y) add(x, y);
    } else if (what == "ellipse" || what == "cell") {
        int64_t l, t, r, bt;
        in >> l >> t >> r >> bt;
        add(l, t);
        add(r - 1, bt - 1);
    } else if (what == "text") {
        int64_t x, y;
        std::string font, text;
        in >> x >> y >> font >> text;
        const size_t colon = font.find(':');
        int64_t h = std::llabs(std::stoll(font.substr(colon + 1)));
        if (h == 0) h = 16;
        int64_t n = 0;
        for (size_t k = 0; k < text.size(); ++k, ++n)
            if (text[k] == '\\') k += 3;
        add(x, y);
        add(x + n * (h / 2) - 1, y + h - 1);
    }
    return b;
}

// Paints the drawing and checks the three properties; the recorded lines.
std::vector<std::string> PaintAndCheck(const ConnectionTable& ct, const std::string& what) {
    SCOPED_TRACE(what);
    std::vector<uint8_t> before(sizeof ct);
    std::memcpy(before.data(), &ct, sizeof ct);
    RecordingCanvas c;
    paintstructure(ct, c, 0, 0);
    EXPECT_EQ(std::memcmp(before.data(), &ct, sizeof ct), 0) << "the paint changed the table";
    RecordingCanvas clipped;
    paintstructure(ct, clipped, 1, 0);
    EXPECT_EQ(std::memcmp(before.data(), &ct, sizeof ct), 0) << "the clipped paint changed the table";

    const StrucRect ext = structureextent(ct, DeviceStrucMetrics());
    const int64_t margin = roundtoint(kArrowWideMm / 2 * DrawMetrics.dPixPerMmX);
    for (const std::string& line : c.lines()) {
        const Box b = BoxOf(line);
        EXPECT_GE(b.l, int64_t(ext.left) - margin) << line;
        EXPECT_GE(b.t, int64_t(ext.top) - margin) << line;
        EXPECT_LT(b.r, int64_t(ext.right) + margin) << line;
        EXPECT_LT(b.b, int64_t(ext.bottom) + margin) << line;
    }

    // Each bond once: no pair twice, and every bond between two atoms.
    std::set<std::pair<int, int>> seen;
    drawnbonds(ct, [&](const DrawnBond& d) {
        EXPECT_TRUE(seen.insert({std::min(d.i, d.j), std::max(d.i, d.j)}).second) << d.i << "-" << d.j;
    });
    for (int i = 1; i < ct.atno; ++i) {
        if (CtAtomClass(ct, i) > 4 || CtIsBlockType(ct.atoms[i].type)) continue;
        for (int k = 0; k < ct.atoms[i].nbonds; ++k) {
            const int j = BondNeighbour(ct, i, k);
            if (CtAtomClass(ct, j) > 4) continue;
            EXPECT_EQ(seen.count({std::min(i, j), std::max(i, j)}), 1u) << i << "-" << j;
        }
    }
    return c.lines();
}

const ConnectionTable& Loaded(const qvxtools::DsStructure& s) {
    static ConnectionTable* ct = new ConnectionTable();
    std::string why;
    EXPECT_TRUE(qvxtools::LoadStructureDrawing(s, *ct, DeviceStrucMetrics(), &why)) << s.title << ": " << why;
    return *ct;
}

TEST(PaintSample, EveryStructureOfTheSample) {
    qvxtest::ScopedPortableHost host;
    qvxtools::DataSetDescription d;
    std::string why;
    ASSERT_TRUE(qvxtools::ParseDataSet(qvxtest::ReadFile(qvxtest::SourcePath("tools/sample/compounds.qds")), &d,
                                       &why))
        << why;
    ASSERT_EQ(d.structures.size(), 196u);
    for (const qvxtools::DsStructure& s : d.structures) {
        const std::vector<std::string> lines = PaintAndCheck(Loaded(s), s.title);
        // No primitive twice: nothing is drawn over again.
        std::set<std::string> distinct(lines.begin(), lines.end());
        EXPECT_EQ(distinct.size(), lines.size()) << s.title;
    }
}

TEST(PaintSample, FusedRings) {
    qvxtest::ScopedPortableHost host;
    const qvxtools::DsStructure s = qvxtools::FusedRings(20);
    int atoms = 0;
    for (const auto& it : s.items) atoms += it.kind == qvxtools::DsStrucItem::kAtom;
    EXPECT_EQ(atoms, 100);
    const std::vector<std::string> lines = PaintAndCheck(Loaded(s), s.title);
    int wedges = 0, hashes = 0, texts = 0;
    for (const std::string& l : lines) {
        wedges += l.compare(0, 9, "poly fill") == 0;
        hashes += l.compare(0, 10, "poly frame") == 0;
        texts += l.find(":t ") != std::string::npos;
    }
    EXPECT_EQ(wedges, 4);
    EXPECT_EQ(hashes, 4);
    EXPECT_EQ(texts, 5);  // the charges of the five N+
}

// Random tables that pass CheckConnectionTable: atoms of every class,
// bonds of every type byte, labels, arrows and text items.
ConnectionTable RandomTable(std::mt19937& rng) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    ConnectionTable ct;
    newdrawing(ct);
    const int n = pick(1, 40);
    // Not type 254: drawn like an atom but no atom object, so outside the extent.
    static const int kTypes[] = {2, 2, 2, 2, 111, 142, 130, 128, 166, 152, kTypeUserLabel, 119, 120, 127, 200, 186};
    ct.nNameRecords = 3;
    std::strcpy(reinterpret_cast<char*>(ct.NameRecords[0] + 1), "OH");
    std::strcpy(reinterpret_cast<char*>(ct.NameRecords[1] + 1), "NH4+");
    std::strcpy(reinterpret_cast<char*>(ct.NameRecords[2] + 1), ".");
    for (int i = 0; i < n; ++i) {
        const int k = ct.atno++;
        CtAtom& a = ct.atoms[k];
        a.type = uint8_t(kTypes[pick(0, int(sizeof kTypes / sizeof kTypes[0]) - 1)]);
        a.x = pick(-300, 600);
        a.y = pick(-300, 600);
        a.b1 = uint8_t(pick(0, 255));
        a.b2 = uint8_t(pick(0, 255));
        a.b5 = uint8_t(pick(0, 255));
        if (a.type == kTypeUserLabel) a.b3 = uint8_t(pick(0, 2));
        if (a.type == 200) StoreCtBlock(ct, k, nullptr, 1);
        // Bonds attach along the label, as the structure program writes them.
        const bool nibbles = a.type == kTypeUserLabel || (CtTypeClass(a.type, a.b1) == 2 && !(a.b5 & kB5Element));
        if (nibbles) {
            const int len = a.type == kTypeUserLabel ? int(std::strlen(NameRecordText(ct, a.b3))) : 1;
            const int at = pick(0, len - 1), at2 = pick(0, len - 1);
            a.b1 = uint8_t(at | at2 << 4);
            a.b2 = uint8_t(at2 | at << 4);
        }
    }
    const int atoms = ct.atno;
    std::set<std::pair<int, int>> bonded;
    for (int b = pick(0, 3 * n); b > 0; --b) {
        const int i = pick(1, atoms - 1), j = pick(1, atoms - 1);
        if (i == j || ct.atoms[i].type == 200 || ct.atoms[j].type == 200) continue;
        if (!bonded.insert({std::min(i, j), std::max(i, j)}).second) continue;
        const int t = pick(0, 255);
        AddBond(ct, i, j, t);
        AddBond(ct, j, i, t);
    }
    // Arrows: pairs of points joined by a bond.
    for (int a = pick(0, 3); a > 0 && ct.atno + 2 < kCtSlots; --a) {
        const int p = ct.atno++, q = ct.atno++;
        ct.atoms[p].type = ct.atoms[q].type = kTypeArrow;
        ct.atoms[p].x = pick(0, 300);
        ct.atoms[p].y = pick(0, 300);
        ct.atoms[q].x = pick(0, 300);
        ct.atoms[q].y = pick(0, 300);
        ct.atoms[q].b1 = uint8_t(pick('A' - 2, 'A' + 12));
        AddBond(ct, p, q, 1);
        AddBond(ct, q, p, 1);
    }
    // Charge and number labels of atoms.
    for (int l = pick(0, 4); l > 0 && ct.atno < kCtSlots; --l) {
        const int i = ct.atno++;
        ct.atoms[i].type = kTypeLabel;
        ct.atoms[i].b1 = uint8_t(pick(1, atoms - 1));
        ct.atoms[i].b2 = uint8_t(pick(0, 3));
        ct.atoms[i].b3 = 34;
        ct.atoms[i].x = pick(-20, 20);
        ct.atoms[i].y = pick(-20, 20);
    }
    // A text item of two pieces.
    if (pick(0, 1) && ct.atno + 2 < kCtSlots) {
        const int h = ct.atno++, p = ct.atno++;
        const char* text[] = {"H\x19" "2\x19" "O is wat", "er\x18" "+"};
        for (int k = 0; k < 2; ++k) {
            const int i = k ? p : h;
            CtAtom& a = ct.atoms[i];
            a.type = kTypeText;
            a.b1 = uint8_t(k ? 0 : p);
            a.b2 = uint8_t(pick(0, 30));
            a.b3 = uint8_t(k ? 3 : pick(10, 30));
            a.b4 = uint8_t(k ? kTextAnsi : pick(0, 255) | kB4FirstPiece);
            a.nbonds = uint16_t(pick(6, 30));
            a.x = pick(0, 300);
            a.y = pick(0, 300);
            uint8_t block[kCtBlockSize] = {};
            std::memcpy(block, text[k], std::strlen(text[k]));
            StoreCtBlock(ct, i, block, 1);
        }
    }
    return ct;
}

TEST(PaintSample, RandomValidTables) {
    qvxtest::ScopedPortableHost host;
    std::mt19937 rng(31);
    auto ct = std::make_unique<ConnectionTable>();
    int painted = 0;
    for (int round = 0; round < 400; ++round) {
        *ct = RandomTable(rng);
        if (!CheckConnectionTable(*ct).empty()) continue;
        PaintAndCheck(*ct, "round " + std::to_string(round));
        ++painted;
    }
    EXPECT_GT(painted, 300);
}

// Ring double bonds in rings of 3 to 8 atoms, turned in steps of 15
// degrees: the builder and the painter put every inner line inside its
// ring; with `other` outside.
TEST(PaintSample, InnerLinesInsideTheirRings) {
    qvxtest::ScopedPortableHost host;
    for (int size = 3; size <= 8; ++size) {
        for (int turn = 0; turn < 48; ++turn) {
            const bool other = turn >= 24;
            qvxtools::DsStructure s;
            std::string why;
            const double r = 16 / std::sin(kPi / size), cx = 200, cy = 200;
            std::vector<std::pair<double, double>> at;
            for (int k = 0; k < size; ++k) {
                const double a = 2 * kPi * k / size + (turn % 24) * kPi / 12;
                at.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
                ASSERT_TRUE(qvxtools::ParseStructureLine("atom " + std::to_string(k + 1) + " C " +
                                                             std::to_string(std::lround(at.back().first)) + " " +
                                                             std::to_string(std::lround(at.back().second)),
                                                         &s, &why));
            }
            for (int k = 0; k < size; ++k) {
                const int a = k + 1, b = (k + 1) % size + 1;
                ASSERT_TRUE(qvxtools::ParseStructureLine(
                    "bond " + std::to_string(a) + " " + std::to_string(b) + (k % 2 ? " single" : " double") + " ring" +
                        (other ? " other" : ""),
                    &s, &why));
            }
            const ConnectionTable& ct = Loaded(s);
            RecordingCanvas c;
            paintstructure(ct, c, 0, 0);
            // Each double bond: its centre line, then its inner line; the
            // inner line's middle is nearer the centre than the centre line's.
            const std::vector<std::string>& l = c.lines();
            int doubles = 0;
            for (size_t k = 0; k + 1 < l.size(); ++k) {
                int x0, y0, x1, y1, u0, v0, u1, v1;
                char m1[8], m2[8];
                if (std::sscanf(l[k].c_str(), "line %d %d %d %d %7s", &x0, &y0, &x1, &y1, m1) != 5) continue;
                if (std::sscanf(l[k + 1].c_str(), "line %d %d %d %d %7s", &u0, &v0, &u1, &v1, m2) != 5) continue;
                const double dc = std::hypot((x0 + x1) / 2.0 - cx, (y0 + y1) / 2.0 - cy);
                const double di = std::hypot((u0 + u1) / 2.0 - cx, (v0 + v1) / 2.0 - cy);
                if (std::fabs(dc - di) < 3) continue;  // two lines of one bond are about 6 apart
                EXPECT_EQ(di < dc, !other) << size << " atoms, turn " << turn << ": " << l[k + 1];
                ++doubles;
                ++k;
            }
            EXPECT_EQ(doubles, (size + 1) / 2) << size << " atoms, turn " << turn;
        }
    }
}

}  // namespace
