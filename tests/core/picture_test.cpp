// Pictures: the format readers on good and broken files, and where a
// record's picture lies, over a file seam that records what is touched.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "config/ini.h"
#include "structures/picformat.h"
#include "structures/picsource.h"
#include "support/expand.h"
#include "support/resource.h"
#include "builtset.h"
#include "display/composer.h"
#include "display/picturestore.h"
#include "structures/picsettings.h"
#include "testutil.h"
#include "textdb/specfile.h"
#include "tools/lib/encode.h"
#include "tools/lib/picwrite.h"

namespace {

using namespace qvx;
using qvxtools::PicBytes;

// An in-memory file system keyed by the exact path, case included. Each call records its path
// before looking it up, so touched also lists the files that were asked for and not found.
class MemFiles : public PictureFiles {
public:
    std::map<std::string, PicBytes> files;
    std::vector<std::string> touched;
    bool Exists(const std::string& p) override {
        touched.push_back(p);
        return files.count(p) != 0;
    }
    // A read that runs past the end succeeds with fewer bytes: 10 bytes wanted at offset 10 of a
    // 16-byte file give 6. An offset equal to the size gives an empty result and true; only a
    // larger offset or an unknown path fails.
    bool Read(const std::string& p, uint64_t off, size_t n, PicBytes& out) override {
        touched.push_back(p);
        out.clear();
        auto it = files.find(p);
        if (it == files.end() || off > it->second.size()) return false;
        // The offset was checked against the size above, so this unsigned difference cannot wrap.
        size_t k = std::min<size_t>(n, it->second.size() - off);
        out.assign(it->second.begin() + off, it->second.begin() + off + k);
        return true;
    }
    bool Size(const std::string& p, uint64_t& size) override {
        touched.push_back(p);
        auto it = files.find(p);
        if (it == files.end()) return false;
        size = it->second.size();
        return true;
    }
};

// A placeable metafile of one filled rectangle that covers its whole box. Different arguments give
// pictures with different bytes, which the store tests use to tell records apart.
PicBytes Rect(int w = 300, int h = 200, int inch = 1440) {
    qvxtools::WmfWriter m(0, 0, w, h, inch);
    m.Brush(0x0000FF);
    m.Rectangle(0, 0, w, h);
    return m.Finish();
}

// Three pixels by two at 24 bits: each row is 9 bytes padded to 12, so the pixels take 24 bytes
// after 54 bytes of headers.
PicBytes Bmp() { return qvxtools::WriteBitmap24(3, {{0xFF0000, 0x00FF00, 0x0000FF}, {0, 0, 0}}); }

// Writes v with its low byte first, as these formats store it. The buffer must already reach at +
// 4, since nothing is resized here.
void Put32(PicBytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

TEST(PicFormat, PlaceableMetafiles) {
    PlaceableInfo info;
    PicBytes good = Rect();
    ASSERT_EQ(ReadPlaceable(good.data(), good.size(), info), PicCheck::kOk);
    EXPECT_EQ(info.right, 300);
    EXPECT_EQ(info.bottom, 200);
    EXPECT_EQ(info.inch, 1440);
    // The metafile's own size and the placeable header together account for the whole file, with
    // no bytes left over.
    EXPECT_EQ(kPlaceableSize + info.MetaBytes(), good.size());

    // Each case spoils a fresh copy of the good file in one way. The placeable header is 22 bytes,
    // so 21 cuts into it and 30 leaves part of the metafile header. Removing the last byte makes
    // the declared word count reach past the data, and a top of 0x0320, which is 800, lies below
    // the bottom of 200. Surplus bytes at the end are accepted.
    struct Case {
        const char* name;
        void (*spoil)(PicBytes&);
        PicCheck want;
    } cases[] = {
        {"short", [](PicBytes& b) { b.resize(21); }, PicCheck::kShort},
        {"header only", [](PicBytes& b) { b.resize(30); }, PicCheck::kShort},
        {"key", [](PicBytes& b) { b[0] ^= 1; }, PicCheck::kKey},
        {"inch 0", [](PicBytes& b) { b[kPmInch] = b[kPmInch + 1] = 0; }, PicCheck::kInch},
        {"empty box", [](PicBytes& b) { b[kPmRight] = b[kPmRight + 1] = 0; }, PicCheck::kBox},
        {"words past the end", [](PicBytes& b) { b.pop_back(); }, PicCheck::kWords},
        {"huge words", [](PicBytes& b) { Put32(b, 22 + kMhSizeWords, 0xFFFFFFFFu); }, PicCheck::kWords},
        {"words below the header", [](PicBytes& b) { Put32(b, 22 + kMhSizeWords, 8); }, PicCheck::kWords},
        {"box upside down", [](PicBytes& b) { b[kPmTop] = 0x20; b[kPmTop + 1] = 0x03; }, PicCheck::kBox},
        {"metafile type 7", [](PicBytes& b) { b[22 + kMhType] = 7; }, PicCheck::kHeader},
        {"header of 8 words", [](PicBytes& b) { b[22 + kMhHeaderWords] = 8; }, PicCheck::kHeader},
        {"disc metafile", [](PicBytes& b) { b[22 + kMhType] = 2; }, PicCheck::kOk},
        {"longer file: the metafile's own size", [](PicBytes& b) { b.resize(b.size() + 100); }, PicCheck::kOk},
    };
    for (const Case& c : cases) {
        PicBytes b = good;
        c.spoil(b);
        EXPECT_EQ(ReadPlaceable(b.data(), b.size(), info), c.want) << c.name;
    }
}

// Label fonts without a height or a face take the stand-in's; other
// fonts and the rest of the record stay as they were.
TEST(PicFormat, LabelFontsWithoutHeightOrFace) {
    struct Row {
        int height;
        const char* face;
        int wantHeight;
        const char* wantFace;
    };
    const Row rows[] = {
        {0, "", 16, "Fixedsys"},       // the builder's old labels
        {0, "Arial", 16, "Arial"},     // a face, no height
        {-12, "", -12, "Fixedsys"},    // a height, no face
        {20, "Courier", 20, "Courier"},
    };
    qvxtools::WmfWriter m(0, 0, 300, 200, 1440);
    for (const Row& r : rows) {
        LogFont lf;
        lf.lfHeight = r.height;
        // A weight that mending has no reason to touch; it is checked afterwards to show that
        // neighbouring fields keep their values.
        lf.lfWeight = 700;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", r.face);
        m.Font(lf);
        m.Text(10, 10, "OH");
    }
    PicBytes b = m.Finish();
    const PicBytes before = b;
    // The first three rows lack a height, a face or both; the fourth has both and is not counted.
    EXPECT_EQ(3, MendMetafileFonts(b, 16, "Fixedsys"));
    ASSERT_EQ(before.size(), b.size());
    const std::vector<MetaFont> fonts = MetafileFonts(b.data(), b.size());
    ASSERT_EQ(4u, fonts.size());
    for (size_t i = 0; i < fonts.size(); ++i) {
        EXPECT_EQ(rows[i].wantHeight, fonts[i].height) << i;
        EXPECT_EQ(rows[i].wantFace, fonts[i].face) << i;
        // A record starts with a 4-byte size and a 2-byte function, and the weight follows four
        // 2-byte fields of the font, hence 6 + 8.
        EXPECT_EQ(700, PicI16(b.data() + fonts[i].at + 6 + 8)) << "the weight of font " << i;
    }
    size_t differ = 0;
    for (size_t i = 0; i < b.size(); ++i) differ += b[i] != before[i];
    // Two fonts lack a height of 2 bytes and two lack a face, for which "Fixedsys" writes 8
    // letters: at most 20 bytes may differ.
    EXPECT_LE(differ, 2u * 2 + 8 * 2) << "bytes outside the fonts' heights and faces changed";
    // After the first pass no font lacks anything, so mending again must find nothing to do.
    EXPECT_EQ(0, MendMetafileFonts(b, 16, "Fixedsys")) << "a second pass";
    // An empty buffer holds no header to read and must yield no fonts rather than be read.
    PicBytes none;
    EXPECT_EQ(0, MendMetafileFonts(none, 16, "Fixedsys"));
    EXPECT_TRUE(MetafileFonts(none.data(), none.size()).empty());
}

TEST(PicFormat, BitmapFiles) {
    BitmapInfo info;
    PicBytes good = Bmp();
    ASSERT_EQ(ReadBitmapFile(good.data(), good.size(), info), PicCheck::kOk);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    // 14 bytes of file header and 40 of info header come before the pixels.
    EXPECT_EQ(info.bitsOffset, 54u);
    EXPECT_EQ(info.bitsSize, 24u);

    // One change each on a fresh copy. Ten colours of 4 bytes would run from byte 54 to 94, over
    // pixels that start at 54, and 8 bits without a colour count means 256 colours, or 1024 bytes.
    // The height 0x80000000 is the lowest 32-bit integer, which has no positive counterpart.
    struct Case {
        const char* name;
        void (*spoil)(PicBytes&);
        PicCheck want;
    } cases[] = {
        {"short", [](PicBytes& b) { b.resize(20); }, PicCheck::kShort},
        {"no BM", [](PicBytes& b) { b[1] = 'X'; }, PicCheck::kKey},
        {"unknown info size", [](PicBytes& b) { Put32(b, 14, 41); }, PicCheck::kHeader},
        {"width 0", [](PicBytes& b) { Put32(b, 14 + kBiWidth, 0); }, PicCheck::kHeader},
        {"huge height", [](PicBytes& b) { Put32(b, 14 + kBiHeight, 0x80000000u); }, PicCheck::kHeader},
        {"bit count 7", [](PicBytes& b) { b[14 + kBiBitCount] = 7; }, PicCheck::kHeader},
        {"planes 2", [](PicBytes& b) { b[14 + kBiPlanes] = 2; }, PicCheck::kHeader},
        {"RLE8 at 24 bits", [](PicBytes& b) { Put32(b, 14 + kBiCompression, 1); }, PicCheck::kHeader},
        {"bits outside", [](PicBytes& b) { b.pop_back(); }, PicCheck::kBits},
        {"offset past the end", [](PicBytes& b) { Put32(b, kBfBits, 0x7FFFFFFF); }, PicCheck::kBits},
        {"offset inside the header", [](PicBytes& b) { Put32(b, kBfBits, 30); }, PicCheck::kBits},
        {"colours over the bits", [](PicBytes& b) { Put32(b, 14 + kBiClrUsed, 10); }, PicCheck::kBits},
        {"8 bits, colours past the offset",
         [](PicBytes& b) { b[14 + kBiBitCount] = 8; }, PicCheck::kBits},
    };
    for (const Case& c : cases) {
        PicBytes b = good;
        c.spoil(b);
        EXPECT_EQ(ReadBitmapFile(b.data(), b.size(), info), c.want) << c.name;
    }
}

TEST(PicFormat, StoreEntries) {
    // Two 32-bit numbers, low byte first: the offset plus one, then the length. 0x65 is 101, so
    // the data begins at 100 and its 16 bytes end at 116.
    const uint8_t raw[8] = {0x65, 0, 0, 0, 0x10, 0, 0, 0};
    WdxEntry e = ReadWdxEntry(raw);
    EXPECT_EQ(e.offsetPlus1, 0x65u);
    EXPECT_EQ(e.length, 16u);
    // A store of exactly 116 bytes still holds the record; one byte less does not.
    EXPECT_TRUE(WdxEntryInside(e, 100 + 16));
    EXPECT_FALSE(WdxEntryInside(e, 100 + 15));
    // An offset field of 0 means that the record has no picture, whatever the length says.
    EXPECT_FALSE(WdxEntryInside(WdxEntry{0, 16}, 1000));
    EXPECT_FALSE(WdxEntryInside(WdxEntry{0xFFFFFFFFu, 0xFFFFFFFFu}, 1000));
}

// A picture source over MemFiles, the picture folder "pics".
class PicSource : public ::testing::Test {
protected:
    void SetUp() override {
        // The lookup is a global that other tests use as well. It is copied here, replaced by a
        // fresh one and put back in TearDown, before the MemFiles member it points to is
        // destroyed.
        saved_ = CurrentPictureLookup();
        PictureLookup& s = CurrentPictureLookup();
        s = PictureLookup{};
        s.files = &files;
        s.imagePath = "pics";
        // A base path without an extension; the index is found at .WDX and the data at .WDT.
        s.wmfStyleFile = "pics\\store";
        CurrentPicture() = PictureState{};
    }
    void TearDown() override { CurrentPictureLookup() = saved_; }

    PictureLookup& src() { return CurrentPictureLookup(); }
    PictureState& st() { return CurrentPicture(); }

    // Record r, counted from 0, takes 8 bytes at 8 * r. Growing the index fills it with zeros, so
    // skipped records read as having no picture.
    static void Entry(PicBytes& wdx, size_t r, uint32_t offPlus1, uint32_t len) {
        if (wdx.size() < 8 * (r + 1)) wdx.resize(8 * (r + 1));
        Put32(wdx, 8 * r, offPlus1);
        Put32(wdx, 8 * r + 4, len);
    }
    // A store of the given records (empty = no picture) under `base`.
    void Store(const std::string& base, const std::vector<PicBytes>& recs) {
        PicBytes wdx, wdt;
        for (size_t r = 0; r < recs.size(); ++r) {
            // The offset is taken before the record's bytes are appended. Sizes 10, 0 and 5 give
            // the entries (1, 10), (0, 0) and (11, 5); the added one keeps offset 0 apart from "no
            // picture".
            Entry(wdx, r, recs[r].empty() ? 0 : uint32_t(wdt.size() + 1), uint32_t(recs[r].size()));
            wdt.insert(wdt.end(), recs[r].begin(), recs[r].end());
        }
        files.files[base + ".WDX"] = wdx;
        files.files[base + ".WDT"] = wdt;
    }

    MemFiles files;
    qvxtest::ScopedPortableHost host;

private:
    PictureLookup saved_;
};

TEST_F(PicSource, EditionThreeTouchesNoFile) {
    // Edition 3 answers no before any file is asked for, even with a store configured, and leaves
    // the number as it was.
    src().edition = 3;
    src().concatenated = true;
    st().lmononumber = 7;
    EXPECT_FALSE(isimageavailable(0));
    EXPECT_TRUE(files.touched.empty());
    EXPECT_EQ(st().lmononumber, 7);
}

TEST_F(PicSource, EditionOneFileNames) {
    src().edition = 1;
    // The number is taken out of the field's text: "No. 12a  " gives 12, which becomes the
    // five-digit name 00012.
    src().monoField = [](long r) { return r == 0 ? std::string("No. 12a  ") : std::string(); };
    files.files["pics\\00012.WMF"] = Rect();
    files.files["pics\\00012.BMP"] = Bmp();
    files.files["pics\\pic4.WMF"] = Rect();
    // Database 2 builds the name from the number already in the state, less one: 5 asks for pic4.
    // When that file is missing the number falls to 0, but szMFFile keeps the path that was tried,
    // as the row with 3 shows.
    const struct {
        int database;
        bool bitmaps;
        long record;
        int32_t number;  // lmononumber before (database 2's reference)
        bool found;
        const char* path;
        int32_t after;
    } cases[] = {
        {1, true, 0, 0, true, "pics\\00012.BMP", 12},
        {1, false, 0, 0, true, "pics\\00012.WMF", 12},
        {1, true, 1, 0, false, nullptr, 0},        // empty field: no name
        {2, true, 0, 5, true, "pics\\pic4.WMF", 5},  // other databases take .WMF
        {2, true, 0, 3, false, "pics\\pic2.WMF", 0},
        {3, true, 0, 0, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        src().database = c.database;
        src().useBitmaps = c.bitmaps;
        st().lmononumber = c.number;
        EXPECT_EQ(isimageavailable(c.record), c.found) << c.database << " " << c.record;
        // A null path marks the cases in which no file name is formed, so there is nothing to
        // compare.
        if (c.path) {
            EXPECT_EQ(st().szMFFile, c.path);
        }
        EXPECT_EQ(st().lmononumber, c.after);
    }
    PicBytes bytes;
    // Starts as true so that the check below proves the call cleared it.
    bool fromStore = true;
    src().database = 1;
    // useBitmaps is still true from the last case, so record 0 resolves to the .BMP although a
    // .WMF of the same number exists.
    ASSERT_TRUE(isimageavailable(0));
    ASSERT_TRUE(ReadCurrentPictureBytes(bytes, fromStore));
    EXPECT_FALSE(fromStore);
    EXPECT_EQ(PictureKindOf(bytes.data(), bytes.size()), PictureKind::kBitmap);
}

TEST_F(PicSource, EditionTwoUsesTheBlockRecord) {
    src().edition = 2;
    src().useBitmaps = false;
    src().blockstart = 4;
    // Only record 4, the block's start, holds the name. Looking up record 9 must therefore read
    // the field at blockstart, and the trailing blank must not reach the file name.
    src().entrField = [](long r) { return r == 4 ? std::string("Q17 ") : std::string("1"); };
    files.files["pics\\Q17.WMF"] = Rect();
    // A name that is no number still shows.
    EXPECT_TRUE(isimageavailable(9));
    EXPECT_EQ(st().szMFFile, "pics\\Q17.WMF");
    EXPECT_EQ(st().szImageName, "Q17");
    EXPECT_EQ(st().lmononumber, 1);
    // A field of blanks gives no name, so the lookup fails and the number goes back to 0.
    src().entrField = [](long) { return std::string("  "); };
    EXPECT_FALSE(isimageavailable(9));
    EXPECT_EQ(st().lmononumber, 0);
}

TEST_F(PicSource, StoresOfEveryMethod) {
    // Record 1 has no picture, and record 3, asked for below, lies beyond the index; both must
    // answer no.
    std::vector<PicBytes> pics = {Rect(), {}, Rect(40, 20, 96)};
    PicBytes all = pics[0];
    all.insert(all.end(), pics[2].begin(), pics[2].end());
    // The model is built from the bytes of both pictures and written to the directory that the
    // expander is pointed at, since it has to match the one used for encoding.
    qvxtools::Bytes model = qvxtools::BuildHuffmanModel(all);
    std::string dir = qvxtest::MakeTestDir();
    qvxtest::WriteFile(dir + "compwmf.dat", std::string(model.begin(), model.end()));
    SetExpandModelDir(dir);
    src().edition = 1;
    src().concatenated = true;
    for (int method : {0, 1, 2, 3}) {
        std::vector<PicBytes> stored;
        for (const PicBytes& p : pics) {
            PicBytes s;
            // Method 0 stores the picture as it is, and an empty record stays empty under every
            // method, so neither goes through the encoder.
            if (p.empty() || method == 0) s = p;
            else ASSERT_TRUE(qvxtools::EncodeStored(method, p, model, s));
            stored.push_back(s);
        }
        Store("pics\\store", stored);
        src().wmfMethod = method;
        for (long r : {0L, 1L, 2L, 3L}) {
            bool want = r == 0 || r == 2;
            ASSERT_EQ(isimageavailable(r), want) << method << " " << r;
            if (!want) {
                EXPECT_EQ(st().lmononumber, 0);
                continue;
            }
            // The lookup alone leaves the path at the index; reading the bytes moves it to the
            // data file, as checked below.
            EXPECT_EQ(st().szMFFile, "pics\\store.WDX");
            EXPECT_EQ(st().szImageName, std::to_string(st().lmononumber));
            PicBytes bytes;
            bool fromStore = false;
            ASSERT_TRUE(ReadCurrentPictureBytes(bytes, fromStore)) << method << " " << r;
            EXPECT_TRUE(fromStore);
            EXPECT_EQ(st().szMFFile, "pics\\store.WDT");
            // The expanded length wins over the stored one.
            EXPECT_EQ(bytes, pics[size_t(r)]) << method << " " << r;
        }
    }
    // The model directory is global and is cleared for the tests that follow.
    SetExpandModelDir("");
}

// A store that is missing, or a record it cannot give (lying past the
// store's end, cut short, not expanding), is named in one box while the data
// set is open; records are then shown without those pictures, and the ones
// the store can give still come.
TEST_F(PicSource, BrokenStores) {
    src().edition = 1;
    src().concatenated = true;
    const PicBytes pic = Rect();
    // A short index: no picture, no box.
    Store("pics\\store", {pic});
    // Seven bytes are less than one 8-byte entry, so even record 0 cannot be read from the index.
    files.files["pics\\store.WDX"].resize(7);
    EXPECT_FALSE(isimageavailable(0));
    EXPECT_TRUE(host->boxes.empty());
    const std::string wdx = "pics\\store.WDX", wdt = "pics\\store.WDT";
    // Record 1's entry begins at byte 8 of the index, with its length at byte 12. A length of the
    // picture's size plus 5 ends 5 bytes past the store, and cutting the data to the size plus 9
    // leaves record 1 with 9 bytes. The last two cases overwrite the whole store, so there record
    // 0 is lost as well.
    struct Case {
        const char* what;
        int method;
        std::function<void(MemFiles&)> damage;  // of record 1; record 0 stays good
        int message;                             // 247 missing, 248 damaged
    } cases[] = {
        {"the store missing", 0, [&](MemFiles& f) { f.files.erase(wdt); }, 247},
        {"an entry past the store's end", 0, [&](MemFiles& f) { Put32(f.files[wdx], 12, uint32_t(pic.size() + 5)); },
         248},
        {"an offset past the end", 0, [&](MemFiles& f) { Put32(f.files[wdx], 8, 100000); }, 248},
        {"the store cut short", 0, [&](MemFiles& f) { f.files[wdt].resize(pic.size() + 9); }, 248},
        {"a zlib stream that does not expand", 2, [&](MemFiles& f) { f.files[wdt].assign(pic.size() * 2, 9); },
         248},
        {"zlib blocks that do not expand", 3, [&](MemFiles& f) { f.files[wdt].assign(pic.size() * 2, 9); }, 248},
    };
    for (const Case& c : cases) {
        // The store is rebuilt for every case, as the damage changes the files in place.
        Store("pics\\store", {pic, pic});
        src().wmfMethod = c.method;
        c.damage(files);
        // The list remembers which stores have been named already. Emptying it stands for opening
        // the data set, after which the next failure is reported anew.
        src().reportedStores.clear();
        host->boxes.clear();
        host->messages.clear();
        // Shown again and again: one box.
        for (int round = 0; round < 3; ++round) {
            // The lookup still says yes for a damaged record, or for a missing data file; the
            // failure shows only when the bytes are read.
            ASSERT_TRUE(isimageavailable(1)) << c.what;
            PicBytes bytes;
            bool fromStore = false;
            EXPECT_FALSE(ReadCurrentPictureBytes(bytes, fromStore)) << c.what;
            // Left out are the missing store, which can give no record, and methods 2 and 3, whose
            // damage covers record 0 too.
            if (c.method == 0 && isimageavailable(0) && c.message == 248) {
                // The good record of a damaged store still comes.
                EXPECT_TRUE(ReadCurrentPictureBytes(bytes, fromStore)) << c.what;
                EXPECT_EQ(bytes, pic) << c.what;
            }
        }
        ASSERT_EQ(1u, host->messages.size()) << c.what;
        EXPECT_EQ(c.message, host->messages[0].number) << c.what;
        // The text is the language string 100 above the message number, such as 348 for 248, then
        // a blank and the path of the data file.
        EXPECT_EQ(std::string(LangString(100 + c.message)) + " " + wdt, host->messages[0].text) << c.what;
        EXPECT_EQ(1u, host->boxes.size()) << c.what << ": one box, not the expander's too";
        // The data set opened again names it again.
        src().reportedStores.clear();
        ASSERT_TRUE(isimageavailable(1));
        PicBytes bytes;
        bool fromStore = false;
        EXPECT_FALSE(ReadCurrentPictureBytes(bytes, fromStore));
        EXPECT_EQ(2u, host->messages.size()) << c.what;
    }
    // No index at all.
    files.files.clear();
    // Without the .WDX the record cannot be found, so the lookup itself says no.
    EXPECT_FALSE(isimageavailable(0));
}

TEST_F(PicSource, ZolStoreComesFirst) {
    src().edition = 2;
    src().concatenated = true;
    src().zolMethod = 2;
    src().blockstart = 1;
    src().entrField = [](long) { return std::string("E5  "); };
    std::string made;
    // Stands in for the drawing code: it keeps the text it was handed and refuses one that
    // contains "bad", so a failed drawing can be provoked.
    src().makeZol = [&made](const std::string& t) {
        made = t;
        return t.find("bad") == std::string::npos;
    };
    // The byte after the zero must not reach the drawing; only "L 1" may arrive.
    qvxtools::Bytes zol0{'L', ' ', '1', 0, 'x'}, zol1;
    PicBytes s0;
    ASSERT_TRUE(qvxtools::EncodeStored(2, zol0, {}, s0));
    // In the drawing store record 0 is empty and record 1 is filled, while the metafile store
    // below has both.
    Store("pics\\ZOL", {{}, s0});
    Store("pics\\store", {Rect(), Rect(50, 50)});
    // Record 1 has both: the drawing wins, cut at its zero byte.
    EXPECT_TRUE(isimageavailable(0));
    EXPECT_TRUE(st().bZolStyleImage);
    EXPECT_EQ(made, "L 1");
    EXPECT_EQ(st().zolText, "L 1");
    EXPECT_EQ(st().szImageName, "E5");
    EXPECT_EQ(st().szMFFile, "pics\\ZOL.WDT");
    // A drawing counts as not coming from the store, although its text was read from ZOL.WDT.
    EXPECT_FALSE(PictureFromStore());
    // A 0 entry falls back to the metafile store.
    src().blockstart = 0;
    EXPECT_TRUE(isimageavailable(3));
    EXPECT_FALSE(st().bZolStyleImage);
    EXPECT_EQ(st().szMFFile, "pics\\store.WDX");
    EXPECT_TRUE(PictureFromStore());
    // A drawing that cannot be made, or a ZOL store too short: no picture, no box.
    PicBytes bad;
    ASSERT_TRUE(qvxtools::EncodeStored(2, qvxtools::Bytes{'b', 'a', 'd'}, {}, bad));
    Store("pics\\ZOL", {bad});
    // The metafile store does have a record 0, yet it is not used: a drawing that exists but fails
    // ends the lookup. The same holds below for an index of 4 bytes, too short for one entry.
    EXPECT_FALSE(isimageavailable(0));
    EXPECT_EQ(st().lmononumber, 0);
    files.files["pics\\ZOL.WDX"].resize(4);
    EXPECT_FALSE(isimageavailable(0));
    EXPECT_TRUE(host->boxes.empty());
    // Without ZOL.WDX the metafile store answers.
    files.files.erase("pics\\ZOL.WDX");
    EXPECT_TRUE(isimageavailable(0));
}

}  // namespace

namespace {

using namespace qvx;

// The builder's pictures read back through the opened data set.
std::string PictureSet(const std::string& type, const std::string& extra) {
    // Of the three records the first has a metafile, the second no picture and the third raw
    // bytes. The extra lines land in the [dataset] section, ahead of the indexes. Some tests swap
    // pictures by searching for "picture = box" and "picture = broken", so that spelling has to
    // stay.
    return "[dataset]\nbase = p\ntype = " + type + "\n" + extra +
           "[index 002MONO]\nsizes = 20 1 1\ntype = N\n"
           "[index ENTR]\nsizes = 20 1 1\ntype = N\n"
           "[picture box]\nkind = wmf\nbox = 0 0 300 200\ninch = 1440\n"
           "pen 000000 2\nbrush FF0000\nrect 10 10 290 190\nellipse 20 20 80 80\n"
           "polygon 100 100 150 20 200 100\nline 0 0 300 200\ntext 30 150 Cl\n"
           "[picture dots]\nkind = bmp\nrow FF0000 00FF00\nrow 0000FF FFFFFF\n"
           "[picture bond]\nkind = zol\nzol = B1      Bond\nzol = 100 200 300 90 5 5 0 0\nzol =   -99\n"
           "zol = ******\nzol = ***\n"
           "[picture broken]\nkind = raw\nhex = D7CDC69A 0000 0000 0000 2C01 C800 0000 00000000 0000\n"
           "[record]\n002MONO = No. 12a\nENTR = 7\npicture = box\n"
           "[record]\n002MONO = 3\nENTR = A9\n"
           "[record]\n002MONO = 4\nENTR = 11\npicture = broken\n";
}

class PicBuilt : public ::testing::Test {
protected:
    void SetUp() override { saved_ = CurrentPictureLookup(); }
    // Opening a set changes the global lookup and the model directory, so both are put back here.
    void TearDown() override {
        CurrentPictureLookup() = saved_;
        SetExpandModelDir("");
    }
    // Opens the set and looks record r up as the program would.
    bool Look(const qvxtools::BuiltDataSet& b, long r) {
        // EXPECT is used because gtest's ASSERT macros need a function returning void. The lookup
        // is loaded once the set is open, and blockstart and an empty picture state are set after
        // that, so that nothing of an earlier record is left for the lookup.
        EXPECT_TRUE(loadengineinit(b.iniFile));
        EXPECT_EQ(opentextdataset(), 1);
        SetExpandModelDir(b.dir);
        LoadPictureLookup();
        CurrentPictureLookup().blockstart = r;
        CurrentPicture() = PictureState{};
        return isimageavailable(r);
    }
    qvxtest::ScopedPortableHost host;

private:
    PictureLookup saved_;
};

TEST_F(PicBuilt, MetafileStoresOfEveryMethod) {
    for (int method : {0, 1, 2, 3}) {
        // The set is built anew for each method, so the builder's encoding and the reader's
        // expansion are tested as a pair.
        auto b = qvxtest::BuildSet(PictureSet("wyl-talvo", "picturemethod = " + std::to_string(method) + "\n"));
        ASSERT_TRUE(Look(b, 0)) << method;
        std::vector<uint8_t> bytes;
        bool fromStore = false;
        ASSERT_TRUE(ReadCurrentPictureBytes(bytes, fromStore)) << method;
        EXPECT_TRUE(fromStore);
        PlaceableInfo pm;
        EXPECT_EQ(ReadPlaceable(bytes.data(), bytes.size(), pm), PicCheck::kOk) << method;
        EXPECT_EQ(pm.right, 300);
        // Record 1 names no picture in the description, so its index entry has to read as empty.
        EXPECT_FALSE(Look(b, 1)) << method;
        // The raw record is stored, but refused as a metafile (inch 0).
        ASSERT_TRUE(Look(b, 2)) << method;
        ASSERT_TRUE(ReadCurrentPictureBytes(bytes, fromStore)) << method;
        EXPECT_EQ(ReadPlaceable(bytes.data(), bytes.size(), pm), PicCheck::kInch) << method;
    }
}

TEST_F(PicBuilt, PerRecordFiles) {
    // With bitmaps switched off the per-record file is looked for as .WMF, which is what the box
    // picture produces.
    auto b = qvxtest::BuildSet(PictureSet("wyl-talvo", "pictures = files\nusebitmaps = no\n"));
    ASSERT_TRUE(Look(b, 0));
    EXPECT_NE(CurrentPicture().szMFFile.find("00012.WMF"), std::string::npos) << CurrentPicture().szMFFile;
    EXPECT_EQ(CurrentPicture().lmononumber, 12);
    EXPECT_FALSE(Look(b, 1));
    std::string bmps = PictureSet("wyl-talvo", "pictures = files\n");
    // Without that setting the files are looked for as .BMP, so the metafile gives way to the
    // bitmap. 13 is the length of "picture = box".
    bmps.replace(bmps.find("picture = box"), 13, "picture = dots");
    // The raw metafile has to go too, as the builder refuses one that would be looked for as a
    // .BMP.
    bmps.replace(bmps.find("picture = broken"), 16, "");
    b = qvxtest::BuildSet(bmps);
    ASSERT_TRUE(Look(b, 0));
    std::vector<uint8_t> bytes;
    bool fromStore = true;
    ASSERT_TRUE(ReadCurrentPictureBytes(bytes, fromStore));
    BitmapInfo bm;
    EXPECT_EQ(ReadBitmapFile(bytes.data(), bytes.size(), bm), PicCheck::kOk);
    EXPECT_EQ(bm.width, 2);
}

TEST_F(PicBuilt, EditionTwoZolStore) {
    std::string d = PictureSet("wyl-bliv", "zolmethod = 3\n");
    // Record 0 now carries both a metafile and a drawing, and the drawing has to win.
    d.replace(d.find("picture = box"), 13, "picture = box\npicture = bond");
    auto b = qvxtest::BuildSet(d);
    ASSERT_TRUE(Look(b, 0));
    EXPECT_TRUE(CurrentPicture().bZolStyleImage);
    EXPECT_EQ(CurrentPicture().szImageName, "7");
    // The first 12 characters cover "B1", six blanks and "Bond", which shows that the column
    // spacing survives building and reading.
    EXPECT_EQ(CurrentPicture().zolText.substr(0, 12), "B1      Bond");
    // Record 2 has no drawing: its metafile store record answers.
    ASSERT_TRUE(Look(b, 2));
    EXPECT_FALSE(CurrentPicture().bZolStyleImage);
    // Record 1 has neither a drawing nor a metafile, so falling back finds nothing either.
    EXPECT_FALSE(Look(b, 1));
}

// The sample's structure pictures label atoms in a font with a height and
// a face, whatever the settings held while the builder drew them.
TEST_F(PicBuilt, SampleLabelFontsHaveHeightAndFace) {
    const LogFont saved = InitSettings.lfAtomD;
    InitSettings.lfAtomD = LogFont{};  // as in the builder, which reads no INIT file
    qvxtools::DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::LoadDataSetFile(qvxtest::SourcePath("tools/sample/compounds.qds"), &d, &error)) << error;
    qvxtools::BuiltDataSet b;
    const bool builtOk = qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &b, &error);
    // Restored before the result is asserted; otherwise a failed build would return from the test
    // with the empty font still in the global settings.
    InitSettings.lfAtomD = saved;
    ASSERT_TRUE(builtOk) << error;
    size_t labelled = 0;
    for (long r = 0; r < long(d.records.size()); ++r) {
        // Records without a picture are passed over; one that is found must also be readable.
        if (!Look(b, r)) continue;
        std::vector<uint8_t> bytes;
        bool fromStore = false;
        ASSERT_TRUE(ReadCurrentPictureBytes(bytes, fromStore)) << r;
        const std::vector<MetaFont> fonts = MetafileFonts(bytes.data(), bytes.size());
        // Counts pictures, not fonts: a picture with several fonts adds one.
        labelled += !fonts.empty();
        for (const MetaFont& f : fonts) {
            EXPECT_NE(0, f.height) << "record " << r + 1;
            EXPECT_FALSE(f.face.empty()) << "record " << r + 1;
        }
    }
    // Without this floor the test would pass even if no picture held a font, since the inner loop
    // would check nothing.
    EXPECT_GT(labelled, 20u) << "the sample's labelled structures";
}

TEST(PicBuilder, RefusesWhatTheReaderCannotFind) {
    const char* bad[] = {
        "pictures = files\n",                          // a metafile looked for as .BMP
        "pictures = sideways\n",
        "picturemethod = 7\n",
    };
    for (const char* extra : bad) {
        qvxtools::DataSetDescription d;
        std::string error;
        // The description itself is accepted; the refusal has to come from the building step.
        ASSERT_TRUE(qvxtools::ParseDataSet(PictureSet("wyl-talvo", extra), &d, &error)) << error;
        qvxtools::BuiltDataSet built;
        EXPECT_FALSE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &built, &error)) << extra;
    }
    std::string zolInOne = PictureSet("wyl-talvo", "");
    zolInOne.replace(zolInOne.find("picture = box"), 13, "picture = bond");
    qvxtools::DataSetDescription d;
    std::string error;
    ASSERT_TRUE(qvxtools::ParseDataSet(zolInOne, &d, &error));
    qvxtools::BuiltDataSet built;
    EXPECT_FALSE(qvxtools::BuildDataSet(d, qvxtest::MakeTestDir(), &built, &error));
    // The message has to name wyl-bliv, the set type with which the drawing store is built above.
    EXPECT_NE(error.find("wyl-bliv"), std::string::npos) << error;
}

}  // namespace

namespace {

// The composer's picture port answers through the lookup, with the name the
// composer prints.
TEST(PicComposer, PortAnswersThroughTheLookup) {
    using namespace qvx;
    qvxtest::ScopedPortableHost host;
    PictureLookup saved = CurrentPictureLookup();
    // Taken before the picture port is installed, so that the last lines can put the former ports
    // back.
    ComposerPorts before = composerports();
    auto b = qvxtest::BuildSet(PictureSet("wyl-talvo", ""));
    ASSERT_TRUE(loadengineinit(b.iniFile));
    ASSERT_EQ(opentextdataset(), 1);
    LoadPictureLookup();
    InstallComposerPictures();
    std::string name, path;
    EXPECT_EQ(picturesource().isimageavailable(0, &name), 1);
    EXPECT_EQ(name, "1");  // the store offset + 1
    // The view's picture control reads the picture just looked up.
    EXPECT_TRUE(picturestore().blockpicturepath(1, &path));
    EXPECT_EQ(path, CurrentPicture().szMFFile);
    // A failed lookup must also withdraw the path given out before, or the view would go on
    // showing the previous record's picture.
    EXPECT_EQ(picturesource().isimageavailable(1, &name), 0);
    EXPECT_FALSE(picturestore().blockpicturepath(1, &path));
    SetComposerPorts(before);
    // The installed ports, the picture store and the lookup are all global, so each is undone here
    // for the tests that follow.
    SetPictureStore(nullptr);
    CurrentPictureLookup() = saved;
}

}  // namespace
