#pragma once
// The lookup of one option in the data folder's conf/Estimate.conf.

#include <QString>

// When conf/Estimate.conf of the data folder has a line with `key` (brackets included, e.g. "[Tax_Value]"),
// sets `value` to the FIRST such line's value; otherwise leaves `value` as the caller set it (its default).
void GetEstimateConfValue(const QString& key, QString& value);
// The path of the data folder's conf/Estimate.conf.
QString EstimateConfPath();
