// The naming dialogs of a new history entry (templates 20 and 40): the
// title proposed in edit 400, the user's own taken on OK.
#pragma once

namespace qvx {

// Installs the windows' side of the history (search/historystore.h's
// HistoryUi): the naming dialogs.
void installhistoryui();

}  // namespace qvx
