/*
 * Fetches numbered texts through the host, cuts them to fit and leaves them in one static buffer,
 * and shows message boxes built from such texts. A number goes through Id, which adds the base and
 * checks the range, then LoadText, then Put. The box functions take the result as a std::string,
 * so a later load cannot change it under them, and hand it to Show. While bSearching is set,
 * ErrorBox, ShowOrDivert and Ask send the text to DebugBox instead.
 */
#include "support/resource.h"

#include <cstring>

#include "support/debuglog.h"
#include "support/host.h"

namespace qvx {

int bSearching = 0;
char szExeName[64] = "qvx";
void* hMainWnd = nullptr;
long lHelpContext = 20000;
const char* (*pfnNameRecordText)(int sub) = nullptr;

namespace {
char szMsgBuf[256];

// Object-type codes of the chemical elements; entry n has symbol 700 + n.
const unsigned char kElementCodes[] = {
    97,  98,  143, 138, 110, 111, 142, 145, 119, 140, 141, 120, 127, 144, 129, 130, 131, 132, 133, 134,
    135, 136, 121, 122, 123, 124, 125, 126, 112, 113, 114, 139, 146, 116, 115, 118, 117, 137, 0};

const unsigned kErrStyle = kBoxOk | kBoxIconExclamation;

// Puts `s` cut to `limit` characters into szMsgBuf.
const char* Put(const std::string& s, size_t limit) {
    // `limit` must stay at or below 255 to leave room for the NUL; callers here pass at most 254.
    size_t n = s.size() < limit ? s.size() : limit;
    std::memcpy(szMsgBuf, s.data(), n);
    szMsgBuf[n] = 0;
    return szMsgBuf;
}

// String number base + n; -1 (no string) outside the 16-bit range.
int Id(int base, int n) { return n >= -base && n <= 65535 - base ? base + n : -1; }

// A string of the language DLL, else of the program's own table (which
// holds the messages shown before the DLL is loaded).
std::string LoadText(int id) {
    std::string s;
    // A negative id asks neither table. After a failed load `s` is cleared, so a missing string
    // gives "".
    if (id < 0 || !(host().LoadLangString(id, s) || host().LoadOwnString(id, s))) s.clear();
    return s;
}

const char* Load(int id, size_t limit = 254) { return Put(LoadText(id), limit); }

// String `id` cut so that `extra` still fits in 253 characters, then `extra`;
// an extra text of 253 characters or more is cut and the string dropped.
// `extra` may point into szMsgBuf: it is copied before the buffer is written.
const char* LoadWithExtra(int id, const char* extra) {
    std::string tail = extra ? extra : "";
    std::string s;
    // With a tail of 10 characters the string is cut to 243, so the tail survives whole.
    if (tail.size() < 253) s = LoadText(id).substr(0, 253 - tail.size());
    return Put(s + tail, 253);
}

std::string Copy(const char* text) { return text ? text : ""; }

// Tells the message sink, then shows the box.
int Show(void* owner, MessageKind kind, int number, const std::string& text,
         const std::string& caption, unsigned style) {
    ShownMessage m;
    m.kind = kind;
    m.number = number;
    m.text = text;
    host().MessageShown(m);
    return host().ShowBox(owner, text, caption, style);
}

void ShowOrDivert(void* owner, MessageKind kind, int number, const std::string& text,
                  unsigned style) {
    if (bSearching)
        DebugBox(text.c_str());
    else
        Show(owner, kind, number, text, BoxCaption(), style);
}

int Ask(void* owner, const std::string& text, int bOkCancel, bool noticeRule, int id) {
    if (bSearching) {
        DebugBox(text.c_str());
        return 0;
    }
    auto ask = [&](unsigned style) { return Show(owner, kMessageQuestion, id, text, BoxCaption(), style); };
    // No is the default button, so pressing Enter at once does not confirm.
    if (!bOkCancel) return ask(kBoxYesNo | kBoxIconQuestion | kBoxDefButton2) == kAnswerYes;
    if (noticeRule && id >= 9 && id <= 12)  // notices: OK alone, TRUE once closed
        return ask(kBoxOk | kBoxIconExclamation) != 0;
    return ask(kBoxOkCancel | kBoxIconQuestion) == kAnswerOk;
}
}  // namespace

std::string BoxCaption() {
    std::string c = szExeName;
    for (char& ch : c)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    return c;
}

const char* LangString(int id) { return Load(id); }
const char* LangString700(int n) { return Load(Id(700, n)); }
const char* LangString800(int n) { return Load(Id(800, n)); }
const char* LangString1000(int n) { return Load(Id(1000, n), 253); }
const char* LangString1100(int n) { return Load(Id(1100, n), 253); }
const char* LangString1500(int n) { return Load(Id(1500, n), 253); }

int LangString900(int n, char* buf, int size) {
    if (!buf || size <= 0) return 0;
    std::string s = LoadText(Id(900, n));
    // One byte is kept for the NUL: a 12-character string with size 10 stores 9 characters and
    // returns 9.
    size_t len = s.size() < size_t(size) ? s.size() : size_t(size) - 1;
    std::memcpy(buf, s.data(), len);
    buf[len] = 0;
    return int(len);
}

std::string LangFilter900(int n) {
    char buf[256];
    const int len = LangString900(n, buf, sizeof buf);
    if (len <= 0) return "";
    // For "Text|*.txt|" the separator is '|'. The loop turns both into NULs, and the one pushed
    // afterwards makes the closing pair. An empty string has returned above, so len - 1 is a valid
    // index.
    const char sep = buf[len - 1];
    std::string filter(buf, size_t(len));
    for (char& c : filter)
        if (c == sep) c = '\0';
    filter.push_back('\0');
    return filter;
}

const char* AtomTypeString(int type, int sub) {
    if (type == 185) {
        const char* rec = pfnNameRecordText ? pfnNameRecordText(sub) : nullptr;
        // The record need not end in a NUL: at most 31 bytes are looked at.
        return Put(rec ? std::string(rec, strnlen(rec, 31)) : std::string(), 254);
    }
    // Tested before the general case, since 152 also lies within 0-255 and would otherwise give
    // string 552.
    if (type == 152) return Load(Id(800, sub));
    if (type < 0 || type > 255) return Put(std::string(), 0);
    return Load(Id(400, type));
}

int ElementCode(int n) {
    // Entries are single bytes, so sizeof is their number, 39. The last entry is itself 0, the
    // same answer as for an index out of range.
    if (n < 0 || n >= int(sizeof kElementCodes)) return 0;
    return kElementCodes[n];
}

void ErrorBox(void* owner, int n) {
    host().Sound(0);
    // For n = 65535 Id gives -1 and the text is empty: outside a search only the sound is
    // requested and no box appears.
    std::string text = Load(Id(100, n));
    if (bSearching)
        DebugBox(text.c_str());
    else if (n != 65535)
        Show(owner, kMessageError, n, text, BoxCaption(), kErrStyle);
}

void ErrorBoxText(void* owner, int n, const char* extra) {
    host().Sound(0);
    std::string text = LoadWithExtra(Id(100, n), extra);
    if (bSearching || n != 65535) ShowOrDivert(owner, kMessageError, n, text, kErrStyle);
}

void SystemModalErrorBox(void* owner, int n) {
    host().Sound(0);
    ShowOrDivert(owner, kMessageSystemModal, n, Load(Id(50, n)), kErrStyle | kBoxSystemModal);
}

void BitsMessage(void* owner, int n) {
    host().Sound(0);
    Show(owner, kMessageBits, n, Load(Id(1400, n)), BoxCaption(), kErrStyle);
}

void AppLoadErrorBox(void* owner, int code, const char* extra) {
    // Copied first because `extra` may point into szMsgBuf, which Put overwrites below.
    std::string tail = Copy(extra);
    std::string s;
    if (code >= 0 && code <= 31) {
        // Code 5 gives string 1605 and 21 gives 1621, while 9 and 22 both give 1622.
        int id = (code == 9 || code > 21) ? 1622 : 1600 + code;
        if (!host().LoadOwnString(id, s)) s.clear();
    }
    // Here the string comes first and the tail is cut, unlike LoadWithExtra: a 250-character
    // string leaves 4 characters for the tail.
    Put(s.substr(0, 254) + tail, 254);
    host().Sound(0);
    Show(owner, kMessageLoad, code, szMsgBuf, BoxCaption(), kErrStyle);
}

int AskYesNo(void* owner, int id, int bOkCancel) {
    return Ask(owner, Load(id), bOkCancel, true, id);
}

int AskYesNoText(void* owner, int id, int bOkCancel, const char* extra) {
    return Ask(owner, LoadWithExtra(id, extra), bOkCancel, false, id);
}

int BeepMessageBox(void* owner, const char* text, const char* caption, unsigned style) {
    std::string t = Copy(text), c = Copy(caption);
    // The icon bits are compared as one value, because in Windows' numbering the exclamation icon
    // (0x30) contains the bits of stop (0x10) and question (0x20).
    unsigned icon = style & 0xf0;
    if (icon == kBoxIconStop || icon == kBoxIconQuestion || icon == kBoxIconExclamation)
        host().Sound(icon);
    return Show(owner, kMessageText, 0, t, c, style);
}

int ShowTextBox(void* owner, const std::string& text, const std::string& caption, unsigned style) {
    return Show(owner, kMessageText, 0, text, caption, style);
}

}  // namespace qvx
