/*
 * Turns the bytes of a print data file into header values, breakdown names and a copy of the
 * lines, and reads the company block and the honorific's separator from configuration files.
 * load() only fetches the bytes; loadBytes() resets the previous document and then scans the lines
 * once. The copy of the lines is complete before the scan starts, so a scan that ends early does
 * not shorten it.
 */
#include "viewer/PrintData.h"

#include "common/UserDataConf.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "viewer/StyleLookups.h"

#include <QFileInfo>

namespace viewer {

QString conversionErrorText(const QString& value) {
    return QString::fromUtf8("'%1' は有効な数値ではありません。").arg(value);
}

bool PrintDataDocument::load(const QString& path, const QString& defaultEra, const QString& nameSeparator) {
    // A path that is no file goes on as empty bytes, so the result is true: there is no amount
    // that could fail.
    const QByteArray bytes = QFileInfo(path).isFile() ? platform::readAllBytes(path) : QByteArray();
    return loadBytes(bytes, defaultEra, nameSeparator);
}

bool PrintDataDocument::loadBytes(const QByteArray& bytes, const QString& defaultEra, const QString& nameSeparator) {
    m_header = PrintHeader{};
    m_header.eraName = defaultEra;
    m_breakdownNames.clear();
    m_error.clear();
    m_lines = platform::splitLines(platform::decodeCp932(bytes));

    bool inItems = false;
    for (const QString& line : m_lines) {
        // The end tag is tested before a name is appended and the start tag after it, so neither
        // tag line becomes a breakdown name.
        if (line == QLatin1String("</ITEM>")) break;
        if (inItems) m_breakdownNames.append(fieldOf(line, 2));
        if (line == QLatin1String("<ITEM>")) inItems = true;
        // Only the first "=" separates: "[WHERE]=A=B" gives the value "A=B".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        struct TextKey { const char* key; QString PrintHeader::*field; };
        static const TextKey kTexts[] = {
            {"[ATESAKI_1]", &PrintHeader::atesaki1},   {"[ATESAKI_2]", &PrintHeader::atesaki2},
            {"[KEISYO]", &PrintHeader::keisyo},        {"[CONSTRACT_1]", &PrintHeader::constract1},
            {"[CONSTRACT_2]", &PrintHeader::constract2}, {"[WHERE]", &PrintHeader::where},
            {"[TRADE]", &PrintHeader::trade},          {"[ULIMIT]", &PrintHeader::ulimit},
            {"[MLIMIT]", &PrintHeader::mlimit},        {"[NUMBER]", &PrintHeader::number},
            {"[INTANTO]", &PrintHeader::intanto},      {"[OUTTANTO]", &PrintHeader::outtanto},
            {"[GENGOU]", &PrintHeader::eraName},       {"[DY]", &PrintHeader::dy},
            {"[DM]", &PrintHeader::dm},                {"[DD]", &PrintHeader::dd},
            {"[ZIPCODE]", &PrintHeader::zipcode},      {"[AREA]", &PrintHeader::area},
            {"[CITY]", &PrintHeader::city},            {"[LOCATION]", &PrintHeader::location},
            {"[BUILDING]", &PrintHeader::building},
        };
        struct MoneyKey { const char* key; Money PrintHeader::*field; };
        static const MoneyKey kMoney[] = {
            {"[ALLGTOTAL]", &PrintHeader::allGTotal},     {"[ALLNTOTAL]", &PrintHeader::allNTotal},
            {"[TAXGTOTAL]", &PrintHeader::taxGTotal},     {"[TAXNTOTAL]", &PrintHeader::taxNTotal},
            {"[GHOTEITOTAL]", &PrintHeader::gHoteiTotal}, {"[NHOTEITOTAL]", &PrintHeader::nHoteiTotal},
        };
        bool done = false;
        for (const auto& t : kTexts) {
            if (key == QLatin1String(t.key)) {
                // A key that occurs twice keeps its last value.
                m_header.*(t.field) = value;
                done = true;
                break;
            }
        }
        if (done || !m_error.isEmpty()) continue;
        for (const auto& m : kMoney) {
            if (key != QLatin1String(m.key)) continue;
            const auto v = parseNumber(value);
            if (v) m_header.*(m.field) = *v;
            else m_error = conversionErrorText(value);  // the values read before it stay; the rest is skipped
            break;
        }
        // The break above leaves only the table loop; this one ends the scan at the first bad
        // amount.
        if (!m_error.isEmpty()) break;
    }
    m_header.taxPresent = !m_header.taxGTotal.isZero();
    // Joined after the scan because the keys may come in any order. With the separator " ",
    // addressee "A" and honorific "B" become "A B"; a filled second line takes the honorific
    // instead of the first.
    if (m_header.atesaki2.isEmpty()) m_header.atesaki1 += nameSeparator + m_header.keisyo;
    else m_header.atesaki2 += nameSeparator + m_header.keisyo;
    return m_error.isEmpty();
}

CompanyData readCompanyData(const QString& path) {
    const UserDataValues v = ReadUserDataFile(path);
    // Filled by position: the order of the values read must match the order of the fields in
    // CompanyData.
    return CompanyData{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

QString readNameSeparator(const QString& path) {
    QString sep = QStringLiteral(" ");
    for (const QString& line : platform::readLines(path)) {
        // The whole line must match, and the last matching line decides.
        if (line == QLatin1String("[Print_Space]=0")) sep.clear();
        else if (line == QLatin1String("[Print_Space]=1")) sep = QStringLiteral(" ");
        else if (line == QLatin1String("[Print_Space]=2")) sep = QString(QChar(0x3000));
    }
    return sep;
}

}  // namespace viewer
