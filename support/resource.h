// Language strings by number and the standard message boxes.
#pragma once

#include <string>

namespace qvx {

// Not zero while a structure search runs: most boxes are then suppressed.
extern int bSearching;
// The program's base name; box captions show it in capitals.
extern char szExeName[64];

// Text functions return one shared buffer, valid until the next call.
const char* LangString(int id);  // string `id`, no base
const char* LangString700(int n);
const char* LangString800(int n);
const char* LangString1000(int n);
const char* LangString1100(int n);
const char* LangString1500(int n);
int LangString900(int n, char* buf, int size);

void ErrorBox(void* owner, int n);
void ErrorBoxText(void* owner, int n, const char* extra);
void SystemModalErrorBox(void* owner, int n);
void BitsMessage(void* owner, int n);
void AppLoadErrorBox(void* owner, int code, const char* extra);
int AskYesNo(void* owner, int id, int bOkCancel);
int AskYesNoText(void* owner, int id, int bOkCancel, const char* extra);
int BeepMessageBox(void* owner, const char* text, const char* caption, unsigned style);

// The caption every box carries: szExeName in capitals.
std::string BoxCaption();

}  // namespace qvx
