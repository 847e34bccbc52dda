// The engine side by side with SQLite over the generated set (bench/genset.h;
// 100,000 records unless told): the same records go into an SQLite table (an
// index per searched column) and an FTS5 table over the two name columns.
// Each paired query is first run on both and its hit lists compared (they
// must be the same records); then each is timed in this process, from the
// typed text to the list of record numbers (the engine: the rows run by
// runsearch as `qvxq search` and the search screen run them, the hits
// counted and walked from bit list 2 in batches, as qvxq prints them;
// SQLite: prepare, step through the rows, finalize). Then whole processes: `qvxq search` against the `sqlite3` tool
// answering the same query, output discarded, the two run in turn (the one
// that goes first changing each time). Each time is taken in ROUNDS rounds
// (at least 5) and printed as the minimum and the median, with the
// machine's load average at the start and at the end; the ratio (SQLite's time over the engine's) is of the medians, and
// the geometric mean of the ratios closes each table.
// Each SQL statement is written as SQLite answers it best (the three-row
// query keeps the weight index out with "+wt": with it SQLite walks half the
// table).
//
//   vs_sqlite [SECONDS [RECORDS [ROUNDS]]]
//     SECONDS  time spent on each round of a measurement (default 0.1)
//     RECORDS  records of the generated set (default 100000)
//     ROUNDS   rounds of each measurement (default 5)
//
//   vs_sqlite --build [RECORDS [ROUNDS]]
//     the builds of both sides (default 1,000,000 records, 3 rounds at
//     least): each round builds the data set (every file the searches
//     read, as bench/genset.h builds it) and the SQLite database above, each
//     in a child process of its own that first generates the records (not
//     timed, the same on both sides), the side that goes first changing
//     every round; wall and processor time of the build, the child's peak
//     resident memory (the generated records included) and the bytes
//     written, each as the minimum and median of the rounds. What was
//     written is removed after each build.
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/genset.h"
#include "search/searchrun.h"
#include "support/vubit.h"
#include "textdb/lookup.h"
#include "textdb/masks.h"
#include "textdb/zbtree.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Row {
    const char* connector;  // and / or / not
    const char* caption;    // of search mask `mask`
    const char* text;
};

struct Pair {
    const char* what;
    int mask;
    std::vector<Row> rows;
    std::string sql;  // selects the matching record numbers
};

qvxbench::GeneratedSet& DataSet(long records) {
    static qvxbench::GeneratedSet set("qvx-vs-sqlite", records);
    return set;
}

int Connector(const char* c) { return c[0] == 'o' ? 1 : c[0] == 'n' ? 2 : 0; }

int RowOf(const char* caption) {
    const qvx::FieldTable& t = qvx::SearchFields[qvx::nCurrentSlave];
    for (int r = 0; r < t.nRows && r < qvx::kMaskRows; ++r) {
        std::string label = t.aRows[r].szLabel;
        while (!label.empty() && label.back() == ' ') label.pop_back();
        if (label == caption) return r + 1;
    }
    return 0;
}

void UseMask(int mask) {
    if (qvx::nSearchMask == mask) return;
    qvx::nSearchMask = mask;
    qvx::reloadmask(nullptr, qvx::kMaskSearch);
}

// The engine's answer to the rows, as qvxq search and the search screen ask
// it (each row by its connector; the first row's is AND here).
bool EngineSearch(const Pair& p, const std::vector<int>& rowNumbers, std::vector<long>* hits) {
    qvx::SearchInput input;
    for (size_t i = 0; i < p.rows.size(); ++i)
        input.rows.push_back({rowNumbers[i] - 1, i ? Connector(p.rows[i].connector) : 0, p.rows[i].text});
    qvx::SearchView view;
    qvx::SearchLinks links;
    links.view = &view;
    if (qvx::runsearch(input, links) == qvx::kSearchFailed) return false;
    // As qvxq search prints them: the count, then the records in batches.
    hits->clear();
    const long n = qvx::lRecordCount;
    const long count = n > 0 ? qvx::CountBits(qvx::kBitsText, 0, n - 1) : 0;
    hits->reserve(size_t(count));
    long batch[1024];
    for (long k, b = 0; b < n && (k = qvx::NextSetBits(qvx::kBitsText, b, batch, 1024)) > 0; b = batch[k - 1] + 1)
        for (long m = 0; m < k && batch[m] < n; ++m) hits->push_back(batch[m]);
    return true;
}

bool SqlSearch(sqlite3* db, const std::string& sql, std::vector<long>* hits) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "vs_sqlite: %s: %s\n", sql.c_str(), sqlite3_errmsg(db));
        return false;
    }
    hits->clear();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) hits->push_back(long(sqlite3_column_int64(st, 0)));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// Minimum and median of a measurement's rounds.
struct Spread {
    double min = -1, median = -1;
};

Spread SpreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    return s;
}

// Mean microseconds of one call of fn, run for about `seconds` after one warm call.
template <class Fn>
double Time(double seconds, Fn fn) {
    fn();
    long n = 0;
    auto t0 = Clock::now();
    double elapsed = 0;
    do {
        fn();
        ++n;
        elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    } while (elapsed < seconds || n < 3);
    return elapsed * 1e6 / double(n);
}

// Two measurements taken in turn, `rounds` rounds of each, the side that
// goes first changing every round.
template <class Fa, class Fb>
void TimeBoth(int rounds, double seconds, Fa a, Fb b, Spread* sa, Spread* sb) {
    std::vector<double> va, vb;
    for (int r = 0; r < rounds; ++r) {
        if (r % 2) {
            vb.push_back(Time(seconds, b));
            va.push_back(Time(seconds, a));
        } else {
            va.push_back(Time(seconds, a));
            vb.push_back(Time(seconds, b));
        }
    }
    *sa = SpreadOf(va);
    *sb = SpreadOf(vb);
}

// Wall-clock microseconds of one run of a command (argv), stdin from `input`
// (a file, or null for /dev/null), output discarded; -1 when it fails. The
// command is spawned (not forked: this process holds the data set).
double RunOnce(const std::vector<std::string>& argv, const char* input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input ? input : "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    auto t0 = Clock::now();
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, a[0], &actions, nullptr, a.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count() * 1e6;
}

// Two commands run in turn (each after one warm run, the one that goes
// first changing every run) for about `seconds` per round, `rounds` rounds;
// each round's time is the mean of its runs.
bool TimeProcesses(int rounds, double seconds, const std::vector<std::string>& a, const char* inputA,
                   const std::vector<std::string>& b, const char* inputB, Spread* sa, Spread* sb) {
    if (RunOnce(a, inputA) < 0 || RunOnce(b, inputB) < 0) return false;
    std::vector<double> va, vb;
    for (int r = 0; r < rounds; ++r) {
        double ta = 0, tb = 0;
        long n = 0;
        while (ta + tb < 2 * seconds * 1e6 || n < 5) {
            double x, y;
            if (n % 2) {
                y = RunOnce(b, inputB);
                x = RunOnce(a, inputA);
            } else {
                x = RunOnce(a, inputA);
                y = RunOnce(b, inputB);
            }
            if (x < 0 || y < 0) return false;
            ta += x;
            tb += y;
            ++n;
        }
        va.push_back(ta / double(n));
        vb.push_back(tb / double(n));
    }
    *sa = SpreadOf(va);
    *sb = SpreadOf(vb);
    return true;
}

// The machine's load average (1, 5 and 15 minutes) as a line of text.
std::string LoadAverage() {
    double l[3] = {-1, -1, -1};
    if (getloadavg(l, 3) != 3) return "load average unknown";
    char buf[80];
    std::snprintf(buf, sizeof buf, "load average %.2f %.2f %.2f", l[0], l[1], l[2]);
    return buf;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

// The records of the generated set in an SQLite database file: no journal,
// no syncs, the default page and cache sizes, the rows in one transaction,
// then the indexes (each its own transaction) and ANALYZE.
bool BuildSqlite(const std::string& path, const qvxtools::SearchSet& set) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    const char* schema =
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "CREATE TABLE recs(id INTEGER PRIMARY KEY, name TEXT, syn TEXT, code TEXT, code2 TEXT, wt INTEGER,"
        " form TEXT);"
        "CREATE VIRTUAL TABLE names USING fts5(name, syn);";
    bool ok = sqlite3_exec(db, schema, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* rec = nullptr;
    sqlite3_stmt* fts = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO recs VALUES(?,?,?,?,?,?,?)", -1, &rec, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO names(rowid, name, syn) VALUES(?,?,?)", -1, &fts, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < set.records.size(); ++i) {
        const qvxtools::SearchSetRecord& r = set.records[i];
        sqlite3_bind_int64(rec, 1, sqlite3_int64(i));
        sqlite3_bind_text(rec, 2, r.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(rec, 3, r.syn.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(rec, 4, r.code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(rec, 5, r.code2.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(rec, 6, r.weight);
        sqlite3_bind_text(rec, 7, r.form.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(rec) == SQLITE_DONE && sqlite3_reset(rec) == SQLITE_OK;
        sqlite3_bind_int64(fts, 1, sqlite3_int64(i));
        sqlite3_bind_text(fts, 2, r.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(fts, 3, r.syn.c_str(), -1, SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(fts) == SQLITE_DONE && sqlite3_reset(fts) == SQLITE_OK;
    }
    sqlite3_finalize(rec);
    sqlite3_finalize(fts);
    ok = ok && sqlite3_exec(db,
                            "COMMIT; CREATE INDEX recs_name ON recs(name); CREATE INDEX recs_wt ON recs(wt);"
                            " CREATE INDEX recs_form ON recs(form); ANALYZE;",
                            nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) std::fprintf(stderr, "vs_sqlite: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

std::string OwnFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string p = n > 0 ? std::string(buf, size_t(n)) : std::string();
    size_t s = p.find_last_of('/');
    return s == std::string::npos ? std::string("./") : p.substr(0, s + 1);
}

// One build, in a child process of its own: the child generates the
// records, then builds one side into `dir`. Seconds of wall and processor
// time of the build, peak resident megabytes of the child (and after the
// generation alone), megabytes found in `dir`; wall < 0 when it failed.
struct BuildRun {
    double wall = -1, cpu = -1, peak = -1, records = -1, written = -1;
};

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

BuildRun RunBuild(bool engine, long recordCount, const std::string& dir) {
    BuildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return run;
    }
    if (pid == 0) {
        close(fds[0]);
        double out[3] = {-1, -1, -1};
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        qvxtools::SearchSet set = qvxtools::MakeSearchSet(2026, recordCount);
        rusage r0, r1;
        getrusage(RUSAGE_SELF, &r0);
        const auto t0 = Clock::now();
        std::string error;
        bool ok = engine ? qvxtools::BuildSearchSet(set, dir, &error) : BuildSqlite(dir + "/vs.sqlite", set);
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        getrusage(RUSAGE_SELF, &r1);
        if (!ok && engine) std::fprintf(stderr, "vs_sqlite: %s\n", error.c_str());
        if (ok) {
            out[0] = wall;
            out[1] = Seconds(r1.ru_utime) + Seconds(r1.ru_stime) - Seconds(r0.ru_utime) - Seconds(r0.ru_stime);
            out[2] = double(r0.ru_maxrss) / 1024;
        }
        ssize_t w = write(fds[1], out, sizeof out);
        _exit(ok && w == ssize_t(sizeof out) ? 0 : 1);
    }
    close(fds[1]);
    double in[3];
    ssize_t got = read(fds[0], in, sizeof in);
    close(fds[0]);
    int status = 0;
    rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        got != ssize_t(sizeof in))
        return run;
    run.wall = in[0];
    run.cpu = in[1];
    run.records = in[2];
    run.peak = double(usage.ru_maxrss) / 1024;
    namespace fs = std::filesystem;
    std::error_code ec;
    uintmax_t bytes = 0;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) bytes += it->file_size(ec);
    run.written = double(bytes) / (1024 * 1024);
    return run;
}

int BuildMain(long recordCount, int rounds) {
    namespace fs = std::filesystem;
    const std::string dir =
        (fs::temp_directory_path() / ("qvx-vs-sqlite-build-" + std::to_string(std::random_device()()))).string();
    std::printf("%ld records, %d rounds of each build (min / median), the sides in turn; %s\n", recordCount, rounds,
                LoadAverage().c_str());
    std::vector<BuildRun> runs[2];  // engine, SQLite
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            const bool engine = (k == 0) == (r % 2 == 0);
            BuildRun run = RunBuild(engine, recordCount, dir);
            std::error_code ec;
            fs::remove_all(dir, ec);
            if (run.wall < 0) {
                std::fprintf(stderr, "vs_sqlite: the %s build failed\n", engine ? "engine's" : "SQLite");
                return 1;
            }
            runs[engine ? 0 : 1].push_back(run);
        }
    }
    auto spread = [&](int side, double BuildRun::*m) {
        std::vector<double> v;
        for (const BuildRun& b : runs[side]) v.push_back(b.*m);
        return SpreadOf(v);
    };
    std::printf("the generated records before each build: %.0f MB resident (in both peaks, not in the times)\n\n",
                spread(0, &BuildRun::records).median);
    std::printf("%-14s %17s %17s %17s %17s\n", "build", "wall s", "processor s", "peak MB", "written MB");
    Spread med[2][3];
    for (int side = 0; side < 2; ++side) {
        Spread w = spread(side, &BuildRun::wall), c = spread(side, &BuildRun::cpu), p = spread(side, &BuildRun::peak),
               o = spread(side, &BuildRun::written);
        med[side][0] = w;
        med[side][1] = c;
        med[side][2] = p;
        std::printf("%-14s %8.2f %8.2f %8.2f %8.2f %8.0f %8.0f %8.0f %8.0f\n", side ? "SQLite FTS5" : "engine", w.min,
                    w.median, c.min, c.median, p.min, p.median, o.min, o.median);
    }
    std::printf("%-14s %17.2f %17.2f %17.2f\n", "engine/SQLite", med[0][0].median / med[1][0].median,
                med[0][1].median / med[1][1].median, med[0][2].median / med[1][2].median);
    std::printf("\nat the end: %s\n", LoadAverage().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--build") {
        const long recordCount = argc > 2 ? std::atol(argv[2]) : 1000000;
        const int rounds = std::max(3, argc > 3 ? std::atoi(argv[3]) : 3);
        if (recordCount < 1 || recordCount >= (1L << 20)) {
            std::fprintf(stderr, "vs_sqlite: RECORDS must be 1 to 1048575\n");
            return 1;
        }
        return BuildMain(recordCount, rounds);
    }
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.1;
    const long recordCount = argc > 2 ? std::atol(argv[2]) : 100000;
    const int rounds = std::max(5, argc > 3 ? std::atoi(argv[3]) : 5);
    if (recordCount < 1000) {
        std::fprintf(stderr, "vs_sqlite: RECORDS must be at least 1000\n");
        return 1;
    }
    qvxbench::GeneratedSet& set = DataSet(recordCount);
    if (!set.ok) {
        std::fprintf(stderr, "vs_sqlite: the generated set could not be built or opened\n");
        return 1;
    }
    qvxtools::SearchSet records = qvxtools::MakeSearchSet(2026, recordCount);
    // A formula that one record has, for the one-hit search.
    std::string single;
    {
        std::vector<std::string> forms;
        for (const auto& r : records.records) forms.push_back(r.form);
        std::vector<std::string> sorted = forms;
        std::sort(sorted.begin(), sorted.end());
        for (const std::string& f : forms) {
            auto range = std::equal_range(sorted.begin(), sorted.end(), f);
            if (range.second - range.first == 1 && f.size() >= 6) {
                single = f;
                break;
            }
        }
    }
    // A word of the names, and two words that one record holds (its name and
    // its synonym).
    const std::string word = records.records[1].name;
    const std::string both1 = records.records[0].name, both2 = records.records[0].syn;
    const std::string dbPath = set.dir + "/vs.sqlite";
    if (!BuildSqlite(dbPath, records)) return 1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 1;

    const std::vector<Pair> pairs = {
        {"exact formula (one record)", 2, {{"and", "FORM", single.c_str()}},
         "SELECT id FROM recs WHERE form = " + Quote(single)},
        {"exact name", 1, {{"and", "Name", "BENZOL"}}, "SELECT id FROM recs WHERE name = 'BENZOL'"},
        {"name prefix", 1, {{"and", "Name", "BENZ*"}}, "SELECT id FROM recs WHERE name GLOB 'BENZ*' ORDER BY id"},
        {"a text word", 1, {{"and", "Any name", word.c_str()}},
         "SELECT rowid FROM names WHERE names MATCH " + Quote(word) + " ORDER BY rowid"},
        {"a text prefix", 1, {{"and", "Any name", "ETH*"}}, "SELECT rowid FROM names WHERE names MATCH 'ETH*' ORDER BY rowid"},
        {"two text words ANDed", 1, {{"and", "Any name", both1.c_str()}, {"and", "Any name", both2.c_str()}},
         "SELECT rowid FROM names WHERE names MATCH " + Quote(both1 + " AND " + both2) + " ORDER BY rowid"},
        {"a weight range", 1, {{"and", "Weight", "100 - 200"}}, "SELECT id FROM recs WHERE wt BETWEEN 100 AND 200 ORDER BY id"},
        {"prefix, range and NOT", 1, {{"and", "Name", "BEN*"}, {"and", "Weight", "1 - 500"}, {"not", "Synonym", "ACE*"}},
         "SELECT id FROM recs WHERE name GLOB 'BEN*' AND +wt BETWEEN 1 AND 500"
         " EXCEPT SELECT rowid FROM names WHERE names MATCH 'syn : ACE*' ORDER BY 1"},
    };

    // What the whole processes read, written before anything is timed: a
    // folder changed within the last two seconds has its listing read again
    // at each lookup of a missing file (support/hostfile.cpp), and a data
    // set's folder is not written while it is searched.
    std::vector<std::string> rowsFiles(pairs.size());
    std::vector<std::vector<std::string>> processArgs(pairs.size());
    const std::string qvxq = OwnFolder() + "qvxq";
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Pair& p = pairs[i];
        std::string rowsFile = set.dir + "/rows" + std::to_string(i) + ".txt";
        std::FILE* f = std::fopen(rowsFile.c_str(), "w");
        if (!f) continue;
        for (const Row& r : p.rows) std::fprintf(f, "%s\t%s\t%s\n", r.connector, r.caption, r.text);
        std::fclose(f);
        std::vector<std::string> qargs = {qvxq, "search", set.dir + "/gen.ini"};
        std::string ini = set.dir + "/gen.ini";
        if (p.mask != 1) {
            // The rows are captions of search mask 2: an INIT file whose mask 1 is mask 2.
            ini = set.dir + "/gen-mask2.ini";
            std::string from = set.dir + "/gen.sf2", to = set.dir + "/gen2.sf1";
            std::FILE* in = std::fopen(from.c_str(), "rb");
            std::FILE* out = std::fopen(to.c_str(), "wb");
            if (in && out) {
                char buf[4096];
                size_t n;
                while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) std::fwrite(buf, 1, n, out);
            }
            if (in) std::fclose(in);
            if (out) std::fclose(out);
            std::FILE* g = std::fopen((set.dir + "/gen.ini").c_str(), "rb");
            std::string text;
            if (g) {
                char buf[4096];
                size_t n;
                while ((n = std::fread(buf, 1, sizeof buf, g)) > 0) text.append(buf, n);
                std::fclose(g);
            }
            size_t at = text.find("MaskFile=");
            if (at != std::string::npos) {
                size_t end = text.find_first_of("\r\n", at);
                text.replace(at, end - at, "MaskFile=" + set.dir + "/gen2");
            }
            std::FILE* o = std::fopen(ini.c_str(), "wb");
            if (o) {
                std::fwrite(text.data(), 1, text.size(), o);
                std::fclose(o);
            }
            qargs[2] = ini;
        }
        rowsFiles[i] = rowsFile;
        processArgs[i] = qargs;
    }
    const auto written = Clock::now();

    std::printf("%ld records, %d rounds of each time (min / median), the sides in turn; %s\n\n", recordCount,
                rounds, LoadAverage().c_str());
    std::printf("%-28s %7s %19s %19s %8s\n", "query (one process)", "hits", "engine us", "SQLite us", "ratio");
    double logSum = 0;
    int counted = 0, failures = 0;
    std::vector<std::vector<int>> numbers;
    for (const Pair& p : pairs) {
        UseMask(p.mask);
        std::vector<int> rows;
        for (const Row& r : p.rows) rows.push_back(RowOf(r.caption));
        numbers.push_back(rows);
        std::vector<long> mine, theirs;
        if (std::count(rows.begin(), rows.end(), 0) || !EngineSearch(p, rows, &mine) || !SqlSearch(db, p.sql, &theirs)) {
            std::printf("%-28s: cannot be run\n", p.what);
            ++failures;
            continue;
        }
        std::sort(theirs.begin(), theirs.end());
        if (mine != theirs) {
            std::printf("%-28s: the hit lists differ (%zu against %zu)\n", p.what, mine.size(), theirs.size());
            ++failures;
            continue;
        }
        std::vector<long> scratch;
        Spread e, s;
        TimeBoth(rounds, seconds, [&] { EngineSearch(p, rows, &scratch); }, [&] { SqlSearch(db, p.sql, &scratch); },
                 &e, &s);
        std::printf("%-28s %7zu %9.2f %9.2f %9.2f %9.2f %7.2fx\n", p.what, mine.size(), e.min, e.median, s.min,
                    s.median, s.median / e.median);
        logSum += std::log(s.median / e.median);
        ++counted;
    }
    if (counted) std::printf("%-28s %7s %19s %19s %7.2fx\n", "geometric mean", "", "", "", std::exp(logSum / counted));

    // Opening the data set, as qvxq does before its first search.
    double open = Time(seconds, [&] {
        qvx::loadengineinit(set.dir + "/gen.ini");
        qvx::opentextdataset();
    });
    std::printf("\nopening the data set (INIT file, spec file, masks): %.2f ms\n", open / 1000);

    // Whole processes: qvxq search against the sqlite3 tool.
    std::this_thread::sleep_until(written + std::chrono::milliseconds(2100));
    std::printf("\n%-28s %15s %15s %8s\n", "query (whole process)", "qvxq ms", "sqlite3 ms", "qvxq/sq3");
    double procLog = 0;
    int procCounted = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Pair& p = pairs[i];
        if (processArgs[i].empty()) continue;
        const std::vector<std::string>& qargs = processArgs[i];
        const std::string& rowsFile = rowsFiles[i];
        Spread q, s;
        if (!TimeProcesses(rounds, seconds, qargs, rowsFile.c_str(), {"sqlite3", "-readonly", dbPath, p.sql}, nullptr,
                           &q, &s)) {
            std::printf("%-28s: qvxq or sqlite3 did not run\n", p.what);
            ++failures;
            continue;
        }
        // The ratio here is the engine's time over SQLite's (below 1: faster).
        std::printf("%-28s %7.2f %7.2f %7.2f %7.2f %7.2f\n", p.what, q.min / 1000, q.median / 1000, s.min / 1000,
                    s.median / 1000, q.median / s.median);
        procLog += std::log(q.median / s.median);
        ++procCounted;
    }
    if (procCounted)
        std::printf("%-28s %15s %15s %7.2f\n", "geometric mean", "", "", std::exp(procLog / procCounted));
    std::printf("\nat the end: %s\n", LoadAverage().c_str());
    sqlite3_close(db);
    return failures ? 1 : 0;
}
