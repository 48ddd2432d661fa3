// SPDX-License-Identifier: MIT
#include "QuoterAllData.h"

// Out of line, so the type information lives in wdv_host alone and
// dynamic casts agree across libraries.
QuoterBase::~QuoterBase() = default;
QuoterAllData::~QuoterAllData() = default;
