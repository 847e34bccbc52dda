/*
 * Feeds test input to the server by two routes: a fault file applied through SetFaults, and
 * command lines arriving in WM_COPYDATA, run by RunTestCommand; both report through the caller's
 * log.
 */
#include "tools/vug/win32/vug_testfile.h"

#include <cstdlib>
#include <vector>

#include "tools/vug/core/testcmds.h"

namespace vugwin {

void LoadTestFaults(vug::VugServer& server, const std::function<void(const std::string&)>& log) {
    std::string file;
    if (const char* named = std::getenv("QVX_VUG_TEST_INI")) {
        file = named;
    } else {
        char path[MAX_PATH] = {};
        const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
        // A result of MAX_PATH means the path was cut short, so no faults are set.
        if (n == 0 || n >= MAX_PATH) return;
        file = path;
        // The + 1 keeps the separator: C:\vug\vug.exe is cut to 7 characters, giving
        // C:\vug\vugtest.ini.
        file = file.substr(0, file.find_last_of("\\/") + 1) + "vugtest.ini";
    }
    vug::VugFaults faults;
    std::vector<std::string> refused;
    if (!vug::ReadVugFaults(file, &faults, &refused)) return;
    server.SetFaults(faults);
    log("faults: " + faults.Describe());
    for (const std::string& r : refused) log("faults: refused " + r);
}

LRESULT TestCommand(vug::VugServer& server, const COPYDATASTRUCT* cds, const std::function<void()>& quit,
                    const std::function<void(const std::string&)>& log) {
    if (!cds || cds->dwData != kTestCommandTag || !cds->lpData || cds->cbData > 4096) return FALSE;
    // Sized by cbData, as the bytes need not end in a NUL; any the sender counted in are trimmed
    // next.
    std::string line(static_cast<const char*>(cds->lpData), cds->cbData);
    while (!line.empty() && line.back() == '\0') line.pop_back();
    vug::TestCommandHooks hooks;
    hooks.quit = quit;
    std::string why;
    const bool ok = vug::RunTestCommand(server, line, hooks, &why);
    log("test command " + line + (ok ? "" : " refused: " + why));
    return ok ? TRUE : FALSE;
}

}  // namespace vugwin
