#pragma once
// What the four entry dialogs share: the dialog arguments and the status panels that keep them, the folders and
// files, the amount-column text list, the quantity keypad, the row type of a line, the transfer line and its
// sending, and the start of the registration tools. Plain logic: nothing here opens a window.

#include "common/Money.h"
#include "common/module_string.h"
#include "platform/CommandTransport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace entry {

// ---- Dialog arguments ----------------------------------------------------------------------------------------
// The one command-line argument the main window passes: six ";"-terminated fields.
struct DialogArguments {
    QString page;           // 1: "0" estimate page, "1" take-off page
    QString dataLevel;      // 2
    QString systemIndex;    // 3: take-off system tab index
    QString systemCaption;  // 4
    QString category;       // 5
    QString databasePath;   // 6: kept for show only; the dialogs open the duct database at its fixed place

    static DialogArguments parse(const QString& argument);
};

// The category as a number 1..18. Empty or anything else gives `fallback`: the text reaches SQL only as this
// number, never as text.
int CategoryFromArgument(const QString& text, int fallback);

// The number of the take-off system tab (the Tag of `keito`); 0 when the text is no number.
int SystemIndexFromArgument(const QString& text);

// True when a line goes to the take-off page (panel 0 is "1").
inline bool IsTakeoffPage(const QString& panel0) { return panel0 == QStringLiteral("1"); }

// ---- Folders and files -------------------------------------------------------------------------------------
// The duct database is DuctDatabaseFilePath() of common/DuctDatabase.h: its fixed place, opened, never created.
QString EntryDataFolder();          // <common>/sorvane/estimate_tv7
QString CommentListPath();          // <data folder>/conf/comment.DAT

// The amount-column list: the four amount-column names of Estimate.conf ("[KINGAKU_NAME1]".."4", empty when
// missing), then the lines of comment.DAT.
QStringList LoadAmountColumnList();
// Saves the list less the four names at its top to comment.DAT when entries remain; false when that write
// failed. The dialogs save it as they close and report nothing: the list only offers texts typed before, a
// lost one is typed again, and a message at close could not be acted on.
bool SaveAmountColumnList(const QStringList& comboEntries);

// ---- Quantity keypad ---------------------------------------------------------------------------------------
// The figure panel MANYIN and the two quantities it fills.
class QuantityKeypad {
public:
    enum class Result { Ok, EmptyFigure, NotANumber };

    const QString& figure() const { return m_figure; }
    Money netQuantity() const { return m_net; }
    Money submittedQuantity() const { return m_submitted; }
    void setNetQuantity(Money m) { m_net = m; }
    void setSubmittedQuantity(Money m) { m_submitted = m; }

    // A digit or "." key: its caption is appended.
    void press(const QString& caption) { m_figure += caption; }
    void clearFigure() { m_figure.clear(); }
    // "BS" of quaddle: the figure and both quantities go.
    void clearAll();
    // "原数量"/"仕切", "提出", "原数量=提出": the figure into the quantity (both for the last), then cleared.
    // A figure that is no number leaves the quantities and the figure as they were.
    Result toNet();
    Result toSubmitted();
    Result toBoth();

private:
    std::optional<Money> takeFigure(Result* result);
    QString m_figure;
    Money m_net, m_submitted;
};

// The platform's text of a failed number conversion, shown in the default error box.
QString ConversionErrorText(const QString& text);

// ---- Row type ----------------------------------------------------------------------------------------------
// 20 when a quantity sent has decimals (submitted first, then net), else 10; +5 with an amount-column text;
// +100 on the take-off page.
int LineRowType(Money netQuantity, Money submittedQuantity, bool amountColumnText, bool takeoffPage);

// ---- Transfer line -----------------------------------------------------------------------------------------
// Consumables and installation prices travel to the take-off record as whole yen: the take-off page reads those
// fields as whole numbers only and would turn anything else into 0. Half a yen rounds away from zero.
Money WholeYen(Money m);

// A field's text is made fit with FieldText of common/module_string: a ";" inside it would end the field early
// and shift every later one, so it becomes the full-width "；", and a line break would end the line.

// A "WM_DATAWRITE" line of `fieldCount` fields (field 1 the command word), every field followed by ";". A ";"
// inside a field's text is written as the full-width "；", so the fields keep their places.
class TransferLine {
public:
    explicit TransferLine(int fieldCount);
    void set(int field, const QString& text);
    void set(int field, Money value) { set(field, value.toPlainString()); }
    void setInt(int field, qint64 value) { set(field, QString::number(value)); }
    QString field(int n) const { return m_fields.value(n - 1); }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    QString text() const;

private:
    QStringList m_fields;
};

// ---- Sending -----------------------------------------------------------------------------------------------
// What became of a sent line: the send's result and, when the main window answered, its answer code
// (platform::CommandAnswer).
struct SendOutcome {
    SendOutcome(platform::SendResult r = platform::SendResult::Failed, quint32 code = 0) : result(r), answer(code) {}
    platform::SendResult result;
    quint32 answer;
};

// Sends a transfer line to the main window as a command message of data value 1 and waits until it has been
// written. Tests replace the sender; an empty function restores the real one.
using LineSender = std::function<SendOutcome(const QString& line)>;
SendOutcome SendTransferLine(const QString& line);
LineSender SetLineSender(LineSender sender);

// The messages shown when a line did not arrive or was not taken; the dialog keeps its entries so the user can
// send again once the main window can take it.
QString NoMainWindowText();
QString NoAnswerText();
// Why the main window did not take a line, by its answer code.
QString NotTakenText(quint32 answer);
// The message for a send that did not end with the line taken; empty when it was taken.
QString SendFailureText(const SendOutcome& outcome);
// Shows the confirmation box for a send that did not end with the line taken; true when it was taken.
bool ReportSendResult(QObject* owner, const SendOutcome& outcome);

// The confirmation box of the dialogs ("確認" over the text, OK).
void ShowEntryMessage(QObject* owner, const QString& text);

// ---- Sending a main line and its accessories ---------------------------------------------------------------
// What a send of a main line and the lines of its checked accessories did: the lines sent, the messages to show
// in order, and whether the entries are cleared.
struct LineSeriesOutcome {
    int linesSent = 0;
    QStringList messages;
    bool clearEntries = false;
};

// What became of one line of a series: sent; refused before sending (no price, no size); sent and not taken.
enum class LineStatus { Sent, Refused, NotDelivered };

// A line refused before it was sent: `why` joins the messages.
LineStatus RefuseLine(LineSeriesOutcome& outcome, const QString& why);
// Sends `line`. A line the main window did not take is as good as undelivered: why joins the messages.
LineStatus SendSeriesLine(const QString& line, LineSeriesOutcome& outcome);
// The main line (`sendOne` with no accessory), then the line of each accessory in order. A main line refused or
// not delivered sends none of its accessories, and the entries stay for another try; a refused accessory is
// passed over, one not delivered stops the rest. The entries are cleared once the series ran to its end.
void SendLineSeries(const QList<qint64>& accessoryIds,
                    const std::function<LineStatus(std::optional<qint64> accessoryId)>& sendOne,
                    LineSeriesOutcome& outcome);

// ---- Registration tools ------------------------------------------------------------------------------------
// The register argument: panels 0, 2, 3, "0", panel 1, each followed by ";".
QString RegisterArgument(const QStringList& panels);
// Starts `tool` ("mirelon", "brisolt") from the program folder with the register argument, detached, no shell;
// a failure is silent (the result says whether it started).
bool StartRegistrationTool(const QString& tool, const QStringList& panels);

// ---- Messages of the dialogs ------------------------------------------------------------------------------
QString PickMaterialText();     // "材料をクリックして下さい"
QString QuantityMissingText();  // "数量を指定して下さい"
QString NoPriceText();          // "該当する単価がありません"

}  // namespace entry
