#pragma once
// The left pane's tabs 登録単価, 仕様単価 and パーツファイル: unit prices listed, searched and entered as lines at
// the cursor row, sheet rows registered as unit prices, parts files saved and loaded. What it reads and writes
// is in UnitPricePaneLogic; the window is reached through its public members and the hooks.

#include "estimate/window/UnitPricePaneLogic.h"

#include <QObject>
#include <QStringList>

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QTreeWidget;
class QWidget;
class TFESTIMATE;

class UnitPricePane : public QObject {
    Q_OBJECT
public:
    explicit UnitPricePane(TFESTIMATE& window);

    // The registered tab: Rd -1 reloads the categories first; then the items of the selected category.
    void CodeDataRead(int Rd);
    // The specification tab: Rd -1 reloads the categories (TreeDataGrRead) or the item names (TreeDataRead).
    void TreeDataGrRead(int Rd);
    void TreeDataRead(int Rd);
    void Code_search();
    void Treesearch();
    void Code1Click();
    void Code4Click();
    // A quantity button (tens: the value only; units: the value is added and the line entered).
    void CodeQuantityButton(int value, bool units);
    void TreeQuantityButton(int value, bool units);
    void CodeitemDblClick();
    void TreeitemDblClick();
    void RegisterRowsAsUnitPrice(int group);

    // Parts.
    void ReadPartFolders(const QString& folder);
    void ListPartFiles(const QString& folder);
    void TreeView1Click();
    void Button8Click();
    void ActionPartSaveExecute();
    void ActionpartLoadExecute();
    void ActionPartDeleteExecute();
    void ActionPartsFOlderDeleteExecute();
    // A drop of the selected file entries on a folder of the tree.
    void dropOnFolder(const QString& folder);

    QString partRoot() const;
    QString selectedFolder() const;
    QString listExtension() const;

    // The controls of the 仕様単価 and パーツファイル tabs, hidden at the start, are made at their first showing;
    // these make them now for whoever reaches into them first. What was read for them before is shown.
    void makeTreeTab();
    void makePartsTab();
    // The registration and parts items of the window's menus (CODE8 and CODE2 in 単価関係, CODE7 and Code9 in the
    // sheet's popup menu, the parts commands after them), once the window has made its menus' items. Runs once.
    void placeMenuItems();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCodeTab(QWidget* page);
    void buildTreeTab(QWidget* page);
    void buildPartsTab(QWidget* page);
    void makePartsActions();
    void enterEntry(int group, const QString& id, int quantity);
    QString currentId(QTableWidget* grid) const;
    void fillGrid(QTableWidget* grid, const std::vector<PaneItemRow>& rows);
    QString database() const;
    bool takeoffPage() const;

    TFESTIMATE& m_w;
    PaneQuantity m_codeQuantity, m_treeQuantity;
    QListWidget* ListBoxCodeGr = nullptr;
    QTableWidget* Codeitem = nullptr;
    QLineEdit* SearchText = nullptr;
    QComboBox* ComboBoxTree = nullptr;
    QListWidget* ListBoxTreeGr = nullptr;
    QTableWidget* Treeitem = nullptr;
    QLineEdit* TreeSearchItem = nullptr;
    QLineEdit* TreeSearchSize = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QAction *m_partLoad = nullptr, *m_partSave = nullptr, *m_partDelete = nullptr, *m_partFolderDelete = nullptr;

    // What the tabs not made yet would show: the caption of the specification button as the pane was made with
    // it, the specification categories and the one chosen, the item names of that category (in the list's order)
    // with the first chosen, the size rows the grid was filled with (it only grows), and the part folders.
    struct TreeTabData {
        QString button;
        QStringList categories;
        int category = -1;
        QStringList items;
        int item = -1;
        std::vector<PaneItemRow> rows;
        int gridRows = 0;
    } m_treeData;
    QWidget* m_treePage = nullptr;
    QWidget* m_partsPage = nullptr;
    QStringList m_partFolders;
    bool m_menuItemsPlaced = false;
};

// The pane of the window (built at the first showing); null before.
UnitPricePane* UnitPricePaneOf(TFESTIMATE& window);
// Sets the hooks LoadUnitPricePanes, LoadSpecificationUnitPrices and LoadPartsPane.
void InstallUnitPricePaneHooks();
