// The text engine's description of the open data set: specification file,
// masks and the opening sequence.
#pragma once

#include "textdb/dbopen.h"
#include "textdb/masks.h"
#include "textdb/searchform.h"
#include "textdb/specfile.h"
