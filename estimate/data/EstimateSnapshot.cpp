#include "estimate/data/EstimateSnapshot.h"

#include "estimate/data/Est2Writer.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/WorkFiles.h"
#include "platform/LineFile.h"

QString DataCheckFilePath() { return WorkTempFolder() + QStringLiteral("/datacheck.est2"); }

int IsEstimateModified(EstimateDataSet& dataSet, const std::function<void()>& coverUpdate) {
    if (coverUpdate) coverUpdate();

    const QString checkPath = DataCheckFilePath();
    // An old check file left by an earlier test must never stand in for one that could not be written.
    if (!ExportEst2(dataSet, checkPath, 0, false, Est2Target::EstimateFile)) return 1;

    bool checkRead = false;
    bool savedRead = false;
    const QStringList current = platform::readLines(checkPath, &checkRead);
    const QStringList saved = platform::readLines(DbSaveFilePath(), &savedRead);
    if (!checkRead || !savedRead) return 1;
    // Lines come back without their ends, so comparing the lists compares the files' texts.
    return current == saved ? 0 : 1;
}
