#pragma once
// The duct-work tables the duct entry programs show: work categories, area formulas and duct kinds.

#include <QStringList>

// 17 work categories, index 0..16.
extern const QStringList DuctWorkCategories;
// 5 area formulas; entry 0 is empty.
extern const QStringList DuctAreaFormulas;
// 8 duct kinds; entry 0 is empty.
extern const QStringList DuctKinds;
