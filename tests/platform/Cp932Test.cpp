#include "platform/Cp932.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

TEST(Cp932, RoundTripsTheCharactersThatDifferFromShiftJis) {
    const QString text = U("㈱テスト①～－㎡");
    const QByteArray bytes = platform::encodeCp932(text);
    // ～ is 0x8160 and － 0x817C in CP932; Shift_JIS tables map them to other code points.
    EXPECT_EQ(bytes, QByteArray::fromHex("878a83658358836787408160817c8775"));
    EXPECT_EQ(platform::decodeCp932(bytes), text);
}

TEST(Cp932, CutsOnACharacterBoundary) {
    EXPECT_EQ(platform::encodeCp932Cut(U("aテスト"), 4), platform::encodeCp932(U("aテ")));
    EXPECT_EQ(platform::encodeCp932Cut(U("aテスト"), 5), platform::encodeCp932(U("aテス")));
    EXPECT_EQ(platform::encodeCp932Cut(U("abc"), 0), QByteArray());
}

TEST(Cp932, DecodingToleratesACutOrInvalidByte) {
    QByteArray cut = platform::encodeCp932(U("テスト"));
    cut.chop(1);
    EXPECT_EQ(platform::decodeCp932(cut), U("テス"));
    EXPECT_EQ(platform::decodeCp932(QByteArray("a\xA0" "b")), QString(QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b")));
}

TEST(Cp932, ReportsCharactersItCannotHold) {
    bool ok = true;
    EXPECT_EQ(platform::encodeCp932(U("a𠮷b"), &ok), QByteArray("a?b"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(platform::isCp932Representable(U("見積①")));
}

}  // namespace

namespace {

// The whole text in one call must give exactly what encoding it one character at a time gives: the same bytes,
// the same "?" for each character CP932 lacks (lone surrogates included), the same cut.
TEST(Cp932, WholeTextEncodingEqualsCharacterByCharacter) {
    const QChar loneHigh(0xD842), loneLow(0xDFB7);
    const QList<QString> texts = {
        U(""), U("plain ascii only"), U("見積書①～－㎡㈱ｱｲｳ"), U("a𠮷b𠮷"), U("€‰ 頁"),
        QString(loneHigh), QString(loneLow) + U("x"), U("ab") + loneHigh, U("表") + loneHigh + U("示") + loneLow,
        U("ｶﾀｶﾅと漢字とASCII"), QString(5000, QChar(0x8868)) + U("𠮷") + QString(3000, QLatin1Char('a')),
    };
    for (const QString& text : texts) {
        QByteArray each;
        bool eachOk = true;
        for (qsizetype i = 0; i < text.size();) {
            const int units = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
            bool ok = true;
            each += platform::encodeCp932(text.mid(i, units), &ok);
            eachOk = eachOk && ok;
            i += units;
        }
        bool ok = true;
        const QByteArray whole = platform::encodeCp932(text, &ok);
        EXPECT_EQ(whole, each) << text.left(20).toStdString();
        EXPECT_EQ(ok, eachOk) << text.left(20).toStdString();
        EXPECT_EQ(platform::decodeCp932(whole).size(), whole.isEmpty() ? 0 : platform::decodeCp932(each).size());
        // Every cut ends on a character boundary and keeps as much as fits.
        for (int cap : {0, 1, 2, 3, 5, 8}) {
            const QByteArray cut = platform::encodeCp932Cut(text, cap);
            EXPECT_LE(cut.size(), cap);
            EXPECT_TRUE(whole.startsWith(cut));
            EXPECT_EQ(platform::encodeCp932(platform::decodeCp932(cut)), cut);
            if (cut.size() < whole.size()) {
                // The next character would not have fitted.
                const int next = (static_cast<unsigned char>(whole[cut.size()]) >= 0x81 &&
                                  static_cast<unsigned char>(whole[cut.size()]) <= 0x9F) ||
                                         static_cast<unsigned char>(whole[cut.size()]) >= 0xE0
                                     ? 2 : 1;
                EXPECT_GT(cut.size() + next, cap);
            }
        }
    }
}

TEST(Cp932, DecodesLongTextsWithInvalidBytesAnywhere) {
    QByteArray bytes;
    QString expected;
    for (int i = 0; i < 3000; ++i) {
        bytes += platform::encodeCp932(U("見積a"));
        expected += U("見積a");
        if (i % 500 == 7) {
            bytes += '\xA0';                 // not a character
            expected += QChar(0xFFFD);
            bytes += QByteArray("\x85\x40"); // a well-formed pair CP932 leaves unmapped: one replacement
            expected += QChar(0xFFFD);
        }
    }
    EXPECT_EQ(platform::decodeCp932(bytes), expected);
    QByteArray cut = bytes;
    cut += '\x88';                            // a lead byte cut at the very end is dropped
    EXPECT_EQ(platform::decodeCp932(cut), expected);
}

}  // namespace

namespace {

// The conversions run through tables the build learnt from iconv; these hold them to iconv's own results
// everywhere.

TEST(Cp932Tables, TheBuiltTablesAreWhatIconvTeachesNow) {
    const QByteArray built = platform::detail::cp932Tables();
    const QByteArray learnt = platform::detail::learnCp932Tables();
    ASSERT_EQ(built.size(), learnt.size());
    // The first unit that differs, rather than two quarter-megabyte dumps.
    const auto* a = reinterpret_cast<const quint16*>(built.constData());
    const auto* b = reinterpret_cast<const quint16*>(learnt.constData());
    for (qsizetype i = 0; i < built.size() / 2; ++i) ASSERT_EQ(a[i], b[i]) << "unit " << i;
}

TEST(Cp932Tables, DecodeEveryByteAndEveryPairAsIconvDoes) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        ASSERT_EQ(platform::decodeCp932(one), platform::detail::decodeCp932ThroughIconv(one)) << b;
        for (int c = 0; c < 256; ++c) {
            // The pair alone, then with an ASCII letter and a lead byte after it (a cut pair at the very end).
            for (const QByteArray& text : {one + char(c), one + char(c) + 'A', QByteArray("x") + one + char(c) + '\x82'}) {
                const QString ours = platform::decodeCp932(text);
                const QString iconv = platform::detail::decodeCp932ThroughIconv(text);
                if (ours != iconv) {
                    ADD_FAILURE() << "bytes " << text.toHex().constData();
                    return;
                }
            }
        }
    }
}

TEST(Cp932Tables, DecodeLongTextsOfRandomBytesAsIconvDoes) {
    // Mostly lead and trail bytes, so that pairs, cut pairs and invalid bytes follow one another.
    quint32 seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 300; ++round) {
        QByteArray text;
        const int n = 1 + int(next() % 400);
        for (int i = 0; i < n; ++i) {
            const quint32 r = next();
            text.append(char(r % 4 == 0 ? r % 128 : 0x80 + r % 128));
        }
        ASSERT_EQ(platform::decodeCp932(text), platform::detail::decodeCp932ThroughIconv(text)) << text.toHex().constData();
    }
}

TEST(Cp932Tables, EncodeEveryCharacterAsIconvDoes) {
    for (int u = 0; u < 0x10000; ++u) {
        for (const QString& text : {QString(QChar(u)), QStringLiteral("a") + QChar(u) + QChar(0x30C6)}) {
            bool ok = false, iconvOk = false;
            const QByteArray ours = platform::encodeCp932(text, &ok);
            const QByteArray iconv = platform::detail::encodeCp932ThroughIconv(text, &iconvOk);
            if (ours != iconv || ok != iconvOk) {
                ADD_FAILURE() << "U+" << QByteArray::number(u, 16).constData() << ": " << ours.toHex().constData()
                              << " against " << iconv.toHex().constData();
                return;
            }
        }
    }
}

TEST(Cp932Tables, EncodeTextsWithCharactersCp932LacksAsIconvDoes) {
    const QString texts[] = {
        U("角ダクト😀;φ150 ①～－"),           // a character outside the BMP: one "?"
        QStringLiteral("a") + QChar(0xD800) + U("テ"),  // a lone high surrogate in the middle
        U("テスト") + QChar(0xDC00),              // a lone low surrogate at the end
        U("한국어と日本語"),                     // Hangul, which CP932 lacks
        U("¥‾\\~"),                               // the yen and overline signs and their ASCII neighbours
    };
    for (const QString& text : texts) {
        bool ok = true, iconvOk = true;
        EXPECT_EQ(platform::encodeCp932(text, &ok), platform::detail::encodeCp932ThroughIconv(text, &iconvOk));
        EXPECT_EQ(ok, iconvOk);
        for (int capacity : {0, 1, 2, 3, 5, 8}) {
            QByteArray cut = platform::detail::encodeCp932ThroughIconv(text);
            // The cut keeps whole characters: no lead byte without its trail.
            EXPECT_EQ(platform::encodeCp932Cut(text, capacity).size() <= capacity, true);
            EXPECT_TRUE(cut.startsWith(platform::encodeCp932Cut(text, capacity)));
        }
    }
}

TEST(Cp932, EncodingIntoABufferGivesTheBytesOfTheCutEncoding) {
    // Every character once, in texts of mixed widths (ASCII, half-width kana, double-byte, characters CP932 lacks,
    // surrogates), each cut at every capacity up to past its end.
    std::vector<QString> texts = {QString(), U("abc"), U("aテスト"), U("ｱｲｳ角ダクト;φ150"), U("㈱①～－㎡¥‾\\~"),
                                  U("角ダクト😀;φ150 ①"), QStringLiteral("a") + QChar(0xD800) + U("テ"),
                                  U("テスト") + QChar(0xDC00), U("한국어と日本語")};
    for (int u = 0x80; u < 0x10000; u += 7) {
        QString t = U("a");
        for (int k = 0; k < 5 && u + k < 0x10000; ++k) t += QChar(u + k);
        texts.push_back(t);
    }
    char buffer[64];
    for (const QString& text : texts) {
        const int end = int(text.size()) * 2 + 2;
        for (int capacity = 0; capacity <= std::min(end, int(sizeof buffer) - 8); ++capacity) {
            std::memset(buffer, 0x55, sizeof buffer);
            const qsizetype n = platform::encodeCp932Into(text, buffer, capacity);
            const QByteArray expected = platform::encodeCp932Cut(text, capacity);
            ASSERT_EQ(QByteArray(buffer, n), expected) << text.toStdString() << " cut at " << capacity;
            EXPECT_EQ(buffer[n], char(0x55));  // nothing written past what it gives
        }
    }
}

}  // namespace

namespace {

// Bytes said to round-trip are copied into est2 text and records in place of their decoded and encoded text.
TEST(Cp932, BytesSaidToRoundTripAreWhatDecodingAndEncodingGiveBack) {
    auto roundTrips = [](const QByteArray& b) { return platform::encodeCp932(platform::decodeCp932(b)) == b; };
    int said = 0;
    for (int b = 0; b < 256; ++b) {
        for (int c = 0; c < 256; ++c) {
            for (const QByteArray& text : {QByteArray(1, char(b)) + char(c), QByteArray("x") + char(b) + char(c) + 'y',
                                           QByteArray(1, char(b)), QByteArray("\x83\x65") + char(b)}) {
                if (!platform::isCp932RoundTrip(text.constData(), text.size())) continue;
                ++said;
                if (!roundTrips(text)) {
                    ADD_FAILURE() << "bytes " << text.toHex().constData();
                    return;
                }
            }
        }
    }
    // Nearly every pair of a lead and a trail byte holds a character of its own.
    EXPECT_GT(said, 7000);
    const QByteArray asIs[] = {QByteArray(), "abc;12.5", platform::encodeCp932(U("角ダクト;φ150 ①～－ｱｲ㎡"))};
    for (const QByteArray& b : asIs) EXPECT_TRUE(platform::isCp932RoundTrip(b.constData(), b.size())) << b.toHex().constData();
    // A cut pair, a lead byte before an ASCII byte, an unmapped pair, and ¬ in its second (IBM) form 0xEEF9.
    const QByteArray notAsIs[] = {"ab\x83", "\x83;a", "\x85\x40", "\xEE\xF9", "\xFA\x54"};
    for (const QByteArray& b : notAsIs) {
        EXPECT_FALSE(platform::isCp932RoundTrip(b.constData(), b.size())) << b.toHex().constData();
        EXPECT_FALSE(roundTrips(b)) << b.toHex().constData();
    }
}

// Runs of ASCII are passed over several bytes at a time: whatever the length of a run and wherever the next
// character falls (within the next word, across it, at the very end), the answer is the one a walk byte by byte
// gives, which asks about each character on its own.
TEST(Cp932, ARunOfAsciiBeforeACharacterAnswersAsAWalkByteByByte) {
    auto isLead = [](unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    auto byteByByte = [&](const QByteArray& bytes) {
        for (qsizetype i = 0; i < bytes.size();) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b < 0x80) {
                ++i;
                continue;
            }
            // One character alone: a pair (or a lead byte cut by the end), or a single byte.
            const QByteArray character = bytes.mid(i, isLead(b) ? 2 : 1);
            if (!platform::isCp932RoundTrip(character.constData(), character.size())) return false;
            i += character.size();
        }
        return true;
    };
    // ASCII of every kind, the delete and zero bytes included.
    auto ascii = [](int length) {
        QByteArray run;
        for (int k = 0; k < length; ++k) run += char("a;0 \x7F\x01Z~\x00x"[k % 10]);
        return run;
    };
    struct Probe {
        const char* what;
        QByteArray bytes;
        bool asIs;
    };
    const Probe probes[] = {
        {"テ", platform::encodeCp932(U("テ")), true},
        {"ｱ (one byte)", platform::encodeCp932(U("ｱ")), true},
        {"an unmapped pair", "\x85\x40", false},
        {"¬ in its second form", "\xEE\xF9", false},
        {"a lead byte before ASCII", "\x83;", false},
        {"a byte no character starts with", "\xFF", false},
        {"a lead byte cut by the end", "\x83", false},
    };
    int checked = 0;
    for (const Probe& probe : probes) {
        for (int length = 0; length <= 17; ++length) {
            for (int after = 0; after <= 9; ++after) {
                // After a character the main walk runs (a text of ASCII alone is answered before it).
                for (const QByteArray& start : {platform::encodeCp932(U("角")), QByteArray("\xB1")}) {
                    QByteArray text = start + ascii(length) + probe.bytes;
                    if (probe.bytes != "\x83") text += ascii(after);
                    else if (after > 0) continue;
                    // And once more behind a second run, the first character being one that is as is.
                    const QByteArray twice = start + ascii(after) + start + text;
                    for (const QByteArray& t : {text, twice}) {
                        const bool expected = byteByByte(t);
                        ASSERT_EQ(expected, probe.asIs) << t.toHex().constData();
                        ASSERT_EQ(platform::isCp932RoundTrip(t.constData(), t.size()), expected)
                            << probe.what << ": " << t.toHex().constData();
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

}  // namespace
