#pragma once
// The detail-sheet totals engine written the plain way, as the tests' yardstick: every range row walks its
// range row by row when the pass reaches it, marking, summing and clearing the rows as it goes, and a refused
// run puts back a copy of everything taken before it started. Slow on sheets with many long ranges, and
// obviously in the engine's order; RecalcSheet must give exactly what this gives.

#include "estimate/data/EstimateDataSet.h"

namespace reference {

bool RecalcSheet(EstimateDataSet& ds);

}  // namespace reference
