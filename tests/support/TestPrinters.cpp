/*
 * Gives googletest readable text for values in failed checks; without it they could appear as raw
 * bytes.
 */
#include "support/TestPrinters.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toUtf8().constData() << '"'; }

void PrintTo(const QByteArray& b, std::ostream* os) { *os << "bytes(" << b.toHex(' ').constData() << ')'; }

// Two items print as ["a", "b"], an empty list as [].
void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i) *os << ", ";
        PrintTo(l[i], os);
    }
    *os << ']';
}

void PrintTo(const Money& m, std::ostream* os) { *os << m.toPlainString().toUtf8().constData(); }
