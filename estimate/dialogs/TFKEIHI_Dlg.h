#pragma once
// 諸経費: enters expense lines. On a detail sheet one expense row at the cursor, or a stored pattern of expense
// rows and a total row; on the breakdown list the selected breakdown row becomes an expense row. It stays open
// after each entry, so several expenses are entered one below the other, until 閉じる.
//
// Status panel 0 holds "1" when the dialog is opened on the breakdown list (the opener sets it both ways); the
// page is asked of the window again at every 計　算, so a row is never written on a page it was not meant for.

#include "estimate/dialogs/ExpenseEntry.h"

#include <QDialog>
#include <QList>

#include <array>
#include <optional>

class EstimateEntryWindow;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class TGradBtn;
class TNumberEdit;

class TFKEIHI_Dlg : public QDialog {
    Q_OBJECT
public:
    // `window` is not owned and must outlive the dialog.
    explicit TFKEIHI_Dlg(EstimateEntryWindow* window, QWidget* parent = nullptr);

    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);

    // The expense name chosen last (kept across showings).
    QString expenseName() const { return m_expenseName; }
    const ExpenseNames& names() const { return m_names; }

public slots:
    void Button1Click();                 // 計　算
    void kbuttonClick(int index);        // an expense-name button (0..15)
    void kbuttonRightClick(int index);   // its renaming
    void rateButtonClick(int percent);   // a rate button
    void patternButtonClick(int n, bool shift);   // a pattern button (1..7)

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    QWidget* buildEntryTab();
    QWidget* buildPatternTab();
    void refreshNames();
    void refreshPatternCaptions();
    void enableCut();
    int targetIndex() const;

    EstimateEntryWindow* m_window;
    ExpenseNames m_names = DefaultExpenseNames();
    QString m_expenseName;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    std::array<TGradBtn*, 16> m_kbuttons{};
    std::array<TGradBtn*, kExpensePatterns> m_patternButtons{};
    QGroupBox* target = nullptr;
    QGroupBox* cut = nullptr;
    QButtonGroup* m_targetGroup = nullptr;
    QButtonGroup* m_cutGroup = nullptr;
    TNumberEdit* NBOX = nullptr;
    TNumberEdit* GBOX = nullptr;
    QComboBox* X_ci = nullptr;
    QList<QLabel*> m_statusPanels;
};
