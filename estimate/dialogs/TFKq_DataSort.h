#pragma once
// 数量調書集計: the duct edition's aggregation form. The main window creates it once and hands it the current
// breakdown row: shown modally (集計ｵﾌﾟｼｮﾝ) so that the settings can be checked, or only prepared (見積書作成);
// then SortExeucute turns the row's take-off records into its detail sheet. The form never calls the main window:
// it answers through the row's work files, which the window reloads.

#include "estimate/aggregation/DuctAggregationSettings.h"
#include "estimate/data/TPickupRecord.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class TNumberEdit;

// How the modal form was closed. Only 積算転記 lets the aggregation rewrite the sheet; キャンセル, 終　了 and the
// close box leave the sheet as it is.
enum class KqDataSortResult {
    Transfer,    // 積算転記
    Cancelled,   // closed any other way
};

class TFKq_DataSort : public QDialog {
    Q_OBJECT
public:
    // `currentBreakdownRow` answers the main window's current breakdown row (0 when none) when the form is prepared.
    explicit TFKq_DataSort(std::function<qint32()> currentBreakdownRow, QWidget* parent = nullptr);

    // Prepares the form for the current breakdown row n (row 1 when none): loads temp/WITEM<n>.PUP and the
    // row's settings (temp/DATASORT<n>.WRK, else the shared folder's defaults). Without a take-off file it says
    // "集計するデータがありません。" and holds no records. The show event runs it too.
    void Form_Show();
    // Shows the form modally; its show event prepares it.
    KqDataSortResult ShowModal();
    // Reads settings lines from `Fs` into the controls; the data folder's defaults file when `Fs` is missing,
    // nothing when that is missing too. A control without a line, or with a line that does not read, keeps its state.
    void Data_Read(const QString& Fs);
    // Rewrites `file` with the settings of the controls. False when it could not be written.
    bool WriteDuctSettings(const QString& file);
    // Aggregates the records loaded by Form_Show into the row's sheet and settings files, then closes the form.
    // False (told to the user) when the sheet could not be written; it is then as it was.
    bool SortExeucute();

    // The settings as the controls hold them, and back.
    DuctAggregationSettings settings() const;
    void setSettings(const DuctAggregationSettings& s);
    // The breakdown row the form works on and the take-off records loaded for it.
    qint32 sheet() const { return m_sheet; }
    const std::vector<TPickupRecord>& takeoffRecords() const { return m_takeoff; }
    // Whether the last Form_Show found the row's take-off file (an empty one counts: the run then keeps only the
    // hand-made rows).
    bool hasTakeoff() const { return m_hasTakeoff; }
    QString statusPanelText(int panel) const;

public slots:
    void GradBtn1Click();    // 初期設定読込
    void GradBtn2Click();    // 初期設定保存
    void Button11Click();    // 積算転記
    void Button12Click();    // キャンセル
    void N1Click();          // 終　了

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildForm();
    QWidget* buildCategoryGrid(QWidget* parent);
    QWidget* buildOptions(QWidget* parent);
    void renameLabel(QLabel* label);
    void setStatusPanelText(int panel, const QString& text);
    // CreateDuctLists and LoadDuctPickupRecords: the row's take-off records, in file order.
    void loadTakeoff();

    struct CategoryControls {
        QLabel* TN = nullptr;
        QComboBox* tc = nullptr;
        QLabel* NN = nullptr;
        QComboBox* NI = nullptr;
        TNumberEdit* adnum = nullptr;
        TNumberEdit* adtanka = nullptr;
        QCheckBox* cutcb = nullptr;
        QCheckBox* cuttn = nullptr;
    };

    std::function<qint32()> m_currentBreakdownRow;
    std::array<CategoryControls, kDuctCategoryRows> m_rows;
    std::array<QButtonGroup*, 7> m_options{};   // dact_opt_01, dact_calcopt_01 .. 06
    QList<QLabel*> m_statusPanels;
    QMenu* PopupMenu1 = nullptr;
    qint32 m_sheet = 1;
    std::vector<TPickupRecord> m_takeoff;
    bool m_hasTakeoff = false;
};
