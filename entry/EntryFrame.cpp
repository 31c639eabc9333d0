/*
 * Turns what a user enters in a dialog into a ";"-terminated line, hands it to the main window and
 * translates the outcome into a message. A figure typed on the keypad becomes a quantity, the
 * quantities decide the row type, and the caller fills a TransferLine whose text goes through
 * SendTransferLine. An empty text from SendFailureText means success, and both ReportSendResult
 * and SendSeriesLine rely on that. The replaceable sender is shared by the whole process, while
 * keypad and transfer line keep their own state. Argument parsing, the amount-column list and the
 * tool start stand beside this path.
 */
#include "entry/EntryFrame.h"

#include "common/Umodule_system.h"
#include "common/master_estimate.h"
#include "common/module_file.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Process.h"

namespace entry {

// ---- Dialog arguments ----------------------------------------------------------------------------------------

DialogArguments DialogArguments::parse(const QString& argument) {
    DialogArguments a;
    a.page = GetDelimitedField(argument, 1);
    a.dataLevel = GetDelimitedField(argument, 2);
    a.systemIndex = GetDelimitedField(argument, 3);
    a.systemCaption = GetDelimitedField(argument, 4);
    a.category = GetDelimitedField(argument, 5);
    a.databasePath = GetDelimitedField(argument, 6);
    return a;
}

int CategoryFromArgument(const QString& text, int fallback) {
    const int n = ConfInt(text, 0);
    // 0 lies outside the range, so a text that is no number takes the same way to `fallback` as
    // "0" or "19".
    return n >= 1 && n <= 18 ? n : fallback;
}

int SystemIndexFromArgument(const QString& text) { return ConfInt(text, 0); }

// ---- Folders and files -------------------------------------------------------------------------------------

QString EntryDataFolder() { return platform::dataFolder(); }

QString CommentListPath() {
    return platform::findCaseInsensitive(platform::joinPath(EntryDataFolder(), QStringLiteral("conf")),
                                         QStringLiteral("comment.DAT"));
}

QStringList LoadAmountColumnList() {
    QStringList list = platform::readLines(CommentListPath());
    // Inserted at the top from the last to the first, so the list starts with names 1, 2, 3, 4.
    for (int i = 4; i >= 1; --i) {
        // Declared inside the loop so that a missing entry cannot inherit the name read before it.
        // An empty name is still inserted, because SaveAmountColumnList cuts off exactly four
        // entries.
        QString name;
        GetEstimateConfValue(QStringLiteral("[KINGAKU_NAME%1]").arg(i), name);
        list.prepend(name);
    }
    return list;
}

bool SaveAmountColumnList(const QStringList& comboEntries) {
    // Of six entries the last two are written; with four or fewer nothing is, and comment.DAT
    // keeps its earlier lines.
    const QStringList texts = comboEntries.mid(4);
    if (texts.isEmpty()) return true;
    return platform::writeLines(CommentListPath(), texts);
}

// ---- Quantity keypad ---------------------------------------------------------------------------------------

void QuantityKeypad::clearAll() {
    m_figure.clear();
    m_net = Money();
    m_submitted = Money();
}

// Sets *result on each path, which is why the callers can leave theirs uninitialised. The figure
// is cleared only after it parsed, so a mistyped one is still there to be corrected.
std::optional<Money> QuantityKeypad::takeFigure(Result* result) {
    if (m_figure.isEmpty()) {
        *result = Result::EmptyFigure;
        return std::nullopt;
    }
    const std::optional<Money> value = Money::parse(m_figure);
    if (!value) {
        *result = Result::NotANumber;
        return std::nullopt;
    }
    *result = Result::Ok;
    m_figure.clear();
    return value;
}

QuantityKeypad::Result QuantityKeypad::toNet() {
    Result r;
    if (const auto v = takeFigure(&r)) m_net = *v;
    return r;
}

QuantityKeypad::Result QuantityKeypad::toSubmitted() {
    Result r;
    if (const auto v = takeFigure(&r)) m_submitted = *v;
    return r;
}

QuantityKeypad::Result QuantityKeypad::toBoth() {
    Result r;
    // The figure is taken once for both: taking it clears it, so toNet() followed by toSubmitted()
    // would end in EmptyFigure.
    if (const auto v = takeFigure(&r)) m_net = m_submitted = *v;
    return r;
}

QString ConversionErrorText(const QString& text) {
    return QStringLiteral("'%1' は有効な浮動小数点値ではありません").arg(text);
}

// ---- Row type ----------------------------------------------------------------------------------------------

int LineRowType(Money netQuantity, Money submittedQuantity, bool amountColumnText, bool takeoffPage) {
    // Decided on the quantities as sent: the sheet cuts the quantities of rows 10-19 to whole numbers, so a
    // computed 16.1 must travel as a decimal row.
    int type = (!submittedQuantity.isWhole() || !netQuantity.isWhole()) ? 20 : 10;
    // The parts are simply added: net 3, submitted 2.5, a text and the take-off page give 20 + 5 +
    // 100 = 125.
    if (amountColumnText) type += 5;
    if (takeoffPage) type += 100;
    return type;
}

// ---- Transfer line -----------------------------------------------------------------------------------------

Money WholeYen(Money m) { return Money::fromInt(m.roundToIntHalfAway()); }

TransferLine::TransferLine(int fieldCount) {
    // The number of fields is settled here, since set() ignores a field outside it and never adds
    // one. A count of zero or less leaves the list empty, so the command word below needs its
    // check.
    for (int i = 0; i < fieldCount; ++i) m_fields.append(QString());
    if (fieldCount > 0) m_fields[0] = QStringLiteral("WM_DATAWRITE");
}

void TransferLine::set(int field, const QString& text) {
    if (field < 1 || field > m_fields.size()) return;
    // A typed amount-column text or a name changed by the user may hold a ";"; left as it is, prices would land
    // in the wrong columns.
    m_fields[field - 1] = ::FieldText(text);
}

// Three fields with "A" in the second give "WM_DATAWRITE;A;;": the last field is terminated as
// well.
QString TransferLine::text() const {
    QString out;
    for (const QString& f : m_fields) {
        out += f;
        out += QLatin1Char(';');
    }
    return out;
}

// ---- Sending -----------------------------------------------------------------------------------------------

namespace {
LineSender& lineSender() {
    // Returned by reference, so that SetLineSender can replace it for later sends.
    static LineSender s;
    return s;
}
}  // namespace

SendOutcome SendTransferLine(const QString& line) {
    if (lineSender()) return lineSender()(line);
    quint32 answer = 0;
    const platform::SendResult result = platform::SendCommandMessage(1, line, 60000, QString(), &answer);
    // The answer code counts only with NotTaken, the one result for which SendFailureText reads
    // it.
    return {result, answer};
}

LineSender SetLineSender(LineSender sender) {
    LineSender old = std::move(lineSender());
    lineSender() = std::move(sender);
    return old;
}

QString NoMainWindowText() {
    return QStringLiteral("積算プログラムが起動していません。\r\n明細は転記されていません。");
}

QString NoAnswerText() {
    return QStringLiteral("積算プログラムが応答しません。\r\n明細は転記されていません。");
}

QString NotTakenText(quint32 answer) {
    const QString notSent = QStringLiteral("\r\n明細は転記されていません。");
    switch (answer) {
    case platform::CommandAnswer::BreakdownShown:
        return QStringLiteral("積算プログラムは内訳一覧表を表示しています。明細表を表示してから転記して下さい。") + notSent;
    case platform::CommandAnswer::NotWritten:
        return QStringLiteral("積算プログラムが作業データを書き込めませんでした。\r\n"
                              "ディスクの空き容量と書き込み権限を確認して下さい。") + notSent;
    case platform::CommandAnswer::NotACommandLine:
    case platform::CommandAnswer::NotOnThisPage:
        return QStringLiteral("積算プログラムの現在の画面では明細を受け付けられません。") + notSent;
    default:
        return QStringLiteral("積算プログラムが明細を受け付けませんでした (%1)。").arg(answer) + notSent;
    }
}

QString SendFailureText(const SendOutcome& outcome) {
    switch (outcome.result) {
    case platform::SendResult::Delivered: return QString();
    case platform::SendResult::NotTaken: return NotTakenText(outcome.answer);
    case platform::SendResult::NoWindow: return NoMainWindowText();
    case platform::SendResult::Failed: return NoAnswerText();
    }
    // Reached only by a value outside the cases above. It must not be an empty text, which the
    // callers would take for a delivered line.
    return NoAnswerText();
}

bool ReportSendResult(QObject* owner, const SendOutcome& outcome) {
    const QString failure = SendFailureText(outcome);
    if (failure.isEmpty()) return true;
    ShowEntryMessage(owner, failure);
    return false;
}

void ShowEntryMessage(QObject* owner, const QString& text) { ShowConfirm(owner, QStringLiteral("確認"), text); }

// ---- Sending a main line and its accessories ---------------------------------------------------------------

LineStatus RefuseLine(LineSeriesOutcome& outcome, const QString& why) {
    outcome.messages.append(why);
    return LineStatus::Refused;
}

LineStatus SendSeriesLine(const QString& line, LineSeriesOutcome& outcome) {
    const QString failure = SendFailureText(SendTransferLine(line));
    if (!failure.isEmpty()) {
        outcome.messages.append(failure);
        return LineStatus::NotDelivered;
    }
    ++outcome.linesSent;
    return LineStatus::Sent;
}

// `sendOne` has to fill the messages and linesSent itself, through RefuseLine and SendSeriesLine;
// this function touches only clearEntries, and only to set it, so the caller passes in a fresh
// outcome. With accessories 7, 8 and 9, a refused 8 still lets 9 go and the entries are cleared;
// an undelivered 8 ends the series before 9 and the entries stay.
void SendLineSeries(const QList<qint64>& accessoryIds,
                    const std::function<LineStatus(std::optional<qint64> accessoryId)>& sendOne,
                    LineSeriesOutcome& outcome) {
    if (sendOne(std::nullopt) != LineStatus::Sent) return;
    for (const qint64 id : accessoryIds) {
        if (sendOne(id) == LineStatus::NotDelivered) return;
    }
    outcome.clearEntries = true;
}

// ---- Registration tools ------------------------------------------------------------------------------------

QString RegisterArgument(const QStringList& panels) {
    // value() gives an empty text for a missing panel, so the tool gets five fields in any case:
    // panels "1", "a", "b", "c" become "1;b;c;0;a;".
    const QStringList fields{panels.value(0), panels.value(2), panels.value(3), QStringLiteral("0"), panels.value(1)};
    QString arg;
    for (const QString& f : fields) arg += f + QLatin1Char(';');
    return arg;
}

bool StartRegistrationTool(const QString& tool, const QStringList& panels) {
    return platform::startProgram(tool, RegisterArgument(panels));
}

// ---- Messages ----------------------------------------------------------------------------------------------

QString PickMaterialText() { return QStringLiteral("材料をクリックして下さい"); }
QString QuantityMissingText() { return QStringLiteral("数量を指定して下さい"); }
QString NoPriceText() { return QStringLiteral("該当する単価がありません"); }

}  // namespace entry
