#pragma once
// conf/USER_DATA.conf: the company block printed on quotations (company names, service, address, telephone,
// fax, web address and mail), one "[KEY]=value" line each. The main program's settings dialog edits it and the
// print viewer prints it; both read it by these rules.

#include <QString>
#include <QStringList>

#include <array>

// The ten values in file order: OFFICE_NAME1, OFFICE_NAME2, SERVICE, ZIPCODE, ADDRESS1, ADDRESS2, TEL, FAX,
// URL, EMAIL.
using UserDataValues = std::array<QString, 10>;

// The key of value i ("[OFFICE_NAME1]" ...).
QString UserDataKey(int i);

// Takes the values of `lines` into `values`: "[OFFICE_NAME1]" as written (its blanks align the printed name),
// the other nine without leading and trailing blanks; a later line of a key wins; other lines and keys absent
// from the lines leave `values` as they were.
void ApplyUserDataValues(UserDataValues& values, const QStringList& lines);

// The values of the file; a missing file gives ten empty values.
UserDataValues ReadUserDataFile(const QString& path);
