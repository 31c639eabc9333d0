#pragma once
// 計算処理設定: the rounding and precision settings of the estimate in work. On a detail sheet the six settings
// of the sheet in work and the consumption-tax cut; on the breakdown list its total digit mode and cut and its
// expense cut. The groups that do not apply on the page shown are disabled. It writes no file; the opener
// recalculates and writes the work state after it closes, whichever way it was closed.

#include "estimate/dialogs/CalcPlan.h"

#include <QDialog>
#include <QList>

#include <array>

class EstimateEntryWindow;
class QButtonGroup;
class QGroupBox;
class QLabel;

class TFPlan_Dlg : public QDialog {
    Q_OBJECT
public:
    // `window` is not owned and must outlive the dialog.
    explicit TFPlan_Dlg(EstimateEntryWindow* window, QWidget* parent = nullptr);

    // Status panel 1: "1" when opened on the breakdown list (set by the opener).
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);

    // The item each group shows now (-1: none).
    CalcPlanChoices choices() const;

public slots:
    void Button1Click();   // 設定実行

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildForm();
    QGroupBox* group(size_t index, const QStringList& items, int columns);

    EstimateEntryWindow* m_window;
    std::array<QButtonGroup*, 10> m_groups{};
    std::array<QGroupBox*, 10> m_boxes{};
    QList<QLabel*> m_statusPanels;
};
