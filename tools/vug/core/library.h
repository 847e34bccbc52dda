// The stand-in's structure library: every drawing of a structure database
// (structures/strucdb.h) read once at "[open]" into graphs and screens, and
// the search over it in slices.
//
// The library is named by its base path: BASE.idx/.dat, or BASE.idz/.daz
// (Huffman when "vugzip.dat" lies beside them, else zlib).
//
// What a search needs of each structure (title, graph with its hydrogens and
// aromatic rings, screen) can lie beside the library in BASE.vgs, written
// when the data set is built: a header ("VUGLIB", the format's version, the
// record count, the sizes, modification times and CRC-32s of the two
// library files and when they were read), one record of fixed size a
// structure (its fingerprint, atom and bond counts, where the rest lies),
// then each drawn structure's title, element counts, atoms and bonds, and
// last a check of all before it. Open takes it when it answers to the
// files as they are (their sizes, and their times or else their CRC-32s)
// and to its own check, and reads the drawings otherwise; a damaged or
// stale file is never used. Taken, the file stays mapped: screens are read
// where they lie, a graph is made only for a structure past its screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/vug/core/matcher.h"
#include "tools/vug/core/molgraph.h"

namespace qvx {
struct ConnectionTable;
}

namespace vug {

struct CacheBytes;  // the cache file's bytes, kept while the library is open

struct LibraryEntry {
    bool drawn = false;  // a drawing that loaded; records without one never hit
    std::string title;
    MolGraph graph;
    Screen screen;
};

// A query's screen as records are checked against it: its element counts
// listed ({element, count}, ascending).
struct QueryScreen {
    Screen screen;
    std::vector<std::pair<int, int>> elements;
    bool exact = false;
};
QueryScreen MakeQueryScreen(const MolGraph& query, bool exact);

// The check BASE.vgs ends with, of all before it.
uint32_t CacheCheck(const unsigned char* data, size_t size);

class Library {
public:
    // Reads every structure; false with the reason when the files cannot
    // be opened (the library before stays). A drawing that does not load
    // is an entry without one.
    bool Open(const std::string& base, std::string* why);
    // As Open, never taking BASE.vgs (what that file is checked against).
    bool OpenDrawings(const std::string& base, std::string* why);
    // Writes BASE.vgs for the open library; false with the reason.
    bool WriteCache(std::string* why) const;
    // Whether the last Open took BASE.vgs.
    bool FromCache() const { return fromCache_; }
    // A library made in memory (tests and the benchmark).
    void Add(const MolGraph& g, const std::string& title = std::string());
    void Clear();
    size_t Count() const { return cache_ ? count_ : entries_.size(); }
    // Record i whole (made from the cache's bytes the first time).
    const LibraryEntry& Entry(size_t i) const;
    // Whether record i is drawn and its screen lets the query by (read
    // where it lies in the cache).
    bool Passes(size_t i, const QueryScreen& q) const;
    // Record i's graph: the entry's, or made from the cache's bytes into
    // `scratch` (kept until the next call with it).
    const MolGraph& Graph(size_t i, MolGraph* scratch) const;
    std::string_view Title(size_t i) const;
    const std::string& Base() const { return base_; }
    // Record n's drawing as the files hold it; false when it does not load
    // (or the library was made in memory).
    bool LoadDrawing(size_t n, qvx::ConnectionTable& ct) const;

private:
    bool ReadCache(const std::string& base);
    // Record i's fixed-size record in the cache.
    const unsigned char* Record(size_t i) const;

    std::string base_;
    // A library read from drawings or made in memory.
    std::vector<LibraryEntry> entries_;
    // Taken from the cache: its bytes, the record count and the entries
    // made from them when asked for.
    std::shared_ptr<const CacheBytes> cache_;
    size_t count_ = 0;
    mutable std::vector<std::shared_ptr<LibraryEntry>> made_;
    bool fromCache_ = false;
};

// One search: Step runs a slice; Done when every record is decided.
class LibrarySearch {
public:
    // `within`: only these records (bit per record, the POKE's form), else all.
    void Start(const Library& lib, const MolGraph& query, bool exact, const std::vector<bool>* within = nullptr);
    // Spends about `budget` candidate tests; true when the search is done.
    bool Step(long budget);
    bool Done() const { return next_ >= limit_ && !busy_; }
    // 0..100.
    int Percent() const;
    const std::vector<uint32_t>& Hits() const { return hits_; }
    // Ends the search with the hits found so far.
    void Stop();

private:
    const Library* lib_ = nullptr;
    MolGraph query_;
    QueryScreen screen_;
    MolGraph target_;  // the graph of a record from the cache
    bool exact_ = false;
    std::vector<bool> within_;
    bool restricted_ = false;
    size_t next_ = 0, limit_ = 0;
    std::vector<uint32_t> hits_;
    MatchOrder order_;
    std::unique_ptr<Vf2Matcher> matcher_;  // kept from target to target
    bool busy_ = false;                    // matcher_ is on record matching_
    size_t matching_ = 0;
};

// The whole search at once.
std::vector<uint32_t> SearchLibrary(const Library& lib, const MolGraph& query, bool exact);

// Waits (a tick of the file clock at most) until the modification times of
// the library files at `base` lie a tick behind: a cache written then is
// taken by the files' sizes and times, not their CRC-32s (a change within
// the tick the files were written in might keep their time).
void WaitForSettledFiles(const std::string& base);

}  // namespace vug
