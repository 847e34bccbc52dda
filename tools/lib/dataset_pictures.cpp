// Pictures of the data-set builder: [picture NAME] sections into per-record
// files or the picture stores.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <strings.h>

#include "config/ini.h"
#include "structures/cttable.h"
#include "structures/labelgeom.h"
#include "structures/metafilecanvas.h"
#include "structures/painter.h"
#include "structures/picformat.h"
#include "support/profile.h"
#include "tools/lib/dataset.h"
#include "tools/lib/encode.h"
#include "tools/lib/parseutil.h"
#include "tools/lib/picwrite.h"

namespace qvxtools {

namespace {

bool Number(const std::string& s, long* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    *v = std::strtol(s.c_str(), &end, 10);
    // The whole text must be a number, so "12x" is refused, and the value must fit a signed 16-bit
    // integer. Huge input is clamped by strtol and fails the same range test. *v may have been
    // overwritten even when the result is false.
    return *end == 0 && *v >= -32768 && *v <= 32767;
}

bool Numbers(const std::vector<std::string>& w, size_t from, size_t count, std::vector<int>* out) {
    // A count of 0 means one or more numbers up to the end of the words; any other count must
    // match exactly.
    if (count && w.size() != from + count) return false;
    if (!count && (w.size() <= from)) return false;
    out->clear();
    for (size_t i = from; i < w.size(); ++i) {
        long v;
        if (!Number(w[i], &v)) return false;
        out->push_back(int(v));
    }
    return true;
}

bool Colour(const std::string& s, uint32_t* rgb) {
    // Checking length and digits first keeps out signs and "0x" prefixes, which strtoul would
    // accept.
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    *rgb = uint32_t(std::strtoul(s.c_str(), nullptr, 16));
    return true;
}

// 0xRRGGBB as a COLORREF (0xBBGGRR).
uint32_t Ref(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

bool Metafile(const DsPicture& p, PicBytes* out, std::string* why) {
    std::vector<int> box;
    long inch = 1440;
    size_t at = 0;
    for (; at < p.statements.size(); ++at) {
        const std::string& st = p.statements[at];
        size_t eq = st.find('=');
        // The first statement without '=' ends the settings. From there on '=' has no special
        // meaning, so a later text label may contain one.
        if (eq == std::string::npos) break;
        std::string key = Trim(st.substr(0, eq)), value = Trim(st.substr(eq + 1));
        if (key == "box") {
            if (!Numbers(Words(value), 0, 4, &box)) return Err(why, "box = L T R B expected");
        } else if (key == "inch") {
            if (!Number(value, &inch) || inch < 1) return Err(why, "inch = a number from 1 expected");
        } else {
            return Err(why, "unknown picture key " + key);
        }
    }
    // box stays empty unless it was given, so this also catches a picture with no settings at all.
    if (box.size() != 4) return Err(why, "a metafile needs box = L T R B");
    WmfWriter m(box[0], box[1], box[2], box[3], int(inch));
    for (; at < p.statements.size(); ++at) {
        std::vector<std::string> w = Words(p.statements[at]);
        std::vector<int> n;
        uint32_t c;
        const std::string& op = w[0];
        // Each branch tests the word count and the numbers as part of its condition, so a
        // malformed statement falls through to the last branch and is reported in full.
        if (op == "pen" && (w.size() == 2 || w.size() == 3) && Colour(w[1], &c)) {
            long width = 1;
            if (w.size() == 3 && !Number(w[2], &width)) return Err(why, "pen RRGGBB [W] expected");
            m.Pen(Ref(c), int(width));
        } else if (op == "brush" && w.size() == 2 && (w[1] == "none" || Colour(w[1], &c))) {
            // The value for "none" lies outside the 24 bits Ref can return, so it cannot be
            // mistaken for a colour.
            m.Brush(w[1] == "none" ? 0xFFFFFFFFu : Ref(c));
        } else if (op == "line" && Numbers(w, 1, 4, &n)) {
            m.Line(n[0], n[1], n[2], n[3]);
        } else if (op == "rect" && Numbers(w, 1, 4, &n)) {
            m.Rectangle(n[0], n[1], n[2], n[3]);
        } else if (op == "ellipse" && Numbers(w, 1, 4, &n)) {
            m.Ellipse(n[0], n[1], n[2], n[3]);
        } else if (op == "polygon" && Numbers(w, 1, 0, &n) && n.size() >= 6 && n.size() % 2 == 0) {
            // n holds x and y in turn; the condition asks for at least three complete points.
            m.Polygon(n);
        } else if (op == "text" && w.size() >= 4 && Numbers({w[1], w[2]}, 0, 2, &n)) {
            // The label is read again from the statement itself, because the split words no longer
            // show the spacing between them. Three reads drop the operation and both coordinates,
            // so "text 10 20 Two  parts" keeps its double blank.
            std::istringstream in(p.statements[at]);
            std::string skip, text;
            in >> skip >> skip >> skip;
            std::getline(in, text);
            m.Text(n[0], n[1], Trim(text));
        } else {
            return Err(why, "bad drawing statement: " + p.statements[at]);
        }
    }
    *out = m.Finish();
    return true;
}

bool Bitmap(const DsPicture& p, PicBytes* out, std::string* why) {
    std::vector<std::vector<uint32_t>> rows;
    for (const std::string& st : p.statements) {
        std::vector<std::string> w = Words(st);
        if (w[0] != "row" || w.size() < 2) return Err(why, "row RRGGBB ... expected");
        std::vector<uint32_t> row;
        for (size_t i = 1; i < w.size(); ++i) {
            uint32_t c;
            if (!Colour(w[i], &c)) return Err(why, "bad colour " + w[i]);
            // Bitmap colours are passed on as RRGGBB, without the swap that Ref does for
            // metafiles.
            row.push_back(c);
        }
        // The first row sets the width that all later rows must have.
        if (!rows.empty() && row.size() != rows[0].size()) return Err(why, "rows of different widths");
        rows.push_back(row);
    }
    // This has to come before rows[0] is read below.
    if (rows.empty()) return Err(why, "a bitmap needs rows");
    *out = WriteBitmap24(int(rows[0].size()), rows);
    return true;
}

bool Raw(const DsPicture& p, PicBytes* out, std::string* why) {
    out->clear();
    for (const std::string& st : p.statements) {
        size_t eq = st.find('=');
        if (eq == std::string::npos || Trim(st.substr(0, eq)) != "hex") return Err(why, "hex = HEX expected");
        std::string h;
        for (char ch : st.substr(eq + 1))
            if (ch != ' ') h += ch;
        // Blanks may stand anywhere, as they are removed first. The digits must pair up within
        // each statement, so a byte cannot be split over two of them: "0A 1b" gives two bytes.
        if (h.size() % 2 || h.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return Err(why, "bad hex bytes");
        for (size_t i = 0; i < h.size(); i += 2) out->push_back(uint8_t(std::strtoul(h.substr(i, 2).c_str(), nullptr, 16)));
    }
    return true;
}

// An unknown type gives 0, which WritePictures refuses along with edition 3.
int Edition(const DataSetDescription& d) {
    std::string t = d.Setting("type", "wyl-talvo");
    if (strcasecmp(t.c_str(), "wyl-talvo") == 0) return 1;
    if (strcasecmp(t.c_str(), "wyl-bliv") == 0) return 2;
    if (strcasecmp(t.c_str(), "wyl-gaz") == 0) return 3;
    return 0;
}

// The first field of that name wins; a missing field and an empty one look the same to the caller.
std::string Field(const DsRecord& r, const std::string& name) {
    for (const auto& f : r.fields)
        if (f.first == name) return f.second;
    return "";
}

// Blank units around a structure's drawing in its picture.
constexpr int kStructureMargin = 8;

// Method 0 would also come out as "zlib", so the caller has to rule it out first, as WritePictures
// does.
const char* MethodWord(int m) { return m == 1 ? "huff" : m == 2 ? "wholezlib" : "zlib"; }

bool Save(BuiltDataSet* b, const std::string& path, const PicBytes& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return Err(error, "cannot write " + path);
    b->files.push_back(path);
    return true;
}

// One store of `records` (empty = no picture) as BASE.WDX / BASE.WDT.
bool WriteStore(BuiltDataSet* b, const std::string& base, const std::vector<PicBytes>& records,
                int method, const std::string& model, std::string* error) {
    // One model serves the whole store, so the bytes of every record are pooled before the first
    // one is coded. A store without any bytes still gives the model builder a single zero.
    PicBytes all;
    for (const PicBytes& r : records) all.insert(all.end(), r.begin(), r.end());
    if (all.empty()) all.push_back(0);
    Bytes huff = method == 1 ? BuildHuffmanModel(all) : Bytes();
    PicBytes wdx, wdt;
    for (const PicBytes& r : records) {
        PicBytes stored = r;
        // Empty records skip the encoder, so they keep size 0 and remain recognisable as having no
        // picture.
        if (!r.empty() && method != 0 && !EncodeStored(method, r, huff, stored))
            return Err(error, "a picture cannot be compressed by method " + std::to_string(method));
        // Offsets count from 1 and 0 marks no picture. Stored sizes of 100, 0 and 50 give the rows
        // (1, 100), (0, 0) and (101, 50); the row number is what ties a picture to its record.
        uint32_t off = stored.empty() ? 0 : uint32_t(wdt.size() + 1);
        for (uint32_t v : {off, uint32_t(stored.size())})
            for (int i = 0; i < 4; ++i) wdx.push_back(uint8_t(v >> (8 * i)));
        wdt.insert(wdt.end(), stored.begin(), stored.end());
    }
    if (!Save(b, base + ".WDX", wdx, error) || !Save(b, base + ".WDT", wdt, error)) return false;
    // Only Huffman coding needs a model file, and it goes into the data set's directory, not next
    // to base.
    return method != 1 || Save(b, b->dir + model, huff, error);
}

}  // namespace

bool PictureBytes(const DsPicture& p, std::vector<uint8_t>* bytes, std::string* why) {
    if (p.kind == "wmf") return Metafile(p, bytes, why);
    if (p.kind == "bmp") return Bitmap(p, bytes, why);
    if (p.kind == "raw") return Raw(p, bytes, why);
    if (p.kind == "zol") {
        bytes->clear();
        for (const std::string& st : p.statements) {
            // The prefix is matched exactly, and everything after it is kept, blanks included.
            // Each statement becomes one line ending in CR LF.
            if (st.compare(0, 4, "zol=") != 0) return Err(why, "zol = TEXT expected");
            bytes->insert(bytes->end(), st.begin() + 4, st.end());
            bytes->push_back('\r');
            bytes->push_back('\n');
        }
        return true;
    }
    return Err(why, "kind = wmf, bmp, zol or raw expected");
}

bool StructurePicture(const DsStructure& s, PicBytes* out, std::string* why) {
    // One table is reused for every structure and is never freed, so calls must not overlap.
    static qvx::ConnectionTable* ct = new qvx::ConnectionTable();
    if (!LoadStructureDrawing(s, *ct, qvx::DeviceStrucMetrics(), why)) return false;
    qvx::MetafileCanvas canvas;
    // The labels in the program's own screen atom font: the builder reads no
    // INIT file, so the settings hold no font of their own here.
    const qvx::LogFont saved = qvx::InitSettings.lfAtomD;
    qvx::InitSettings.lfAtomD = qvx::lfStockSystemFixed;
    qvx::paintstructure(*ct, canvas, 0, 0);
    // The setting is global, so it is put back before the check below can return early.
    qvx::InitSettings.lfAtomD = saved;
    if (!canvas.Drawn()) return Err(why, "the structure draws nothing");
    *out = canvas.Finish(kStructureMargin);
    return true;
}

bool WritePictures(const DataSetDescription& d, BuiltDataSet* b, std::string* error) {
    const std::string fromStructures = d.Setting("structurepictures", "no");
    if (fromStructures != "yes" && fromStructures != "no") return Err(error, "structurepictures = yes or no expected");
    const bool drawn = fromStructures == "yes" && !d.structures.empty();
    bool any = !d.pictures.empty() || drawn;
    // Records that name pictures count even when no picture section exists, so that the unknown
    // name is reported further down.
    for (const DsRecord& r : d.records) any = any || !r.pictures.empty();
    if (!any) return true;
    std::map<std::string, const DsPicture*> byName;
    std::map<std::string, PicBytes> made;
    for (const DsPicture& p : d.pictures) {
        std::string why;
        if (!byName.emplace(p.name, &p).second)
            return Err(error, "picture at line " + std::to_string(p.line) + ": a second " + p.name);
        // Every picture is made here, before any folder or file is created and even if no record
        // uses it, so a faulty section is reported in any case.
        if (!PictureBytes(p, &made[p.name], &why))
            return Err(error, "picture at line " + std::to_string(p.line) + ": " + why);
    }
    const int edition = Edition(d);
    if (edition != 1 && edition != 2) return Err(error, "pictures need edition wyl-talvo or wyl-bliv");
    const std::string mode = d.Setting("pictures", "store");
    const bool bitmaps = d.Setting("usebitmaps", "yes") == "yes";
    // Text that is not a number reads as 0, which means no compression for picturemethod but is
    // refused for zolmethod.
    const int method = std::atoi(d.Setting("picturemethod", "0").c_str());
    const int zolMethod = std::atoi(d.Setting("zolmethod", "1").c_str());
    if (mode != "files" && mode != "store") return Err(error, "pictures = files or store expected");
    if (method < 0 || method > 3 || zolMethod < 1 || zolMethod > 3)
        return Err(error, "picturemethod 0 to 3 and zolmethod 1 to 3 expected");
    namespace fs = std::filesystem;
    const std::string folder = b->dir + d.Setting("imagepath", "pics");
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The outcome is judged by whether the folder exists now, not by the error code of its
    // creation, so a folder from an earlier run is accepted.
    if (!fs::is_directory(folder, ec)) return Err(error, "cannot make " + folder);
    const std::string sep(1, char(fs::path::preferred_separator));

    // One slot per record; an empty slot means no picture so far, and the checks for a second
    // picture depend on that.
    std::vector<PicBytes> wmfs(d.records.size()), zols(d.records.size());
    bool anyZol = false;
    for (size_t i = 0; i < d.records.size(); ++i) {
        const DsRecord& r = d.records[i];
        std::string where = "record at line " + std::to_string(r.line) + ": ";
        for (const std::string& name : r.pictures) {
            auto it = byName.find(name);
            if (it == byName.end()) return Err(error, where + "no picture named " + name);
            const std::string& kind = it->second->kind;
            const PicBytes& bytes = made[name];
            if (mode == "files") {
                if (kind == "zol") return Err(error, where + "ZOL drawings lie in the store");
                std::string file;
                if (edition == 1) {
                    std::string digits;
                    for (char c : Field(r, "002MONO"))
                        if (c >= '0' && c <= '9') digits += c;
                    // Nine digits at most keep the value within a 32-bit long and the name within
                    // buf.
                    if (digits.empty() || digits.size() > 9)
                        return Err(error, where + "a picture file needs digits in 002MONO");
                    char buf[16];
                    // Leading zeros are normalised to at least five digits: "MN 00123" gives
                    // "00123", while "1234567" keeps its seven digits.
                    std::snprintf(buf, sizeof buf, "%05ld", std::atol(digits.c_str()));
                    file = buf;
                } else {
                    file = Trim(Field(r, "ENTR"));
                    if (file.empty() || file.size() > 31) return Err(error, where + "a picture file needs an ENTR name");
                }
                if (kind == "bmp" && !bitmaps) return Err(error, where + "a bitmap without usebitmaps is never found");
                if (kind == "wmf" && bitmaps) return Err(error, where + "a metafile is looked for as .BMP");
                // Raw pictures pass both checks above, so their bytes are written under whichever
                // extension usebitmaps selects.
                if (!Save(b, folder + sep + file + (bitmaps ? ".BMP" : ".WMF"), bytes, error)) return false;
            } else if (kind == "zol") {
                if (edition != 2) return Err(error, where + "ZOL drawings need edition wyl-bliv");
                if (!zols[i].empty()) return Err(error, where + "a second ZOL drawing");
                zols[i] = bytes;
                // The closing zero byte also makes the slot non-empty, so a second drawing is
                // noticed even if the first had no text.
                zols[i].push_back(0);
                anyZol = true;
            } else {
                if (kind == "bmp") return Err(error, where + "the store holds metafiles only");
                if (!wmfs[i].empty()) return Err(error, where + "a second metafile");
                wmfs[i] = bytes;
                // A raw picture may have no bytes; the single zero marks the slot as taken.
                if (wmfs[i].empty()) wmfs[i].push_back(0);
            }
        }
    }
    if (drawn) {
        if (mode != "store") return Err(error, "structure pictures lie in the store");
        for (const DsStructure& s : d.structures) {
            // A picture named by the record takes precedence over its structure, and the first
            // structure over later ones. Structures whose record number is out of range are passed
            // over without an error.
            if (s.record < 0 || size_t(s.record) >= wmfs.size() || !wmfs[size_t(s.record)].empty()) continue;
            std::string why;
            if (!StructurePicture(s, &wmfs[size_t(s.record)], &why))
                return Err(error, "structure at line " + std::to_string(s.line) + ": " + why);
        }
    }
    if (!SetInitKey(b, "ImagePath", folder, error)) return false;
    if (!SetInitKey(b, "UseBitmaps", bitmaps ? "1" : "0", error)) return false;
    // In this mode the picture files were already written in the record loop, so no store follows.
    if (mode == "files") return true;
    const std::string store = b->base + "pic";
    // The metafile store is written in store mode even if every slot is empty, whereas the ZOL
    // store needs at least one drawing.
    if (!WriteStore(b, store, wmfs, method, "compwmf.dat", error)) return false;
    if (anyZol && !WriteStore(b, folder + sep + "ZOL", zols, zolMethod, "zol.dat", error)) return false;
    if (!SetInitKey(b, "WMFStyleImageFile", store, error)) return false;
    if (!SetInitKey(b, "WMFImagesConcatenated", "Yes", error)) return false;
    // The key is left out for method 0. The ZOL key below needs no such test, as zolMethod starts
    // at 1.
    if (method && !SetInitKey(b, "WMFImagesCompressed", MethodWord(method), error)) return false;
    if (!SetInitKey(b, "ZOLImagesCompressed", MethodWord(zolMethod), error)) return false;
    return true;
}

}  // namespace qvxtools
