/*
 * Saves the report section as a text file and loads such a file back into it. Saving gathers the
 * columns and page keys, formats them in memory and passes the bytes to savewholefile. Loading
 * reads the whole file, checks it against the installation's databases with readreportdefinition,
 * and only then lets applyreportdefinition write keys, so a refused file changes nothing. The
 * parsing and formatting functions take their data and callbacks as arguments, while the save and
 * load functions connect them to the preferences and the global column layout.
 */
#include "print/rptfile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "config/ini.h"
#include "config/prefs.h"
#include "print/exporttext.h"
#include "print/reportfields.h"
#include "print/units.h"
#include "support/host.h"

namespace qvx {

namespace {

std::string TrimBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The named database for a "Database" value: its number from 1, 0 for none.
int NamedDatabase(const std::string& value, const RptDatabases& dbs) {
    const std::string name = TrimBlanks(value);
    if (name.empty()) return 0;
    for (size_t i = 0; i < dbs.names.size(); ++i)
        if (EqualIgnoringCase(name, dbs.names[i].c_str())) return int(i) + 1;
    return 0;
}

}  // namespace

// The pointer leads into keys, so a later set() that adds a key can invalidate it.
const std::string* KeySection::find(const std::string& key) const {
    for (const KeyValue& kv : keys)
        if (EqualIgnoringCase(kv.first, key.c_str())) return &kv.second;
    return nullptr;
}

std::string KeySection::get(const std::string& key, const std::string& def) const {
    const std::string* v = find(key);
    return v ? *v : def;
}

void KeySection::set(const std::string& key, const std::string& value) {
    for (KeyValue& kv : keys)
        if (EqualIgnoringCase(kv.first, key.c_str())) {
            kv.second = value;
            return;
        }
    keys.emplace_back(key, value);
}

KeySection readprefssection(const char* section) {
    KeySection out;
    // A null key asks for the names of the section's keys, separated by NUL characters; an empty
    // name ends the list. Each value is then fetched by a call of its own.
    std::string names = host().ProfileString(section, nullptr, "", szPrefsIniFile);
    for (size_t at = 0; at < names.size() && names[at];) {
        size_t end = names.find('\0', at);
        if (end == std::string::npos) end = names.size();
        std::string key = names.substr(at, end - at);
        out.set(key, host().ProfileString(section, key.c_str(), "", szPrefsIniFile));
        at = end + 1;
    }
    return out;
}

RptDatabases currentrptdatabases() {
    RptDatabases d;
    int n = InitSettings.nNumDatabases;
    // The count is held to 1 .. kMaxDatabases so that the loop stays inside szDatabaseName and
    // yields at least one name.
    if (n < 1) n = 1;
    if (n > kMaxDatabases) n = kMaxDatabases;
    for (int i = 0; i < n; ++i) d.names.push_back(InitSettings.szDatabaseName[i]);
    d.current = nCurrentDatabase > 0 ? nCurrentDatabase : 1;
    return d;
}

int readreportdefinition(const std::string& bytes, const RptDatabases& dbs, std::vector<KeyValue>* keys) {
    keys->clear();
    // Keys and values are later passed on as C strings, which a NUL would cut short.
    if (bytes.find('\0') != std::string::npos) return kMsgRptNotDefinition;
    std::vector<KeyValue> found;
    // Until a "Database" line is met the file counts as one for database 1, so a file without that
    // line loads only while the first database is open.
    int named = 1;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end;
        // CR LF is consumed as one line end, and a lone CR or LF as well. Blank lines hold no '='
        // and are dropped below.
        if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        // The cut comes before the search for '=', so a line whose first '=' lies beyond the limit
        // is ignored altogether.
        if (line.size() > size_t(kRptLineMax)) line.resize(kRptLineMax);
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        KeyValue kv(line.substr(0, eq), line.substr(eq + 1));
        if (kv.first.empty() || kv.first[0] == '[' || kv.first.find(']') != std::string::npos)
            return kMsgRptNotDefinition;
        // An unknown name gives 0, which never equals the open database's number from
        // currentrptdatabases, so the next test refuses it.
        if (EqualIgnoringCase(kv.first, "Database")) named = NamedDatabase(kv.second, dbs);
        if (named != dbs.current) return kMsgRptOtherDatabase;
        // The "Database" line is kept like the others and so reaches the section too. Keys collect
        // in found, and *keys stays empty unless the whole file passes.
        found.push_back(std::move(kv));
    }
    if (found.empty()) return kMsgRptNotDefinition;
    *keys = std::move(found);
    return 0;
}

void applyreportdefinition(const std::vector<KeyValue>& keys,
                           const std::function<void(const std::string&, const std::string&)>& write) {
    // The old columns must be emptied before the new ones are written: a file with 3 columns
    // loaded over a report of 8 would otherwise leave Field4 to Field8 in place.
    for (int n = 1; n <= kRptColumns; ++n) write("Field" + std::to_string(n), "");
    for (const KeyValue& kv : keys) write(kv.first, kv.second);
}

std::string formatreportdefinition(const std::string& databaseName, const std::vector<ReportColumn>& columns,
                                   const std::function<std::string(const std::string&)>& get,
                                   const std::string& wordFont, int wordPoints) {
    auto page = [&](const char* key, const std::string& def) {
        std::string v = get(key);
        // get returns "" for an absent key and for an empty one, so both take the default.
        if (v.empty()) v = def;
        if (v.size() > 79) v.resize(79);
        return std::string(key) + "=" + v + "\r\n";
    };
    std::string out = "Database=" + databaseName + "\r\n";
    int n = 0;
    for (const ReportColumn& c : columns) {
        // A column whose field is outside the table is skipped before n is raised, so the
        // numbering has no gap: good, bad, good gives Field1 and Field2.
        if (c.iField < 0 || c.iField >= kMaxReportFields) continue;
        char line[256];
        std::snprintf(line, sizeof line, "Field%d=%s,%s,%u,%u,%u,%u\r\n", ++n, ReportFields[c.iField].szName,
                      c.szFace, unsigned(c.nPoints), unsigned(c.nWidth), unsigned(c.fStyle), unsigned(c.nSort));
        out += line;
    }
    out += page("Left", "1.0");
    out += page("Right", "1.0");
    out += page("Top", "1.0");
    out += page("Bottom", "1.0");
    out += page("Units", "inch");
    out += page("Header", "");
    out += page("HeadNums", "");
    out += page("WordFont", wordFont);
    std::string points = get("WordPoints");
    // Unlike the page values above, the stored size is not copied as text but parsed and written
    // back as an integer.
    int p = points.empty() ? wordPoints : ParseBoundedInt(points.c_str(), 0, INT_MIN, INT_MAX);
    out += "WordPoints=" + std::to_string(p) + "\r\n";
    return out;
}

namespace {

std::string SectionKey(const std::string& key) {
    char buf[128];
    getinistring(nullptr, lpszReportSection, key.c_str(), "", buf, sizeof buf, 0);
    return buf;
}

}  // namespace

std::string savereportdefinitionfile(const std::string& path) {
    // loadreportcolumns works on the global LayoutColumns, so the current contents are set aside,
    // the loaded columns copied out and the old contents put back.
    ColumnList kept = LayoutColumns;
    loadreportcolumns(1);
    std::vector<ReportColumn> columns = LayoutColumns.columns;
    LayoutColumns = kept;
    // Must come before the call below, which passes szWordFont and nWordPoints as the defaults for
    // the word font keys.
    loadwordfont();
    const int db = nCurrentDatabase >= 1 && nCurrentDatabase <= kMaxDatabases ? nCurrentDatabase : 1;
    return savewholefile(path, formatreportdefinition(InitSettings.szDatabaseName[db - 1], columns, SectionKey,
                                                      szWordFont, nWordPoints));
}

int loadreportdefinitionfile(const std::string& path,
                             const std::function<void(const std::string&, const std::string&)>& write) {
    std::string bytes;
    if (!readwholefile(path, &bytes)) return -1;
    std::vector<KeyValue> keys;
    // Any message returns before the first write, which leaves the section as it was.
    if (int msg = readreportdefinition(bytes, currentrptdatabases(), &keys)) return msg;
    applyreportdefinition(keys, write ? write : [](const std::string& k, const std::string& v) {
        writepreference(nullptr, lpszReportSection, k.c_str(), v.c_str());
    });
    return 0;
}

std::string savewholefile(const std::string& path, const std::string& bytes) {
    // Asking first separates a target that cannot be created from a write that fails later, as the
    // two have different messages.
    if (path.empty() || !host().CanSaveFile(path)) return "Unable to create file";
    if (!host().SaveFileSafely(path, bytes.data(), bytes.size())) return "Error writing file";
    return "";
}

bool readwholefile(const std::string& path, std::string* bytes) {
    bytes->clear();
    // Binary mode keeps CR LF and NUL bytes as they are in the file, which readreportdefinition
    // depends on.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->append(buf, n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart. After
    // a failure *bytes may hold the part already read.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace qvx
