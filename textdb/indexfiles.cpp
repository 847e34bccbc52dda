/*
 * Caches open trees and postings inputs in two maps keyed by the name the caller gives. The maps
 * own the objects and callers get bare pointers, which stay good until closeindexfiles.
 */
#include "textdb/indexfiles.h"

#include <map>
#include <memory>

#include "textdb/specfile.h"

namespace qvx {

namespace {

struct TreeCloser {
    void operator()(LioFile* f) const { lioclose(f); }
};

// Never destroyed: at exit the ISAM engine's own tables may be gone
// already, and the system closes the files.
auto& g_trees = *new std::map<std::string, std::unique_ptr<LioFile, TreeCloser>>;
auto& g_postings = *new std::map<std::string, std::unique_ptr<PostingsInput>>;

}  // namespace

LioFile* indextree(const std::string& name) {
    auto it = g_trees.find(name);
    if (it != g_trees.end()) return it->second.get();
    LioFile* f = lioopen(datapath(name).c_str(), 0);
    // Stored only on success, so a failed open leaves no null entry behind that would block a
    // later try.
    if (f) g_trees[name].reset(f);
    return f;
}

PostingsInput* postingsfile(const std::string& name) {
    auto it = g_postings.find(name);
    if (it != g_postings.end()) return it->second.get();
    std::unique_ptr<PostingsInput> in(new PostingsInput);
    if (!in->Open(datapath(name))) return nullptr;
    PostingsInput* p = in.get();
    g_postings[name] = std::move(in);
    return p;
}

void closeindexfiles() {
    // Destroys the cached objects, the trees through lioclose, so every pointer handed out before
    // is dangling afterwards.
    g_trees.clear();
    g_postings.clear();
}

int openindexfilecount() { return int(g_trees.size() + g_postings.size()); }

}  // namespace qvx
