#pragma once
// 見積一覧: the page of the main window that lists the saved estimates. The widgets show what the estimate list
// logic (estimate/list) reads; marks are kept by estimate number, so paging, sorting or searching never moves
// them to another estimate. The page reaches the window only through its host.

#include "estimate/data/EstimateDatabase.h"
#include "estimate/list/EstimateList.h"

#include <QTableWidgetSelectionRange>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;
struct EstimateCopyOptions;

struct EstimateListHost {
    QString databasePath;     // estimateTv7.db3
    QString dataFolder;       // conf/, temp/, printdata/
    QString title1, title2;   // "[TITLE1]", "[TITLE2]" headings
    EstimateNumbering numbering;
    // Whether numbers are drawn per customer now (the settings dialog can change it while the program runs).
    std::function<bool()> numberPerCustomer;
    // Opens an est2 file into the window with the given status (the work state's Direct_read).
    std::function<void(const QString& path, const QString& status)> openEstimate;
    // Leaves the page (閉じる, or after opening an estimate).
    std::function<void()> leavePage;
    // The viewer's argument for the list's print; nullopt when it cannot be made (already reported).
    std::function<std::optional<QString>()> viewerArgument;
    // Starts the print viewer with its argument.
    std::function<void(const QString& argument)> startViewer;
    // Whether the print begins each named sheet with its title row, as the window's print does now (the sheet
    // title switch of the calculation settings); none: it does.
    std::function<bool()> sheetTitle;
    // Shows the duplication options (preset with the running number); nullopt when cancelled.
    std::function<std::optional<EstimateCopyOptions>(const QString& header, int keta, qint64 number)> askCopyOptions;
    // Opens a written file with the desktop's application, saying where it is kept when nothing opens it.
    std::function<void(const QString& path)> openDocument;
    // Status panel 4 of the main window.
    std::function<void(const QString& text)> setStatusPanel4;
    // The sheet's copy action (コピー), which the grid's context menu carries too; none: not in the menu.
    QAction* copyAction = nullptr;
};

class EstimateListPage : public QWidget {
    Q_OBJECT
public:
    EstimateListPage(EstimateListHost host, bool showAtesaki, QWidget* parent = nullptr);

    // Reads the current page (Rd 0 also refills the addressee and tag lists).
    void DatabaseRead(int Rd);
    void SetFileGridColumns();
    void ShowFileGridHeader();
    void Gridwidthset();
    void ReadFileListConf();
    void SaveFileListConf();
    void ClearFileListData();

    // Commands.
    void SpeedButton11Click();   // 削  除
    void SpeedButton12Click();   // 複　製
    void SpeedButton13Click();   // 見積印刷
    void SpeedButton44Click();   // 閉じる
    void Button2Click();         // 検索実行
    void Button15Click();        // 指定解除
    void fTopPageClick();
    void fpagebeforeClick();
    void fpageaddClick();
    void fpagelastClick();
    void fileGridFixedCellClick(int column);
    void OpenFileListEstimate();
    void SetMarkedStatus(int code);
    void ToggleMarksOfSelection();   // Space
    void N196Click();   // 宛先を表示する
    void N211Click();   // 宛先を表示しない
    void N212Click();   // 標準のサイズに戻す
    void CSV3Click();   // CSV of the shown page
    void ActionExcelOutFilelistExecute();

    // The main menu N166 of the page (its commands), and its title.
    QMenu* menu() const { return m_menu; }
    static QString menuTitle();
    // The list state, for the window and tests.
    qint64 page() const { return m_page; }
    void setPage(qint64 page) { m_page = page; }
    int sortCode() const { return m_sortCode; }
    bool showsAtesaki() const { return m_showAtesaki; }
    EstimateListMarks& marks() { return m_marks; }
    QStringList shownNumbers() const { return m_shownNumbers; }
    EstimateListFilter filter() const;
    // The rows per page the visible-rows choice gives: item 0 of `ComboBox1` shows it.
    void setVisibleRows(int rows);
    int visibleGridRows() const;
    // The first showing of the window: page 1, the visible-rows choice, headings and the first read.
    void ShowFirstPage();
    // The selection ranges recorded by mouse releases over the grid (emptied by ClearFileListData).
    QList<QTableWidgetSelectionRange> selectionRanges() const { return m_selectionRanges; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    QStringList headings() const;
    QStringList rowCells(const EstimateListRow& row) const;
    int columnCount() const { return m_showAtesaki ? 9 : 8; }
    void repaintMarks();
    void updateVisibleRows();
    void afterChange();   // page 1, read with refill, marks cleared

    EstimateListHost m_host;
    bool m_showAtesaki = true;
    qint64 m_page = 0;
    int m_sortCode = 0;
    bool m_atesakiListFlag = false;
    QString m_rememberedAtesaki, m_rememberedTag;
    EstimateListMarks m_marks;
    QStringList m_shownNumbers;
    QList<EstimateListRow> m_shownRows;
    int m_visibleRows = 0;
    // How the shown rows were read: by the visible-rows choice, with what page size, out of how many.
    bool m_readByVisibleRows = false;
    qint64 m_readPageSize = 0;
    qint64 m_readCount = 0;
    QList<QTableWidgetSelectionRange> m_selectionRanges;

    QTableWidget* m_grid = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QButtonGroup* m_radioGroup2 = nullptr;
    QComboBox* m_comboBox1 = nullptr;
    QListWidget* m_listAtesaki = nullptr;
    QListWidget* m_listTag = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_lpage = nullptr;
    QLabel* m_total = nullptr;
    QPushButton *m_top = nullptr, *m_before = nullptr, *m_add = nullptr, *m_last = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* m_popup = nullptr;
};
