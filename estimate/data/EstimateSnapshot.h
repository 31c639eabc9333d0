#pragma once
// Whether the estimate being edited differs from the copy last stored in the database. Both sides are est2 text
// of the whole estimate: temp/dbsavefile.est2 (written when an empty estimate is started, when an estimate is
// opened from the estimate list and after every save into the database) and temp/datacheck.est2, written fresh
// by each test from the work files.

#include <QString>

#include <functional>

class EstimateDataSet;

// temp/datacheck.est2
QString DataCheckFilePath();

// 1 when the estimate differs from its last stored snapshot, 0 when not. First `coverUpdate` (the main window's
// cover update: the cover sheet's controls into the head, and the head written) runs when given; then the whole
// estimate is written to DataCheckFilePath() and its lines are compared with those of DbSaveFilePath().
// A snapshot that is missing or cannot be read, or a check file that cannot be written, counts as a
// difference: the caller then asks whether to save, which is the safe answer when nothing can be compared.
int IsEstimateModified(EstimateDataSet& dataSet, const std::function<void()>& coverUpdate = {});
