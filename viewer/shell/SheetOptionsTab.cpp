/*
 * Builds one of the two sheet option tabs, for the first page or for the following ones, and ties
 * its boxes straight to the style. Typed offsets and row settings go into the style without a
 * redraw; the arrows and the check boxes change the style and then run the host's edit cycle,
 * provided a style path is set. loadFromStyle fills the controls after a style is loaded, with
 * m_loading up so the change signals do not write back. The check boxes and the tax comment button
 * exist for page 0 alone, so their pointers stay null for page 1.
 */
#include "viewer/shell/SheetOptionsTab.h"

#include "controls/TNumberEdit.h"
#include "viewer/shell/StyleTabParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The boxes of the sheet options are narrower than those of the element tabs: they sit in the ribbon.
TNumberEdit* numberBox(QWidget* parent, const QString& name) { return StyleNumberBox(parent, name, 70); }

}  // namespace

SheetOptionsTab::SheetOptionsTab(viewer::StyleEditor& editor, StyleEditHost host, int page,
                                 std::function<void()> askTaxComment, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_host(std::move(host)), m_page(page) {
    setObjectName(page == 0 ? QStringLiteral("TabSheet9") : QStringLiteral("TabSheet1"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);

    auto* offset = new QGroupBox(page == 0 ? u("一枚目全体位置調整(X,Ymm)") : u("二枚目全体位置調整(X,Ymm)"), this);
    auto* og = new QGridLayout(offset);
    m_ofx = numberBox(offset, page == 0 ? QStringLiteral("Ofxbox") : QStringLiteral("Ofx2box"));
    m_ofy = numberBox(offset, page == 0 ? QStringLiteral("Ofybox") : QStringLiteral("Ofy2box"));
    og->addWidget(m_ofx, 0, 0);
    og->addWidget(m_ofy, 0, 1);
    // Each row lists the object names in the order of captions and moves, so entry i of the three
    // tables describes one button. In moves y grows downwards: ↑ is {0, -1}.
    const char* const names[2][4] = {{"PictButton21", "PictButton22", "PictButton23", "PictButton24"},
                                     {"PictButton27", "PictButton26", "PictButton28", "PictButton25"}};
    const char* const captions[4] = {"↑", "←", "↓", "→"};
    const int moves[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    auto* arrows = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(u(captions[i]), offset);
        b->setObjectName(QString::fromLatin1(names[page][i]));
        b->setFixedWidth(28);
        arrows->addWidget(b);
        const int dx = moves[i][0], dy = moves[i][1];
        connect(b, &QPushButton::clicked, this, [this, dx, dy] { nudgeOffset(dx, dy); });
    }
    og->addLayout(arrows, 1, 0, 1, 2);
    row->addWidget(offset);

    auto* rows = new QGroupBox(this);
    auto* rg = new QGridLayout(rows);
    const char* const opCaptions[3] = {"最初の印字位置", "データの間隔", "データの改行数"};
    for (int i = 0; i < 3; ++i) {
        // The options of both pages sit in one array, three a page: page 1 with i = 2 gives index
        // 5 and the object name Op6.
        const int index = page * 3 + i;
        m_op[i] = numberBox(rows, QStringLiteral("Op%1").arg(index + 1));
        if (i == 2) {
            // Rows per page: a whole number of at least one, or the document would never end.
            m_op[i]->setFigure(0);
            m_op[i]->setMin(1);
            m_op[i]->setMax(viewer::StyleEditor::kMaxRowsPerPage);
            m_op[i]->setLimit(true);
        }
        rg->addWidget(new QLabel(u(opCaptions[i]), rows), i, 0);
        rg->addWidget(m_op[i], i, 1);
        // The values are taken at the next rebuild of the style text; typing alone redraws nothing.
        connect(m_op[i], &TNumberEdit::changed, this, [this, i, index] {
            if (!m_loading) m_editor.setOption(index, moneyOf(m_op[i]));
        });
    }
    row->addWidget(rows);
    for (TNumberEdit* box : {m_ofx, m_ofy}) {
        // A change in either box copies both, choosing the style's pair by page. No edit cycle is
        // started here, so the preview follows at the next one.
        connect(box, &TNumberEdit::changed, this, [this] {
            if (m_loading) return;
            viewer::PrintStyle& s = m_editor.style();
            (m_page == 0 ? s.ofx : s.ofx2) = moneyOf(m_ofx);
            (m_page == 0 ? s.ofy : s.ofy2) = moneyOf(m_ofy);
        });
    }

    if (page == 0) {
        auto* options = new QGroupBox(this);
        auto* hg = new QGridLayout(options);
        const char* const hCaptions[4] = {"名称と仕様を別に表示する", "消費税を明細行に記さない", "3桁ごとのカンマ不要",
                                          "日付空白(一時オプション)"};
        for (int i = 0; i < 4; ++i) {
            m_h[i] = new QCheckBox(u(hCaptions[i]), options);
            m_h[i]->setObjectName(QStringLiteral("H%1").arg(i + 1));
            // Filled column by column: options 0 and 1 in the left column, 2 and 3 in the right.
            hg->addWidget(m_h[i], i % 2, i / 2);
            connect(m_h[i], &QCheckBox::clicked, this, &SheetOptionsTab::optionClicked);
        }
        m_hdata16 = new QPushButton(u("消費税は含まれておりません"), options);
        m_hdata16->setObjectName(QStringLiteral("Hdata16"));
        hg->addWidget(m_hdata16, 2, 0, 1, 2);
        // The function is copied into the lambda, since the constructor's argument is gone by the
        // time of a click; an empty one would throw when called.
        connect(m_hdata16, &QPushButton::clicked, this, [askTaxComment] {
            if (askTaxComment) askTaxComment();
        });
        row->addWidget(options);
    }
    row->addStretch(1);
}

void SheetOptionsTab::loadFromStyle() {
    // Without the guard, setting the first offset box could copy the still old second box into the
    // style before that value has been read from it.
    m_loading = true;
    const viewer::PrintStyle& s = m_editor.style();
    setMoney(m_ofx, m_page == 0 ? s.ofx : s.ofx2);
    setMoney(m_ofy, m_page == 0 ? s.ofy : s.ofy2);
    for (int i = 0; i < 3; ++i) setMoney(m_op[i], s.op[size_t(m_page * 3 + i)]);
    if (m_page == 0) {
        m_h[0]->setChecked(s.h1);
        m_h[1]->setChecked(s.h2);
        m_h[2]->setChecked(s.h3);
        m_h[3]->setChecked(s.h4);
        if (!s.coverFields.value(16).isEmpty()) m_hdata16->setText(s.hdata16);
    }
    m_loading = false;
}

void SheetOptionsTab::optionClicked() {
    viewer::PrintStyle& s = m_editor.style();
    s.h1 = m_h[0]->isChecked();
    s.h2 = m_h[1]->isChecked();
    s.h3 = m_h[2]->isChecked();
    // A one-time option: it changes the preview and the print, never the style file.
    s.h4 = m_h[3]->isChecked();
    if (m_host.styleIsSet()) m_host.editCycle();
}

// The editor changes the style and the boxes are then filled from it, so they show what was really
// stored. With Ctrl held, nudgeOffset(-1, 0) passes -10 mm across and 0 down.
void SheetOptionsTab::nudgeOffset(int dx, int dy) {
    const Money step = arrowStep();
    const viewer::EditResult r = m_editor.nudgeOffset(m_page, step * qint64(dx), step * qint64(dy));
    const viewer::PrintStyle& s = m_editor.style();
    m_loading = true;
    setMoney(m_ofx, m_page == 0 ? s.ofx : s.ofx2);
    setMoney(m_ofy, m_page == 0 ? s.ofy : s.ofy2);
    m_loading = false;
    if (r.cycle && m_host.styleIsSet()) m_host.editCycle();
}

void SheetOptionsTab::setTaxCommentCaption(const QString& caption) {
    // The button is null for page 1, where the call does nothing.
    if (m_hdata16) m_hdata16->setText(caption);
}

QString SheetOptionsTab::taxCommentCaption() const { return m_hdata16 ? m_hdata16->text() : QString(); }
