/*
 * Keeps the commands as rows in a vector searched by id, so lookups are linear and Rows() shows
 * the order in which ids were first added. Add and Serve fill in different halves of a row, so
 * either may come first for an id. Run then looks the row up, checks it and calls its handler.
 */
#include "support/commands.h"

#include "support/debuglog.h"
#include "support/host.h"

namespace qvx {

CommandRow* CommandTable::FindRow(unsigned id) {
    for (CommandRow& r : rows_)
        if (r.id == id) return &r;
    return nullptr;
}

const CommandRow* CommandTable::Find(unsigned id) const {
    for (const CommandRow& r : rows_)
        if (r.id == id) return &r;
    return nullptr;
}

void CommandTable::Add(unsigned id, const char* owner, unsigned flags) {
    // Listing an id again replaces its owner and flags but keeps the handler and rule.
    if (CommandRow* r = FindRow(id)) {
        r->owner = owner;
        r->flags = flags;
        return;
    }
    CommandRow r;
    r.id = id;
    r.owner = owner;
    r.flags = flags;
    rows_.push_back(r);
}

void CommandTable::AddRange(unsigned first, unsigned last, const char* owner, unsigned flags) {
    for (unsigned id = first; id <= last; id++) Add(id, owner, flags);
}

void CommandTable::Serve(unsigned id, CommandHandler handler, CommandRule rule, const char* owner) {
    CommandRow* r = FindRow(id);
    if (!r) {
        Add(id, owner);
        // Looked up again because Add returns nothing; its push_back may also move the rows, so
        // row pointers don't outlast an addition.
        r = FindRow(id);
    }
    r->handler = handler;
    r->rule = rule;
}

bool CommandTable::Available(unsigned id, bool dataSetOpen) const {
    const CommandRow* r = Find(id);
    if (!r || !r->handler) return false;
    if ((r->flags & kCmdNeedsDataSet) && !dataSetOpen) return false;
    return !r->rule || r->rule();
}

CommandResult CommandTable::Run(const CommandCall& call, bool dataSetOpen, bool fromProgram) const {
    const CommandRow* r = Find(call.id);
    if (!r) return kCommandUnknown;
    DebugLogf("command %u", call.id);
    bool can = r->handler && (!(r->flags & kCmdNeedsDataSet) || dataSetOpen) &&
               (fromProgram || !r->rule || r->rule());
    if (!can) {
        DebugLogf("command %u not available", call.id);
        if (!fromProgram) host().Sound(0);
        return kCommandNotAvailable;
    }
    r->handler(call);
    return kCommandRan;
}

}  // namespace qvx
