// The callback protocol, seen from a host that records every call: user
// controls (codes 24, 25, 21, 22, 23, 27), page headers (3, 4, 5, 10), the
// printer's page calls, reformatting and re-entrant calls.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/sgmllayout.h"
#include "sgmlfixture.h"

namespace {

using qvx::ListGlobal;
using qvx::SgmlDocument;
using qvx::SgmlFormatContext;
using qvx::SgmlItem;

// A device over fixed cells that records page calls and text drawn.
class RecordingDevice : public qvx::SgmlCellDevice {
public:
    explicit RecordingDevice(std::vector<std::string>* log) : log_(log) {}
    void SetOrigin(int32_t x, int32_t y) override {
        ox_ = x;
        oy_ = y;
    }
    void DrawText(qvx::SgmlFontKey, uint32_t, int32_t x, int32_t baseline, const char* t,
                  size_t n) override {
        log_->push_back("T " + std::string(t, n) + " " + std::to_string(x - ox_) + "," +
                        std::to_string(baseline - oy_));
    }
    bool StartDoc(const char* name) override { return Log(std::string("StartDoc ") + name); }
    bool StartPage() override { return Log("StartPage"); }
    bool EndPage() override { return Log("EndPage"); }
    bool EndDoc() override { return Log("EndDoc"); }
    bool AbortDoc() override { return Log("AbortDoc"); }

private:
    bool Log(const std::string& s) {
        log_->push_back(s);
        return true;
    }
    std::vector<std::string>* log_;
    int32_t ox_ = 0, oy_ = 0;
};

// The host: it makes each user control with the size given for its code and
// answers the page codes with a one-row header and footer.
struct Host {
    std::vector<std::string> log;
    std::map<int, std::pair<int, int>> sizes;  // user code -> natural width, height
    std::map<int, int> glued;                  // user codes made with break-before 0
    bool fitToArea = false;                    // shrink to the text area's width, keeping proportions
    uint32_t pageFlags = qvx::kSgmlPageNewPerRecord;
    std::function<void(SgmlFormatContext*, qvx::SgmlCreateParams*)> onCreate;

    static Host* Of(SgmlFormatContext* X) { return static_cast<Host*>(X->hWnd); }
    static int Callback(SgmlFormatContext* X, int code, void* params);
};

std::string Num(int v) { return std::to_string(v); }

void AddChunk(ListGlobal* l, const std::string& s) { qvx::QvxListGlobalAdd(nullptr, l, qvx::kGhnd, 0, s.c_str(), 0); }

int Host::Callback(SgmlFormatContext* X, int code, void* params) {
    Host* h = Of(X);
    switch (code) {
        case qvx::kSgmlSourceLen: {
            auto* p = static_cast<qvx::SgmlSourceLenParams*>(params);
            h->log.push_back("24 " + Num(X->currentUserCode));
            p->swallowed = 0;
            return 1;
        }
        case qvx::kSgmlCreate: {
            auto* p = static_cast<qvx::SgmlCreateParams*>(params);
            h->log.push_back("25 " + Num(p->userCode));
            std::pair<int, int> size = h->sizes.count(p->userCode) ? h->sizes[p->userCode] : std::make_pair(0, 0);
            int32_t v[10] = {1, 0, h->glued.count(p->userCode) ? 0 : 1, p->userCode, 0, 0,
                             size.first, size.second, 0, 0};
            int32_t data = p->userCode;
            EXPECT_EQ(1, qvx::QvxSgmlAddUserControl(X, p->line, p->line->items.count, 3, v,
                                                    sizeof data, &data));
            if (h->onCreate) h->onCreate(X, p);
            return 1;
        }
        case qvx::kSgmlFit: {
            auto* p = static_cast<qvx::SgmlFitParams*>(params);
            SgmlItem* it = p->item;
            int32_t area = X->textArea.right - X->textArea.left;
            if (h->fitToArea && it->w > area) {
                double r = double(it->w) / area;
                it->w = int32_t(it->w / r);
                it->h = int32_t(it->h / r);
            }
            h->log.push_back("21 " + Num(it->userCode) + " " + Num(it->w) + "x" + Num(it->h) + "@" +
                             Num(X->currentX) + "," + Num(X->currentY));
            p->result = 1;
            return 1;
        }
        case qvx::kSgmlPlace: {
            auto* p = static_cast<qvx::SgmlPlaceParams*>(params);
            h->log.push_back("22 " + Num(p->item->userCode) + " +" + Num(int(p->lineOffset)));
            return 1;
        }
        case qvx::kSgmlPaint: {
            auto* p = static_cast<qvx::SgmlPaintParams*>(params);
            EXPECT_EQ(p->item, qvx::SgmlLineItem(p->line, p->index));
            h->log.push_back("23 " + Num(p->item->userCode));
            return 1;
        }
        case qvx::kSgmlFree: {
            auto* it = static_cast<SgmlItem*>(params);
            int32_t data = 0;
            std::memcpy(&data, it->data->data(), sizeof data);
            EXPECT_EQ(it->userCode, data);
            h->log.push_back("27 " + Num(it->userCode));
            return 1;
        }
        case qvx::kSgmlPageHeader: {
            auto* b = static_cast<qvx::SgmlPageBlock*>(params);
            h->log.push_back("3 p" + Num(b->pageContext.pageNumber));
            AddChunk(&b->headerChunks, "<HEADER>head " + Num(b->pageContext.pageNumber));
            AddChunk(&b->footerChunks, "<FOOTER>foot");
            EXPECT_EQ(1, qvx::QvxSgmlFormat(&b->pageContext, &b->headerChunks, &b->headerDoc, nullptr));
            EXPECT_EQ(1, qvx::QvxSgmlFormat(&b->pageContext, &b->footerChunks, &b->footerDoc, nullptr));
            return 1;
        }
        case qvx::kSgmlPageFlags:
            *static_cast<uint32_t*>(params) = h->pageFlags;
            h->log.push_back("4");
            return 1;
        case qvx::kSgmlPagePaint:
        case qvx::kSgmlPagePaint2: {
            auto* b = static_cast<qvx::SgmlPageBlock*>(params);
            h->log.push_back(Num(code));
            qvx::QvxSgmlPaint(&b->pageContext, &b->headerDoc, &b->headerChunks, 0, 0);
            qvx::QvxSgmlPaint(&b->pageContext, &b->footerDoc, &b->footerChunks, 0, 0);
            return 1;
        }
        case qvx::kSgmlPageFree: {
            auto* b = static_cast<qvx::SgmlPageBlock*>(params);
            h->log.push_back("10");
            qvx::QvxSgmlFreeDocument(&b->pageContext, &b->headerDoc);
            qvx::QvxSgmlFreeDocument(&b->pageContext, &b->footerDoc);
            qvx::QvxListGlobalFree(nullptr, &b->headerChunks);
            qvx::QvxListGlobalFree(nullptr, &b->footerChunks);
            return 1;
        }
        default:
            return 0;
    }
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& e : v) s += (s.empty() ? "" : " | ") + e;
    return s;
}

class SgmlHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tables_.Load()); }
    SgmlFormatContext Screen(int32_t width, int32_t height = 1000) {
        SgmlFormatContext X = tables_.Context(width, nullptr, height);
        X.hWnd = &host_;
        X.userCallback = &Host::Callback;
        return X;
    }
    qvxtest::ScopedPortableHost portable_;
    qvxtest::SgmlTables tables_;
    Host host_;
};

// Per control: source length, creation, fitting once its word is placed, and
// placing once its row is done. Painting asks only for visible rows; freeing
// asks for every control.
TEST_F(SgmlHost, UserControlCallOrder) {
    host_.glued[65] = 1;
    SgmlFormatContext X = Screen(200);
    ListGlobal L = qvxtest::SgmlChunks({"a <ht>link</ht> b<p><scl>c"});
    SgmlDocument D;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, nullptr));
    EXPECT_EQ("24 64 | 25 64 | 24 65 | 25 65 | 21 64 0x0@16,0 | 21 65 0x0@48,0 | 22 64 +0 | 22 65 +0 | "
              "24 103 | 25 103 | 21 103 0x0@0,16 | 22 103 +0",
              Joined(host_.log));
    EXPECT_EQ("0.0 text - 0 0 16 16 \"a \"\n"
              "0.0 user 64 16 0 0 0\n"
              "0.0 text - 16 0 32 16 \"link\"\n"
              "0.0 user 65 48 0 0 0\n"
              "0.0 text - 48 0 16 16 \" b\"\n"
              "1.1 user 103 0 16 0 0\n"
              "1.1 text - 0 16 8 16 \"c\"\n",
              qvx::SgmlDumpDocument(D));

    host_.log.clear();
    X.visibleRect = qvx::SgmlRect{0, 0, 200, 10};
    ASSERT_EQ(1, qvx::QvxSgmlPaint(&X, &D, &L, 0, 0));
    EXPECT_EQ("23 64 | 23 65", Joined(host_.log));

    host_.log.clear();
    X.visibleRect = qvx::SgmlRect{0, 16, 200, 40};
    ASSERT_EQ(1, qvx::QvxSgmlPaint(&X, &D, &L, 0, 0));
    EXPECT_EQ("23 103", Joined(host_.log));

    host_.log.clear();
    ASSERT_EQ(1, qvx::QvxSgmlFreeDocument(&X, &D));
    EXPECT_EQ("27 64 | 27 65 | 27 103", Joined(host_.log));
    EXPECT_EQ(0, D.count);
    EXPECT_TRUE(D.ownedData.empty());
}

// A control wider than the row goes to a row of its own; alignment moves a
// row's controls through the line offset of code 22.
TEST_F(SgmlHost, SizedControlsAndAlignment) {
    host_.sizes[6] = {40, 32};
    SgmlFormatContext X = Screen(100);
    ListGlobal L = qvxtest::SgmlChunks({"abcdefghi <image> </image>x<p><right>r<image></image>"});
    SgmlDocument D;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, nullptr));
    // The host moves a control by the offset itself; this one does not.
    EXPECT_EQ("0.0 text - 0 0 72 16 \"abcdefghi\"\n"
              "0.1 user 6 0 16 40 32\n"
              "0.1 text - 40 16 16 16 \" x\"\n"
              "1.2 text - 52 48 8 16 \"r\"\n"
              "1.2 user 6 8 48 40 32\n",
              qvx::SgmlDumpDocument(D));
    EXPECT_EQ("22 6 +52", host_.log.back());
    EXPECT_EQ(48, D.rows[2].top);
}

// Reformatting gives every control its natural size back and runs only codes
// 21 and 22: a 300 x 200 control shrunk to 150 x 100 is 300 x 200 again.
TEST_F(SgmlHost, ReformatRestoresNaturalSize) {
    host_.sizes[1] = {300, 200};
    host_.fitToArea = true;
    // A user control of code 1 through a tag of its own.
    qvxtest::SgmlTables t;
    ASSERT_TRUE(t.Load(qvxtest::SgmlIniWith("SGML Controls", "struct=user,1\r\n")));
    SgmlFormatContext X = t.Context(150);
    X.hWnd = &host_;
    X.userCallback = &Host::Callback;
    ListGlobal L = qvxtest::SgmlChunks({"<struct>"});
    SgmlDocument D;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, nullptr));
    EXPECT_EQ("24 1 | 25 1 | 21 1 150x100@0,0 | 22 1 +0", Joined(host_.log));

    host_.log.clear();
    X.formatRect.right = 600;
    ASSERT_EQ(1, qvx::QvxSgmlReformat(&X, &D, &L, 0));
    EXPECT_EQ("21 1 300x200@0,0 | 22 1 +0", Joined(host_.log));
    EXPECT_EQ("0.0 user 1 0 0 300 200\n", qvx::SgmlDumpDocument(D));

    host_.log.clear();
    X.formatRect.right = 150;
    ASSERT_EQ(1, qvx::QvxSgmlReformat(&X, &D, &L, 0));
    EXPECT_EQ("21 1 150x100@0,0 | 22 1 +0", Joined(host_.log));
    host_.log.clear();
    ASSERT_EQ(1, qvx::QvxSgmlFreeDocument(&X, &D));
    EXPECT_EQ("27 1", Joined(host_.log));
}

// Inside code 25 the host may format another document; a call on the
// document being formatted is refused and leaves it as it was.
TEST_F(SgmlHost, NestedCalls) {
    SgmlFormatContext X = Screen(200);
    ListGlobal L = qvxtest::SgmlChunks({"one <scl>two"});
    ListGlobal other = qvxtest::SgmlChunks({"<b>other</b> <scl>x"});
    SgmlDocument D, O;
    int nestedOther = -1, nestedSame = -1, paintSame = -1, freeSame = -1;
    host_.onCreate = [&](SgmlFormatContext* ctx, qvx::SgmlCreateParams*) {
        if (nestedOther >= 0) return;
        nestedOther = qvx::QvxSgmlFormat(ctx, &other, &O, nullptr);
        nestedSame = qvx::QvxSgmlFormat(ctx, &L, &D, nullptr);
        paintSame = qvx::QvxSgmlPaint(ctx, &D, &L, 0, 0);
        freeSame = qvx::QvxSgmlFreeDocument(ctx, &D);
    };
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, nullptr));
    EXPECT_EQ(1, nestedOther);
    EXPECT_EQ(0, nestedSame);
    EXPECT_EQ(0, paintSame);
    EXPECT_EQ(0, freeSame);
    EXPECT_EQ("0.0 text - 0 0 32 16 \"one \"\n"
              "0.0 user 103 32 0 0 0\n"
              "0.0 text - 32 0 24 16 \"two\"\n",
              qvx::SgmlDumpDocument(D));
    EXPECT_EQ("0.0 text b 0 0 40 16 \"other\"\n"
              "0.0 text - 40 0 8 16 \" \"\n"
              "0.0 user 103 48 0 0 0\n"
              "0.0 text - 48 0 8 16 \"x\"\n",
              qvx::SgmlDumpDocument(O));
    // Controls outside code 25, or for a line of another document, are not added.
    int32_t v[10] = {1, 0, 1, 5, 0, 0, 1, 1, 0, 0};
    EXPECT_EQ(0, qvx::QvxSgmlAddUserControl(&X, &D.lines[0], 0, 3, v, 0, nullptr));
}

// Printing: a page record with no margins, a page 100 pixels high and a
// header and footer of one row each leave 68 pixels: four rows a page.
class SgmlPrint : public SgmlHost {
protected:
    SgmlFormatContext Printer(uint32_t flags) {
        SgmlFormatContext X = Screen(200, 100);
        X.fontData.device = std::make_shared<RecordingDevice>(&host_.log);
        X.flags = qvx::kSgmlFlagPaginate | qvx::kSgmlFlagPrinterScale | flags;
        return X;
    }
    void SetUp() override {
        ASSERT_TRUE(tables_.Load(qvxtest::SgmlIniReplacing(
            "SGML Pages",
            "[SGML Pages]\r\nEntries=1\r\n1=<print page>,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n\r\n")));
    }
    static ListGlobal Rows(int from, int to) {
        std::string s;
        for (int i = from; i < to; ++i) s += (i > from ? "<p>r" : "r") + std::to_string(i);
        return qvxtest::SgmlChunks({s});
    }
};

TEST_F(SgmlPrint, PagesWithHeadersAndFooters) {
    SgmlFormatContext X = Printer(qvx::kSgmlFlagFirstRecord | qvx::kSgmlFlagLastRecord);
    ListGlobal L = Rows(0, 10);
    SgmlDocument D;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, "<print page>"));
    // Heights are measured once while laying out.
    EXPECT_EQ("3 p1 | 10", Joined(host_.log));
    ASSERT_TRUE(D.paged);
    EXPECT_EQ(3, D.pages.pages);
    EXPECT_EQ(300, qvx::QvxSgmlDocumentHeight(&X, &D));
    std::vector<int32_t> tops;
    for (const qvx::SgmlRow& r : D.rows) tops.push_back(r.top);
    EXPECT_EQ((std::vector<int32_t>{16, 32, 48, 64, 116, 132, 148, 164, 216, 232}), tops);

    host_.log.clear();
    ASSERT_EQ(1, qvx::QvxSgmlPaint(&X, &D, &L, 0, 0));
    EXPECT_EQ("StartDoc DATA | StartPage | 3 p1 | 4 | 5 | T head 1 0,12 | T foot 0,96 | 10 | "
              "T r0 0,28 | T r1 0,44 | T r2 0,60 | T r3 0,76 | EndPage | "
              "StartPage | 3 p2 | 4 | 5 | T head 2 0,12 | T foot 0,96 | 10 | "
              "T r4 0,28 | T r5 0,44 | T r6 0,60 | T r7 0,76 | EndPage | "
              "StartPage | 3 p3 | 4 | 5 | T head 3 0,12 | T foot 0,96 | 10 | "
              "T r8 0,28 | T r9 0,44 | EndPage | EndDoc",
              Joined(host_.log));
    EXPECT_FALSE(X.print.docOpen);
}

// Printed one after another (page flags without bit 1), the second record
// goes on where the first ended; the document ends after the last record.
TEST_F(SgmlPrint, ContinuousRecordsShareAPage) {
    host_.pageFlags = 0;
    SgmlFormatContext X = Printer(qvx::kSgmlFlagFirstRecord);
    ListGlobal L1 = Rows(0, 2), L2 = Rows(2, 5);
    SgmlDocument D1, D2;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L1, &D1, "<print page>"));
    ASSERT_EQ(1, qvx::QvxSgmlPaint(&X, &D1, &L1, 0, 0));
    EXPECT_TRUE(X.print.pageOpen);
    host_.log.clear();
    X.flags = (X.flags & ~qvx::kSgmlFlagFirstRecord) | qvx::kSgmlFlagLastRecord;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L2, &D2, "<print page>"));
    ASSERT_EQ(1, qvx::QvxSgmlPaint(&X, &D2, &L2, 0, 0));
    EXPECT_EQ("T r2 0,60 | T r3 0,76 | EndPage | StartPage | 3 p2 | 4 | 5 | T head 2 0,12 | "
              "T foot 0,96 | 10 | T r4 0,28 | EndPage | EndDoc",
              Joined(host_.log));
}

// Page numbers run on from record to record unless the program starts them
// again at 1; an aborted run ends with AbortDoc.
TEST_F(SgmlPrint, PageNumbersAndAbort) {
    SgmlFormatContext X = Printer(qvx::kSgmlFlagFirstRecord);
    ListGlobal L = Rows(0, 5);
    for (int record = 0; record < 2; ++record) {
        SgmlDocument D;
        ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, "<print page>"));
        ASSERT_EQ(1, qvx::QvxSgmlPaint(&X, &D, &L, 0, 0));
        X.flags &= ~qvx::kSgmlFlagFirstRecord;
    }
    std::vector<std::string> headers;
    for (const std::string& e : host_.log)
        if (e.rfind("3 p", 0) == 0) headers.push_back(e);
    // The first Format measures header and footer; each page then gets its
    // own header with its number.
    EXPECT_EQ("3 p1 | 3 p1 | 3 p2 | 3 p3 | 3 p4", Joined(headers));

    host_.log.clear();
    X.pageNumber = 1;
    SgmlDocument D;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, "<print page>"));
    ASSERT_EQ(1, qvx::QvxSgmlPaint(&X, &D, &L, 0, 0));
    EXPECT_NE(std::string::npos, Joined(host_.log).find("3 p1 | 4"));
    EXPECT_TRUE(X.print.docOpen);
    host_.log.clear();
    ASSERT_EQ(1, qvx::QvxSgmlEndDocument(&X, 1));
    EXPECT_EQ("AbortDoc", Joined(host_.log));
    EXPECT_FALSE(X.print.docOpen);
}

// A page whose header and footer leave the body less than a row (or whose
// margins leave less than two) is marked as having no room; the print run
// then starts nothing on the printer. Laid out as before, so that a screen
// that pages still shows it.
TEST_F(SgmlPrint, NoRoomBetweenHeaderAndFooter) {
    const struct {
        int32_t height;
        bool noRoom;
    } cases[] = {{100, false}, {48, false}, {47, true}, {40, true}, {20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        SgmlFormatContext X = Printer(qvx::kSgmlFlagFirstRecord | qvx::kSgmlFlagLastRecord);
        X.formatRect.bottom = X.formatRect.top + c.height;
        ListGlobal L = Rows(0, 3);
        SgmlDocument D;
        ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, "<print page>"));
        EXPECT_EQ(c.noRoom, X.print.noRoom);
    }
}

// Without a page name, or on a context that does not paginate, a printer
// document is one long page and Paint makes no page calls.
TEST_F(SgmlPrint, NoPagesWithoutPageName) {
    SgmlFormatContext X = Printer(0);
    ListGlobal L = Rows(0, 10);
    SgmlDocument D;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &D, nullptr));
    EXPECT_FALSE(D.paged);
    X.flags &= ~qvx::kSgmlFlagPaginate;
    SgmlDocument E;
    ASSERT_EQ(1, qvx::QvxSgmlFormat(&X, &L, &E, "<print page>"));
    EXPECT_FALSE(E.paged);
    host_.log.clear();
    ASSERT_EQ(1, qvx::QvxSgmlPaint(&X, &E, &L, 0, 0));
    EXPECT_EQ(std::string::npos, Joined(host_.log).find("Start"));
    EXPECT_EQ(160, E.height);
}

}  // namespace
