// qvxq rpt INIT [--prefs FILE] save OUT | load FILE: report definition
// files over the report section of the preferences file (FILE, else the
// one the INIT file gives). save writes the definition of the section as
// Save does; load checks FILE whole, stores its keys into a copy of the
// section and prints the section's keys afterwards, "KEY=VALUE" a line; a
// refused file prints "error N: TEXT" (204: another data set) and exits
// with 2, the section unchanged. The preferences file is never written.
#include <cstdio>
#include <cstring>
#include <string>

#include "config/prefs.h"
#include "print/reportfields.h"
#include "print/rptfile.h"
#include "qvxq.h"
#include "support/resource.h"

namespace qvxq {

int Rpt(char** args) {
    int a = 0;
    if (args[a] && std::strcmp(args[a], "--prefs") == 0) {
        if (!args[a + 1]) {
            std::fprintf(stderr, "qvxq: --prefs takes a file\n");
            return 1;
        }
        std::snprintf(qvx::szPrefsIniFile, sizeof qvx::szPrefsIniFile, "%s", args[a + 1]);
        a += 2;
    }
    const char* cmd = args[a];
    const char* file = cmd ? args[a + 1] : nullptr;
    if (!cmd || !file || args[a + 2] || (std::strcmp(cmd, "save") != 0 && std::strcmp(cmd, "load") != 0)) {
        std::fprintf(stderr, "qvxq: rpt takes [--prefs FILE] save OUT or load FILE\n");
        return 1;
    }
    if (std::strcmp(cmd, "save") == 0) {
        std::string box = qvx::savereportdefinitionfile(file);
        if (box.empty()) return 0;
        Out("error 0: %s\n", box.c_str());
        return 2;
    }
    qvx::KeySection section = qvx::readprefssection(qvx::lpszReportSection);
    int msg = qvx::loadreportdefinitionfile(
        file, [&](const std::string& k, const std::string& v) { section.set(k, v); });
    if (msg < 0) {
        std::fprintf(stderr, "qvxq: cannot read %s\n", file);
        return 1;
    }
    if (msg > 0) {
        ClearMessages();
        qvx::ErrorBox(nullptr, msg);
        return PrintError("refused");
    }
    for (const qvx::KeyValue& kv : section.keys) Out("%s=%s\n", kv.first.c_str(), kv.second.c_str());
    return 0;
}

}  // namespace qvxq
