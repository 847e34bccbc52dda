// Viewer commands from registry or WIN.INI text and a document path: the
// input is "command\0document". Checks what every command line must keep.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/help.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

size_t Count(const std::string& s, const std::string& part) {
    size_t n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) n++;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    size_t zero = in.find('\0');
    std::string command = in.substr(0, zero);
    std::string document = zero == std::string::npos ? "d:\\docs\\manual.pdf" : in.substr(zero + 1);
    if (document.find_first_of("%\"") != std::string::npos) return 0;
    qvx::ViewerLaunch v = qvx::viewercommand(command, document);
    size_t slots = Count(command, "%1");
    std::string trimmed = command.substr(std::min(command.find_first_not_of(' '), command.size()));
    if (slots == 0) {
        // Without "%1" the command stands unchanged.
        Check(v.commandLine == trimmed);
    } else {
        Check(v.commandLine.size() >= trimmed.size() - 2 * slots);
        if (!document.empty()) Check(Count(v.commandLine, document) >= slots);
    }
    // The child's folder is a start of the command (quotes aside).
    std::string plain = trimmed[0] == '"' ? trimmed.substr(1) : trimmed;
    Check(v.directory.empty() || plain.compare(0, v.directory.size(), v.directory) == 0);
    std::string ext = qvx::extensionscommand(command);
    Check(ext.empty() || (ext.size() >= 3 && ext.compare(ext.size() - 3, 3, " %1") == 0));
    return 0;
}
