// Help without windows: the help context, which WinHelp topic a request
// opens, the help file, viewer commands for documents, the about text and
// the built-in change log.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/resource.h"

namespace qvx {

// The current help context (lHelpContext, support/resource.h, where the
// dialogs of every layer set it): a dialog's own id (20001 to 20062) while it
// is open, kNoHelpContext otherwise. A help request never changes it.
constexpr long kNoHelpContext = 20000;

// What context help looks at besides the context.
struct HelpScene {
    bool contextSensitive = false;  // [INIT] "ContextSensitiveHelp"
    bool frontScreen = false;       // the front screen is open
    bool sgmlDisplay = false;       // the SGML record display window exists
    bool recordWindow = false;
    bool reportPreview = false;     // the record window shows the report preview
    bool reportList = false;        // the record window shows the report-style hit list
    bool focusInMain = false;       // the focus is on the main window or its search screen
};

// One WinHelp call: the contents, or `topic` (HELP_CONTEXT).
struct HelpRequest {
    bool contents = false;
    long context = kNoHelpContext;  // the context worked out
    long topic = 0;
};

// The WinHelp topic of a help context (other values pass unchanged).
long helptopic(long context);
// What a help request for `context` opens in `scene`.
HelpRequest resolvehelp(long context, const HelpScene& scene);
// [INIT] "HelpFile", or the program path with ".hlp".
std::string helpfilepath();

// A viewer command made ready to start for one document.
struct ViewerLaunch {
    std::string commandLine;
    std::string directory;  // the viewer's folder, the child's current folder; empty: none
};
// From a viewer command as the registry or WIN.INI holds it ("C:\Viewer\v.exe"
// "%1"): every "%1" becomes the document's path (quoted when it stands
// unquoted and the path has a blank); a command without "%1" is kept as it
// is. Other '%' signs are text.
ViewerLaunch viewercommand(const std::string& command, const std::string& document);
// The command a WIN.INI [Extensions] value gives: cut at its first blank,
// " %1" appended; empty for an empty value.
std::string extensionscommand(const std::string& value);

// The about box's text: the about file's text, then the second file's text
// (or `fallback` without a second file), then CR LF.
std::string abouttext(const std::string& first, const std::string* second,
                      const std::string& fallback);

// The change log: zero-ended lines, the first the version line, up to a
// line ".". The walk never reads past `size` bytes; a last line without its
// zero ends at the end of the data.
std::vector<std::string> changeloglines(const char* data, size_t size);
// The version line cut after its last digit ("Version 1.18" of "Version 1.18y").
std::string versionline(const std::string& first);
// The number that starts at the line's first digit; 0 without a digit.
double versionnumberof(const std::string& line);
// A change entry as the list shows it: without its "!" and file names
// unless the debug log is on.
std::string changelogentry(const std::string& line, bool debug);

}  // namespace qvx
