// Scroll-bar requests, with the values Windows uses (SB_LINEUP ... SB_ENDSCROLL).
#pragma once

namespace qvx {

enum ScrollCode : int {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
    kScrollEndScroll = 8,
};

}  // namespace qvx
