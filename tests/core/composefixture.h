// Recording ports for the record composer: every chunk, the text fed to the
// plain-text view, the pictures asked for and what the record window got.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "display/composer.h"
#include "display/pairedctl.h"

namespace composefix {

struct RecordingSink : qvx::ChunkSink {
    std::vector<std::string> view, print;
    void addchunk(int bView, std::string chunk) override {
        (bView ? view : print).push_back(std::move(chunk));
    }
};

struct RecordingFeed : qvx::TextFeed {
    std::string text;
    std::vector<int> diagrams;
    int height = 16;
    void feedtext(const std::string& t) override { text += t; }
    void feeddiagram(int nSlot) override { diagrams.push_back(nSlot); }
    int lineheight() override { return height; }
};

struct FakePictures : qvx::PictureSource {
    std::map<long, std::string> pictures;  // record -> picture name
    std::map<long, std::string> titles;    // structure -> title
    std::vector<long> asked;
    int isimageavailable(long lRecord, std::string* name) override {
        asked.push_back(lRecord);
        auto it = pictures.find(lRecord);
        if (it == pictures.end()) return 0;
        *name = it->second;
        return 1;
    }
    bool structuretitle(long lStruc, std::string* title) override {
        auto it = titles.find(lStruc);
        if (it == titles.end()) return false;
        *title = it->second;
        return true;
    }
    int showrecordstructure(long lStruc) override { return lStruc >= 0; }
};

struct RecordingView : qvx::RecordView {
    bool toolbar = false;
    bool shown = false;
    std::vector<std::string> strips;
    int destroyed = 0, buttons = 0;
    std::vector<int> slots;
    bool hasdisplaytoolbar() override { return toolbar; }
    void enableviewbuttons() override { ++buttons; }
    void savequeryslot(int n) override { slots.push_back(n); }
    bool showsgmlview(qvx::SgmlLineList& lines) override {
        shown = true;
        lines.clear();
        return true;
    }
    void destroyentryname() override { ++destroyed; }
    bool createentryname(const std::string& strip) override {
        strips.push_back(strip);
        return true;
    }
};

// Installs the recording ports for the scope; the paired-control table is
// read again from the INIT file of the next data set.
class ScopedPorts {
public:
    ScopedPorts() {
        qvx::ResetPairedControls();
        old_ = qvx::SetComposerPorts({&sink, &feed, &pictures, &view});
    }
    ~ScopedPorts() {
        qvx::SetComposerPorts(old_);
        qvx::ResetPairedControls();
    }
    RecordingSink sink;
    RecordingFeed feed;
    FakePictures pictures;
    RecordingView view;

private:
    qvx::ComposerPorts old_;
};

}  // namespace composefix
