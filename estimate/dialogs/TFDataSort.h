#pragma once
// 数量調書→積算編集: the piping aggregation form. It shows and edits the settings of the aggregation (pipe rates
// and labour prices per pipe group and system, accessory installation per accessory group and system, the
// options) and runs the aggregation of the current breakdown row on the work files. The rules live in
// estimate/aggregation; the form copies its controls into DataSortSettings and back.
//
// The main window hands a row over in two ways: showForSettings() shows the form modally and answers whether
// the user pressed 集計実行 or closed the window; Form_Show() only prepares it. SortExeucute() then runs.

#include "estimate/aggregation/DataSortOptionStates.h"
#include "estimate/aggregation/DataSortSettings.h"

#include "common/Money.h"

#include <QDialog>
#include <QHash>

#include <array>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabBar;
class QTabWidget;
class TNumberEdit;

// What the form needs of the main window, given at creation.
struct DataSortContext {
    std::function<qint32()> currentRow;                                   // the current breakdown row (0: none)
    std::function<std::array<QString, datasort::kSystems>()> systemNames; // the take-off system names
    std::function<Money()> quantityPrecision;                             // the current sheet's quantity precision
    QString wzDatabase;        // estimateTv7WZ.db3 of the database folder
    QString estimateDatabase;  // estimateTv7.db3
};

enum class DataSortAnswer {
    Run,      // 集計実行
    Closed,   // the window's close box or Esc
};

class TFDataSort : public QDialog {
    Q_OBJECT
public:
    explicit TFDataSort(DataSortContext context, QWidget* parent = nullptr);

    // Prepares the form for the current breakdown row without showing it.
    void Form_Show();
    // Shows the form modally (its show event prepares it); the answer tells 集計実行 from closing.
    DataSortAnswer showForSettings();
    // Runs the aggregation of the prepared row on its work files. False, with the reason, when a file could
    // not be written.
    bool SortExeucute(QString* errorString = nullptr);

    // 備考に代価表参照ページを追加
    bool isCheckBox5Checked() const { return m_settings.CheckBox5; }
    // The row the form was prepared for (1 when the window had none).
    qint32 row() const { return m_row; }
    int Exit_key() const { return m_exitKey; }

    const DataSortSettings& settings() const { return m_settings; }
    DataSortSettings& settings() { return m_settings; }
    const DataSortNames& names() const { return m_names; }
    const DataSortDigits& digits() const { return m_digits; }
    const DataSortView& view() const { return m_view; }
    // Refreshes every control from the settings (after a caller changed them).
    void showSettings();

    // ConfigRead: the pipe group names of the wzconf row 'kanzai' and the accessory group names of the estconf row
    // 'ESTIMATE'. Run once at creation.
    void ConfigRead();
    // UpdateOptionStates on the form's settings, then the controls.
    void UpdateOptionStates();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void buildForm();
    // The window's size: the whole form where the screen has room, else the screen's with the pages scrolling.
    void fitIntoScreen();
    QWidget* buildPipePage();
    QWidget* buildAccessoryPage();
    QWidget* buildCalcPage();
    QAbstractButton* addRadio(QWidget* parent, const char* name, const char* caption, int DataSortSettings::* member,
                              int value, bool refresh);
    QAbstractButton* addCheck(QWidget* parent, const char* name, const char* caption, bool DataSortSettings::* member);
    QPushButton* addLabelButton(QWidget* parent, const QString& name, QString* target, bool refresh = false);

    void ShowPipeSettings(int tab);
    void ShowAccessorySettings(int tab);
    void ReadPipeGroupNames();
    void applyView();
    void pipeBoxEdited(int matrix, int box);
    void accessoryPriceEdited(bool submitted, int box);
    void accessoryUnitEdited(int box);
    void accessoryNameClicked(int box);
    // An input box "名称設定" with the current text; nullopt when cancelled or refused (";").
    std::optional<QString> askName(const QString& current);
    void applyAccessoryToAll(int box, bool name, bool unit, bool net, bool submitted);

    DataSortContext m_context;
    DataSortSettings m_settings;
    DataSortDigits m_digits;
    DataSortNames m_names;
    DataSortView m_view;
    qint32 m_row = 1;
    int m_exitKey = 0;
    int m_readKey = 0;
    bool m_prepared = false;
    bool m_filling = false;

    QTabWidget* m_pages = nullptr;
    QScrollArea* m_body = nullptr;   // holds m_pages
    QTabBar* TabSet1 = nullptr;
    QTabBar* TabSet2 = nullptr;
    QStatusBar* StatusBar3 = nullptr;
    std::array<QLabel*, 6> m_panels{};
    QPushButton* Button1 = nullptr;
    std::array<QGroupBox*, datasort::kSystems> h_keito{}, k_keito{};
    // The pipe boxes by matrix (0..7: aa, ab, ac, ad, ba, bb, bc, bd) and system column.
    std::array<std::array<TNumberEdit*, datasort::kSystems>, 8> m_pipeBoxes{};
    std::array<QPushButton*, datasort::kSystems> cd{};
    std::array<QComboBox*, datasort::kSystems> cc{};
    std::array<TNumberEdit*, datasort::kSystems> ca{}, cb{};
    QMenu* PopupMenu2 = nullptr;
    int m_popupBox = 0;
    // Switch and choice controls, refreshed from the settings.
    QHash<QString, QAbstractButton*> m_buttons;
    QList<std::pair<QAbstractButton*, bool DataSortSettings::*>> m_checks;
    struct RadioBinding {
        QAbstractButton* button;
        int DataSortSettings::* member;
        int value;
    };
    QList<RadioBinding> m_radios;
    QList<std::pair<QPushButton*, QString*>> m_labelButtons;
    std::array<QGroupBox*, 3> m_bor{};
};
