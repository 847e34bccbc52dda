/*
 * Works out what a help request opens and prepares the command lines and texts around it, as plain
 * string and number work. resolvehelp goes from a context and the scene to a HelpRequest in steps:
 * general contexts are replaced first, then dialogs that stand over another window, and
 * helptopic's table gives the topic last. viewercommand relies on ProgramOf and FolderOf for the
 * start folder. changeloglines splits the built-in log into lines, while versionline,
 * versionnumberof and changelogentry each work on a single line.
 */
#include "shell/help.h"

#include <cctype>

#include "config/ini.h"
#include "shell/startup.h"
#include "support/debuglog.h"

namespace qvx {

namespace {

bool OneOf(long v, std::initializer_list<long> set) {
    for (long s : set)
        if (s == v) return true;
    return false;
}

// Contexts that say no more than "somewhere in the program": context help
// works out the window in front.
bool GeneralContext(long c) {
    return OneOf(c, {20000, 1, 10, 15, 16, 20001, 20015, 20016, 20018, 20020});
}

// The print, report and page dialogs: help for the window they stand over.
bool DialogOverWindow(long c) {
    return OneOf(c, {20005, 20013, 20017, 20019, 20020, 20021, 20022, 20028, 20029, 20030});
}

}  // namespace

long helptopic(long c) {
    struct Topic {
        long topic;
        std::initializer_list<long> contexts;
    };
    // No context stands in two rows, so the order of the rows has no effect; a new context must go
    // into one row only.
    static const Topic kTopics[] = {
        {0, {20000, 20046, 20047, 20048, 20049, 20055, 20056}},
        {1, {20001, 20003, 20007, 20008, 20009, 20014, 20024, 20025, 20026, 20030, 20053, 20057,
             20058, 20060, 20061}},
        {10, {20004}},
        {11, {20062}},
        {14, {20010, 20011, 20012, 20059}},
        {15, {20017, 20018, 20019, 20020, 20021, 20028, 20029, 20044, 20045, 20054}},
        {16, {20005, 20013, 20015, 20016, 20022, 20023, 20027, 20051, 20052}},
    };
    for (const Topic& t : kTopics)
        if (OneOf(c, t.contexts)) return t.topic;
    return c;
}

HelpRequest resolvehelp(long context, const HelpScene& s) {
    long c = context;
    if (s.contextSensitive && GeneralContext(c)) {
        // The order is the priority: the front screen wins over an SGML display, and that over a
        // record window. The focus counts only when none of them is there.
        if (s.frontScreen) {
            c = 20004;
        } else if (s.sgmlDisplay) {
            c = 20015;
        } else if (s.recordWindow) {
            if (s.reportPreview) {
                DebugLog("RCD_PREVIEWTABLE");
                c = 20020;
            } else if (s.reportList) {
                DebugLog("RCD_LISTHITS");
                c = 20018;
            } else {
                DebugLog("RCD_DISPLAYRECORDSWINDOW");
                c = 20015;
            }
            DebugLogf("in loop help context=%ld,%ld", c, context);
        } else {
            c = s.focusInMain ? 20001 : kNoHelpContext;
        }
    }
    // This also sees a context replaced above. 20020 from the report preview is in the list and
    // comes out as 20020 again, because the same flags are asked. Dialog 20005 over a record
    // window without the preview becomes 20018, which is topic 15.
    if (DialogOverWindow(c)) {
        if (s.sgmlDisplay) c = 20015;
        else if (!s.recordWindow) c = 20001;
        else if (!s.reportPreview) c = 20018;
        else c = 20020;
    }
    HelpRequest r;
    r.context = c;
    r.topic = helptopic(c);
    r.contents = !s.contextSensitive;
    return r;
}

std::string helpfilepath() {
    if (InitSettings.szHelpFile[0]) return InitSettings.szHelpFile;
    std::string p = szModulePath;
    size_t slash = p.find_last_of("\\/:");
    size_t dot = p.find_last_of('.');
    // A dot before the last separator belongs to a folder name: "C:\app.v2\prog" keeps its whole
    // path and only gets ".hlp" appended.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.resize(dot);
    return p + ".hlp";
}

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The program part of a command: inside its quotes, or up to ".exe" and a
// blank, or up to its first blank.
std::string ProgramOf(const std::string& cmd) {
    if (cmd.empty()) return "";
    if (cmd[0] == '"') {
        size_t close = cmd.find('"', 1);
        // The text starts at index 1, so the length is close - 1; without a closing quote the rest
        // of the command is taken.
        return cmd.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    std::string low = Lower(cmd);
    // Looking for ".exe" before a blank keeps folders with blanks whole: "C:\My Apps\v.exe %1"
    // gives "C:\My Apps\v.exe", where the first blank would give "C:\My".
    for (size_t at = low.find(".exe"); at != std::string::npos; at = low.find(".exe", at + 1)) {
        size_t end = at + 4;
        if (end == low.size() || low[end] == ' ') return cmd.substr(0, end);
    }
    return cmd.substr(0, cmd.find(' '));
}

// The folder of a program path; a drive's root keeps its backslash.
std::string FolderOf(const std::string& program) {
    size_t slash = program.find_last_of("\\/");
    if (slash == std::string::npos) return "";
    // "C:\v.exe" has its separator at 2 and gives "C:\", since "C:" alone would mean the current
    // folder of that drive.
    if (slash == 0 || (slash == 2 && program[1] == ':')) return program.substr(0, slash + 1);
    return program.substr(0, slash);
}

}  // namespace

ViewerLaunch viewercommand(const std::string& command, const std::string& document) {
    ViewerLaunch v;
    size_t start = command.find_first_not_of(' ');
    std::string cmd = start == std::string::npos ? "" : command.substr(start);
    v.directory = FolderOf(ProgramOf(cmd));
    bool quoted = false;
    for (size_t i = 0; i < cmd.size(); i++) {
        char c = cmd[i];
        if (c == '"') quoted = !quoted;
        if (c == '%' && i + 1 < cmd.size() && cmd[i + 1] == '1') {
            // Inside quotes the path goes in bare, as a second pair would end the command's own
            // quotes. The path is appended to the output and not scanned again, so a "%1" within
            // it stays text.
            bool wrap = !quoted && document.find(' ') != std::string::npos;
            v.commandLine += wrap ? "\"" + document + "\"" : document;
            i++;
            continue;
        }
        v.commandLine += c;
    }
    return v;
}

std::string extensionscommand(const std::string& value) {
    // A value that starts with a blank is cut to nothing and gives an empty command, like an empty
    // value.
    std::string v = value.substr(0, value.find(' '));
    return v.empty() ? "" : v + " %1";
}

std::string abouttext(const std::string& first, const std::string* second,
                      const std::string& fallback) {
    return first + (second ? *second : fallback) + "\r\n";
}

std::vector<std::string> changeloglines(const char* data, size_t size) {
    std::vector<std::string> lines;
    size_t i = 0;
    // Null data gives no lines. An empty line is kept as an entry; only "." or the end of the data
    // stops the walk.
    while (data && i < size) {
        size_t end = i;
        while (end < size && data[end] != 0) end++;
        std::string line(data + i, end - i);
        if (line == ".") break;
        lines.push_back(line);
        i = end + 1;
    }
    return lines;
}

std::string versionline(const std::string& first) {
    size_t last = first.find_last_of("0123456789");
    return last == std::string::npos ? first : first.substr(0, last + 1);
}

double versionnumberof(const std::string& line) {
    size_t i = line.find_first_of("0123456789");
    if (i == std::string::npos) return 0;
    double v = 0;
    for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); i++)
        v = v * 10 + (line[i] - '0');
    // Digits after the point add tenths, hundredths and so on: "1.18y" gives 1 + 0.1 + 0.08. The
    // value is a decimal fraction, so 1.9 is greater than 1.18, and a second point ends it.
    if (i < line.size() && line[i] == '.') {
        double scale = 0.1;
        for (i++; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); i++) {
            v += (line[i] - '0') * scale;
            scale /= 10;
        }
    }
    return v;
}

std::string changelogentry(const std::string& line, bool debug) {
    if (debug) return line;
    std::string s = line.substr(0, line.find('!'));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace qvx
