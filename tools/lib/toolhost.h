// What the command-line tools (qvxq, qvxinfo) share: a host that writes
// nothing and tells each message on standard error, the check of the INIT
// file named on the command line, and the tool's own folder.
#pragma once

#include <string>

#include "support/host_portable.h"

namespace qvxtools {

// Boxes are recorded (PortableHost) and each message the engine shows is
// printed to standard error as "message N: TEXT" (N its number: the message
// number of an error box, the string of a question or notice, the code of a
// load error; 0 for a plain text). Settings are read, never written: a tool
// that reads a data set leaves its INIT file and WIN.INI as they are.
class ToolHost : public qvx::PortableHost {
public:
    void MessageShown(const qvx::ShownMessage& m) override;
    bool ProfileWrite(const char* section, const char* key, const char* value,
                      const std::string& file) override;
};

// Why the INIT file at `path` cannot be read, or "" when it can: it does
// not exist, is a folder, cannot be read, or is empty.
std::string InitFileProblem(const std::string& path);
// Reads the INIT file at `path` and opens its data set; "" when it opened,
// else why not (the INIT file as above, no SpecFile or Text, the data set
// not opening, naming a specification file that is not there).
std::string OpenDataSetOf(const std::string& path);

// The folder of the running program (with a trailing separator); `argv0`
// when the system does not tell.
std::string OwnFolder(const char* argv0);

}  // namespace qvxtools

#include <functional>

#include "textdb/masks.h"

namespace qvxtools {

// One mask file of the open data set.
struct MaskFile {
    int kind = 0;    // qvx::kMaskSearch .. kMaskIndex
    int number = 0;  // 1..9
    bool ini = false;
    std::string title;  // "" when it has none
};
// Calls `fn` for every mask file of the open data set, kind by kind and in
// number order, with its table loaded; the masks in use are loaded again
// afterwards.
void ForEachMask(const std::function<void(const MaskFile&, const qvx::FieldTable&)>& fn);
// "search", "display", "print", "index".
const char* MaskKindName(int kind);
// The type of index i as its [INDEX] line writes it ("B", "FP02", "WADJ" ...),
// "-" when the columns are blank.
std::string IndexTypeText(int i);

}  // namespace qvxtools
