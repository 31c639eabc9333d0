/*
 * Copies estimates within the database under new numbers. FirstConflictingCopyNumber goes through
 * the planned numbers without writing; DuplicateEstimates then reads each source, settles its
 * number, rewrites the title block of its data text through RewriteCopiedEst2 and inserts the new
 * record. Both ask how.numberFor with the same index count, so the numbers checked match those
 * used as long as the sources and the callback's answers stay the same. The numbering settings for
 * copies are kept in one estconf row, read and written by the two functions for it.
 */
#include "estimate/list/EstimateDuplication.h"

#include "common/SqliteAccess.h"
#include "common/module_string.h"
#include "platform/LineFile.h"

namespace {

const QString kCopyRow = QStringLiteral("ESTCOPY");

// DuplicateEstimates uses this list both to read the source and to build the insert. A table
// column that is not named here is not carried over to the copy.
const char* const kColumns[] = {"estnumber", "ATESAKI_1", "ATESAKI_2", "CONSTRACT_1", "CONSTRACT_2", "ALLGTOTAL",
                                "ALLNTOTAL", "TAXGTOTAL", "TAXNTOTAL", "NWHERE",      "MLIMIT",      "ULIMIT",
                                "TRADE",     "NUMBER",    "KEISYO",    "created",     "modified",    "INTANTO",
                                "OUTTANTO",  "DATALEVEL", "KEYCODE",   "tag1str",     "tag2str",     "tag3str",
                                "tag1int",   "tag2int",   "tag3int",   "keta",        "cutlevel",    "status",
                                "data"};

QString sourceNumberOf(const QString& databasePath, const QString& estnumber, bool* exists) {
    // A failed query and an absent estimate both leave exists false, so the returned text counts
    // only when exists is true.
    const SqliteResult r =
        SqlQuery(databasePath, QStringLiteral("select NUMBER from estimate where estnumber = ?"), {estnumber});
    *exists = r.isOk() && !r.isEmpty();
    return r.text(0, 0);
}

}  // namespace

std::optional<CopyNumberingRow> ReadCopyNumberingRow(const QString& databasePath) {
    const QString select = QStringLiteral("select header, keta, number from estconf where conf = ?");
    SqliteResult r = SqlQuery(databasePath, select, {kCopyRow});
    if (!r.isOk()) return std::nullopt;
    if (r.isEmpty()) {
        // On first use the row is created from the defaults of CopyNumberingRow and then read
        // back, so the caller gets what is stored. A failure at any of these steps gives nullopt.
        const CopyNumberingRow defaults;
        if (!SqlExec(databasePath,
                     QStringLiteral("insert into estconf (conf, header, keta, number, notes) values (?, ?, ?, ?, '')"),
                     {kCopyRow, defaults.header, QString::number(defaults.keta), QString::number(defaults.number)}))
            return std::nullopt;
        r = SqlQuery(databasePath, select, {kCopyRow});
        if (!r.isOk() || r.isEmpty()) return std::nullopt;
    }
    CopyNumberingRow row;
    row.header = r.text(0, 0);
    // raw() is scaled by kScale, so the integer division leaves the whole part: a stored 3.7
    // counts as 3.
    row.keta = int(Money::parseOr0(r.text(0, 1).trimmed()).raw() / Money::kScale);
    row.number = Money::parseOr0(r.text(0, 2).trimmed()).raw() / Money::kScale;
    return row;
}

// This only updates, so the row has to be there already; ReadCopyNumberingRow creates it when
// needed. The notes are emptied on each write.
bool WriteCopyNumberingRow(const QString& databasePath, const CopyNumberingRow& row) {
    return SqlExec(databasePath,
                   QStringLiteral("update estconf set header = ?, keta = ?, number = ?, notes = '' where conf = ?"),
                   {row.header, QString::number(row.keta), QString::number(row.number), kCopyRow});
}

std::optional<CopyNumberConflict> FirstConflictingCopyNumber(const QString& databasePath, const QStringList& sources,
                                                             const EstimateDuplication& how,
                                                             const std::function<QString(const QString&)>& refusal) {
    int index = 0;
    for (const QString& source : sources) {
        bool exists = false;
        const QString sourceNumber = sourceNumberOf(databasePath, source, &exists);
        // A source that is not found uses up no index, just as in DuplicateEstimates. If the first
        // of three is missing, the second gets index 0 and the third index 1; counting differently
        // here would check other numbers than those used later.
        if (!exists) continue;
        const std::optional<QString> number = how.numberFor ? how.numberFor(sourceNumber, index) : std::nullopt;
        ++index;
        // Without a planned number there is nothing to check yet; DuplicateEstimates draws one for
        // such a source when it copies it.
        if (!number) continue;
        // The caller's own objection comes before the database lookup, so a number that fails both
        // is reported with the caller's reason.
        if (const QString why = refusal ? refusal(*number) : QString(); !why.isEmpty())
            return CopyNumberConflict{*number, why};
        const SqliteResult r = SqlQuery(
            databasePath, QStringLiteral("select count(*) from estimate where estnumber = ?"), {*number});
        if (r.text(0, 0).toLongLong() > 0) return CopyNumberConflict{*number, QString::fromUtf8("番号が重複しています")};
    }
    return std::nullopt;
}

// Changes only lines between the TITLE tags, so an equal key elsewhere in the text stays as it is.
// The tags are compared trimmed, but a key must match exactly from the start of the line. Number,
// limits, tag and date are stored both here and in columns, and DuplicateEstimates sets the
// columns from the same values.
QStringList RewriteCopiedEst2(const QStringList& lines, const QString& newNumber, const EstimateDuplication& how) {
    // The invalid default date is never formatted, because each date line below is replaced only
    // when how.date is set.
    const QDate date = how.date.value_or(QDate());
    QStringList out;
    out.reserve(lines.size());
    bool inTitle = false;
    for (const QString& line : lines) {
        if (line.trimmed() == QLatin1String("<TITLE>")) inTitle = true;
        else if (line.trimmed() == QLatin1String("</TITLE>")) inTitle = false;
        if (!inTitle) {
            out << line;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // A line without an equals sign gets an empty key, matches nothing and is copied
        // unchanged; the opening tag itself goes this way.
        const QString key = eq < 0 ? QString() : line.left(eq);
        QString replaced = line;
        if (key == QLatin1String("[NUMBER]")) replaced = key + QLatin1Char('=') + newNumber;
        else if (key == QLatin1String("[ULIMIT]") && how.ulimit) replaced = key + QLatin1Char('=') + *how.ulimit;
        else if (key == QLatin1String("[MLIMIT]") && how.mlimit) replaced = key + QLatin1Char('=') + *how.mlimit;
        else if (key == QLatin1String("[Opt1Str]") && how.tag) replaced = key + QLatin1Char('=') + *how.tag;
        else if (key == QLatin1String("[DY]") && how.date) replaced = key + QLatin1Char('=') + QString::number(date.year() - 1988);
        else if (key == QLatin1String("[DM]") && how.date) replaced = key + QLatin1Char('=') + date.toString(QStringLiteral("MM"));
        else if (key == QLatin1String("[DD]") && how.date) replaced = key + QLatin1Char('=') + date.toString(QStringLiteral("dd"));
        out << replaced;
    }
    return out;
}

// Does not test for numbers already in use, so FirstConflictingCopyNumber belongs before it. There
// is no transaction around the loop here: copies made before a later failure stay, and newNumbers
// tells which ones were inserted.
DuplicationResult DuplicateEstimates(const QString& databasePath, const EstimateNumbering& numbering,
                                     const QStringList& sources, const EstimateDuplication& how,
                                     const QDateTime& now) {
    DuplicationResult result;
    // Used for the created column only. Without how.date that column gets the day of now, while
    // the date lines in the data text keep the source's values.
    const QDate date = how.date.value_or(now.date());
    int index = 0;
    for (const QString& source : sources) {
        const SqliteResult r = SqlQuery(databasePath, QStringLiteral("select * from estimate where estnumber = ?"),
                                        {source});
        // A failed read ends the whole run, whereas a source that is merely absent is passed over
        // and uses up no index.
        if (!r.isOk()) break;
        if (r.isEmpty()) continue;
        auto col = [&](const char* name) { return r.text(0, QString::fromLatin1(name)); };
        const QString sourceNumber = col("NUMBER");
        std::optional<QString> number = how.numberFor ? how.numberFor(sourceNumber, index) : std::nullopt;
        ++index;
        // Counted when the number is given out, before the insert is tried, so it can exceed the
        // count of newNumbers.
        if (number && how.running) ++result.runningUsed;
        if (!number) {
            QString customerId;
            // Numbering per customer needs the customer's ID, which is looked up by the name in
            // ATESAKI_1. Otherwise the ID stays empty.
            if (numbering.perCustomer) {
                const SqliteResult a = SqlQuery(numbering.addressDatabase,
                                                QStringLiteral("select ID from address where NAMAE1 = ?"),
                                                {col("ATESAKI_1")});
                customerId = a.text(0, 0);
            }
            QString drawn;
            // When no number can be drawn, the copy takes the source's own NUMBER.
            number = NextEstimateNumber(numbering, customerId, drawn) ? drawn : sourceNumber;
        }
        EstimateDuplication rewrite = how;
        rewrite.date = how.date;
        const QStringList lines = RewriteCopiedEst2(platform::splitLines(col("data")), *number, rewrite);
        QString data;
        // Every line is closed with CR LF, the last one included, whatever line ends the source
        // had.
        for (const QString& l : lines) data += l + QStringLiteral("\r\n");

        SqlParams values;
        QStringList names;
        // Names and values grow together in one pass, so the nth placeholder always belongs to the
        // nth column.
        for (const char* c : kColumns) {
            const QString name = QString::fromLatin1(c);
            names << name;
            QString v;
            // Both columns get the new number. The lookups by estnumber and the number shown to
            // numberFor for a later copy of this copy then agree.
            if (name == QLatin1String("estnumber") || name == QLatin1String("NUMBER")) v = *number;
            else if (name == QLatin1String("MLIMIT") && how.mlimit) v = *how.mlimit;
            else if (name == QLatin1String("ULIMIT") && how.ulimit) v = *how.ulimit;
            else if (name == QLatin1String("tag1str") && how.tag) v = *how.tag;
            else if (name == QLatin1String("created")) v = EstimateDateText(QDateTime(date, QTime(0, 0)));
            else if (name == QLatin1String("modified")) v = EstimateDateText(now);
            else if (name == QLatin1String("data")) v = data;
            else v = col(c);
            // Line breaks are removed from every value except data, whose lines are its structure;
            // joined together, they could not be split again for the next copy.
            values << (name == QLatin1String("data") ? v : RemoveCrLf(v));
        }
        const QString sql = QStringLiteral("insert into estimate (%1) values (%2)")
                                .arg(names.join(QStringLiteral(", ")),
                                     QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        // A failed insert only leaves its number out of the result; the loop goes on with the next
        // source.
        if (SqlExec(databasePath, sql, values)) result.newNumbers << *number;
    }
    return result;
}
