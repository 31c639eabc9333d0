#include "estimate/window/CommandReceiver.h"

#include "common/Umodule_system.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WorkState.h"
#include "platform/Beep.h"
#include "platform/CommandTransport.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>

namespace {
QString LinesRefusedText() {
    return QString::fromUtf8("作業データを上書きしないよう、これ以降に受信した明細は書き込みません。");
}
}  // namespace

CommandReceiver::CommandReceiver(TFESTIMATE& window, std::function<WorkState*()> workState)
    : QObject(&window), m_window(window), m_workState(std::move(workState)),
      m_server(new platform::CommandServer(this)) {
    m_server->setHandler([this](quint32 dataValue, const QString& text) {
        // A line may need what the start-up creates after the first paint.
        m_window.FinishStartup();
        if (m_instanceLockLost) {
            platform::beep();
            statusNote(LinesRefusedText());
            return quint32(platform::CommandAnswer::InstanceLockLost);
        }
        return CommandAnswerOf(WMCopyData(*this, text, dataValue, CommandSource::Socket));
    });
    // A modal dialog re-enters the event loop: lines arriving meanwhile wait until it is closed, so neither a
    // dialog's answer nor a running command ever sees the estimate change under it.
    qApp->installEventFilter(this);
}

CommandReceiver::~CommandReceiver() {
    if (qApp) qApp->removeEventFilter(this);
}

bool CommandReceiver::listen() { return m_server->listen(); }

void CommandReceiver::InstanceLockLost() {
    if (m_instanceLockLost) return;
    m_instanceLockLost = true;
    platform::beep();
    ShowTaskMessage(&m_window, platform::applicationTitle(), QString::fromUtf8("データフォルダのロックが失われました。"),
                    QString::fromUtf8("別の積算プログラムが同じデータフォルダ (%1) で起動した可能性があります。\r\n")
                            .arg(platform::dataFolder()) +
                        LinesRefusedText() + QString::fromUtf8("\r\nこのプログラムを終了して下さい。"),
                    platform::TaskButton::Ok, TD_WARNING_ICON);
}

CommandOutcome CommandReceiver::handleInProcess(const QString& line) {
    return WMCopyData(*this, line, 1, CommandSource::InProcess);
}

bool CommandReceiver::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the program passes here (paints, timers, socket reads): all but three leave at once.
    switch (event->type()) {
    case QEvent::Show:
        if (watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->isModal()) holdFor(w);
        }
        break;
    case QEvent::Hide:
        if (watched->isWidgetType() && !m_modalHolds.isEmpty()) releaseFor(watched);
        break;
    case QEvent::Destroy:
        if (!m_modalHolds.isEmpty()) releaseFor(watched);
        break;
    default:
        break;
    }
    return false;
}

void CommandReceiver::holdFor(QObject* widget) {
    if (m_modalHolds.contains(widget)) return;
    m_modalHolds.insert(widget);
    m_server->hold();
}

void CommandReceiver::releaseFor(QObject* widget) {
    if (!m_modalHolds.remove(widget)) return;
    m_server->release();
}

// ---- LineEntryTarget ---------------------------------------------------------------------------------------------

EstimateDataSet& CommandReceiver::dataSet() { return m_window.dataSet(); }

int CommandReceiver::page() const {
    const auto* pages = m_window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    return pages ? pages->currentIndex() : 0;
}

bool CommandReceiver::breakdownView() const { return m_window.isBreakdownView(); }
int CommandReceiver::selectionTop() const { return m_window.grid()->topSelectedRow(); }
int CommandReceiver::selectionBottom() const { return m_window.grid()->bottomSelectedRow(); }
void CommandReceiver::selectRows(int top, int bottom) {
    // Keep room below the last grid row, as the cursor moves do.
    auto* model = m_window.grid()->sheetModel();
    if (model && bottom > model->gridRowCount()) model->setGridRowCount(bottom);
    m_window.grid()->selectGridRows(top, bottom);
    m_window.setCurrentRow(bottom);
}
void CommandReceiver::setTabIndex(int index) { m_window.setTabIndex(index); }
int CommandReceiver::tabIndex() const { return m_window.tabIndex(); }
void CommandReceiver::ShowTotals(int a) { m_window.ShowTotals(a); }
void CommandReceiver::DATADISP() { m_window.DATADISP(); }
void CommandReceiver::UCHIWAKE_DATADISP() { m_window.UCHIWAKE_DATADISP(); }
void CommandReceiver::Tabdisp() { m_window.Tabdisp(); }
void CommandReceiver::CursorDown() { m_window.CursorDown(); }
void CommandReceiver::CursorUp() { m_window.CursorUp(); }

void CommandReceiver::showSheetName(const QString& name) {
    if (auto* label = m_window.findChild<QLabel*>(QStringLiteral("Uchiwake_name"))) label->setText(name);
}

qint32 CommandReceiver::loadedSheet() const {
    if (WorkState* ws = m_workState ? m_workState() : nullptr) return ws->loadedSheet();
    return m_window.dataSet().CurrentSheet;
}

void CommandReceiver::reloadSheet(qint32 sheet) {
    if (WorkState* ws = m_workState ? m_workState() : nullptr) return ws->OpenSheet(sheet);
    EstimateDataSet& ds = m_window.dataSet();
    ClearItemLists(ds);
    LoadSheetItems(ds, sheet);
}

bool CommandReceiver::SAVERECORD(const QString& kind) {
    if (kind == QLatin1String("WRK")) ++m_writes;
    return m_window.SAVERECORD(kind);
}

bool CommandReceiver::Saveitem(const QString& kind) {
    if (kind == QLatin1String("WRK")) ++m_writes;
    return m_window.Saveitem(kind);
}

quint64 CommandReceiver::workStateWrites() const {
    // The work state counts every work-state write, whichever command made it; the undo count would not do,
    // since a sheet switch or a new estimate starts it again from 1 and an old batch would look open.
    if (WorkState* ws = m_workState ? m_workState() : nullptr) return ws->workStateWrites();
    return m_writes;
}

bool CommandReceiver::openEstimateFile(const QString& path) {
    if (WorkState* ws = m_workState ? m_workState() : nullptr) return ws->OpenEstimateFile(path);
    statusNote(QString::fromUtf8("ファイルを開けません。"));
    return false;
}

void CommandReceiver::newEstimate() {
    if (WorkState* ws = m_workState ? m_workState() : nullptr) ws->ActionNewEstimateExecute();
}

void CommandReceiver::closeWindow() {
    // After the answer: the sender is told the line arrived before the closing question is asked.
    QMetaObject::invokeMethod(&m_window, "close", Qt::QueuedConnection);
}

void CommandReceiver::saveCompReceived(const QString& path) {
    // The backup of the steps is brought up to date before every save, as the save commands of the menus do.
    if (WorkState* ws = m_workState ? m_workState() : nullptr) ws->flushBackup();
    QString error;
    if (ExportEst2(m_window.dataSet(), path, 0, false, Est2Target::EstimateFile, &error)) return;
    confirm(error);
}

PickupWriteOutcome CommandReceiver::pickupDataWrite(const QString& line) {
    if (PickupDataWrite) return PickupDataWrite(line);
    statusNote(QString::fromUtf8("拾出画面はまだ受信できません。"));
    return PickupWriteOutcome::Refused;
}

void CommandReceiver::statusNote(const QString& text) { m_window.statusBar()->showMessage(text, 10000); }

void CommandReceiver::confirm(const QString& text) { ShowConfirm(&m_window, QString::fromUtf8("確認"), text); }
