#pragma once
// Amounts written in the tests as decimal text; a text that is no amount stops the test at once.

#include "common/Money.h"

#include <QString>

namespace datatest {

inline Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

}  // namespace datatest
