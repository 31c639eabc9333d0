// Splitting decoded text into lines: the list and the line-at-a-time reader give the same lines.
#include "platform/LineFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LineReader, SplitsAtEveryLineEndAndAddsNoLineAfterTheLast) {
    struct Case {
        const char16_t* text;
        std::vector<const char16_t*> lines;
    };
    const Case cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\n", {u"a"}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\nb\rc\r\n", {u"a", u"b", u"c"}},
        {u"\r\n\r\n", {u"", u""}},
        {u"a\r\rb", {u"a", u"", u"b"}},  // two CRs are two line ends
        {u"a\n\rb", {u"a", u"", u"b"}},  // LF CR is two line ends too
        {u"a\r", {u"a"}},                // a CR at the very end, no LF after it
        {u"\n", {u""}},
        {u"全角\r\n;末尾;\r\n", {u"全角", u";末尾;"}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        QStringList expected;
        for (const char16_t* l : c.lines) expected.append(QString::fromUtf16(l));
        QStringList read;
        platform::LineReader reader(text);
        while (!reader.atEnd()) read.append(reader.next().toString());
        EXPECT_EQ(read, expected);
        EXPECT_EQ(platform::splitLines(text), expected);
        EXPECT_TRUE(reader.next().isEmpty());  // past the end: nothing, never a read outside the text
    }
}

}  // namespace
