/*
 * Turns the bytes of an old estimate into one in-memory Version1Estimate and then into work files.
 * ImportVersion1Est drives it: the path overload of read() loads the bytes, and the byte overload
 * walks a single position through head, breakdown, details and take-off, cutting out one Record at
 * a time for the field readers. writeWorkFiles then stores the result through a
 * WorkFileTransaction. The data set itself is touched only after the last write has succeeded, so
 * both kinds of failure leave it as it was.
 */
#include "estimate/data/Version1Import.h"

#include "common/Umodule_system.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr qint32 FirstSettingRowType = 901;
constexpr qint32 LastSettingRowType = 910;
constexpr int SettingRecordCount = LastSettingRowType - FirstSettingRowType + 1;

// One fixed-size record already known to lie wholly inside the file: every offset below is a constant of the
// layout and smaller than the record size, so no read can leave it.
class Record {
public:
    // Keeps a view and no copy, so the bytes must outlive the Record. The caller checks the size
    // before building one, because the asserts below vanish in release builds.
    explicit Record(QByteArrayView bytes) : m_bytes(bytes) {}

    qint32 i32(int offset) const {
        Q_ASSERT(offset + 4 <= m_bytes.size());
        // Reads through a byte pointer, which needs no alignment; several fields sit at offsets
        // such as 92 or 116 that are not multiples of eight.
        return qFromLittleEndian<qint32>(m_bytes.data() + offset);
    }
    Money money(int offset) const {
        Q_ASSERT(offset + 8 <= m_bytes.size());
        return Money::fromRaw(qFromLittleEndian<qint64>(m_bytes.data() + offset));
    }
    // A short string occupying `space` bytes: the length byte, then at most space - 1 bytes of text. A length
    // byte beyond the space reads as the space.
    QString str(int offset, int space) const {
        Q_ASSERT(offset + space <= m_bytes.size());
        // The cast matters where char is signed: a length byte of 200 would turn negative and slip
        // under the limit. With a space of 13 it now gives min(200, 12) = 12.
        const int length = std::min(int(static_cast<unsigned char>(m_bytes[offset])), space - 1);
        return platform::decodeCp932(m_bytes.data() + offset + 1, length);
    }

private:
    QByteArrayView m_bytes;
};

// Fields not assigned here keep what the caller's base head held, so h must be filled with it
// beforehand.
void readHead(const Record& r, THeadRecord& h) {
    h.NUMBER_ID = r.str(0, 13);
    h.ATESAKI_1 = r.str(13, 41);
    // Cleared rather than left alone, since a second line from the base head would otherwise
    // follow the addressee read from the file.
    h.ATESAKI_2.clear();
    h.CONSTRACT_1 = r.str(54, 41);
    h.CONSTRACT_2.clear();
    // The name before ends at 54 + 41 = 95, so one byte is skipped here. The steps to 284 and 456
    // further down skip two bytes each in the same way.
    h.ALLGTOTAL = r.money(96);
    h.ALLNTOTAL = r.money(104);
    h.WHERE = r.str(112, 31);
    h.MLIMIT = r.str(143, 21);
    h.ULIMIT = r.str(164, 21);
    h.TRADE = r.str(185, 31);
    h.NUMBER = r.str(216, 12);
    h.DY = r.i32(228);
    h.DM = r.i32(232);
    h.DD = r.i32(236);
    h.INTANTO = r.str(240, 21);
    h.OUTTANTO = r.str(261, 21);
    h.DATALEVEL = r.i32(284);
    h.KEYCODE = r.i32(288);
    h.Opt1Str = r.str(292, 81);
    h.Opt2Str = r.str(373, 81);
    h.Opt3Str.clear();
    h.Opt1Int = r.i32(456);
    h.Opt2Int = r.i32(460);
    h.Opt3Int = 0;
}

TBreakdownRecord readBreakdown(const Record& r) {
    TBreakdownRecord b;  // every field the old row lacks stays 0 or empty
    b.Kind = r.i32(0);
    b.Name = r.str(4, 44);
    b.PresentTotal = r.money(48);
    b.NetTotal = r.money(56);
    b.AmountCut = r.money(64);
    b.ExpenseCut = r.money(72);
    b.QuantityPrecision = r.money(80);
    b.TotalDigitMode = r.money(88);
    b.Note = r.str(96, 41);
    return b;
}

// The amounts, the range mark and the price code are left 0 or empty: the totals engine recomputes them.
TItemRecord readDetail(const Record& r) {
    TItemRecord it;
    it.SheetNo = r.i32(0);
    it.Name = r.str(4, 84);
    it.Construction = r.money(88);
    it.SortKey = r.money(96);
    it.Unit = r.str(104, 5);
    it.RowType = r.i32(112);
    it.NetQuantity = r.money(116);
    it.PresentQuantity = r.money(124);
    it.NetPrice = r.money(132);
    it.PresentPrice = r.money(140);
    it.NetAdditional = r.money(148);
    it.PresentAdditional = r.money(156);
    it.Opt1 = r.i32(180);
    it.Note = r.str(184, 41);
    return it;
}

// For ordinary take-off rows only. Records 901 to 910 use the same offsets for other things: 92 is
// the order key here but a pipe factor in Version1SortSettingLines. Unlike the detail rows, these
// keep the amounts stored in the file.
TPickupRecord readTakeoff(const Record& r) {
    TPickupRecord p;
    p.SheetNo = r.i32(0);
    p.Name = r.str(4, 84);
    p.Layout = r.i32(88);
    p.SortKey = r.money(92);
    p.Unit = r.str(100, 5);
    p.RowType = r.i32(108);
    p.NetQuantity = r.money(112);
    p.PresentQuantity = r.money(120);
    p.NetPrice = r.money(128);
    p.PresentPrice = r.money(136);
    p.NetAmount = r.money(144);
    p.PresentAmount = r.money(152);
    p.Construction = r.money(160);
    p.AuxFlag4 = r.i32(168);
    p.AuxFlag5 = r.i32(172);
    p.AuxFlag6 = r.i32(176);
    p.PipeLocation = r.i32(180);
    // A plain 32-bit whole number in the file. Reading it as eight-byte money would also take in
    // the option code at 188.
    p.AuxAmount1 = Money::fromInt(r.i32(184));
    p.Opt1 = r.i32(188);
    p.Note = r.str(192, 21);
    return p;
}

QString moneyField(Money m) { return m.toPlainString() + QLatin1Char(';'); }

// Writes the work files of an import and can put back what was there before, so a failed write leaves the
// temp folder as it found it.
class WorkFileTransaction {
public:
    // The old contents are read before the write, and the entry joins m_done only after the write
    // succeeded, so rollBack() deals with completed writes alone.
    bool write(const QString& path, const QByteArray& bytes) {
        Previous previous;
        previous.path = path;
        previous.bytes = platform::readAllBytes(path, &previous.existed);
        QString error;
        if (!platform::writeFileAtomically(path, bytes, &error)) {
            m_error = QStringLiteral("%1: %2").arg(path, error);
            return false;
        }
        m_done.push_back(std::move(previous));
        return true;
    }
    void rollBack() {
        // Newest first, so that a path written twice would end with its oldest contents.
        for (auto it = m_done.rbegin(); it != m_done.rend(); ++it) {
            if (it->existed) platform::writeFileAtomically(it->path, it->bytes);
            else QFile::remove(it->path);
        }
        m_done.clear();
    }
    QString error() const { return m_error; }

private:
    struct Previous {
        QString path;
        QByteArray bytes;
        bool existed = false;
    };
    std::vector<Previous> m_done;
    QString m_error;
};

// The last line also gets its CR LF; an empty list gives an empty file, which is still written.
QByteArray linesBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += platform::encodeCp932(line);
        bytes += "\r\n";
    }
    return bytes;
}

// After the first failure ok stops the remaining loops, and everything written up to then is
// rolled back.
bool writeWorkFiles(const Version1Estimate& e, QString* error) {
    WorkFileTransaction t;
    std::vector<TBreakdownRecord> list;
    list.reserve(e.breakdown.size() + 1);
    list.emplace_back();  // element 0 holds no row and is not stored
    list.insert(list.end(), e.breakdown.begin(), e.breakdown.end());
    bool ok = t.write(HeadWorkPath(), HeadFileBytes(e.head, list));
    for (auto it = e.sheets.begin(); ok && it != e.sheets.end(); ++it)
        ok = t.write(ItemWorkPath(it->first), RecordCodec::encodeAll(it->second));
    for (auto it = e.takeoffs.begin(); ok && it != e.takeoffs.end(); ++it)
        ok = t.write(PickupWorkPath(it->first), RecordCodec::encodeAll(it->second));
    for (auto it = e.sortSettings.begin(); ok && it != e.sortSettings.end(); ++it)
        ok = t.write(DataSortWorkPath(it->first), linesBytes(it->second));
    if (ok) return true;
    t.rollBack();
    if (error) *error = t.error();
    return false;
}

}  // namespace

QStringList Version1SortSettingLines(const std::vector<QByteArray>& settingRecords) {
    const QByteArray zeros(Version1Reader::TakeoffSize, '\0');
    // A missing, empty or short record is replaced by zeros, so the reads below can use any offset
    // of the layout. The Record returned views either zeros or the caller's vector, and both
    // outlast it.
    auto setting = [&](int rowType) {
        const size_t i = size_t(rowType - FirstSettingRowType);
        const QByteArray& b = i < settingRecords.size() ? settingRecords[i] : zeros;
        return Record(b.size() >= Version1Reader::TakeoffSize ? QByteArrayView(b) : QByteArrayView(zeros));
    };

    QStringList lines;
    // The pipe groups take their factors from their own record and the two shared columns from the record 908.
    const Record shared = setting(908);
    // Group i reads row type 900 + i, so HAIKAN3 comes from 903 at index 2. The value at 112 is
    // written twice, as first and fifth field.
    for (int i = 1; i <= 10; ++i) {
        const Record r = setting(900 + i);
        lines << QStringLiteral("[HAIKAN%1]=").arg(i) + moneyField(r.money(112)) + moneyField(r.money(120)) +
                     moneyField(r.money(136)) + moneyField(shared.money(144)) + moneyField(r.money(112)) +
                     moneyField(r.money(128)) + moneyField(r.money(92)) + moneyField(shared.money(152));
    }
    // Stops at 905, so the values at 144 and 152 are these records' own and do not meet the shared
    // columns held at those offsets in 908.
    for (int i = 1; i <= 5; ++i) {
        const Record r = setting(900 + i);
        lines << QStringLiteral("[KIGU%1]=").arg(i) + r.str(192, 21) + QLatin1Char(';') + r.str(100, 5) +
                     QLatin1Char(';') + moneyField(r.money(144)) + moneyField(r.money(152));
    }
    lines << QStringLiteral("[HN1]=配管工事費") << QStringLiteral("[HN2]=同上継手類")
          << QStringLiteral("[HN3]=同上支持金物") << QStringLiteral("[HC1]=式") << QStringLiteral("[HC2]=式")
          << QStringLiteral("[HC3]=式");

    // All three choices come from record 901. If it never arrived, its zeros give no DATA_OPT and
    // no CALC_OPT line, but they do give [FZ_OPT4]=TRUE, because 0 is a real choice there.
    const Record first = setting(901);
    switch (first.i32(176)) {
    case 1: lines << QStringLiteral("[DATA_OPT1]=TRUE"); break;
    case 2: lines << QStringLiteral("[DATA_OPT2]=TRUE"); break;
    case 3: lines << QStringLiteral("[DATA_OPT3]=TRUE"); break;
    default: break;
    }
    // The stored value is not the number in the key: 4 gives CALC_OPT3 and 3 gives CALC_OPT4.
    switch (first.i32(168)) {
    case 1: lines << QStringLiteral("[CALC_OPT2]=TRUE"); break;
    case 4: lines << QStringLiteral("[CALC_OPT3]=TRUE"); break;
    case 3: lines << QStringLiteral("[CALC_OPT4]=TRUE"); break;
    default: break;
    }
    switch (first.i32(180)) {
    case 2: lines << QStringLiteral("[FZ_OPT1]=TRUE"); break;
    case 1: lines << QStringLiteral("[FZ_OPT2]=TRUE"); break;
    case 0: lines << QStringLiteral("[FZ_OPT4]=TRUE"); break;
    case 3: lines << QStringLiteral("[FZ_OPT7]=TRUE"); break;
    default: break;
    }
    lines << QStringLiteral("[Many_Process_A]=0.5") << QStringLiteral("[Many_Process_B]=0.5");
    return lines;
}

std::optional<Version1Estimate> Version1Reader::read(QByteArrayView bytes) {
    m_error.clear();
    auto fail = [this](const QString& why) {
        m_error = why;
        return std::nullopt;
    };
    const qint64 size = bytes.size();
    if (size > MaxFileSize) return fail(QStringLiteral("ファイルが大きすぎます。旧形式の見積ファイルではありません。"));
    // 468 bytes cover the head and the row count, so the next two reads stay inside the file.
    if (size < HeadSize + 4) return fail(QStringLiteral("ファイルが途中で切れています（見積ヘッダー）。"));

    Version1Estimate e;
    e.head = m_baseHead;
    readHead(Record(bytes.first(HeadSize)), e.head);

    qint64 pos = HeadSize;
    const qint32 n = qFromLittleEndian<qint32>(bytes.data() + pos);
    pos += 4;
    // A negative count has to stop here: -1 would pass the size comparison below, as -140 exceeds
    // nothing, and then become a huge size_t in reserve().
    if (n < 0) return fail(QStringLiteral("内訳の行数 %1 が正しくありません。").arg(n));
    // Compared in 64 bits: a hostile count must not overflow the product.
    if (qint64(n) * BreakdownSize > size - pos)
        return fail(QStringLiteral("ファイルが途中で切れています（内訳 %1 行のうち %2 行）。")
                        .arg(n)
                        .arg((size - pos) / BreakdownSize));
    e.breakdown.reserve(size_t(n));
    for (qint32 i = 0; i < n; ++i, pos += BreakdownSize)
        e.breakdown.push_back(readBreakdown(Record(bytes.sliced(pos, BreakdownSize))));

    // Sheets are breakdown rows; a sheet number outside them names nothing the estimate could ever show.
    const qint32 lastSheet = std::max<qint32>(n, 1);
    auto sheetOk = [&](qint32 s) { return s >= 1 && s <= lastSheet; };

    // The subscript alone creates the entry. writeWorkFiles goes through the map, so WITEM1.WRK is
    // written even without detail rows.
    e.sheets[1];
    for (qint64 count = 1; pos < size; ++count, pos += DetailSize) {
        if (size - pos < DetailSize)
            return fail(QStringLiteral("ファイルが途中で切れています（明細 %1 件目）。").arg(count));
        const Record r(bytes.sliced(pos, DetailSize));
        // Tested before the sheet number, so the end record may carry any number there.
        if (r.i32(112) == EndRowType) {
            // The break skips the loop's own step. Without this line the take-off loop would start
            // on the end record and read everything after it out of step.
            pos += DetailSize;
            break;
        }
        const qint32 s = r.i32(0);
        if (!sheetOk(s))
            return fail(QStringLiteral("明細 %1 件目のシート番号 %2 が内訳の範囲（1～%3）にありません。")
                            .arg(count)
                            .arg(s)
                            .arg(lastSheet));
        e.sheets[s].push_back(readDetail(r));
    }

    // The take-off section starts at sheet 1; every sheet it reaches gets its take-off and settings files.
    qint32 sheet = 1;
    e.takeoffs[1];
    e.sortSettings[1];
    std::vector<QByteArray> settings(SettingRecordCount);
    // When the details ran to the end of the file without an end record, pos equals size and this
    // loop does not run; such a file is accepted.
    for (qint64 count = 1; pos < size; ++count, pos += TakeoffSize) {
        if (size - pos < TakeoffSize)
            return fail(QStringLiteral("ファイルが途中で切れています（拾出 %1 件目）。").arg(count));
        const QByteArrayView raw = bytes.sliced(pos, TakeoffSize);
        const Record r(raw);
        const qint32 rowType = r.i32(108);
        if (rowType == EndRowType) break;
        const qint32 s = r.i32(0);
        if (!sheetOk(s))
            return fail(QStringLiteral("拾出 %1 件目のシート番号 %2 が内訳の範囲（1～%3）にありません。")
                            .arg(count)
                            .arg(s)
                            .arg(lastSheet));
        // Rows of a sheet that comes back later, as in 1, 2, 1, are added to its earlier ones, but
        // its settings start again from nothing.
        if (s != sheet) {
            sheet = s;
            e.takeoffs[sheet];
            e.sortSettings[sheet];
            // A sheet's settings are its own: one whose 910 comes without its 901..909 must not take the
            // previous sheet's.
            std::fill(settings.begin(), settings.end(), QByteArray());
        }
        if (rowType <= 900) {
            e.takeoffs[sheet].push_back(readTakeoff(r));
        } else if (rowType <= LastSettingRowType) {
            settings[size_t(rowType - FirstSettingRowType)] = raw.toByteArray();
            // The lines are built the moment 910 arrives, so 901 to 909 must come before it.
            // Settings without a 910 leave the sheet's lines empty.
            if (rowType == LastSettingRowType) e.sortSettings[sheet] = Version1SortSettingLines(settings);
        }
        // Other row types above 910 carry nothing this program keeps.
    }
    return e;
}

std::optional<Version1Estimate> Version1Reader::read(const QString& path) {
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("ファイルを開けません: %1").arg(file.errorString());
        return std::nullopt;
    }
    if (!QFileInfo(file).isFile()) {
        m_error = QStringLiteral("通常のファイルではありません。");
        return std::nullopt;
    }
    if (file.size() > MaxFileSize) {
        m_error = QStringLiteral("ファイルが大きすぎます。旧形式の見積ファイルではありません。");
        return std::nullopt;
    }
    // One byte over the limit is requested so that a file that grew after the size check is still
    // read only in part, and then refused by the size test in the byte overload.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("ファイルを読めません: %1").arg(file.errorString());
        return std::nullopt;
    }
    // The explicit view selects the byte overload; a QByteArray can also convert to QString, which
    // would mean a path.
    return read(QByteArrayView(bytes));
}

bool ImportVersion1Est(EstimateDataSet& dataSet, const QString& path, QString* error) {
    Version1Reader reader;
    reader.setBaseHead(dataSet.Head);
    std::optional<Version1Estimate> e = reader.read(path);
    // An empty why stands for success from here on, for reading and writing alike.
    QString why;
    if (!e) why = reader.errorString();
    else if (!writeWorkFiles(*e, &why)) why = QStringLiteral("作業ファイルを書けません: ") + why;
    if (!why.isEmpty()) {
        ShowTaskMessage(nullptr, platform::applicationTitle(), QStringLiteral("確認"),
                        QStringLiteral("旧形式の見積ファイルを読み込めませんでした。\r\n%1\r\n%2").arg(path, why),
                        platform::TaskButton::Ok, TD_ERROR_ICON);
        if (error) *error = why;
        return false;
    }
    dataSet.Head = e->head;
    // Element 0 is a fresh header record, so a row's index equals its sheet number. Three rows
    // give four elements and an ItemMax of 3.
    dataSet.Breakdown.assign(1, NewSheetBreakdownRecord(dataSet.CalcSettings));
    dataSet.Breakdown.insert(dataSet.Breakdown.end(), e->breakdown.begin(), e->breakdown.end());
    dataSet.ItemMax = qint32(e->breakdown.size());
    return true;
}
