// A library opened on first need: its functions are taken by name and work; a library or a function that is
// not there is told, never a null function called.
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SharedLibrary, TakesAFunctionThatWorks) {
    platform::SharedLibrary library("libm.so.6");
    ASSERT_TRUE(library.isLoaded()) << library.errorString().toStdString();
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(library.resolve(cosine, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(library.errorString().isEmpty());
}

TEST(SharedLibrary, AMissingLibraryOrFunctionIsToldAndGivesNoFunction) {
    platform::SharedLibrary missing("libestimate-no-such-library.so.0");
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_FALSE(missing.errorString().isEmpty());
    int (*f)() = reinterpret_cast<int (*)()>(1);
    EXPECT_FALSE(missing.resolve(f, "anything"));
    EXPECT_EQ(f, nullptr);

    platform::SharedLibrary library("libm.so.6");
    ASSERT_TRUE(library.isLoaded());
    void (*absent)() = nullptr;
    EXPECT_FALSE(library.resolve(absent, "estimate_no_such_function"));
    EXPECT_EQ(absent, nullptr);
    EXPECT_TRUE(library.errorString().contains(QStringLiteral("estimate_no_such_function")));
}

}  // namespace
