// The record window's side of the record composer: the composer's record
// view port, so that a composed record goes into the SGML display window
// (with the entry-name strip of the combined edition) and, with SGML off,
// into the plain-text view's feed.
#include <string>

#include "display/composer.h"
#include "display/win32/sgmlview_win.h"
#include "platform/qvxdll.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/viewwnd.h"
#include "support/debuglog.h"

namespace qvx {

namespace {

class RecordWindowView : public RecordView {
public:
    void* owner() override { return hViewWnd; }
    void enableviewbuttons() override {
        if (hViewWnd) ::qvx::enableviewbuttons(hViewWnd);
    }
    bool hasdisplaytoolbar() override { return hViewToolBar != nullptr; }
    bool showsgmlview(SgmlLineList& lines) override { return ShowSgmlView(lines) != 0; }
    void destroyentryname() override {
        if (hwylentryname) DestroyWindow(hwylentryname);
        hwylentryname = nullptr;
    }
    bool createentryname(const std::string& strip) override {
        if (!hViewWnd) return false;
        ListGlobal lines;
        QvxListGlobalAdd(nullptr, &lines, kGhnd, 0, strip.c_str(), 0);
        hwylentryname = CreateEntryNameView(GetModuleHandleA(nullptr), hViewWnd, &lines);
        QvxListGlobalFree(nullptr, &lines);
        if (!hwylentryname) return false;
        PositionSgmlView();
        return true;
    }
};

RecordWindowView gRecordWindowView;

}  // namespace

int composerecord(HWND, long lRecord) {
    ComposerPorts ports = composerports();
    ports.view = &gRecordWindowView;
    const ComposerPorts old = SetComposerPorts(ports);
    const int r = adl_display(lRecord);
    SetComposerPorts(old);
    if (!r) DebugLogf("record %ld not composed", lRecord + 1);
    return r;
}

}  // namespace qvx
