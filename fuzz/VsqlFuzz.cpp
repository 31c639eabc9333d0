// libFuzzer target for the outlet price tool's backup reader: any bytes as a .vsql file must parse without a
// crash, and whatever it accepts must be only the two outlet-table deletes and bound inserts of exactly their
// columns; nothing of the file's text may reach a statement's SQL.

#include "registration/brisolt/BrisoltLogic.h"

#include "platform/Cp932.h"
#include "platform/LineFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = platform::decodeCp932(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto parsed = brisolt::ParseVsql(platform::splitLines(text));
    if (!parsed) return 0;
    const QString names = QStringLiteral("INSERT INTO vhsName (category, grp, GOODS, KIND, YOSAN, ci, FLAG, NAVR, "
                                         "GAVR, toritsuke_category, toritsuke_group) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString datas = QStringLiteral("INSERT INTO vhsData (category, grp, SIZE_W, SIZE_H, NET, GROSS, TEIKA) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const SqlStatement& s : *parsed) {
        if (s.sql == names) FUZZ_CHECK(s.params.size() == 11);
        else if (s.sql == datas) FUZZ_CHECK(s.params.size() == 7);
        else FUZZ_CHECK(s.sql == QStringLiteral("DELETE FROM vhsName") || s.sql == QStringLiteral("DELETE FROM vhsData"));
    }
    // What the tool writes it reads back the same.
    QStringList lines;
    for (const SqlStatement& s : *parsed) {
        if (s.params.isEmpty()) continue;
        QStringList values;
        for (const QVariant& v : s.params) values.append(brisolt::SqlTextLiteral(v.toString()));
        const bool name = s.params.size() == 11;
        lines.append(QStringLiteral("insert into %1(%2) values(%3);")
                         .arg(name ? QStringLiteral("vhsName") : QStringLiteral("vhsData"),
                              name ? brisolt::VhsNameBackupColumns() : brisolt::VhsDataBackupColumns(),
                              values.join(QLatin1Char(','))));
    }
    const auto again = brisolt::ParseVsql(lines);
    FUZZ_CHECK(again.has_value());
    int k = 0;
    for (const SqlStatement& s : *parsed)
        if (!s.params.isEmpty()) FUZZ_CHECK((*again)[k++].params == s.params);
    return 0;
}
