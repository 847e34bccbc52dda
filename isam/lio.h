// The whole read API of the ISAM engine: file layer, B-tree layer, errors.
#pragma once

#include "isam/btreev33.h"
#include "isam/flen3.h"
#include "isam/lioerror.h"
