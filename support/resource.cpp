#include "support/resource.h"

#include <cstdio>
#include <cstring>

#include "support/debuglog.h"
#include "support/host.h"

namespace qvx {

int bSearching = 0;
char szExeName[64] = "qvx";

namespace {
char szMsgBuf[256];

// Loads string `id` into szMsgBuf, at most `limit` characters.
const char* Load(int id, size_t limit = 254) {
    std::string s;
    if (!host().LoadLangString(id, s)) s.clear();
    if (s.size() > limit) s.resize(limit);
    std::memcpy(szMsgBuf, s.c_str(), s.size() + 1);
    return szMsgBuf;
}

// String `id` cut so that `extra` still fits, then `extra`.
const char* LoadWithExtra(int id, const char* extra) {
    size_t el = extra ? std::strlen(extra) : 0;
    if (el >= 253) {
        std::memcpy(szMsgBuf, extra, 253);
        szMsgBuf[253] = 0;
        return szMsgBuf;
    }
    Load(id, 253 - el);
    std::strcat(szMsgBuf, extra ? extra : "");
    return szMsgBuf;
}

const unsigned kErrStyle = kBoxOk | kBoxIconExclamation;
}  // namespace

std::string BoxCaption() {
    std::string c = szExeName;
    for (char& ch : c)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    return c;
}

const char* LangString(int id) { return Load(id); }
const char* LangString700(int n) { return Load(700 + n); }
const char* LangString800(int n) { return Load(800 + n); }
const char* LangString1000(int n) { return Load(1000 + n, 253); }
const char* LangString1100(int n) { return Load(1100 + n, 253); }
const char* LangString1500(int n) { return Load(1500 + n, 253); }

int LangString900(int n, char* buf, int size) {
    if (!buf || size <= 0) return 0;
    std::string s;
    if (!host().LoadLangString(900 + n, s)) s.clear();
    if (s.size() >= size_t(size)) s.resize(size_t(size) - 1);
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return int(s.size());
}

static void ShowOrDivert(void* owner, const char* text, unsigned style) {
    if (bSearching) {
        DebugBox(text);
        return;
    }
    host().ShowBox(owner, text, BoxCaption(), style);
}

void ErrorBox(void* owner, int n) {
    host().Sound(0);
    Load(100 + n);
    if (bSearching)
        DebugBox(szMsgBuf);
    else if (n != 65535)
        host().ShowBox(owner, szMsgBuf, BoxCaption(), kErrStyle);
}

void ErrorBoxText(void* owner, int n, const char* extra) {
    host().Sound(0);
    LoadWithExtra(100 + n, extra);
    ShowOrDivert(owner, szMsgBuf, kErrStyle);
}

void SystemModalErrorBox(void* owner, int n) {
    host().Sound(0);
    Load(50 + n);
    ShowOrDivert(owner, szMsgBuf, kErrStyle | kBoxSystemModal);
}

void BitsMessage(void* owner, int n) {
    host().Sound(0);
    Load(1400 + n);
    host().ShowBox(owner, szMsgBuf, BoxCaption(), kErrStyle);
}

void AppLoadErrorBox(void* owner, int code, const char* extra) {
    int id = code < 0 || code > 31 ? -1 : (code == 9 || code > 21 ? 1622 : 1600 + code);
    if (id < 0)
        szMsgBuf[0] = 0;
    else
        Load(id);
    size_t used = std::strlen(szMsgBuf);
    std::snprintf(szMsgBuf + used, sizeof szMsgBuf - used, "%.*s", int(254 - used),
                  extra ? extra : "");
    host().Sound(0);
    host().ShowBox(owner, szMsgBuf, BoxCaption(), kErrStyle);
}

static int Ask(void* owner, const char* text, int bOkCancel, bool okOnlyRule, int id) {
    if (bSearching) {
        DebugBox(text);
        return 0;
    }
    unsigned style;
    if (!bOkCancel)
        style = kBoxYesNo | kBoxIconQuestion | kBoxDefButton2;
    else if (okOnlyRule && id >= 9 && id <= 12)
        style = kBoxOk | kBoxIconExclamation;
    else
        style = kBoxOkCancel | kBoxIconQuestion;
    int a = host().ShowBox(owner, text, BoxCaption(), style);
    if (style == (kBoxOk | kBoxIconExclamation)) return 1;
    return a == kAnswerYes || a == kAnswerOk;
}

int AskYesNo(void* owner, int id, int bOkCancel) {
    return Ask(owner, Load(id), bOkCancel, true, id);
}

int AskYesNoText(void* owner, int id, int bOkCancel, const char* extra) {
    return Ask(owner, LoadWithExtra(id, extra), bOkCancel, false, id);
}

int BeepMessageBox(void* owner, const char* text, const char* caption, unsigned style) {
    unsigned icon = style & 0xf0;
    if (icon == kBoxIconStop || icon == kBoxIconQuestion || icon == kBoxIconExclamation)
        host().Sound(icon);
    return host().ShowBox(owner, text ? text : "", caption ? caption : "", style);
}

}  // namespace qvx
