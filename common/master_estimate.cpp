/*
 * Looks up one estimate option by key; the path is built afresh from the data folder each time.
 */
#include "common/master_estimate.h"

#include "common/ConfFile.h"
#include "common/Umodule_system.h"

QString EstimateConfPath() { return DataFolderPath() + QStringLiteral("/conf/Estimate.conf"); }

void GetEstimateConfValue(const QString& key, QString& value) {
    if (auto found = ReadFirstConfValue(EstimateConfPath(), key)) value = *found;
}
