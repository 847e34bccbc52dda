// INI access routines and the text forms of colours, fonts and rectangles.
//
// Text forms:
//   switch     "Yes" in any case is true, other text false, absent/empty = default
//   colour     "r g b", blank-separated decimals, each kept to 8 bits, missing = 0
//   font       "face,h,w,esc,orient,weight,italic,underline,strike,charset,
//               outprec,clipprec,quality,pitch" (face cut to 31 characters)
//   rectangle  "top,left,bottom,right" (commas or blanks)
//   view       "left,top,width,height"
//
// `ini` null means the preferences file (szPrefsIniFile; empty = WIN.INI).
#pragma once

#include <string>

#include "config/prefs_types.h"

namespace qvx {

extern const char kTsPrefsSection[];  // "QVX - TextSearchPrefs"

// The preferences file; empty = WIN.INI.
extern char szPrefsIniFile[144];

// Search-mask preferences.
extern Colour rgbTSBool, rgbTSFieldName, rgbTSHits;
extern LogFont lfTSStrBool, lfTSBool, lfTSName, lfTSEdit, lfTSHits;
extern int bTSStrBoolFont, bTSBoolFont, bTSNameFont, bTSEditFont, bTSHitsFont;

// [SGML Symbols]: nSgmlSymbols entries of 11 bytes (8 characters + NUL used).
constexpr int kSgmlSymbolSize = 11;
constexpr int kMaxSgmlSymbols = 4096;
extern int nSgmlSymbols;
extern std::string hSgmlSymbols;  // nSgmlSymbols * kSgmlSymbolSize bytes
const char* SgmlSymbol(int i);    // entry i (from 0), "" outside the table

int getinistring(const char* ini, const char* section, const char* key, const char* def,
                 char* buf, int size, int bLower);
int getiniint(const char* ini, const char* section, const char* key, int def, int* out);
int getinibool(const char* ini, const char* section, const char* key, int def);
int writeinistring(const char* ini, const char* section, const char* key, const char* value);
// A preference write: writeinistring, checked. The first failure of a run
// shows "Your settings cannot be saved: FILE" (and sets bPrefsWriteFailed);
// the setting stays in force for the run. 1 when written.
int writepreference(const char* ini, const char* section, const char* key, const char* value);
extern int bPrefsWriteFailed;

void parsecolour(const char* text, Colour* out);
void formatcolour(Colour c, char* buf);  // buf of at least 12

// Parses font text into `lf` field by field; missing trailing fields keep
// the values already in `lf`.
void parsefont(const char* text, LogFont* lf);
std::string formatfont(const LogFont& lf);

int readinifont(const char* ini, const char* key, LogFont* out);
void readtsfont(const char* key, LogFont* out, int* present);
int writetsfont(const char* key, const LogFont& lf);

int readrectkey(const char* section, const char* key, Rect* out, int maxWidth, int maxHeight,
                const char* ini);
int writerectkey(const char* section, const char* key, const Rect& r, const char* ini);

// "VugViewCoords": unchanged outputs when absent or empty.
void readviewcoords(int* x, int* y, int* width, int* height);
// `win` is the record window's rectangle (the restored one when minimised).
void viewcoordsfromrect(const Rect& win, int screenW, int screenH, int* x, int* y, int* w,
                        int* h);
int writeviewcoords(const Rect& win, int screenW, int screenH);

void readtsprefs();
void savetsprefs();
void readsgmlsymbols();

// Record-window title: `pattern` is an INIT title followed by
// ": Record %ld of %ld"; only that tail is treated as a format.
std::string FormatRecordTitle(const char* pattern, long n, long m);

}  // namespace qvx
