#pragma once
// 計算単価: makes the calculated lines of a detail sheet (rates or labour prices applied to a range of the rows
// above) and, in its fourth mode, plain lines whose names come from the same library (table tanka, GROUPID 20).
// A new line is inserted at the sheet's current row; a range line opened for correction is overwritten in place
// and keeps its family. The rules live in CalcLine.h.

#include "estimate/dialogs/CalcLine.h"
#include "estimate/dialogs/EstimateSettings.h"
#include "estimate/dialogs/UnitPriceLibrary.h"

#include <QDialog>
#include <QList>

#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTableWidget;
class TGradBtn;
class TNumberEdit;

// What the dialog needs of the main window.
struct CalcLineTarget {
    // The estimate database in force, whose table tanka holds the library.
    std::function<QString()> estimateDatabase;
    // The settings as the settings dialog holds them now (GROUP_NAME).
    std::function<EstimateSettings()> settings;
    // Writes the line and shows the sheet: a new row at the bottom row of the selection (`row` none), or over
    // `row` (a correction). False when nothing was written.
    std::function<bool(const QString& line, std::optional<int> row)> writeLine;
};

// A range line opened for correction, as the sheet holds it.
struct CalcLineCorrection {
    int row = 0;
    qint32 rowType = 50;
    CalcLineValues values;
};

class Tfcalctanka_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit Tfcalctanka_Dlg(CalcLineTarget target, QWidget* parent = nullptr);
    ~Tfcalctanka_Dlg() override;

    UnitPriceLibrary& library() { return m_library; }

    // Status panels 0 (the mode's name), 1 (the family), 2 (the mode of a new line).
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);

    // A new line in `mode` with the range first..last proposed, shown modally.
    void openNew(int mode, int first, int last);
    // A range line to correct, shown modally in its own family; its transfer overwrites that row.
    void openCorrection(const CalcLineCorrection& c);

    int mode() const { return m_mode; }
    CalcLineValues values() const;
    void setValues(const CalcLineValues& v);

    // SendCalcLine with data group `group` (0: 積算転記, sort key 11999) and, for 積算転記 from the button, the
    // rate test.
    void SendCalcLine(int group, bool rateTest);

public slots:
    void GradBtn1Click();   // 新規追加
    void GradBtn2Click();   // 修正登録
    void GradBtn3Click();   // 削除
    void Button4Click();    // 解　除
    void RenameCategory();  // カテゴリー名を変更する

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void refresh();
    void applyMode();
    void gridClicked(int row);
    std::optional<QString> askCategory(const QString& proposal);
    QString selectedCategory() const;
    void pushUnit();

    CalcLineTarget m_target;
    UnitPriceLibrary m_library;
    int m_mode = 1;
    std::optional<CalcLineCorrection> m_correction;
    QString m_entryId;   // the library entry in hand (the last one clicked)

    QLabel *Panel14 = nullptr, *pne = nullptr, *pgr = nullptr, *m_targetLabel = nullptr;
    QLineEdit *X_Appellation = nullptr, *X_Specificaion = nullptr, *COMMENTin = nullptr, *searchText = nullptr;
    QComboBox *X_Ci = nullptr, *flag = nullptr, *br1 = nullptr;
    TNumberEdit *X_Net_Price = nullptr, *X_Present_Price = nullptr, *X_Net_Number = nullptr,
                *X_Present_Number = nullptr, *X_Net_Quantity = nullptr, *X_Present_Quantity = nullptr;
    QWidget* m_numbers = nullptr;
    QGroupBox *m_range = nullptr, *BorRadio1 = nullptr, *x_opt2 = nullptr;
    QButtonGroup *m_groupChoice = nullptr, *m_kindGroup = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QTableWidget* StrColGrid1 = nullptr;
    TGradBtn* GradBtn2 = nullptr;
    std::array<TGradBtn*, 6> m_gb{};
    QMenu* m_textMenu = nullptr;
    QList<QLabel*> m_statusPanels;
};
