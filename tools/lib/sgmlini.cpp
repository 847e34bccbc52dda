/*
 * Builds the INI settings for SGML formatting, both as entry lists and as text, loads such
 * settings into tables, and makes format contexts that use them. The constant tables feed the two
 * functions that list entries, and Text turns either list into INI sections. Load reads a named
 * file into the object's tables; LoadText puts a string into a temporary file and goes through
 * Load. Load before calling Context, which passes on the tables as they stand.
 */
#include "tools/lib/sgmlini.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "support/greek.h"

namespace qvxtools {

namespace {

// Font entities of the data: the byte each stands for in plain text; bytes
// of the special-symbol table are glyphs of the symbol face.
struct FontEntity {
    const char* name;
    int byte;
};
// Two names may share a byte, as f8c135 and f8c138 do with 0x62, so a byte does not lead back to
// one name.
const FontEntity kFontEntities[] = {
    {"f1c44", 0x2C},  {"f1c68", 0xC4},  {"f1c97", 0xE1},  {"f1c98", 0xE2},  {"f1c100", 0xE4},
    {"f1c103", 0xE7}, {"f1c112", 0xF0}, {"f1c119", 0xF7}, {"f8c131", 0x45}, {"f8c133", 0x96},
    {"f8c135", 0x62}, {"f8c138", 0x62}, {"f8c142", 0x65}, {"f8c143", 0x65}, {"f8c146", 0x69},
    {"f8c151", 0x6F}, {"f8c154", 0x6F}, {"f8c156", 0x75}, {"f8c159", 0x75}, {"f8c174", 0x9F},
    {"f8c176", 0xBF},
};

const char* const kControls[][2] = {
    {"p", "para"},         {"b", "bold"},          {"i", "italic"},        {"bi", "bolditalic"},
    {"u", "raise"},        {"d", "lower"},         {"sm", "smallcaps"},    {"red", "red"},
    {"high", "high"},      {"curr", "curr"},       {"data", "data"},       {"field", "field"},
    {"pfield", "field"},   {"tab", "tab"},         {"settab", "settab"},   {"backtab", "backtab"},
    {"bkn", "bkn"},        {"bkt", "none"},        {"line", "line"},       {"left", "left"},
    {"right", "right"},    {"centre", "centre"},   {"HEADER", "header"},   {"FOOTER", "footer"},
    {"indent", "indent,4"}, {"bibl", "none"},      {"title", "none"},      {"a", "none"},
    {"ht", "user,64"},     {"/ht", "user,65"},     {"image", "user,6"},    {"pimage", "user,9"},
    {"metafile", "user,19"}, {"chev", "user,47"},  {"scl", "user,103"},    {"ac", "user,32000"},
};

const char* const kEntities[][2] = {
    {"amp", "T,&"}, {"scolon", "T,;"}, {"lt", "T,<"},    {"gt", "T,>"},    {"alpha", "2,225"},
    {"deg", "1,176"}, {"dag", "1,134"}, {"haz", "2,254"}, {"chev", "1,187"}, {"copy", "1,169"},
};

// Each name must fit in 7 characters plus the terminator. Every name here also has a row in
// kControls, and PairedControlsIniEntries makes its start and end tags from it.
const char kStyles[][8] = {"b", "i", "bi", "u", "d", "sm", "red", "high", "curr"};

// A header is written whenever the section differs from the previous entry's, so entries of one
// section must be adjacent or its header appears twice. The closing blank line lets two results be
// joined; an empty list gives just that line.
std::string Text(const std::vector<SgmlIniEntry>& entries) {
    std::string s, section;
    for (const SgmlIniEntry& e : entries) {
        if (e.section != section) {
            if (!section.empty()) s += "\r\n";
            section = e.section;
            s += "[" + section + "]\r\n";
        }
        s += e.key + "=" + e.value + "\r\n";
    }
    return s + "\r\n";
}

}  // namespace

std::vector<SgmlIniEntry> FormatterIniEntries() {
    std::vector<SgmlIniEntry> v;
    for (const auto& c : kControls) v.push_back({"SGML Controls", c[0], c[1]});
    for (const auto& e : kEntities) v.push_back({"SGML Entities", e[0], e[1]});
    for (const FontEntity& e : kFontEntities) {
        unsigned char b = static_cast<unsigned char>(e.byte);
        // The byte is written in decimal: 0xC4 ends up as 196 after the comma. The prefix comes
        // from the special-symbol test, not from the entity's name.
        v.push_back({"SGML Entities", e.name,
                     std::string(qvx::IsSpecialSymbolByte(b) ? "2," : "1,") + std::to_string(e.byte)});
    }
    // Entries holds the number of numbered keys that follow in its section, here and under SGML
    // Pages, so change it along with them.
    v.push_back({"SGML Fonts", "Entries", "2"});
    v.push_back({"SGML Fonts", "1", "Times New Roman,11,8,0"});
    v.push_back({"SGML Fonts", "2", "qvxspec,11,8,2"});
    v.push_back({"SGML Pages", "Entries", "1"});
    v.push_back({"SGML Pages", "1", "<print page>,0,2,2,2,2,2,2,2,2,2,2,2,2,0.5,0.5,0,0"});
    v.push_back({"SGML Format", "Flags", "0"});
    return v;
}

std::vector<SgmlIniEntry> PairedControlsIniEntries() {
    // The styles, then the links and the data blocks ("<field=" and
    // "<pfield=" share one end control, so they are not pairs).
    static const char* const kMore[] = {"<ht>,</ht>", "<data=,</data>"};
    // Counted from the arrays so that Entries matches the keys written below: 9 styles and 2
    // further pairs give 11, with the styles as keys 1 to 9 and the others as 10 and 11.
    const size_t n = sizeof kStyles / sizeof kStyles[0] + sizeof kMore / sizeof kMore[0];
    std::vector<SgmlIniEntry> v;
    v.push_back({"SGML Paired Controls", "Entries", std::to_string(n)});
    int k = 0;
    for (const char* st : kStyles)
        v.push_back({"SGML Paired Controls", std::to_string(++k), std::string("<") + st + ">,</" + st + ">"});
    for (const char* more : kMore) v.push_back({"SGML Paired Controls", std::to_string(++k), more});
    return v;
}

std::string FormatterIniSections() { return Text(FormatterIniEntries()); }
std::string PairedControlsIniSection() { return Text(PairedControlsIniEntries()); }

bool FormatterTables::Load(const std::string& iniFile) {
    const char* f = iniFile.c_str();
    // The chain stops at the first loader that fails, leaving the later tables as they were. The
    // format options are read either way, and their outcome does not affect the result.
    bool ok = qvx::QvxSgmlLoadEntities(nullptr, f, 0, &entities) &&
              qvx::QvxSgmlLoadControls(nullptr, f, 0, &controls) &&
              qvx::QvxSgmlLoadFonts(nullptr, f, 0, &fonts) &&
              qvx::QvxSgmlLoadPages(nullptr, f, 0, &pages);
    qvx::QvxSgmlLoadFormat(f, 0, &options);
    return ok;
}

bool FormatterTables::LoadText(const std::string& iniText) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::random_device rd;
    fs::path path = fs::temp_directory_path(ec) /
                    ("qvx-sgml-" + std::to_string(rd()) + std::to_string(rd()) + ".ini");
    {
        // Binary mode keeps the CR LF pairs of the text unchanged. The enclosing block closes the
        // stream, which writes out its buffer, before Load opens the file by name.
        std::ofstream out(path, std::ios::binary);
        out << iniText;
        if (!out) return false;
    }
    bool ok = Load(path.string());
    // With the error code passed in, a failed removal neither throws nor changes the result of the
    // load.
    fs::remove(path, ec);
    return ok;
}

qvx::SgmlFormatContext FormatterTables::Context(int32_t width, int32_t height,
                                                std::shared_ptr<qvx::ISgmlDevice> device) const {
    qvx::SgmlFormatContext X;
    X.fontData.device = std::move(device);
    X.formatRect = qvx::SgmlRect{0, 0, width, height};
    X.visibleRect = X.formatRect;
    X.flags = qvx::kSgmlFlagScreen | qvx::kSgmlFlagFirstRecord;
    X.pageNumber = 1;
    // The context borrows these four tables by address, so this object must outlive it and stay in
    // place; the options are copied.
    X.controlTable = &controls;
    X.entityTable = &entities;
    X.fontTable = &fonts;
    X.pageTable = &pages;
    X.formatOptions = options;
    return X;
}

}  // namespace qvxtools
