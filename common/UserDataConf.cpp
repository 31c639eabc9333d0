/*
 * Fills the company values by comparing each line's key with a fixed table whose order is also
 * that of the value array. ReadUserDataFile begins with ten empty texts and lets
 * ApplyUserDataValues replace those the lines name.
 */
#include "common/UserDataConf.h"

#include "common/ConfFile.h"
#include "platform/LineFile.h"

namespace {

const char* const kKeys[10] = {"[OFFICE_NAME1]", "[OFFICE_NAME2]", "[SERVICE]", "[ZIPCODE]", "[ADDRESS1]",
                               "[ADDRESS2]",     "[TEL]",          "[FAX]",     "[URL]",     "[EMAIL]"};

}  // namespace

// An index outside 0 to 9 gives the empty text.
QString UserDataKey(int i) { return (i >= 0 && i < 10) ? QString::fromLatin1(kKeys[i]) : QString(); }

void ApplyUserDataValues(UserDataValues& values, const QStringList& lines) {
    for (const QString& line : lines) {
        const ConfLine cl = SplitConfLine(line);
        for (int i = 0; i < 10; ++i) {
            if (cl.key != QLatin1String(kKeys[i])) continue;
            values[size_t(i)] = i == 0 ? cl.value : cl.value.trimmed();
        }
    }
}

UserDataValues ReadUserDataFile(const QString& path) {
    UserDataValues values;
    ApplyUserDataValues(values, platform::readLines(path));
    return values;
}
