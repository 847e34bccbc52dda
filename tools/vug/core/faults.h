// Faults the stand-in structure program can be told to make, for tests of
// the program's side of the link: read as data from its test file
// (vugtest.ini, section [Faults]) and settable one key at a time by a test
// command. Every key is absent or 0 by default (no fault).
//
//   key                  value   fault
//   NoInitiateAnswer     1       an INITIATE of our names is logged, not answered
//   NoPaintAck           1       a paint demand POKE is neither painted nor acknowledged
//   NoAnswer             items   a REQUEST of these items ('|' between them, any
//                                case; "*" every item) is logged, not answered
//   NoCopyAck            1       "[copy]" is not acknowledged (clipboard untouched)
//   CopyLeavesClipboard  1       "[copy]" is acknowledged, clipboard untouched
//   GarbageResult        1 | 2   the result REQUEST is answered by a value too
//                                short for a bit list (1), or by a bit list
//                                whose byte count runs past its end (2)
//   LateResultMs         ms      the result REQUEST is answered that much later
//   LateProgressMs       ms      a progress REQUEST is answered that much later
//                                (with the progress as it was when asked)
//   SearchMs             ms      a search reports completion no sooner
//   MidSearch            exit | terminate
//                                MidSearchMs after a search started (at its
//                                first slice when 0) the window goes without
//                                a word (exit) or posts TERMINATE (terminate)
//   MidSearchMs          ms
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vug {

struct VugFaults {
    enum class Mid { None, Exit, Terminate };

    bool noInitiateAnswer = false;
    bool noPaintAck = false;
    std::vector<std::string> noAnswer;  // lower case; "*" every item
    bool noCopyAck = false;
    bool copyLeavesClipboard = false;
    int garbageResult = 0;
    uint32_t lateResultMs = 0, lateProgressMs = 0;
    uint32_t searchMs = 0;
    Mid midSearch = Mid::None;
    uint32_t midSearchMs = 0;

    // Whether a REQUEST of `item` goes unanswered.
    bool Unanswered(const std::string& item) const;
    // Sets one key (names any case); false for an unknown key or a value
    // it does not take (nothing changes then).
    bool Set(const std::string& key, const std::string& value);
    // The faults set, "key=value" joined by blanks; "none" without any.
    std::string Describe() const;
};

// The keys Set knows, in the order Describe lists them.
const std::vector<std::string>& VugFaultKeys();

// Reads section [Faults] of the INI-form file; false when it does not exist.
// Keys with values Set refuses are named in *refused.
bool ReadVugFaults(const std::string& file, VugFaults* faults, std::vector<std::string>* refused = nullptr);

}  // namespace vug
