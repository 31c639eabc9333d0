/*
 * Builds a fixed-size form with two number edits side by side and hands back what was typed as a
 * pair of Money values. The constructor lays out the widgets once; ask() then sets the captions,
 * resets the edits, centres the form and runs it modally, so one instance can serve several
 * questions in turn. The buttons end the dialog with 1 or 2, and ask() reads the edits through
 * moneyOf() only when the result is 1.
 */
#include "estimate/dialogs/Tfpickupedit.h"

#include "controls/TBoxLabel.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "estimate/dialogs/DialogParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Colour 7099731 of the system's palette (0x006C5553, BGR).
const QColor kTitleColour(0x53, 0x55, 0x6C);

}  // namespace

Tfpickupedit::Tfpickupedit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fpickupedit"));
    setWindowTitle(S("拾出データ編集"));
    setFixedSize(552, 208);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    QFont f(S("メイリオ"));
    f.setPixelSize(13);
    setFont(f);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* topSpacer = new QWidget(this);
    topSpacer->setObjectName(QStringLiteral("topSpacer"));
    topSpacer->setFixedHeight(10);
    column->addWidget(topSpacer);

    auto* pan = new TGradPan(this);
    pan->setObjectName(QStringLiteral("GradPan2"));
    pan->setFixedHeight(30);
    auto* panRow = new QHBoxLayout(pan);
    panRow->setContentsMargins(0, 0, 0, 0);
    auto* label2 = new QLabel(pan);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setFixedWidth(20);
    panRow->addWidget(label2);
    m_Label1 = new QLabel(S("法定福利費"), pan);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label1->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    panRow->addWidget(m_Label1, 1);
    column->addWidget(pan);

    auto* fields = new QGridLayout;
    fields->setContentsMargins(20, 12, 20, 12);
    // Both captions start with the same text, which stands only until ask() replaces it through
    // setCaption().
    auto title = [this](const char* name) {
        auto* l = new TBoxLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFixedSize(129, 24);
        l->setCaption(S("労務費率"));
        l->setColor(kTitleColour);
        l->setStyleSheet(QStringLiteral("color: white;"));
        return l;
    };
    auto edit = [this](const char* name) {
        auto* e = new TNumberEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setFixedSize(129, 25);
        e->setProperty("Tag", 4);
        e->setLimitOptions(true, true);
        e->setZeroVisible(false);
        return e;
    };
    m_ntitle = title("ntitle");
    m_gtitle = title("gtitle");
    m_ndata = edit("ndata");
    m_gdata = edit("gdata");
    fields->addWidget(m_ntitle, 0, 0);
    fields->addWidget(m_gtitle, 0, 1);
    fields->addWidget(m_ndata, 1, 0);
    fields->addWidget(m_gdata, 1, 1);
    // Column 2 holds no widget and takes the spare width, which keeps the two 129-pixel columns
    // together at the left.
    fields->setColumnStretch(2, 1);
    column->addLayout(fields, 1);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(32);
    auto* buttons = new QHBoxLayout(panel1);
    buttons->setContentsMargins(8, 2, 8, 2);
    buttons->addStretch(1);
    auto* ok = new QPushButton(S("実　行"), panel1);
    ok->setObjectName(QStringLiteral("Button1"));
    auto* cancel = new QPushButton(S("キャンセル"), panel1);
    cancel->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addWidget(panel1);
    AddDialogStatusBar(this, column, 3, 1);

    // 1 equals QDialog::Accepted, while 2 differs from the 0 that Escape gives through reject().
    // ask() tests for 1 alone, so both of those count as no answer.
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}

// The L in the format must match the long double that value() gives: 1234.5 becomes "1234.5000"
// before parsing. Text that Money cannot parse yields a default Money, so the caller gets no sign
// of the failure.
Money Tfpickupedit::moneyOf(const TNumberEdit* edit) {
    // The edit holds its number as long double; its value written with four decimals is the Money it means.
    return Money::parse(QString::asprintf("%.4Lf", edit->value())).value_or(Money());
}

std::optional<Tfpickupedit::Values> Tfpickupedit::ask(const QString& title, const QString& netCaption,
                                                      const QString& presentCaption) {
    m_Label1->setText(title);
    m_ntitle->setCaption(netCaption);
    m_gtitle->setCaption(presentCaption);
    // The edits live as long as the form, so without this reset the numbers of the previous
    // question would come up under the new captions.
    m_ndata->setValue(0);
    m_gdata->setValue(0);
    // In the middle of the screen, wherever the main window stands.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Only the position is taken from this rectangle. On a 1920 x 1040 available area at the
        // origin the centre is (959, 519), which puts the 552 x 208 form at (684, 416).
        QRect place = rect();
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
    if (exec() != 1) return std::nullopt;
    return Values{moneyOf(m_ndata), moneyOf(m_gdata)};
}
