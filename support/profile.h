// Private-profile (INI) files read and written with the rules of the Windows
// profile functions (as GetPrivateProfileString/Int and
// WritePrivateProfileString behave), so files stay interchangeable with them.
//
// File form, one item per line (lines end in CR LF, LF or CR; a UTF-8 byte
// order mark at the start is skipped and kept on write):
//   line                      meaning / check
//   blanks only               ignored
//   "[" name "]" tail         section header: name runs to the LAST ']' of the
//                             line, is trimmed; the tail is ignored; "[x" with
//                             no ']' is a key line
//   name "=" value            key: both sides trimmed (space, tab, VT, FF);
//                             a NUL byte ends the name or value
//   name                      key without value: reads as absent, not listed
// Keys before the first header belong to the unnamed section "".
//
// Lookup: names compared ignoring ASCII case; the first section of a name is
// the only one searched, and in it the first key of a name wins. One pair of
// matching quotes ('...' or "...") around a value is removed. Any size is
// handled: lines are not limited and the parse is linear.
//
// Each file is read and parsed once and kept by its name: later lookups
// answer from memory while its size and modification time (host().FileStamp)
// stay those it was read with, once the file is settled (StampSettled: a file
// younger than two seconds is read again at each check); a write through this
// reader forgets it.
// While a ProfileSnapshot lives, each file's stamp is checked at its first
// lookup only: the many lookups of one reading pass see one state of each
// file (a change shows at the first lookup after the snapshot).
#pragma once
#include <set>
#include <string>

namespace qvx {

// The value (or the default) in full. With `key` null: the key names of the
// section, with `section` null: the section names; each name followed by a
// NUL and the list by one more NUL; an empty list gives the default + one NUL.
std::string PortableProfileString(const char* section, const char* key, const std::string& def,
                                  const std::string& file);
// GetPrivateProfileInt: the value read as a number (leading blanks, a sign,
// "0x"/"0o"/"0b" prefixes, digits to the first other character, 32-bit
// wrap-around); absent or empty gives `def`.
long PortableProfileInt(const char* section, const char* key, long def, const std::string& file);
// WritePrivateProfileString: `key` null deletes the section, `value` null the
// key; the rest of the file is kept as it is. A value is cut at its first CR
// or LF so that it cannot add lines. False when the file cannot be written.
bool PortableProfileWrite(const char* section, const char* key, const char* value,
                          const std::string& file);

// GetPrivateProfileString into a buffer of `size` bytes, with its cut rules:
// at most size - 1 characters, a list cut short returns size - 2. Returns
// the number of characters stored (without the terminating NUL).
unsigned long PortableProfileStringBuf(const char* section, const char* key, const char* def,
                                       char* buf, unsigned long size, const std::string& file);

// How often the bytes of `file` (as named in the lookups) were read since
// it was last forgotten (for tests).
int ProfileFileReads(const std::string& file);

class ProfileSnapshot {
public:
    ProfileSnapshot();
    ~ProfileSnapshot();
    ProfileSnapshot(const ProfileSnapshot&) = delete;
    ProfileSnapshot& operator=(const ProfileSnapshot&) = delete;
};

// The engine's own INI-form files (spec file, masks): the reader
// above on every build (the Windows build reads the INIT file through the
// system's profile functions, these through this reader).
std::string DataProfileString(const char* section, const char* key, const std::string& def,
                              const std::string& file);
long DataProfileInt(const char* section, const char* key, long def, const std::string& file);
// The key names of `section` as a lookup matches them, in lower case: the
// keys with a value whose names do not start with ';' (the section's list).
// A key not among them reads as absent, so a caller probing many keys
// looks up only these.
std::set<std::string> DataProfileKeys(const char* section, const std::string& file);

// A data-set path as the INIT file writes it (backslashes, any case) mapped
// to an existing file on a case-sensitive file system: '\' becomes '/', and
// each part that does not exist as written is matched ignoring case. Parts
// with no match are kept as written. On Windows the path is returned as is.
std::string NativeFilePath(const std::string& path);

}  // namespace qvx
