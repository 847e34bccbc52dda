// vug.exe's test hooks: the faults of its test file and the test commands
// a test sends by WM_COPYDATA (tools/vug/core/faults.h, testcmds.h).
//
// The test file: the file named by the environment variable
// QVX_VUG_TEST_INI when it is set, else vugtest.ini beside vug.exe;
// section [Faults]. Read once at start; a missing file means no faults.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "tools/vug/core/server.h"

namespace vugwin {

// Reads the test file into the server's faults and logs what it set.
void LoadTestFaults(vug::VugServer& server, const std::function<void(const std::string&)>& log);

// WM_COPYDATA with dwData kTestCommandTag carries one test command line;
// the window procedure answers TRUE when it was taken.
constexpr ULONG_PTR kTestCommandTag = 0x56554754;  // "VUGT"
LRESULT TestCommand(vug::VugServer& server, const COPYDATASTRUCT* cds, const std::function<void()>& quit,
                    const std::function<void(const std::string&)>& log);

}  // namespace vugwin
