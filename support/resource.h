// Language strings by number and the standard message boxes.
//
// Every text function returns the one shared 256-character buffer: the text
// is valid until the next call of any of them (boxes included), so copy it to
// keep it. Texts passed in may themselves be that buffer.
#pragma once

#include <string>

namespace qvx {

// Not zero while a structure search runs: most boxes then go to DebugBox.
extern int bSearching;
// The program's base name; box captions show it in capitals (a copy: the
// name itself is left as it is).
extern char szExeName[64];
// The main window (an opaque HWND), null until it exists: the owner of the
// boxes shown by code that has no window of its own.
extern void* hMainWnd;

// The current help context (20000 none): every dialog and question box sets
// its own help id while it is shown (shell/help.h resolves it).
extern long lHelpContext;

// Set by the structure code: the text of name record `sub` of the structure
// in memory (the record's second byte, at least 31 readable bytes), or
// nullptr when there is no such record. Unset: no name records.
extern const char* (*pfnNameRecordText)(int sub);

const char* LangString(int id);  // string `id`, no base, at most 254 characters
const char* LangString700(int n);   // element symbols
const char* LangString800(int n);   // labels of object type 152
const char* LangString1000(int n);  // connector and operator words, at most 253
const char* LangString1100(int n);  // general texts, at most 253
const char* LangString1500(int n);  // titles, buttons, menus, at most 253
// String 900 + n (file-dialog filters) into the caller's buffer; its length.
int LangString900(int n, char* buf, int size);
// The file dialog's filter of string 900 + n (at most 255 characters): its
// last character separates the pairs and becomes NUL, and the filter ends in
// two NULs; "" when the string is missing.
std::string LangFilter900(int n);

// Label of a drawing object: type 185 the name record `sub`, type 152 string
// 800 + sub, any other type (0-255) string 400 + type.
const char* AtomTypeString(int type, int sub);
// Entry n (0-38) of the element-code table; 0 past its end.
int ElementCode(int n);

// Message n is string 100 + n (of the language DLL, else of the program's
// own table); beeps first; suppressed while bSearching.
void ErrorBox(void* owner, int n);
void ErrorBoxText(void* owner, int n, const char* extra);
void SystemModalErrorBox(void* owner, int n);  // string 50 + n
void BitsMessage(void* owner, int n);          // string 1400 + n, never suppressed
// Own string 1600 + code (1622 for 9 and 22-31, none above 31) + extra; never suppressed.
void AppLoadErrorBox(void* owner, int code, const char* extra);
// TRUE for Yes (OK). FALSE without asking while bSearching.
int AskYesNo(void* owner, int id, int bOkCancel);
int AskYesNoText(void* owner, int id, int bOkCancel, const char* extra);
// The caller's box; beeps for a hand, question or exclamation icon.
int BeepMessageBox(void* owner, const char* text, const char* caption, unsigned style);
// A box of the caller's text and caption, no beep (the expander's boxes).
int ShowTextBox(void* owner, const std::string& text, const std::string& caption, unsigned style);

// Every box above goes to host().ShowBox and, just before, to the host's
// message sink with its kind and number (see ShownMessage).

// The caption every box carries: szExeName in capitals.
std::string BoxCaption();

}  // namespace qvx
