#pragma once
// CP932 (Windows-31J) text, the code page of every text file and every short string inside the binary records.
// Always CP932, never "SHIFT_JIS": the two decode ～, －, ①, ㈱ and ㎡ differently, and a wrong guess corrupts
// every file written back.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace platform {

// Decodes CP932 bytes. Tolerant: a double-byte character cut at the end or an invalid byte becomes U+FFFD
// (or is dropped when it is a cut lead byte at the very end), never a failure.
QString decodeCp932(const QByteArray& bytes);
QString decodeCp932(const char* data, qsizetype size);

// Encodes to CP932. A character CP932 cannot hold becomes "?"; `ok`, when given, tells whether every
// character was representable.
QByteArray encodeCp932(const QString& text, bool* ok = nullptr);

// Encodes and cuts to at most `capacity` bytes, always on a character boundary (never half a double-byte
// character).
QByteArray encodeCp932Cut(const QString& text, int capacity);

// The bytes encodeCp932Cut gives, written to `out` (room for `capacity` bytes) without a byte array of their own;
// returns how many were written. For the short strings of the binary records, encoded by the ten thousand.
qsizetype encodeCp932Into(QStringView text, char* out, int capacity);

// True when the bytes are what encodeCp932(decodeCp932(data, size)) gives back: every byte or pair decodes to a
// character whose one CP932 form it is (no replaced byte, no cut pair, no second form of a character), so the
// bytes can stand where the text they decode to would be encoded. May say false for bytes that do round-trip
// (those iconv alone converts); never true for bytes that do not.
bool isCp932RoundTrip(const char* data, qsizetype size);

// True when every character of `text` has a CP932 form.
bool isCp932Representable(const QString& text);

namespace detail {
// The same conversions through iconv alone, as the tables the functions above use were learnt from (the tests hold
// the two to the same results).
QString decodeCp932ThroughIconv(const QByteArray& bytes);
QByteArray encodeCp932ThroughIconv(const QString& text, bool* ok = nullptr);
// The conversion tables as iconv teaches them now, and as the conversions use them (learnt by the build), each as
// the bytes of its 16-bit units.
QByteArray learnCp932Tables();
QByteArray cp932Tables();
}  // namespace detail

}  // namespace platform
