#pragma once
// What the registered (Tfcodetanka_Dlg) and the specification (Tftreetanka_dlg) unit-price dialogs share: the
// editor of one entry, the grid, the unit and quantity buttons, the library commands and Codedata_read. Each
// dialog adds its own browse (search boxes, lists) and refresh.
//
// The entry in hand is the one whose ID stands in status panel 3: the quantity buttons, 修正登録 and 削除 act on
// it, whatever row the grid's selection has moved to since.

#include "estimate/dialogs/EstimateSettings.h"
#include "estimate/dialogs/UnitPriceLibrary.h"

#include <QDialog>
#include <QList>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QTableWidget;
class TGradBtn;
class TNumberEdit;

// What the unit-price dialogs need of the main window.
struct UnitPriceTarget {
    // The estimate database in force, whose table tanka holds the libraries.
    std::function<QString()> estimateDatabase;
    // The settings as the settings dialog holds them now (unit captions CI, KINGAKU_NAME, GROUP_NAME).
    std::function<EstimateSettings()> settings;
    // Data_in with Rd 1 and KD 1, then DATADISP. False when the line was not written.
    std::function<bool(const QString& line)> dataIn;
};

// Puts `items` into a browse list and selects the entry that was selected before when it is still there. A list
// that holds them already is left alone, so the item just clicked survives its own click.
void ReplaceListItems(QListWidget* list, const QStringList& items);
void ClearListSelection(QListWidget* list);
// The selected entry's text, or empty.
QString SelectedListText(const QListWidget* list);

class TankaLibraryDialog : public QDialog {
    Q_OBJECT
public:
    UnitPriceLibrary& library() { return m_library; }

    // Status panels 2 (data level), 3 (the ID of the entry in hand), 4 (sheet number), 5 (row number).
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);

    // Loads the entry in hand (panel 3) into the editor and, unless Rd is 1, builds its line: the pre-fill line
    // of the line entry dialog with Mode 2, else a "WM_DATAWRITE" line with the quantities Nmany and Gmany.
    // False, with editor and line unchanged, when no entry is in hand or it no longer exists.
    bool Codedata_read(int Mode, int Rd, Money Nmany, Money Gmany);
    // The line the last Codedata_read built; emptied when the dialog is shown.
    const QString& line() const { return m_line; }

    // The editor as an entry (ID: the entry in hand) and back.
    TankaEntry editorEntry() const;
    void setEditorEntry(const TankaEntry& e);
    void ClearEditor();

public slots:
    void GradBtn1Click();   // 新規追加
    void GradBtn2Click();   // 修正登録
    void GradBtn3Click();   // 削除
    void Button1Click();    // 選　択
    void Button4Click();    // 解　除
    void QuantityClick(int n);   // SpeedButton1 .. SpeedButton10

protected:
    // `lists`: the prefix of the history files ("CD_", "T_"); `positionName`: the window-position file;
    // `unitComboName`, `flagComboName`: the object names of the unit and FLAG boxes.
    TankaLibraryDialog(int group, UnitPriceTarget target, QString lists, QString positionName, QWidget* parent);
    ~TankaLibraryDialog() override;

    // Builds the shared form around `browse` (title strip and lists of the dialog) and `titleStrip`.
    void buildForm(QWidget* titleStrip, QWidget* browse, const QStringList& gridHeadings,
                   const QList<int>& defaultWidths, const QString& unitComboName, const QString& flagComboName);
    // Fills the grid; `netColumnBlank` leaves column 5 (仕切単価) empty.
    void fillGrid(const std::vector<TankaListRow>& rows, bool netColumnBlank);
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

    virtual void refresh() = 0;
    virtual void clearBrowseSelection() = 0;
    // The category the new-entry proposal and the browse use.
    virtual QString selectedCategory() const = 0;

    QString selectedGridId() const;
    void saveHistories();

    UnitPriceTarget m_target;
    UnitPriceLibrary m_library;
    QTableWidget* StrColGrid1 = nullptr;
    QComboBox *CATEGORY = nullptr, *ITEMNAME = nullptr, *ITEMSIZE = nullptr, *CI = nullptr, *FLAG = nullptr,
              *OPT3 = nullptr;
    TNumberEdit *Construction = nullptr, *NET_Price = nullptr, *Price1 = nullptr, *Fixed_Price = nullptr,
                *Net_Construction = nullptr, *Present_Construction1 = nullptr;

private:
    void buildEditor(QWidget* parent, const QString& unitComboName, const QString& flagComboName);
    void loadLists();
    void updateHistories();
    void gridClicked();
    void gridDoubleClicked();

    QString m_lists;
    QString m_positionName;
    QString m_line;
    AmountTextHistory m_amountTexts;
    QList<int> m_defaultWidths;
    std::array<TGradBtn*, 9> m_ci{};
    QList<QLabel*> m_statusPanels;
};
