#pragma once
// Form F2TANKAREGIST: the outlet, inlet and damper price tool's one window. It shows the items of a category,
// the size-price matrix of one item on three price tabs, its rates and installation group, and runs the
// item, backup and Excel commands; the work itself is done by BrisoltLogic.

#include "registration/brisolt/BrisoltLogic.h"

#include <QDialog>
#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabBar;
class QTableWidget;
class TNumberEdit;
class TStrColGrid;
class TFversionInfo;

// 取付費リスト: the installation price groups (dact categories 6 and 9).
class Tftoritsuke_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit Tftoritsuke_Dlg(QWidget* parent = nullptr);
    void setGroups(const std::vector<brisolt::OutletStore::InstallationGroup>& groups);
    QTableWidget* grid() const { return StringGrid1; }

private:
    QTableWidget* StringGrid1 = nullptr;
};

class TF2TANKAREGIST : public QMainWindow {
    Q_OBJECT
public:
    // `args`: the register argument (field 6, when a folder, is the root of the database folder).
    // Empty paths: the fixed database files.
    explicit TF2TANKAREGIST(const QString& args = QString(), const QString& masterPath = QString(),
                            const QString& copyPath = QString(), QWidget* parent = nullptr);

    brisolt::OutletStore& store() { return m_store; }
    const brisolt::OutletItem& item() const { return m_item; }
    int category() const;
    int itemNumber() const { return m_grp; }
    brisolt::PriceKind priceKind() const;

    // Tests answer the installation choice themselves (the row of the list, or nothing for Cancel).
    std::function<std::optional<int>(Tftoritsuke_Dlg&)> installationChooser;

    // The handlers, public so tests call them as the controls do.
    void LoadOutletItem();
    bool SaveOutletItem();
    // Asks whether changed edits are saved and saves them on Yes; false only when that save failed, and then the
    // caller goes no further (no other item, category or command), so the edits stay shown for another try.
    bool CheckOutletChanges();
    void ShowOutletMatrix();
    void ListOutletItems();
    void ApplyRatesFromEdits();
    void TabControl2Change(int tab);
    void CheckListBox1DblClick(int row);
    void EnterCellText(int col, int row, const QString& text);
    void ActionSaveDataExecute();
    void ActionUndoExecute();
    void InsertSizeExecute();
    void ChangeSizeExecute();
    void DeleteSizeExecute();
    void CopyAllExecute();
    void PasteAllExecute();
    void RowCopyExecute();
    void RowPasteExecute();
    void ApplyUnitExecute();
    void ApplyMakerExecute();
    void Button20Click();
    void ActionGroupAddExecute();
    void ActionGroupInsertExecute();
    void ActionGroupDeleteExecute();
    void ActionGroupMoveUpExecute();
    void ActionGroupMoveDownExecute();
    void SetAllChecks(bool on);
    void ActionSqlOutExecute();
    void ActionSqlImportExecute();
    void ActionExcelOutExecute();
    void selectItem(int row);
    // The logo's click: opens or closes the side menu.
    void LogoClick();
    // ヘルプ(オンライン): the online help page of the installation's maker site (empty when none is set).
    static QString OnlineHelpAddress();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildForm();
    QAction* action(const QString& name, const QString& caption, std::function<void()> slot);
    void readFields();
    void showFields();
    void takeUndo();
    brisolt::Rounding rounding() const;
    void reportWrite(const brisolt::WriteResult& r);
    void layoutGrid();
    QString confPath() const;

    brisolt::OutletStore m_store;
    brisolt::OutletItem m_item, m_saved, m_undo;
    std::optional<brisolt::OutletMatrix> m_priceClipboard;
    Money m_clipNavr, m_clipGavr;
    std::optional<std::vector<brisolt::PriceTriple>> m_rowClipboard;
    int m_grp = 1;
    bool m_shown = false;
    std::vector<brisolt::OutletStore::InstallationGroup> m_groups;

    QLineEdit* goodsedit = nullptr;
    QLineEdit* notesedit = nullptr;
    QComboBox* cibox = nullptr;
    TNumberEdit* NvalEdit = nullptr;
    TNumberEdit* GvalEdit = nullptr;
    QLabel* toritsukeCategory = nullptr;
    QLabel* toritsukeGroup = nullptr;
    QLabel* toritsukename = nullptr;
    QButtonGroup* BorRadio11 = nullptr;
    QButtonGroup* RadioGroup1 = nullptr;
    QTabBar* TabControl1 = nullptr;
    QTabBar* TabControl2 = nullptr;
    TStrColGrid* StrColGrid2 = nullptr;
    QLabel* m_logo = nullptr;
    QWidget* SplitView1 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    std::array<QLabel*, 7> m_panels{};
    Tftoritsuke_Dlg* m_toritsuke = nullptr;
    TFversionInfo* m_versionInfo = nullptr;
    int m_cellWidth = 65;
};
