#pragma once
// The main window's receiver of command messages: it owns the command server on the socket, holds it while a
// modal dialog of the program is open (frames wait and are handled afterwards, in order), and hands every
// frame to WMCopyData with the window as the target.
#include "estimate/window/CommandDispatch.h"

#include <QObject>
#include <QSet>

#include <functional>

class TFESTIMATE;
class WorkState;
namespace platform { class CommandServer; }

class CommandReceiver : public QObject, public LineEntryTarget {
    Q_OBJECT
public:
    // `workState` answers the window's work state (null while none is linked in).
    CommandReceiver(TFESTIMATE& window, std::function<WorkState*()> workState);
    ~CommandReceiver() override;

    // Starts listening on the program's socket; false when the socket could not be made (the program then runs
    // without receiving lines).
    bool listen();
    platform::CommandServer& server() { return *m_server; }

    // The take-off page's reader of "WM_DATAWRITE" lines; set by the take-off page.
    std::function<PickupWriteOutcome(const QString& line)> PickupDataWrite;

    // The program no longer holds its data folder's lock (another instance may be writing there): the user is
    // told, and from now on every line is answered CommandAnswer::InstanceLockLost, written nowhere.
    void InstanceLockLost();

    // A line built inside the program (the dialogs' lines go to Data_in directly).
    CommandOutcome handleInProcess(const QString& line);

    // ---- LineEntryTarget ----
    EstimateDataSet& dataSet() override;
    int page() const override;
    bool breakdownView() const override;
    int selectionTop() const override;
    int selectionBottom() const override;
    void selectRows(int top, int bottom) override;
    void setTabIndex(int index) override;
    int tabIndex() const override;
    void ShowTotals(int a) override;
    void DATADISP() override;
    void UCHIWAKE_DATADISP() override;
    void Tabdisp() override;
    void CursorDown() override;
    void CursorUp() override;
    void showSheetName(const QString& name) override;
    qint32 loadedSheet() const override;
    void reloadSheet(qint32 sheet) override;
    bool SAVERECORD(const QString& kind) override;
    bool Saveitem(const QString& kind) override;
    quint64 workStateWrites() const override;
    bool openEstimateFile(const QString& path) override;
    void newEstimate() override;
    void closeWindow() override;
    void saveCompReceived(const QString& path) override;
    PickupWriteOutcome pickupDataWrite(const QString& line) override;
    void statusNote(const QString& text) override;
    void confirm(const QString& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void holdFor(QObject* widget);
    void releaseFor(QObject* widget);

    TFESTIMATE& m_window;
    std::function<WorkState*()> m_workState;
    platform::CommandServer* m_server = nullptr;
    QSet<QObject*> m_modalHolds;
    quint64 m_writes = 0;
    bool m_instanceLockLost = false;
};
