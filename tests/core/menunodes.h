// Menu items and popups for MenuTree fixtures.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/menus.h"

namespace qvxtest {

// Menu nodes are built by value here: an item carries text and id, a popup its text, the popup
// flag and the children moved in.
inline qvx::MenuNode MenuItem(const char* text, unsigned id) {
    qvx::MenuNode n;
    n.text = text;
    n.id = id;
    return n;
}

inline qvx::MenuNode MenuPopup(const char* text, std::vector<qvx::MenuNode> items) {
    qvx::MenuNode n;
    n.text = text;
    n.popup = true;
    n.items = std::move(items);
    return n;
}

}  // namespace qvxtest
