/*
 * Shows the stored estimates as a paged, sortable grid and runs the actions on them: delete,
 * duplicate, print, change status, export and open. DatabaseRead is the hub: it combines the
 * filter, sort code and page, reads the rows, and fills the grid together with m_shownRows and
 * m_shownNumbers, which other methods index by grid row. Marks are kept by estimate number in
 * m_marks, apart from the grid's selection, and painted by the delegate. Work outside the list
 * goes through the host's callbacks. The constructor only builds widgets and applies the saved
 * layout; ShowFirstPage makes the first read.
 */
#include "estimate/window/EstimateListPage.h"

#include "common/Umodule_system.h"
#include "common/XlsxWorkbook.h"
#include "common/ui/TitleBar.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/EstimateStatusUpdate.h"
#include "estimate/dialogs/EstimateCopyOptions.h"
#include "estimate/list/EstimateDuplication.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The caller goes on only for Yes, so any other way out of the box changes nothing.
int ask(const QString& text) {
    return ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"), text,
                           platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON);
}

const QColor kMarkColour(94, 99, 162);
const QColor kEvenRowColour(240, 241, 244);
const QColor kSelectedRowColour(83, 85, 108);
const QColor kNoNumberText(128, 128, 128);
// How far a cell's text stands in from the cell's left edge.
constexpr int kCellTextIndent = 3;

// The list's own cell drawing: banded rows, a dark band for the selection, the marked estimates' number cell in
// the mark colour, grey text on rows without an estimate, the amount right-aligned. Column 0 (hidden) and the
// heading keep the grid's drawing.

class FileGridDelegate : public QStyledItemDelegate {
public:
    // Both answers are asked for at paint time, because marks change without the cells changing
    // and the amount column moves when the addressee column is shown or hidden.
    FileGridDelegate(std::function<bool(int row)> marked, std::function<int()> amountColumn, QObject* parent)
        : QStyledItemDelegate(parent), m_marked(std::move(marked)), m_amountColumn(std::move(amountColumn)) {}

    // The colours are settled in layers, each overriding the one before: the banding, the grey
    // text of a row without an estimate number, the selection, then the mark.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() == 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The same painter goes on to draw other cells, so the pen and font set here are put back
        // by the restore at the end.
        painter->save();
        const QRect cell = option.rect;
        // Rows are counted from the heading row, so the first data row is row 1 (odd, white).
        const bool evenRow = (index.row() + 1) % 2 == 0;
        const bool selected = option.state & QStyle::State_Selected;
        QColor background = Qt::white;
        if (evenRow) background = kEvenRowColour;
        // Column 1 holds the estimate number, so the whole row turns grey when that cell is empty,
        // whichever cell is being drawn.
        const QModelIndex numberIndex = index.sibling(index.row(), 1);
        QColor text = numberIndex.data().toString().isEmpty() ? kNoNumberText : QColor(Qt::black);
        if (selected) {
            background = kSelectedRowColour;
            text = Qt::white;
        }
        painter->fillRect(cell, background);
        // The text starts 3 pixels in and 2 down: a cell at (100, 50) gives (103, 52). The mark's
        // rectangle starts one pixel left of that, at (102, 52), which leaves a margin of the
        // row's background at the left and top.
        const QPoint origin = cell.topLeft() + QPoint(kCellTextIndent, 2);
        // Painted after the selection band, so a marked row that is also selected still shows its
        // mark.
        if (index.column() == 1 && m_marked(index.row())) {
            painter->fillRect(QRect(QPoint(origin.x() - 1, origin.y()), cell.bottomRight()), kMarkColour);
            text = Qt::white;
        }
        painter->setPen(text);
        painter->setFont(option.font);
        const QRect textRect(origin, cell.bottomRight());
        const Qt::Alignment align =
            (index.column() == m_amountColumn() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        painter->drawText(textRect, int(align) | Qt::TextSingleLine, index.data().toString());
        painter->restore();
    }

private:
    std::function<bool(int)> m_marked;
    std::function<int()> m_amountColumn;
};

}  // namespace

// The widgets come first because the saved layout is applied to the grid, the combo box and the
// addressee list, and the columns must exist before their widths can be set.
EstimateListPage::EstimateListPage(EstimateListHost host, bool showAtesaki, QWidget* parent)
    : QWidget(parent), m_host(std::move(host)), m_showAtesaki(showAtesaki) {
    setObjectName(QStringLiteral("TabSheetFilelist"));
    buildWidgets();
    SetFileGridColumns();
    ReadFileListConf();
}

void EstimateListPage::buildWidgets() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);

    // The page's toolbar (表 紙).
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("TabSheetfile"));
    auto* tb = new QHBoxLayout(toolbar);
    tb->setContentsMargins(0, 0, 0, 0);
    // Makes a named button whose click calls a member function. The click handler copies `slot`,
    // because this helper's locals are gone by the time a button is pressed.
    auto button = [&](QWidget* parent, QLayout* layout, const char* name, const char* caption, void (EstimateListPage::*slot)()) {
        auto* b = new QPushButton(S(caption), parent);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
        layout->addWidget(b);
        return b;
    };
    button(toolbar, tb, "SpeedButton11", "削  除", &EstimateListPage::SpeedButton11Click);
    button(toolbar, tb, "SpeedButton12", "複　製", &EstimateListPage::SpeedButton12Click);
    button(toolbar, tb, "SpeedButton13", "見積印刷", &EstimateListPage::SpeedButton13Click);
    tb->addStretch(1);
    button(toolbar, tb, "SpeedButton44", " 閉じる", &EstimateListPage::SpeedButton44Click);
    outer->addWidget(toolbar);

    // Title bar: status, page label and total.
    auto* title = new QWidget(this);
    auto* tl = SetUpTitleBar(*title);
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(pal);
    auto* caption = new QLabel(S("見積一覧"), title);
    m_status = new QLabel(title);
    m_status->setObjectName(QStringLiteral("status"));
    m_lpage = new QLabel(title);
    m_lpage->setObjectName(QStringLiteral("lpage"));
    m_total = new QLabel(title);
    m_total->setObjectName(QStringLiteral("total"));
    tl->addWidget(caption);
    tl->addWidget(m_status);
    tl->addStretch(1);
    tl->addWidget(m_lpage);
    tl->addSpacing(20);
    tl->addWidget(new QLabel(S("合計:"), title));
    tl->addWidget(m_total);
    outer->addWidget(title);

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    // Left column: search, status, rows per page, addressees and tags.
    auto* left = new QVBoxLayout;
    auto* searchBox = new QGroupBox(S("検索文字列"), this);
    auto* sl = new QHBoxLayout(searchBox);
    m_edit1 = new QLineEdit(searchBox);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    sl->addWidget(m_edit1, 1);
    button(searchBox, sl, "Button2", "検索実行", &EstimateListPage::Button2Click);
    left->addWidget(searchBox);

    auto* statusBox = new QGroupBox(S("ステータス"), this);
    statusBox->setObjectName(QStringLiteral("RadioGroup2"));
    auto* gl = new QGridLayout(statusBox);
    m_radioGroup2 = new QButtonGroup(statusBox);
    QStringList items{S("すべて")};
    items += EstimateStatusTexts;
    // The button ids are the positions in this list: 0 is すべて and id n stands for status code n -
    // 1, which filter() relies on. With three to a row, id 4 lands in row 1, column 1.
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], statusBox);
        r->setObjectName(QStringLiteral("RadioGroup2_%1").arg(i));
        m_radioGroup2->addButton(r, i);
        gl->addWidget(r, i / 3, i % 3);
    }
    m_radioGroup2->button(0)->setChecked(true);
    left->addWidget(statusBox);

    auto* rowsBox = new QGroupBox(S("1ページの件数"), this);
    auto* rl = new QHBoxLayout(rowsBox);
    m_comboBox1 = new QComboBox(rowsBox);
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // DatabaseRead knows the first entry (index 0) and the last (index 6) by position and reads
    // the ones between as numbers from their text, so an entry cannot be moved or inserted without
    // changing it too.
    m_comboBox1->addItems({S("見えている行数"), S("100"), S("200"), S("300"), S("500"), S("1000"), S("すべて")});
    rl->addWidget(m_comboBox1);
    left->addWidget(rowsBox);

    m_listAtesaki = new QListWidget(this);
    m_listAtesaki->setObjectName(QStringLiteral("ListBoxAtesaki"));
    m_listAtesaki->setSortingEnabled(true);
    m_listTag = new QListWidget(this);
    m_listTag->setObjectName(QStringLiteral("ListBoxTag"));
    m_listTag->setSortingEnabled(true);
    // A double-click starts again at page 1, since the old page number belonged to the list under
    // the former filter. DatabaseRead picks up the selected item itself.
    connect(m_listAtesaki, &QListWidget::itemDoubleClicked, this, [this] { m_page = 1; DatabaseRead(1); });
    connect(m_listTag, &QListWidget::itemDoubleClicked, this, [this] { m_page = 1; DatabaseRead(1); });
    left->addWidget(m_listAtesaki, 1);
    left->addWidget(m_listTag, 1);
    auto* clearRow = new QHBoxLayout;
    button(this, clearRow, "Button15", "指定解除", &EstimateListPage::Button15Click);
    left->addLayout(clearRow);
    auto* leftWidget = new QWidget(this);
    leftWidget->setLayout(left);
    leftWidget->setFixedWidth(260);
    body->addWidget(leftWidget);

    // Right: page buttons, hint and the grid.
    auto* right = new QVBoxLayout;
    auto* pages = new QHBoxLayout;
    m_top = button(this, pages, "fTopPage", "Top Page", &EstimateListPage::fTopPageClick);
    m_before = button(this, pages, "fpagebefore", "Page -1", &EstimateListPage::fpagebeforeClick);
    m_add = button(this, pages, "fpageadd", "Page+1", &EstimateListPage::fpageaddClick);
    m_last = button(this, pages, "fpagelast", "LastPage", &EstimateListPage::fpagelastClick);
    auto* hint = new QLabel(S("行を選択し、SPACEキーを押すと複数選択となります。"), this);
    hint->setObjectName(QStringLiteral("Label37"));
    pages->addSpacing(16);
    pages->addWidget(hint);
    pages->addStretch(1);
    right->addLayout(pages);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("fileGrid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setToolTip(S("スペースキーで選択"));
    // The row is checked against m_shownNumbers because the grid can have more rows than there are
    // estimates: 100 before the first read, and one blank row when nothing matches.
    m_grid->setItemDelegate(new FileGridDelegate(
        [this](int row) { return row >= 0 && row < m_shownNumbers.size() && m_marks.isMarked(m_shownNumbers[row]); },
        [this] { return m_showAtesaki ? 6 : 5; }, m_grid));
    // Key presses arrive at the grid, mouse releases and the size of the row area at its viewport,
    // so eventFilter has to watch both.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { OpenFileListEstimate(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { fileGridFixedCellClick(column); });
    right->addWidget(m_grid, 1);
    body->addLayout(right, 1);

    // Context menu of the grid.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu4"));
    m_popup->addAction(S("全選択"));
    m_popup->addAction(S("全解除"));
    if (m_host.copyAction) m_popup->addAction(m_host.copyAction);
    m_popup->addSeparator();
    const char* statusItems[][2] = {{"MenuItem19", "下書きにする"}, {"MenuItem20", "提出済にする"},
                                    {"MenuItem21", "成約見積にする"}, {"MenuItem22", "不成約見積にする"},
                                    {"MenuItem23", "請求書にする"}, {"MenuItem24", "発行済にする"}};
    // The entries stand in the order of the status codes 0 to 5, because the loop index is the
    // code handed to SetMarkedStatus.
    for (int code = 0; code < 6; ++code) {
        QAction* a = m_popup->addAction(S(statusItems[code][1]));
        a->setObjectName(QLatin1String(statusItems[code][0]));
        connect(a, &QAction::triggered, this, [this, code] { SetMarkedStatus(code); });
    }
    // For a scroll area the requested point is in the viewport's coordinates, so the viewport maps
    // it to the screen; mapping by the grid would shift the menu by the height of the heading.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_popup->popup(m_grid->viewport()->mapToGlobal(p)); });

    // The page's main menu.
    m_menu = new QMenu(menuTitle(), this);
    m_menu->setObjectName(QStringLiteral("N166"));
    auto menuItem = [&](const char* name, const char* text, void (EstimateListPage::*slot)()) {
        QAction* a = m_menu->addAction(S(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    };
    menuItem("N196", "宛先を表示する", &EstimateListPage::N196Click);
    menuItem("N211", "宛先を表示しない", &EstimateListPage::N211Click);
    menuItem("N212", "標準のサイズに戻す", &EstimateListPage::N212Click);
    m_menu->addSeparator();
    menuItem("CSV3", "ファイル一覧表をCSV出力", &EstimateListPage::CSV3Click);
    menuItem("N81", "ファイル一覧・エクセル出力", &EstimateListPage::ActionExcelOutFilelistExecute);
}

// The addressee and tag come from the remembered values, so they hold while the lists are being
// refilled. The search text and the status are read live, so turning a page also applies a text
// typed since the last search.
EstimateListFilter EstimateListPage::filter() const {
    EstimateListFilter f;
    f.searchText = m_edit1->text();
    f.addressee = m_rememberedAtesaki;
    f.tag = m_rememberedTag;
    const int status = m_radioGroup2->checkedId();
    // Id 3 becomes status 2. Id 0 (すべて), and the -1 Qt gives when no button is checked, both
    // become -1.
    f.status = status > 0 ? status - 1 : -1;
    return f;
}

// The number goes into the combo box's first entry because DatabaseRead parses that text as the
// page size. With no rows the entry keeps the text it has.
void EstimateListPage::setVisibleRows(int rows) {
    m_visibleRows = rows;
    if (rows > 0) m_comboBox1->setItemText(0, QString::number(rows));
}

// Counts whole rows only: a viewport 615 pixels high with rows of 30 holds 20. The 0 given for a
// missing row height is ignored by updateVisibleRows.
int EstimateListPage::visibleGridRows() const {
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    return rowHeight > 0 ? m_grid->viewport()->height() / rowHeight : 0;
}

void EstimateListPage::updateVisibleRows() {
    // Only once the grid has its real size: a page laid out but never shown has a placeholder height.
    if (!m_grid->isVisible()) return;
    const int rows = visibleGridRows();
    // A change of height by less than a row ends here, so dragging the window's edge does not read
    // the database at each step.
    if (rows <= 0 || rows == m_visibleRows) return;
    setVisibleRows(rows);
    // The rows shown by this choice were read for another height: before the page was first shown (its height
    // unknown, every row on one page) or before showing it hid the sheet's ribbon. Rows below the grid, which
    // has no scroll bars under this choice, or a full page of another length, are read again.
    if (!m_readByVisibleRows) return;
    const qint64 shown = m_shownRows.size();
    // With 20 rows read out of 50, shrinking to 15 would leave five out of reach and growing to 25
    // would leave a gap, so both read again. With 8 estimates in all, growing from 20 to 25
    // changes nothing, as 8 is not a full page.
    if (shown > rows || (shown == m_readPageSize && shown != rows && m_readCount > shown)) DatabaseRead(1);
}

QString EstimateListPage::menuTitle() { return S("ファイル読込(見積一覧表)"); }

void EstimateListPage::ShowFirstPage() {
    // Made with the first page (which the start-up shows once its first screen is painted) rather than with the
    // page: the list works without them, only slower.
    EnsureEstimateListIndexes(m_host.databasePath);
    m_page = 1;
    m_grid->setRowCount(100);
    if (m_comboBox1->currentIndex() < 0) m_comboBox1->setCurrentIndex(0);
    // Settled before the read below, so that the first page is already as long as the grid when
    // the page is visible.
    updateVisibleRows();
    ShowFileGridHeader();
    // The 0 also fills the addressee and tag lists from the database.
    DatabaseRead(0);
}

// The order must match rowCells and the column tables in fileGridFixedCellClick, since these are
// tied together by position alone. The amount stands at 6 with the addressee and at 5 without, a
// figure that DatabaseRead and the delegate's callback also carry.
QStringList EstimateListPage::headings() const {
    QStringList h{S("No"), S("見積番号"), S("ステータス")};
    if (m_showAtesaki) h << S("宛  先  名  称");
    h << m_host.title2 << m_host.title1 << S("金    額") << S("御依頼者") << S("日  付");
    const QString column = EstimateListSortColumn(m_sortCode);
    if (!column.isEmpty()) {
        static const char* const byColumn[] = {"estnumber", "status", "atesaki_1", "nwhere",
                                               "CONSTRACT_1", "ALLGTOTAL", "OUTTANTO", "created"};
        // Counts the columns on screen to find the heading that gets the arrow: nwhere is h[4]
        // with the addressee shown and h[3] without. A sort by the addressee while that column is
        // hidden matches nothing and shows no arrow.
        int visible = 0;
        for (const char* c : byColumn) {
            if (!m_showAtesaki && QLatin1String(c) == QLatin1String("atesaki_1")) continue;
            ++visible;
            if (column == QLatin1String(c)) {
                // Even sort codes are descending and odd ones ascending, as fileGridFixedCellClick
                // assigns them.
                h[visible] += m_sortCode % 2 == 0 ? S("↓") : S("↑");
                break;
            }
        }
    }
    return h;
}

// Cell 0 is the status code for the hidden first column, not a row number, although its heading
// says No. CSV3Click cuts it off again.
QStringList EstimateListPage::rowCells(const EstimateListRow& row) const {
    QStringList c{QString::number(row.statusCode()), row.estnumber, row.statusName()};
    if (m_showAtesaki) c << row.atesaki_1;
    c << row.nwhere << row.constract_1 << row.allgtotal << row.outtanto << row.created;
    return c;
}

void EstimateListPage::SetFileGridColumns() { m_grid->setColumnCount(columnCount()); }

void EstimateListPage::ShowFileGridHeader() { m_grid->setHorizontalHeaderLabels(headings()); }

void EstimateListPage::Gridwidthset() {
    QList<int> widths = StandardFileListWidths(m_showAtesaki);
    // The date column holds a whole date and time: its standard width was made for a narrower font and cut the
    // time ("2026-12-08 00:0"). It is at least as wide as that text in the grid's font, with the cell's indent on
    // either side and the grid line.
    if (!widths.isEmpty()) {
        const int dateText = m_grid->fontMetrics().horizontalAdvance(EstimateCreatedText(38, 12, 28));
        widths.last() = std::max(widths.last(), dateText + 2 * kCellTextIndent + 1);
    }
    for (int i = 0; i < widths.size() && i < m_grid->columnCount(); ++i) m_grid->setColumnWidth(i, widths[i]);
}

// Applies the saved column widths, sort, rows per page and list height. The path depends on
// whether the addressee column is shown, so N196Click and N211Click call this again after changing
// that.
void EstimateListPage::ReadFileListConf() {
    const QString path = FileListConfPath(m_host.dataFolder, m_showAtesaki);
    bool exists = false;
    const QStringList lines = platform::readLines(path, &exists);
    if (!exists) {
        // A first start: the standard widths and a list height that shows a few addressees.
        m_listAtesaki->setFixedHeight(200);
        Gridwidthset();
        SaveFileListConf();
    }
    // Starts from the values in force, so a setting the file does not give keeps its present
    // value.
    FileListConf conf;
    for (int i = 0; i < columnCount(); ++i) conf.widths << m_grid->columnWidth(i);
    conf.sortCode = m_sortCode;
    conf.rowNum = m_comboBox1->currentIndex() < 0 ? 0 : m_comboBox1->currentIndex();
    conf.splitter2 = 0;   // the height changes only when the file gives one
    conf.atesakiList = m_atesakiListFlag;
    ApplyFileListConf(lines, columnCount(), conf);
    for (int i = 0; i < columnCount(); ++i) m_grid->setColumnWidth(i, conf.widths[i]);
    m_sortCode = conf.sortCode;
    m_comboBox1->setCurrentIndex(conf.rowNum);
    if (conf.splitter2 > 0) m_listAtesaki->setFixedHeight(conf.splitter2);
    m_atesakiListFlag = conf.atesakiList;
    // Column 0 only carries the status code, so it is kept off the screen whatever width the file
    // gives it.
    m_grid->setColumnWidth(0, 0);
    m_grid->setColumnHidden(0, true);
}

void EstimateListPage::SaveFileListConf() {
    FileListConf conf;
    // Column 0 is hidden and Qt reports a hidden column as 0 wide, so a fixed 15 is written in its
    // place.
    for (int i = 0; i < columnCount(); ++i) conf.widths << (i == 0 ? 15 : m_grid->columnWidth(i));
    conf.sortCode = m_sortCode;
    conf.rowNum = m_comboBox1->currentIndex() < 0 ? 0 : m_comboBox1->currentIndex();
    // Equal limits mean that setFixedHeight set the height. That figure is saved, because height()
    // can still be a placeholder from before the layout ran; without a fixed height the current
    // one is taken.
    conf.splitter2 = m_listAtesaki->minimumHeight() == m_listAtesaki->maximumHeight() ? m_listAtesaki->minimumHeight()
                                                                                      : m_listAtesaki->height();
    conf.atesakiList = m_atesakiListFlag;
    QDir().mkpath(m_host.dataFolder + QStringLiteral("/conf"));
    // A settings file that cannot be written is not reported: the list works the same.
    platform::writeLines(FileListConfPath(m_host.dataFolder, m_showAtesaki), FileListConfLines(conf));
}

// Forgets only the recorded selection ranges; the marks stay.
void EstimateListPage::ClearFileListData() { m_selectionRanges.clear(); }

// Reads and shows the page in m_page under the present filter and sort. With Rd 0 the addressee
// and tag lists are refilled first, which is needed when the stored names may have changed; plain
// page turns, sorts and searches pass 1. The marks are left alone, so they carry over from page to
// page.
void EstimateListPage::DatabaseRead(int Rd) {
    m_lpage->clear();
    // Taken before the lists are cleared below, which would lose the selection. Having nothing
    // selected does not reset the remembered name; Button15Click does that.
    if (auto* item = m_listAtesaki->currentItem(); item && item->isSelected()) m_rememberedAtesaki = item->text();
    if (auto* item = m_listTag->currentItem(); item && item->isSelected()) m_rememberedTag = item->text();
    if (m_page == 0) m_page = 1;
    m_grid->clearContents();
    const bool visibleChoice = m_comboBox1->currentIndex() == 0;
    m_grid->setVerticalScrollBarPolicy(visibleChoice ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (auto* b = m_radioGroup2->checkedButton()) m_status->setText(b->text());
    // Text that is not a number gives 0. That is the case for すべて, which allRows reports
    // separately, and for the first entry until setVisibleRows has put a number there.
    const qint64 pageSize = m_comboBox1->currentText().toLongLong();
    if (Rd == 0) {
        for (auto [list, values] : {std::pair{m_listAtesaki, DistinctAddressees(m_host.databasePath)},
                                    std::pair{m_listTag, DistinctTags(m_host.databasePath)}}) {
            list->clear();
            list->addItems(values);
        }
    }
    // Selects the remembered entries again. This starts no further read, because the reads hang on
    // the double-click. A remembered name that is no longer in its list still filters, since
    // filter() uses the remembered value.
    for (auto [list, remembered] : {std::pair{m_listAtesaki, m_rememberedAtesaki}, std::pair{m_listTag, m_rememberedTag}}) {
        list->clearSelection();
        if (remembered.isEmpty()) continue;
        const auto found = list->findItems(remembered, Qt::MatchExactly);
        if (!found.isEmpty()) list->setCurrentItem(found.first());
    }
    const EstimateListFilter f = filter();
    const std::optional<qint64> count = CountEstimates(m_host.databasePath, f);
    if (!count) return;
    const bool allRows = m_comboBox1->currentIndex() == 6;
    const EstimateListPaging paging = PageEstimateList(*count, pageSize, m_page, allRows);
    // Taken back because the page asked for may be a marker: fpagelastClick sets -1. The page
    // returned here is the one that Page -1 and Page+1 count from next.
    m_page = paging.page;
    m_lpage->setText(paging.label);
    m_top->setEnabled(paging.topEnabled);
    m_before->setEnabled(paging.beforeEnabled);
    m_add->setEnabled(paging.addEnabled);
    m_last->setEnabled(paging.lastEnabled);

    const auto rows = ReadEstimateListRows(m_host.databasePath, f, m_sortCode, paging.pageSize, paging.offset());
    if (!rows) return;
    // From here on m_shownRows, m_shownNumbers and the grid's rows must describe the same page,
    // row for row; marking, opening and the status change turn a grid row into an estimate by its
    // index.
    m_shownRows = *rows;
    // This and the next two values let updateVisibleRows judge later whether a new grid height
    // calls for another read.
    m_readByVisibleRows = visibleChoice;
    m_readPageSize = paging.pageSize;
    m_readCount = *count;
    m_shownNumbers.clear();
    // Painting is held back while the cells are replaced. A return added before it is switched on
    // again would leave the grid frozen.
    m_grid->setUpdatesEnabled(false);
    // An empty result keeps one blank row. It has no entry in m_shownNumbers, so marking and
    // opening pass over it.
    m_grid->setRowCount(rows->isEmpty() ? 1 : int(rows->size()));
    const int amountColumn = m_showAtesaki ? 6 : 5;
    for (int r = 0; r < rows->size(); ++r) {
        const QStringList cells = rowCells(rows->at(r));
        m_shownNumbers << rows->at(r).estnumber;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == amountColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    // The total covers the rows just read, so with several pages it is the sum of this page and
    // not of the whole result.
    m_total->setText(EstimateListTotalText(EstimateListTotal(*rows)));
    repaintMarks();
    m_grid->setUpdatesEnabled(true);
}

// The marks are not stored in the cells, so having the delegate paint again is enough to show a
// change.
void EstimateListPage::repaintMarks() { m_grid->viewport()->update(); }

bool EstimateListPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The selection ranges the mouse made: a plain release starts the list anew, Shift or Ctrl adds to it.
        // Recorded after the grid has handled the release: a click on a selected row changes the selection only then.
        const auto mods = static_cast<QMouseEvent*>(event)->modifiers();
        // The modifiers are copied because the event no longer exists when the queued call runs.
        QMetaObject::invokeMethod(
            this,
            [this, mods] {
                if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier))) m_selectionRanges.clear();
                m_selectionRanges += m_grid->selectedRanges();
                repaintMarks();
            },
            Qt::QueuedConnection);
        return false;
    }
    // The viewport's first size arrives before it counts as visible; its showing comes after.
    if (watched == m_grid->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        updateVisibleRows();
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        ToggleMarksOfSelection();
        // Swallowed, so the grid does not also apply its own handling of the space key to the
        // selection.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Flips the mark of the selected estimates, so a selection of marked and unmarked rows swaps them
// instead of marking them all. Without a selection the current row is taken.
void EstimateListPage::ToggleMarksOfSelection() {
    const auto ranges = m_grid->selectedRanges();
    int lastRow = -1;
    for (const QTableWidgetSelectionRange& range : ranges) {
        for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
            if (r >= m_shownNumbers.size()) continue;
            m_marks.toggle(m_shownNumbers[r]);
            lastRow = r;
        }
    }
    if (ranges.isEmpty() && m_grid->currentRow() >= 0 && m_grid->currentRow() < m_shownNumbers.size()) {
        lastRow = m_grid->currentRow();
        m_marks.toggle(m_shownNumbers[lastRow]);
    }
    // The panel counts from 1 and shows the last row toggled: grid row 4 gives 5. When nothing was
    // toggled it keeps its text.
    if (lastRow >= 0 && m_host.setStatusPanel4) m_host.setStatusPanel4(QString::number(lastRow + 1));
    repaintMarks();
}

// Goes back to page 1 and refills the lists, then drops the marks, so that the next action does
// not fall on the same estimates again.
void EstimateListPage::afterChange() {
    m_page = 1;
    DatabaseRead(0);
    m_marks.clear();
    repaintMarks();
}

void EstimateListPage::SpeedButton11Click() {
    if (m_marks.isEmpty()) {
        ShowConfirm(nullptr, S("確認"), S("削除するデータが選択されていません。"));
        return;
    }
    // The count includes marks made on other pages, since marks outlive a page turn.
    if (ask(QString::number(m_marks.count()) + S("件、削除していいですか？")) != platform::TaskResult::Yes) return;
    DeleteEstimates(m_host.databasePath, m_marks.ordered(m_shownNumbers));
    DatabaseRead(1);
    // The deleted numbers must not stay marked, or the next action would be given estimates that
    // are gone. The read after it also refills the addressee and tag lists.
    m_marks.clear();
    DatabaseRead(0);
}

void EstimateListPage::SetMarkedStatus(int code) {
    const int row = m_grid->currentRow();
    // The cursor's estimate is handed over beside the marked ones: the number in the current row,
    // else the first one shown, else an empty text when the list is empty.
    const QString cursor = row >= 0 && row < m_shownNumbers.size() ? m_shownNumbers[row]
                           : m_shownNumbers.isEmpty()               ? QString()
                                                                    : m_shownNumbers.first();
    // The new read and the clearing of the marks are passed as a callback and not placed after the
    // call, so it is up to SetCheckedEstimatesStatus whether they happen.
    SetCheckedEstimatesStatus(m_host.databasePath, cursor, m_marks.ordered(m_shownNumbers), code, [this] {
        DatabaseRead(1);
        m_marks.clear();
        repaintMarks();
    });
}

// Copies the marked estimates. The stored numbering row supplies the defaults for the options, the
// options become an EstimateDuplication, and the new numbers are checked before the copies are
// written and the numbering row is updated. The early returns all come before DuplicateEstimates,
// so a cancel or a conflict leaves no copies behind.
void EstimateListPage::SpeedButton12Click() {
    if (m_marks.isEmpty()) {
        ShowConfirm(nullptr, S("確認"), S("複製するデータが選択されていません。"));
        return;
    }
    const std::optional<CopyNumberingRow> row = ReadCopyNumberingRow(m_host.databasePath);
    if (!row || !m_host.askCopyOptions) return;
    const std::optional<EstimateCopyOptions> options = m_host.askCopyOptions(row->header, row->keta, row->number);
    if (!options) return;
    const QStringList sources = m_marks.ordered(m_shownNumbers);

    EstimateDuplication how;
    const EstimateCopyOptions o = *options;
    // For automatic numbering numberFor stays unset and the numbering passed to DuplicateEstimates
    // applies. Otherwise each number is worked out from the source and its index, with the options
    // captured by value.
    if (o.numbering != CopyNumbering::Automatic)
        how.numberFor = [o](const QString& source, int index) { return CopyNumberFor(o, source, index); };
    how.running = o.numbering == CopyNumbering::Running;
    // The four fields are set only when the options ask for a rewrite; left unset, they carry no
    // new value into the copies.
    if (o.rewriteUlimit) how.ulimit = o.ulimit;
    if (o.rewriteMlimit) how.mlimit = o.mlimit;
    if (o.rewriteTag) how.tag = o.tag;
    if (o.rewriteDate) how.date = o.date;

    // A number longer than the head's number field would be stored whole but read back cut, so the next save
    // of the copy would go to another key: refused with the limit, before anything is written.
    const std::optional<CopyNumberConflict> conflict =
        FirstConflictingCopyNumber(m_host.databasePath, sources, how, [](const QString& n) {
            return FitsEstimateNumberField(n) ? QString()
                                              : S("見積番号が長すぎます。見積番号は半角12文字（全角6文字）までです。");
        });
    if (conflict) {
        ShowConfirm(nullptr, S("確認"), conflict->reason + QStringLiteral("\r\n") + conflict->number);
        return;
    }
    EstimateNumbering numbering = m_host.numbering;
    // Asked anew for each run, so the host's present answer takes the place of the one stored with
    // its numbering.
    if (m_host.numberPerCustomer) numbering.perCustomer = m_host.numberPerCustomer();
    const DuplicationResult result =
        DuplicateEstimates(m_host.databasePath, numbering, sources, how, QDateTime::currentDateTime());
    // Only running numbering moves the stored number on, by as many as were used: 120 with three
    // used becomes 123. With the other choices the number from the options is stored as it is.
    CopyNumberingRow next{o.header, o.keta, o.defnumber + (how.running ? result.runningUsed : 0)};
    WriteCopyNumberingRow(m_host.databasePath, next);
    afterChange();
}

void EstimateListPage::SpeedButton13Click() {
    if (m_marks.isEmpty()) {
        ShowConfirm(nullptr, S("確認"), S("印刷するデータが選択されていません。"));
        return;
    }
    // Asked before anything is written, so a missing argument ends the command without touching
    // the print data.
    const std::optional<QString> argument = m_host.viewerArgument ? m_host.viewerArgument() : std::nullopt;
    if (!argument) return;
    bool ok = true;
    QString error;
    // Without a callback the sheet title counts as wanted.
    const bool sheetTitle = !m_host.sheetTitle || m_host.sheetTitle();
    WriteListPrintData(m_host.databasePath, m_host.dataFolder + QStringLiteral("/printdata"),
                       m_marks.ordered(m_shownNumbers), sheetTitle, &ok, &error);
    if (!ok) {
        platform::prompt().errorBox(S("印刷データを書き込めませんでした。") + QStringLiteral("\r\n") + error);
        return;
    }
    // Reached only when writing the print data reported no error, so the viewer is not started
    // after a failed write.
    if (m_host.startViewer) m_host.startViewer(*argument);
}

void EstimateListPage::SpeedButton44Click() {
    if (m_host.leavePage) m_host.leavePage();
}

void EstimateListPage::Button2Click() { DatabaseRead(1); }

// Both the selections and the remembered names have to go: DatabaseRead would take a selected item
// back as the remembered name, and a remembered name filters even with nothing selected. The
// search text and the status stay.
void EstimateListPage::Button15Click() {
    m_listAtesaki->clearSelection();
    m_listAtesaki->setCurrentItem(nullptr);
    m_listTag->clearSelection();
    m_listTag->setCurrentItem(nullptr);
    m_rememberedAtesaki.clear();
    m_rememberedTag.clear();
    m_page = 1;
    DatabaseRead(1);
}

void EstimateListPage::fTopPageClick() { m_page = 1; DatabaseRead(1); }
void EstimateListPage::fpagebeforeClick() { m_page = m_page > 1 ? m_page - 1 : 1; DatabaseRead(1); }
// There is no upper limit here: DatabaseRead enables this button from the paging and replaces
// m_page with the page that PageEstimateList returns.
void EstimateListPage::fpageaddClick() { ++m_page; DatabaseRead(1); }
void EstimateListPage::fpagelastClick() { m_page = -1; DatabaseRead(1); }

void EstimateListPage::fileGridFixedCellClick(int column) {
    // Each entry is the descending code of the column at that position, and the odd number after
    // it is the ascending one. Entry 0 is a filler, as column 0 is turned away below. The shorter
    // table leaves out the addressee's 2, so the columns after it keep their codes.
    static const int pairs9[] = {-1, 0, 20, 2, 4, 6, 8, 10, 12};
    static const int pairs8[] = {-1, 0, 20, 4, 6, 8, 10, 12};
    if (column <= 0 || column >= columnCount()) return;
    const int descending = m_showAtesaki ? pairs9[column] : pairs8[column];
    // The first click on a column sorts descending, the next ascending, the third descending
    // again: column 4 with the addressee shown goes 4, 5, 4.
    m_sortCode = m_sortCode == descending ? descending + 1 : descending;
    ShowFileGridHeader();
    DatabaseRead(1);
}

// Opens by way of a file: the stored text is written to DbSaveFilePath, and the host gets that
// path with the status code as text. An empty text or a failed write ends before the host is
// called, so it is not sent to a file left by an earlier opening.
void EstimateListPage::OpenFileListEstimate() {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_shownRows.size()) return;
    const EstimateListRow& shown = m_shownRows[row];
    const QString text = StoredEstimateText(m_host.databasePath, shown.estnumber);
    const QStringList lines = platform::splitLines(text);
    if (lines.isEmpty()) return;
    QDir().mkpath(QFileInfo(DbSaveFilePath()).absolutePath());
    if (!platform::writeLines(DbSaveFilePath(), lines)) return;
    if (m_host.openEstimate) m_host.openEstimate(DbSaveFilePath(), QString::number(shown.statusCode()));
}

// The flag changes first, because the headings, the cells and the settings path follow from it.
// The columns are set before ReadFileListConf, which gives them their widths.
void EstimateListPage::N196Click() {
    m_showAtesaki = true;
    SetFileGridColumns();
    m_page = 1;
    ShowFileGridHeader();
    ReadFileListConf();
    DatabaseRead(0);
}

// The same steps as N196Click, for eight columns in place of nine.
void EstimateListPage::N211Click() {
    m_showAtesaki = false;
    SetFileGridColumns();
    m_page = 1;
    ShowFileGridHeader();
    ReadFileListConf();
    DatabaseRead(0);
}

// Puts the standard widths back on the screen; the settings file is not rewritten here.
void EstimateListPage::N212Click() {
    Gridwidthset();
    SetFileGridColumns();
    m_page = 1;
    DatabaseRead(0);
}

void EstimateListPage::CSV3Click() {
    const std::optional<QString> path =
        platform::prompt().saveFile(QString(), QString(), QString(), S("CSVファイル (*.csv)"));
    if (!path || path->isEmpty()) return;
    QString file = *path;
    // A name without an ending gets one, so list becomes list.csv, while list.txt is kept as
    // typed.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".csv");
    QStringList lines;
    // Exports the rows last read, which is the page on screen, in contrast to the Excel export,
    // which reads the list again.
    for (const EstimateListRow& row : m_shownRows) {
        if (row.estnumber.isEmpty()) continue;
        lines << EstimateListCsvLine(rowCells(row).mid(1));
    }
    QString error;
    if (!WriteEstimateListCsv(file, lines, &error)) {
        platform::prompt().errorBox(S("CSVファイルを書き込めませんでした。") + QStringLiteral("\r\n") + error);
        return;
    }
    ShowConfirm(nullptr, S("確認"), S("出力しました。"));
}

void EstimateListPage::ActionExcelOutFilelistExecute() {
    // Keeps the screen's filter and sort but passes a page size of -1 and no offset, so the export
    // is not tied to the page shown.
    const auto rows = ReadEstimateListRows(m_host.databasePath, filter(), m_sortCode, -1, 0);
    if (!rows) return;
    QStringList h = headings();
    // Keeps the headings at nine: without the addressee an empty one takes its place at index 3,
    // so the later headings hold their positions.
    if (!m_showAtesaki) h.insert(3, QString());
    XlsxWorkbook book;
    if (BuildEstimateListSheet(book, h, *rows, m_showAtesaki) < 0) return;
    const QString folder = m_host.dataFolder + QStringLiteral("/temp");
    QDir().mkpath(folder);
    // The time in the name goes down to the second, so an export does not overwrite an earlier one
    // that may still be open.
    const QString path =
        folder + QStringLiteral("/estimate_list_%1.xlsx").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")));
    if (!book.save(path)) {
        platform::prompt().errorBox(book.errorString());
        return;
    }
    if (m_host.openDocument) m_host.openDocument(path);
}
