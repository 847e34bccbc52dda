#include "shell/statusbar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/ini.h"
#include "config/prefs.h"
#include "support/debuglog.h"

namespace qvx {

const char kMainHelpSection[] = "Help - Main Window";
const char kViewHelpSection[] = "Help - Display Window";

namespace {

struct HelpRow {
    unsigned id;
    int string;
};

// Both tables but id 235 (below).
const HelpRow kHelpRows[] = {
    {10, 1301}, {11, 1302}, {12, 1303}, {13, 1304}, {14, 1305}, {15, 1306}, {16, 1307}, {17, 1308},
    {20, 1309}, {21, 1310}, {23, 1311}, {24, 1312}, {25, 1313},
    {30, 1314}, {31, 1315}, {32, 1316}, {33, 1317}, {34, 1318}, {35, 1319}, {36, 1320}, {37, 1321},
    {38, 1322}, {39, 1323}, {40, 1324}, {41, 1325}, {42, 1326}, {43, 1327}, {44, 1328}, {45, 1329},
    {46, 1330}, {47, 1331}, {48, 1332},
    {60, 1333}, {27, 1334}, {61, 1335}, {65, 1336}, {28, 1337}, {29, 1338},
    {170, 1339}, {165, 1339}, {49, 1347}, {64, 1351}, {183, 1351},
    {142, 1353}, {141, 1354}, {127, 1355}, {135, 1356}, {100, 1357},
    {281, 1358}, {126, 1359}, {111, 1360}, {102, 1307}, {140, 1342}, {416, 1377},
    {156, 1378}, {155, 1379}, {113, 1380}, {424, 1385}, {70, 1385},
    {425, 1386}, {426, 1387}, {447, 1389}, {435, 1390},
};

constexpr unsigned kSearchOrderId = 235;

int Lookup(unsigned id, int at235) {
    if (id == kSearchOrderId) return at235;
    for (const HelpRow& r : kHelpRows)
        if (r.id == id) return r.string;
    return kNoHelpString;
}

bool IsTrue(const char* ini, const char* section, const char* key) {
    char buf[20] = {};
    getinistring(ini, section, key, "FALSE", buf, sizeof buf, 0);
    return EqualIgnoringCase(buf, "TRUE");
}

}  // namespace

unsigned ReadStatusBarSettings(const char* ini, const char* section) {
    unsigned o = 0;
    if (IsTrue(ini, section, "Status Bar Help")) o |= kStatusBarHelp;
    if (IsTrue(ini, section, "Status Bar Clock")) o |= kStatusBarClock;
    if (IsTrue(ini, section, "Status Bar")) o |= kStatusBarShown;
    if (IsTrue(ini, section, "Status Bar Window")) o |= kStatusBarWindow;
    return o;
}

int menuhelpstring(unsigned id) { return Lookup(id, 1388); }
int controlhelpstring(unsigned id) { return Lookup(id, 1391); }

int menuhelpid(int nWhich, uint32_t wParam, intptr_t lParam) {
    const unsigned item = wParam & 0xFFFF, flags = wParam >> 16;
    if (flags == 0xFFFF && lParam == 0) return kNoHelpString;
    if (flags & (0x0800 | 0x2000)) return kNoHelpString;
    if (nWhich != 1 && nWhich != 2) return kNoHelpString;
    return menuhelpstring(item);
}

std::string StatusClockText(const ClockFormat& f, const LocalTime& t) {
    const int yy = ((t.year % 100) + 100) % 100;
    int a = t.month, b = t.day, c = yy;
    if (f.dateOrder == 1) {
        a = t.day;
        b = t.month;
    } else if (f.dateOrder == 2) {
        a = yy;
        b = t.month;
        c = t.day;
    }
    const std::string& day = f.days[(t.dayOfWeek % 7 + 7) % 7];
    char buf[160];
    int n = std::snprintf(buf, sizeof buf, " %.*s %d%c%02d%c%02d  ", 40, day.c_str(), a, f.dateSep, b, f.dateSep,
                          c);
    if (n < 0) return std::string();
    int hour = t.hour;
    const char* fmt = "%02d%c%02d%c%02d ";
    std::string designator;
    if (f.timeFormat != 1) {
        designator = (t.hour >= 12 ? f.pm : f.am).substr(0, 8);
        if (!designator.empty()) designator += ' ';
        hour %= 12;
        if (hour == 0) hour = 12;
        fmt = "%2d%c%02d%c%02d ";
    }
    std::snprintf(buf + n, sizeof buf - size_t(n), fmt, hour, f.timeSep, t.minute, f.timeSep, t.second);
    return buf + designator;
}

bool TakeStatusHelpText(StatusHelpState& s, int id, const char* text, const std::string& looked) {
    std::string next = id == 0 ? std::string() : text ? std::string(text) : looked;
    if (next.size() > 99) next.resize(99);
    if (id == s.id && next == s.text) return false;
    s.id = id;
    s.text = next;
    DebugLogf("status help %d: %s", id, s.text.c_str());
    return true;
}

StatusPanes LayStatusPanes(int w, int h, unsigned options, int clockTextWidth, int windowTextWidth) {
    StatusPanes p;
    p.paneEdge = w - 13;
    if (options & kStatusBarClock) {
        Rect box{0, 1, w - 13, h - 2};
        p.clock = box;
        p.clock.left = std::max(box.right - clockTextWidth, box.left + 13);
        p.paneEdge = p.clock.left;
    }
    p.help = Rect{7, 1, p.paneEdge - 13, h - 2};
    if (options & kStatusBarWindow) {
        const int right = (options & kStatusBarClock) ? p.clock.left - 13 : w - 26;
        p.window = Rect{std::max(right - windowTextWidth, 13), 1, right, h - 2};
        p.paneEdge = p.window.left;
    }
    return p;
}

Rect StatusHelpRepaint(int h, int paneEdge) {
    return Rect{8, 2, paneEdge - 13, h - 3};
}

std::string StatusWindowText(const std::string& word, int windowNumber) {
    char buf[100];
    std::snprintf(buf, sizeof buf, "  %.80s %d  ", word.c_str(), windowNumber + 1);
    return buf;
}

}  // namespace qvx
