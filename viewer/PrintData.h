#pragma once
// A print data file as the viewer reads it: the est2 text of one estimate (or one detail sheet) that the main
// program leaves in printdata/. The header values print on the cover; the body lines are walked page by page.

#include "common/Money.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace viewer {

struct PrintHeader {
    QString atesaki1, atesaki2, keisyo;
    QString constract1, constract2;
    QString where, trade, ulimit, mlimit, number;
    QString intanto, outtanto;
    QString eraName;                          // "[GENGOU]", else the era of the viewer arguments
    QString dy = QStringLiteral("15"), dm = QStringLiteral("11"), dd = QStringLiteral("01");
    QString zipcode, area, city, location, building;
    Money allGTotal, allNTotal, taxGTotal, taxNTotal, gHoteiTotal, nHoteiTotal;
    bool taxPresent = false;
};

// The company block of USER_DATA.conf.
struct CompanyData {
    QString officeName1, officeName2, service, zipcode, address1, address2, tel, fax, url, email;
};

class PrintDataDocument {
public:
    // Reads the file whole: its header and a copy of its lines, so the pages of one document all come from
    // the same text even when the file changes or disappears meanwhile. Every header value starts from its
    // default for each file, so nothing of the previous client's quotation is carried over. A missing or
    // unreadable file reads as empty (no lines: the document has no rows). `nameSeparator` goes between the
    // last addressee line and the honorific.
    bool load(const QString& path, const QString& defaultEra, const QString& nameSeparator);
    bool loadBytes(const QByteArray& bytes, const QString& defaultEra, const QString& nameSeparator);

    const PrintHeader& header() const { return m_header; }
    const QStringList& breakdownNames() const { return m_breakdownNames; }
    const QStringList& lines() const { return m_lines; }
    QString errorString() const { return m_error; }

private:
    PrintHeader m_header;
    QStringList m_breakdownNames;
    QStringList m_lines;
    QString m_error;
};

CompanyData readCompanyData(const QString& userDataConfPath);

// "[Print_Space]=0/1/2" of Estimate.conf: nothing, a half-width blank or a full-width blank between the
// addressee and the honorific. A half-width blank when the file does not say.
QString readNameSeparator(const QString& estimateConfPath);

// The text of a conversion failure, as the numeric fields of the files report it.
QString conversionErrorText(const QString& value);

}  // namespace viewer
