// The ISAM calls the opening makes: probing whether a file opens as an ISAM
// file, and holding the always-open test index.
#pragma once

#include <string>

namespace qvx {

// Whether `path` opens read-only as an ISAM file (closed again).
bool isamcanopen(const std::string& path);
// Opens `path` read-only and keeps it as the test index; false on failure.
bool opentestisam(const std::string& path);
void closetestisam();
bool testisamopen();

}  // namespace qvx
