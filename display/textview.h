// The plain-text view: a record shown as a page of fixed-width character
// cells, one line per record line, with whole structure diagrams between the
// lines.
//
// The line store keeps the last lines fed in a ring of 1000 line records
// over one 64000-byte text buffer and gives up the oldest lines, record and
// text alike, when either runs out. The page arithmetic (scrolling, the
// scroll bar's range, the selection and its cells, what a copy collects,
// which lines a paint draws) works on the store and reaches the window
// through TextScreen; drawing goes through TextPainter. The Windows window
// over the record window's DC is display/win32/textview_win.h; the feed that
// fills the store is display/textfeed.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvx {

constexpr int kTextRingLines = 1000;
constexpr uint32_t kTextBufferSize = 64000;
constexpr uint32_t kTextBufferEnd = 63999;  // writing stops here
// An open line is broken before it holds this many bytes: a line never holds
// half the buffer, so when it reaches the buffer's end the lines before it
// always make room for it at the start (with its terminator).
constexpr uint32_t kMaxTextLineBytes = kTextBufferEnd / 2 - 2;

// TextLine flags: the oldest line kept, the open line, and the kind.
constexpr uint8_t kLineOldest = 0x80;
constexpr uint8_t kLineOpen = 0x40;
constexpr uint8_t kLineKindMask = 0x1F;
constexpr uint8_t kKindText = 1;
constexpr uint8_t kKindDiagram = 3;

// Highlight codes in the stored text: 15 starts, 14 ends a highlighted stretch.
constexpr char kHighlightOn = 15;
constexpr char kHighlightOff = 14;

// A diagram line's height is kept in one byte.
constexpr int kMaxDiagramLines = 255;

// Messages of the view (string 100 + n).
enum : int {
    kMsgTextBuffer = 38,  // the text buffer cannot be had
    kMsgTextDc = 184,     // the record window's DC cannot be had
};

struct TextLine {
    uint8_t flags;       // 0 = a free record
    uint32_t offset;     // start of the text in the buffer
    uint32_t count;      // bytes of the text, with the terminator once closed
    uint8_t height;      // a diagram line: the text lines it covers
    int32_t y;           // top of the line in document pixels
    uint32_t attribute;  // the feed's attribute; a diagram's query slot
};

inline int linekind(const TextLine* l) { return l->flags & kLineKindMask; }

struct TextRing {
    std::unique_ptr<TextLine[]> lines;  // the ring; its end is the record after the last
    std::unique_ptr<char[]> text;       // the text buffer
    TextLine* open = nullptr;           // the line being written
    TextLine* oldest = nullptr;         // the line flagged kLineOldest
    TextLine* firstvisible = nullptr;   // the line at the top of the window
    uint32_t writepos = 0;              // next free byte of the buffer
    uint32_t reuselimit = 0;            // the write position may grow up to here
    int32_t outx = 0, outy = 0;         // the feed's pen: x within the line, y of the open line
    int32_t topy = 0;                   // y of the oldest line
    uint32_t attribute = 0;             // copied into each line that is started
};
extern TextRing textring;

// A cell position: a cell index on the line whose top is at document y.
struct TextPoint {
    int column = 0;
    int32_t y = 0;
};
inline bool operator==(const TextPoint& a, const TextPoint& b) {
    return a.column == b.column && a.y == b.y;
}
inline bool operator!=(const TextPoint& a, const TextPoint& b) { return !(a == b); }

// left, top, right, bottom, as RECT.
struct TextRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The view's page. Coordinates called "text" below are relative to the top
// left of the text area (the window's DC has its origin there); "client"
// ones are the record window's.
struct TextViewState {
    int cellwidth = 8, lineheight = 8;  // until measured
    int barheight = 0;                  // 25 for each bar above the text
    int pagewidth = 0;                  // client width - scroll bar - 2
    int textheight = 0;                 // client height - bar height
    int linesperpage = 0;
    int pageheight = 0;                 // lines per page x line height - 1
    int32_t viewtop = 0, viewbottom = 0;  // document y of the page's first and last rows
    int hoffset = 0;                    // pixels the page is shifted left
    TextRect scrollrect;                // the text rectangle, client coordinates
    TextPoint anchor, end;              // the selection; empty when equal
    bool selecting = false;             // the button is down on a selection
    int feedstate = 0;                  // 0 idle, 1 prepared, 2 running
    bool busy = false;                  // lines are being fed
    double widthfactor = 1.0;           // the record window's width factor
};
extern TextViewState textview;

// What the view asks of its window. Unset (nullptr): no window, nothing shown.
class TextScreen {
public:
    virtual ~TextScreen() = default;
    // Invalidates `r` (client coordinates), or the whole window for nullptr.
    virtual void invalidate(const TextRect* r) = 0;
    virtual void update() = 0;
    // Scrolls the text rectangle by dy pixels (positive: the text moves down).
    virtual void scrolltext(int dy) = 0;
    // The scroll bar's range and position; show false hides it. No effect
    // when there is no scroll bar.
    virtual void setscrollbar(bool show, int32_t lo, int32_t hi, int32_t pos) = 0;
    // Inverts a rectangle of text coordinates.
    virtual void invert(const TextRect& r) = 0;
    virtual void capture(bool on) = 0;
    // Puts the mouse pointer at text y `y` (its x unchanged).
    virtual void pointerto(int y) = 0;
    virtual void setcaret(int x, int y) = 0;
    // The clipboard: CF_TEXT, or a CF_BITMAP of the lines from `from`'s line
    // on, drawn with the view top at from.y, of width x height pixels.
    virtual void copytext(const std::string& text) = 0;
    virtual void copybitmap(const TextPoint& from, int width, int height) = 0;
};
// Installs the window (not owned); returns the previous one.
TextScreen* settextscreen(TextScreen* s);
TextScreen* textscreen();

// What the view draws; lines are placed in text coordinates.
class TextPainter {
public:
    virtual ~TextPainter() = default;
    virtual void textline(const TextLine& line, int y) = 0;
    // A diagram line: its visible rows start at text y `top` and are `rows`
    // pixels high; the line itself starts at text y lineTop.
    virtual void diagramline(const TextLine& line, int top, int rows, int lineTop) = 0;
};

// The structure a diagram line shows: objects 1 .. count - 1 with their
// class and y. The structure code installs the structure in memory.
class DiagramStructure {
public:
    virtual ~DiagramStructure() = default;
    virtual int objectcount() const = 0;
    virtual int objectclass(int i) const = 0;
    virtual int objecty(int i) const = 0;
    virtual void setobjecty(int i, int y) = 0;
};
// Installs the structure in memory (not owned; nullptr: none); returns the previous one.
DiagramStructure* setdiagramstructure(DiagramStructure* s);

// ---- the line store ----

// Allocates the ring and the buffer when they are not (message 38 when the
// buffer cannot be had) and empties the store: one open, oldest line.
bool inittextring();
void freetextring();
bool textringready();
char* linetext(TextLine* line);
TextLine* oldestline();
// The line after `line`; the open line itself for the open line.
TextLine* nextline(TextLine* line);
// The line before `line`; the oldest line itself for the oldest.
TextLine* prevline(TextLine* line);
// Emits a character: CR ends the line, LF is ignored, TAB gives four
// blanks, every other byte is stored.
void textputchar(int c);
void textappendchar(int c);
void closeline();
void setlinekind(int kind);
// From 30000 pixels of output on, moves every y up by the top y.
void rebasetextview();

// ---- the page ----

// The cell and line height of the view font (height and external leading
// and average character width as the font reports them).
void settextcellmetrics(int height, int externalLeading, int aveCharWidth);
// The page of a client area; bPlainRecordWindow: the window is the record
// window of a plain-text data set (a short text is then scrolled to the top).
void sizetextpage(int clientWidth, int clientHeight, int scrollBarWidth, int barHeight,
                  bool bPlainRecordWindow);
// Empties the store and the selection for a new text.
void resettextview();
// Moves the view n lines (n < 0: back).
void scrolltextlines(int n);
// The lines a scroll-bar code moves: 0 line up, 1 line down, 2 page up,
// 3 page down, 4 thumb at `pos`, 6 top, 7 bottom; false for other codes.
bool textscrolllines(int code, int pos, int* lines);
// WM_VSCROLL: moves the view and repaints when it moved.
void scrolltextview(int code, int pos);
void settextscrollbar();
void placetextcaret();
// The lines a paint draws, from `line` on, until `height` pixels are filled.
void drawtextlines(TextPainter& painter, TextLine* line, int height);
// The line holding document y: the last line whose y is not above it (the
// oldest for a y above every line).
TextLine* textlineat(int32_t y);

// A piece of a line drawn with one TextOut: from cell `cell`, `dy` pixels
// lower than the line (negative: higher).
struct TextRun {
    int cell;
    int dy;
    std::string text;
};
// The runs of a line; with bSupers a '$' lowers and a '^' raises the next
// character by a quarter of the line height, neither taking a cell.
std::vector<TextRun> textlineruns(const char* text, bool bSupers, int lineHeight);

// ---- the selection ----

bool istextselection();
void clearselection();
void selectalltext();
// The two points in reading order.
void orderselection(const TextPoint& a, const TextPoint& b, TextPoint* first, TextPoint* second);
// The selection's right edge: the page width, or the width-factor widened
// one when the display mask declares its widest line.
int selectionedge();
// The rectangles (text coordinates) of the cells between two points.
std::vector<TextRect> selectionrects(const TextPoint& a, const TextPoint& b);
void invertselection();
// The cell under a text-coordinate point.
TextPoint textcellat(int x, int y);
void selectionmousedown(int x, int y);
void selectionmousemove(int x, int y);
void selectionmouseup();
// TRUE when no diagram line lies between the two (ordered) points' lines.
bool selectionistext(const TextPoint& first, const TextPoint& second);
// The text between two ordered points: control bytes 14 to 21 left out, CR
// LF after each line but a last one whose selection ends inside it.
std::string collectselectiontext(const TextPoint& first, const TextPoint& second);
void copytextselection();

// ---- diagrams ----

// TRUE when the structure in memory has an object of class below 6; its
// lowest and highest y.
bool diagramextent(int* lowY, int* highY);
// Shifts the structure so that its top lies one line below document y.
void placediagram(const char* name, int y);

// Set by the structure link: starts the structure program when there is no
// conversation; nonzero when one exists afterwards.
extern int (*pfnLaunchStructureProgram)();
int startstructureprogram();

}  // namespace qvx
