// libFuzzer target for the duct master's backup reader: any bytes in an .asql or .psql file must parse without
// a crash, and a file that parses must hold only what a restore may apply: rows of 24 values, for a .psql all
// of the file's own category 1..17. The writer's lines for those rows must read back to the same rows.

#include "registration/mirelon/DactBackup.h"

#include "platform/Cp932.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto kind : {mirelon::BackupKind::WholeTable, mirelon::BackupKind::Category}) {
        QString error;
        const auto backup = mirelon::ParseBackup(bytes, kind, &error);
        if (!backup) {
            FUZZ_CHECK(!error.isEmpty());
            continue;
        }
        FUZZ_CHECK(!backup->rows.isEmpty());
        QByteArray written;
        if (kind == mirelon::BackupKind::Category) {
            FUZZ_CHECK(backup->category >= 1 && backup->category <= 17);
            written += QByteArray::number(backup->category) + "\r\n";
        }
        bool writable = true;
        for (const QStringList& row : backup->rows) {
            FUZZ_CHECK(row.size() == 24);
            if (kind == mirelon::BackupKind::Category) FUZZ_CHECK(row[0].trimmed().toInt() == backup->category);
            const QString line = mirelon::BackupInsertLine(row);
            writable = writable && platform::isCp932Representable(line) && !line.contains(QLatin1Char('\r')) &&
                       !line.contains(QLatin1Char('\n'));
            written += platform::encodeCp932(line) + "\r\n";
        }
        if (writable) {
            const auto again = mirelon::ParseBackup(written, kind, &error);
            FUZZ_CHECK(again.has_value());
            FUZZ_CHECK(again->rows == backup->rows);
            FUZZ_CHECK(again->category == backup->category);
        }
    }
    return 0;
}
