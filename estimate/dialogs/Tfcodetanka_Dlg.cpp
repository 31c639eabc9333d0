/*
 * Builds a search strip and a category list, hands both to the base dialog's form builder and
 * fills the grid from them. Enter in the search box, the search button and a click in the list all
 * lead to refresh, which turns the selected category and the typed text into one filter for the
 * library. A caller's search presets the box and the status panels first, because the modal loop
 * that follows blocks until the dialog closes.
 */
#include "estimate/dialogs/Tfcodetanka_Dlg.h"

#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

Tfcodetanka_Dlg::Tfcodetanka_Dlg(UnitPriceTarget target, QWidget* parent)
    : TankaLibraryDialog(TankaGroup::Registered, std::move(target), QStringLiteral("CD_"),
                         QStringLiteral("Codetanka_Dlg"), parent) {
    setObjectName(QStringLiteral("fcodetanka_Dlg"));
    auto* strip = new TGradPan(this);
    strip->setObjectName(QStringLiteral("GradPan1"));
    strip->setMinimumHeight(32);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 2, 8, 2);
    auto* title = new QLabel(S("登録単価"), strip);
    title->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
    row->addWidget(title);
    row->addSpacing(20);
    searchText = new QLineEdit(strip);
    searchText->setObjectName(QStringLiteral("searchText"));
    searchText->setMinimumWidth(260);
    connect(searchText, &QLineEdit::returnPressed, this, &Tfcodetanka_Dlg::refresh);
    row->addWidget(searchText);
    auto* find = new TGradBtn(strip);
    find->setObjectName(QStringLiteral("Button3"));
    find->setText(S("検索"));
    find->setMinimumSize(70, 26);
    connect(find, &TGradBtn::clicked, this, &Tfcodetanka_Dlg::refresh);
    row->addWidget(find);
    row->addStretch(1);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(170);
    connect(ListBox1, &QListWidget::itemClicked, this, &Tfcodetanka_Dlg::refresh);

    // The strip and the list must exist by now, since the form is built around them. Headings and
    // widths pair by position, six of each: 276 belongs to the name column, 81 to 提出単価.
    buildForm(strip, ListBox1,
              {QStringLiteral("No"), S("名       称"), S("仕　　   様"), S("単位"), S("提出単価"), S("仕切単価")},
              {50, 276, 213, 50, 81, 85}, QStringLiteral("CI"), QStringLiteral("FLAG"));
}

bool Tfcodetanka_Dlg::search(const QString& text, const QString& dataLevel, int sheet, int row) {
    searchText->setText(text);
    setStatusPanelText(2, dataLevel);
    setStatusPanelText(4, QString::number(sheet));
    setStatusPanelText(5, QString::number(row));
    return exec() == QDialog::Accepted;
}

QString Tfcodetanka_Dlg::selectedCategory() const { return SelectedListText(ListBox1); }

void Tfcodetanka_Dlg::refresh() {
    // The list is refilled before its selection is read, so the filter takes the category that is
    // selected in the new list.
    ReplaceListItems(ListBox1, m_library.categories());
    TankaFilter f;
    f.category = selectedCategory();
    f.text = searchText->text();
    fillGrid(m_library.rows(f), false);
}

void Tfcodetanka_Dlg::clearBrowseSelection() { ClearListSelection(ListBox1); }

// Holding a mouse button on the dialog's background lets the sheet behind show through.
void Tfcodetanka_Dlg::mousePressEvent(QMouseEvent* e) {
    setWindowOpacity(0.0);
    TankaLibraryDialog::mousePressEvent(e);
}

// Undoes the press; without it the window would stay open but fully transparent.
void Tfcodetanka_Dlg::mouseReleaseEvent(QMouseEvent* e) {
    setWindowOpacity(1.0);
    TankaLibraryDialog::mouseReleaseEvent(e);
}
