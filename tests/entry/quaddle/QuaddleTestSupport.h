#pragma once
// The quaddle tests run on the seed duct database in a temporary application-data folder.

#include "support/SeededDuctDatabase.h"

namespace quaddletest {
class SeededAppData : public testsupport::SeededDuctDatabase {};
}  // namespace quaddletest
