// Record composition on generated data sets of 10,000 records: edition 1
// with a field-per-line display mask, and the combined edition in blocks of
// one to five records with the standard layout. Each iteration composes the
// next record; the time column is per record. The highlighted run marks
// the terms of a three-row query (name, synonym and description rows), as
// a search of those rows leaves them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "config/ini.h"
#include "display/composer.h"
#include "display/highlight.h"
#include "display/recblock.h"
#include "support/host_portable.h"
#include "support/vubit.h"
#include "textdb/zbtree.h"
#include "tools/lib/dataset.h"

namespace {

constexpr int kRecords = 10000;

std::string Indexes(const char* const* names, size_t n) {
    std::string s;
    // Each name adds one index section with the same sizes and type, so the data set has an index
    // for each field the records use.
    for (size_t i = 0; i < n; ++i) s += std::string("[index ") + names[i] + "]\nsizes = 400 1 2\ntype = N\n";
    return s;
}

std::string Word(std::mt19937& rng) {
    static const char* kParts[] = {"meth", "eth", "prop", "but", "yl", "ol", "ane", "ene", "benz", "chlor"};
    std::string w;
    // A word has one to three parts. The 10 in the index below must stay equal to the number of
    // entries in kParts.
    for (int k = 1 + int(rng() % 3); k > 0; --k) w += kParts[rng() % 10];
    return w;
}

std::string Sentence(std::mt19937& rng, int words) {
    std::string s;
    // The blank goes before each word but the first, so the sentence has none at either end.
    for (int k = 0; k < words; ++k) s += (k ? " " : "") + Word(rng);
    return s;
}

std::string EditionOne() {
    static const char* kNames[] = {"NAME", "SYNS", "MOLF", "CASM", "MW", "DESC", "REF"};
    // The fixed seed lets repeated runs of one build compose the same records, so their times can
    // be compared.
    std::mt19937 rng(1);
    // Symbol 225 is the byte E1 in hexadecimal, which each record's description contains, so
    // composing a record also meets a translated symbol. The search mask lists name, synonyms and
    // description in the order of the highlighted query rows in Compose.
    std::string d = "[dataset]\nbase = one\ntype = wyl-talvo\nsgml = yes\n" + Indexes(kNames, 7) +
                    "[spec]\nset [TRANSLATE DISPLAY SYMBOLS] 225 = &alpha;\n"
                    "[mask search 1 ini]\nrow NAME : Name\nrow SYNS : Synonyms\nrow DESC : Description\n"
                    "[mask display 1 ini]\ntitle = Fields\n"
                    "row NAME 0 0 12 0 14 : Name\nrow SYNS 0 0 12 0 14 : Synonyms\n"
                    "row MOLF 0 0 12 0 14 : Formula\nrow CASM 0 0 12 0 14 : CAS\nrow 0 0 0 40 : [SEPARATOR]\n"
                    "row MW 0 0 12 0 14 : Weight\nrow DESC 0 0 12 0 14 : Description\nrow REF 0 0 12 0 14 : Reference\n"
                    "set [COLOURFIELD] 01 = 2\nset [COLOURFIELD] 06 = 8\n";
    for (int r = 0; r < kRecords; ++r) {
        // SYNS is written twice on purpose of the format: each line is one more value of the same
        // field.
        d += "[record]\nNAME = " + Word(rng) + "\nSYNS = " + Word(rng) + "\nSYNS = " + Word(rng) +
             "\nMOLF = C" + std::to_string(1 + rng() % 20) + "H" + std::to_string(2 + rng() % 40) +
             "O\nCASM = " + std::to_string(50 + rng() % 100000) + "-00-0\nMW = " + std::to_string(rng() % 500) +
             ".1\nDESC = " + Sentence(rng, 20) + " <i>" + Word(rng) + "</i> \xE1 " + Sentence(rng, 10) +
             "\nREF = " + Sentence(rng, 12) + "\n";
    }
    return d;
}

std::string Combined() {
    static const char* kNames[] = {"UKEY", "RECORDS", "NAME", "MOLF", "CASM", "DERD", "VARD", "SYNS",
                                   "HAZD", "ENTR", "REFS"};
    std::mt19937 rng(2);
    std::string d = "[dataset]\nbase = two\ntype = wyl-bliv\nsgml = yes\njournal = J. Chem. = Journal of Chemistry\n" + Indexes(kNames, 11) +
                    "[mask display 1 ini]\ntitle = Standard Display\n"
                    "row NAME 0 0 0 0 18 : Name\nrow DERD 0 0 0 0 18 :\nrow VARD 0 0 0 0 18 :\n"
                    "row SYNS 0 0 0 0 18 :\nrow MOLF 0 0 0 0 18 :\nrow CASM 0 0 0 0 18 :\n"
                    "row HAZD 0 0 0 0 18 :\nrow 0 : [SEPARATOR]\nrow REFS 0 0 0 0 18 :\n"
                    "set [DISPLAY SPECIAL] 04 = 4\nset [DISPLAY SPECIAL] 05 = 1\n";
    // The loop has no step of its own; r moves on by the size of the block once its records are
    // written.
    for (int r = 0; r < kRecords;) {
        // The block size is 1 to 5, cut at the end of the set. With r at 9998 and a draw of 5, n
        // becomes 2, so that no range names a record beyond the last.
        int n = std::min<int>(1 + int(rng() % 5), kRecords - r);
        // The range counts from 1 and includes both ends: r = 3 and n = 2 give "4-5". Each record
        // of the block carries the same range.
        std::string bounds = std::to_string(r + 1) + "-" + std::to_string(r + n);
        for (int k = 0; k < n; ++k) {
            d += "[record]\nUKEY = K" + std::to_string(r + k) + "\nRECORDS = " + bounds + "\n";
            // The first record of a block has the name and synonyms; later ones alternate, odd k
            // with DERD and even k with VARD. The inner choice needs its parentheses, because +
            // binds more tightly than the conditional operator.
            d += k == 0 ? "NAME = " + Word(rng) + "\nSYNS = " + Word(rng) + "\nSYNS = " + Word(rng) + " @s\n"
                        : (k % 2 ? "DERD = " : "VARD = ") + Word(rng) + "\n";
            // The number in parentheses lies between 1 and 10000, the same one-based range as in
            // RECORDS.
            d += "MOLF = C" + std::to_string(1 + rng() % 20) + "H" + std::to_string(2 + rng() % 40) +
                 "\nCASM = " + std::to_string(50 + rng() % 100000) + "00\nHAZD = " + Sentence(rng, 6) +
                 " #HZ" + std::to_string(100 + rng() % 900) + "ab(" + std::to_string(1 + rng() % kRecords) + ")\n";
        }
        r += n;
    }
    return d;
}

// Takes the composed text in place of a display and keeps only totals, so the benchmark measures
// composing and not drawing.
struct CountingSink : qvx::ChunkSink {
    size_t chunks = 0, bytes = 0, marks = 0;
    void addchunk(int, std::string chunk) override {
        ++chunks;
        bytes += chunk.size();
        // Each search resumes six characters on, the length of the mark, so one mark is counted
        // once.
        for (size_t p = chunk.find("<high>"); p != std::string::npos; p = chunk.find("<high>", p + 6)) ++marks;
    }
};

// One generated set, built on first use and opened when its benchmark runs.
struct Set {
    std::string dir, ini;
    // Stays false unless both parsing and building succeed; Open then refuses the set without
    // touching the engine.
    bool ok = false;
    explicit Set(const std::string& description, const char* name) {
        namespace fs = std::filesystem;
        dir = (fs::temp_directory_path() / ("qvx-compose-bench-" + std::string(name) + "-" +
                                            std::to_string(std::random_device()())))
                  .string();
        qvxtools::DataSetDescription d;
        qvxtools::BuiltDataSet built;
        std::string error;
        // Building runs only if parsing succeeded, so error holds the message of the step that
        // failed.
        if (!qvxtools::ParseDataSet(description, &d, &error) || !qvxtools::BuildDataSet(d, dir, &built, &error)) {
            std::fprintf(stderr, "compose_bench: %s\n", error.c_str());
            return;
        }
        ini = built.iniFile;
        ok = true;
    }
    ~Set() {
        // The error_code overload reports a failed removal instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The engine holds the opened set in global state, so each run opens its own set again. The
    // settings file has to load before the data set is opened.
    bool Open() const { return ok && qvx::loadengineinit(ini) && qvx::opentextdataset(); }
};

qvx::PortableHost gHost;

void Compose(benchmark::State& state, const Set& set, bool highlighted = false) {
    qvx::SetHost(&gHost);
    if (!set.Open()) {
        state.SkipWithError("the data set does not open");
        return;
    }
    qvx::InitSettings.bHighlight = highlighted ? 1 : 0;
    // The rows are emptied first, so that a plain run after a highlighted one starts without its
    // query.
    qvx::sethighlightrows({});
    if (highlighted) {
        // The query terms are built from the parts that Word joins: "ethyl" is eth and yl,
        // "propane" is prop and ane. The quoted "ol ane" needs two neighbouring words.
        qvx::ghRowText[0] = "meth OR ethyl OR propane";
        qvx::ghRowText[1] = "but";
        qvx::ghRowText[2] = "benz OR chlor OR \"ol ane\"";
    }
    CountingSink sink;
    // The sink lives on this stack frame, so the former ports must be put back before the function
    // returns.
    qvx::ComposerPorts old = qvx::SetComposerPorts({&sink, nullptr, nullptr, nullptr});
    long r = 0;
    for (auto _ : state) {
        qvx::lCurrentRec = int32_t(r);
        qvx::szEntryName[0] = 0;
        if (!qvx::adl_display(r)) {
            state.SkipWithError("a record did not compose");
            // Leaves the loop but not the function, so the ports, the rows and the highlight
            // setting below are still restored.
            break;
        }
        // Wraps from 9999 to 0, so any number of iterations stays within the set.
        r = (r + 1) % kRecords;
    }
    qvx::SetComposerPorts(old);
    qvx::sethighlightrows({});
    qvx::InitSettings.bHighlight = 0;
    state.SetItemsProcessed(state.iterations());
    // The lower limit of 1 avoids a division by zero when no iteration was completed.
    state.counters["chunks/record"] = double(sink.chunks) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["marks/record"] = double(sink.marks) / double(std::max<int64_t>(state.iterations(), 1));
}

void BM_ComposeEditionOne(benchmark::State& state) {
    // The library may call this function several times while it settles the number of iterations;
    // the static set is built only on the first call.
    static Set set(EditionOne(), "one");
    Compose(state, set);
}
BENCHMARK(BM_ComposeEditionOne)->Unit(benchmark::kMillisecond);

void BM_ComposeEditionOneHighlighted(benchmark::State& state) {
    // The same description is built again under another name, so the two sets have separate
    // folders and removing one leaves the other.
    static Set set(EditionOne(), "one-high");
    Compose(state, set, true);
}
BENCHMARK(BM_ComposeEditionOneHighlighted)->Unit(benchmark::kMillisecond);

void BM_ComposeCombinedBlocks(benchmark::State& state) {
    static Set set(Combined(), "two");
    Compose(state, set);
}
BENCHMARK(BM_ComposeCombinedBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
