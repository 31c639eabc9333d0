#pragma once
// The duct edition's aggregation form, plugged into the main window's hooks: created at the first showing when
// the duct edition is present, kept until the program ends so its settings carry over between runs.

class TFKq_DataSort;

void InstallDuctAggregationHooks();
// The form, or null before the first showing and in a build without the duct edition.
TFKq_DataSort* DuctAggregationForm();
