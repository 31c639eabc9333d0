#pragma once
// The ten take-off system names (系統名) of keito_name.conf, and conf/digit.temp, the current sheet's rounding
// settings that the piping aggregation reads.

#include "estimate/data/EstimateDataSet.h"

#include <QString>

#include <array>

using SystemNameList = std::array<QString, 10>;

// Bytes of CP932 a system name keeps.
constexpr int kSystemNameCapacity = 20;

// <data folder>/wz_data/keito_name.conf with the piping edition, else <data folder>/kq_data/keito_name.conf.
QString KeitoNamePath(bool pipingEdition);

// Whether a name can travel in the entry dialogs' ";"-terminated arguments.
bool IsValidSystemName(const QString& name);

// Reads the names "[KEITO_NAME<i>]=<name>" (i = 1..10) into `names`, each cut to 20 bytes; a later line for
// the same system wins; systems without a line, and lines whose name holds ";" or a control character, leave
// their name as it was. A missing file changes nothing.
void ReadKeitoNames(const QString& path, SystemNameList& names);
// Rewrites the file whole with ten lines. False with `error` set when it could not be written.
bool WriteKeitoNames(const QString& path, const SystemNameList& names, QString* error = nullptr);

// <data folder>/conf/digit.temp.
QString DigitTempPath();
// Its six lines "[CUTLEVEL1]=" .. "[CUTLEVEL6]=": amount cut, expense cut, quantity precision, total digit
// mode, quantity × labour cut and total cut, in plain decimal text.
QStringList DigitTempLines(const SheetCalcSettings& settings);
bool WriteDigitTemp(const SheetCalcSettings& settings, QString* error = nullptr);
