#pragma once
// データ編集: types or corrects one detail row of the current sheet and hands it to the main window as a
// "WM_DATAWRITE" line. With 連続入力 it loads the next row after each transfer and stays open. Created once at
// start-up and shown modally for a sheet and row; the rules live in LineEntry.h.
//
// A library entry picked in a unit-price dialog arrives as a pre-fill line, which the dialog keeps (and shows on
// every row it loads) until a transfer or the dialog closes.

#include "estimate/dialogs/EstimateSettings.h"
#include "estimate/dialogs/LineEntry.h"
#include "estimate/dialogs/UnitPriceLibrary.h"

#include <QDialog>
#include <QList>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TGradBtn;
class TNumberEdit;

// What the dialog needs of the main window.
struct LineEntryDialogTarget {
    // The settings as the settings dialog holds them now (unit captions CI, GROUP_NAME, KINGAKU_NAME).
    std::function<EstimateSettings()> settings;
    // Data_in with Rd 1 and KD 1, then DATADISP. False when the line was not written.
    std::function<bool(const QString& line)> dataIn;
    std::function<void()> cursorUp;
    std::function<void()> cursorDown;
};

class TFDataedit_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit TFDataedit_Dlg(LineEntryDialogTarget target, QWidget* parent = nullptr);
    ~TFDataedit_Dlg() override;

    // Status panels 0 (sheet number), 1 (row number), 2 (the data folder).
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);

    // The main window's opening: panels 0 and 1, shown modally.
    void openRow(qint32 sheet, int row);
    // The pre-fill line of a unit-price dialog, kept until a transfer or the dialog closes.
    void setPrefill(const QString& line) { m_prefill = line; }
    const QString& prefill() const { return m_prefill; }

    LineEntryValues values() const;
    void setValues(const LineEntryValues& v);
    // Loads `row` of the sheet in panel 0 (or the pre-fill line).
    void LoadRow(int row);
    // Transfers with the sort key of data group `group` (1 for 積算転記).
    void TransferLine(int group);

public slots:
    void Button1Click();   // ←
    void Button2Click();   // →
    void Button5Click();   // 前のDATAを取得
    void Button4Click();   // キャンセル

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void applyLayout(const LineEntryLayout& l);
    void refreshAmounts();
    void updateHistories();
    void moveFrom(int field);
    QWidget* input(int field) const;
    int rowNumber() const;
    void message(const QString& text);

    LineEntryDialogTarget m_target;
    QString m_prefill;
    AmountTextHistory m_amountTexts;
    EstimateSettings m_settings;

    QLineEdit *X_Appellation = nullptr, *X_Specificaion = nullptr, *X_Note = nullptr;
    QComboBox *X_Ci = nullptr, *x_opt3 = nullptr;
    TNumberEdit *X_Net_Quantity = nullptr, *X_Net_Price = nullptr, *X_Net_Additional = nullptr,
                *X_Present_Quantity = nullptr, *X_Present_Price = nullptr, *X_Present_Additional = nullptr,
                *X_Construction = nullptr, *netPrice = nullptr, *grossPrice = nullptr;
    QGroupBox *edata = nullptr, *x_opt2 = nullptr, *GroupBox1 = nullptr, *m_opt3Box = nullptr;
    QButtonGroup *m_flagGroup = nullptr, *m_kindGroup = nullptr;
    QLabel *Panel4 = nullptr, *Panel3 = nullptr, *a1 = nullptr;
    QCheckBox* Renzoku = nullptr;
    std::array<QCheckBox*, 12> m_stops{};
    std::array<TGradBtn*, 6> m_kb{};
    std::array<TGradBtn*, 9> m_ci{};
    QList<QLabel*> m_statusPanels;
};
