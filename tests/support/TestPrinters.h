#pragma once
// Readable values in failure messages.

#include "common/Money.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QByteArray& b, std::ostream* os);
void PrintTo(const QStringList& l, std::ostream* os);
void PrintTo(const Money& m, std::ostream* os);

// Builds a QString from a UTF-8 literal (the sources are UTF-8; QT_NO_CAST_FROM_ASCII forbids the implicit way).
inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }
