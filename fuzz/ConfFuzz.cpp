// libFuzzer target for the conf and list readers: any bytes in Estimate.conf, Network_conf.conf, a window-position
// file or a column-width file must read without a crash, and every reader must agree with the line rules: the
// key is the text before the first "=", GetEstimateConfValue takes the first matching line, ReadNetworkDir,
// LoadFormPosition and the column widths the last. Lines that CP932 can hold must write and read back unchanged.

#include "common/ConfFile.h"
#include "common/GridColWidths.h"
#include "common/Umodule_system.h"
#include "common/master_conf.h"
#include "common/master_estimate.h"
#include "common/module_file.h"

#include "platform/Cp932.h"
#include "platform/LineFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"

namespace {

const QString& dataFolder() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        QDir().mkpath(dir.path() + QStringLiteral("/conf"));
        SetDataFolderPath(dir.path());
        return dir.path();
    }();
    return folder;
}

void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    f.write(bytes);
}

// The value of the first / last line with `key`, found the plain way.
std::optional<QString> scan(const QStringList& lines, const QString& key, bool last) {
    std::optional<QString> found;
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(QLatin1Char('='));
        if (at < 0 || line.left(at) != key) continue;
        found = line.mid(at + 1);
        if (!last) break;
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString& folder = dataFolder();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = platform::splitLines(platform::decodeCp932(bytes));

    for (const QString& line : lines) {
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
        const ConfLine c = SplitConfLine(line);
        if (line.contains(QLatin1Char('='))) FUZZ_CHECK(ConfLineText(c.key, c.value) == line);
        else FUZZ_CHECK(c.key.isEmpty() && c.value.isEmpty());
    }

    // In memory: the first and last matching lines of a few keys, the empty key matching nothing.
    QStringList keys = {QStringLiteral("[Tax_Value]"), QStringLiteral("[Network_Dir]"), QString()};
    if (!lines.isEmpty()) keys << SplitConfLine(lines.first()).key << SplitConfLine(lines.last()).key;
    for (const QString& key : keys) {
        const auto first = FirstConfValue(lines, key);
        const auto last = LastConfValue(lines, key);
        if (key.isEmpty()) {
            FUZZ_CHECK(!first && !last);
            continue;
        }
        FUZZ_CHECK(first == scan(lines, key, false));
        FUZZ_CHECK(last == scan(lines, key, true));
    }

    // From files, as the programs read them.
    writeRaw(folder + QStringLiteral("/conf/Estimate.conf"), bytes);
    QString tax = QStringLiteral("default");
    GetEstimateConfValue(QStringLiteral("[Tax_Value]"), tax);
    FUZZ_CHECK(tax == scan(lines, QStringLiteral("[Tax_Value]"), false).value_or(QStringLiteral("default")));

    writeRaw(folder + QStringLiteral("/conf/Network_conf.conf"), bytes);
    FUZZ_CHECK(ReadNetworkDir(folder) == scan(lines, QStringLiteral("[Network_Dir]"), true).value_or(QString()));

    writeRaw(folder + QStringLiteral("/conf/FEstimate.ini"), bytes);
    const FormPosition pos = LoadFormPosition(folder, QStringLiteral("FEstimate"));
    const auto height = scan(lines, QStringLiteral("[Screen_Height]"), true);
    FUZZ_CHECK(pos.Height == (height ? ConfInt(*height, 0) : 0));

    writeRaw(folder + QStringLiteral("/conf/grid.ini"), bytes);
    QList<int> widths(10, 64);
    FUZZ_CHECK(LoadGridColWidthFile(folder, QStringLiteral("grid"), widths));
    FUZZ_CHECK(widths.size() == 10);
    for (int i = 0; i < 10; ++i) {
        const auto v = scan(lines, GridColWidthKey(i), true);
        FUZZ_CHECK(widths.at(i) == (v ? ConfInt(*v, 50) : 64));
    }

    // Writing what was read gives the same lines back when CP932 holds every character.
    bool representable = true;
    for (const QString& line : lines) representable = representable && platform::isCp932Representable(line);
    if (representable) {
        // The bytes the writers put in a file (lines ended by CR LF), read back as the readers do. The atomic
        // file write itself syncs to disk and would slow the run a hundredfold; the tests cover it.
        QByteArray written;
        for (const QString& line : lines) written += platform::encodeCp932(line) + QByteArrayLiteral("\r\n");
        FUZZ_CHECK(platform::splitLines(platform::decodeCp932(written)) == lines);
    }
    return 0;
}
