// Learns the CP932 conversion tables from this system's iconv and writes them as C++ source for platform/Cp932.cpp
// (see the tables there): the build runs it, so no program learns them at its start.
//
//     cp932_tables <output file>
//
// The tables are 16-bit units, mostly zero; the source holds their nonzero stretches: kLearntRuns (first unit,
// number of units) and kLearntValues (the units of every run, one run after the other).

#include "platform/Cp932.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const QByteArray bytes = platform::detail::learnCp932Tables();
    std::vector<quint16> units(size_t(bytes.size()) / sizeof(quint16));
    std::memcpy(units.data(), bytes.constData(), units.size() * sizeof(quint16));

    QByteArray runs = "constexpr std::pair<quint32, quint32> kLearntRuns[] = {\n";
    QByteArray values = "constexpr quint16 kLearntValues[] = {\n";
    int onLine = 0;
    for (size_t i = 0; i < units.size();) {
        if (units[i] == 0) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < units.size() && units[end] != 0) ++end;
        runs += "    {" + QByteArray::number(quint32(i)) + ", " + QByteArray::number(quint32(end - i)) + "},\n";
        for (; i < end; ++i) {
            values += "0x" + QByteArray::number(units[i], 16) + ',';
            if (++onLine == 16) {
                values += '\n';
                onLine = 0;
            }
        }
    }
    runs += "};\n";
    values += "\n};\n";
    const QByteArray text = "// Written by cp932_tables from this system's iconv at build time.\n" + runs + values;

    // Rewritten only when it changes, so that nothing is compiled again for a table that stayed the same.
    QFile existing(QString::fromLocal8Bit(argv[1]));
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text) return 0;
    existing.close();
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        std::fprintf(stderr, "cp932_tables: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
