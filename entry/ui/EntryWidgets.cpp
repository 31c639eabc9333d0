#include "entry/ui/EntryWidgets.h"

#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TNumberEdit.h"
#include "platform/Prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QStatusBar>

namespace entry {

TGradBtn* EntryButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new TGradBtn(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setMinimumSize(48, 26);
    return b;
}

TNumberEdit* EntryNumberEdit(const QString& name, QWidget* parent) {
    auto* e = new TNumberEdit(parent);
    e->setObjectName(name);
    e->setFigure(4);
    return e;
}

Money EntryEditValue(const TNumberEdit* edit) {
    QString t = edit->text();
    t.remove(QLatin1Char(','));
    return Money::parseOr0(t.trimmed());
}

void SetEntryEditValue(TNumberEdit* edit, Money value) { edit->setText(value.toPlainString()); }

void KeepIndicatorsVisible(QWidget* w) {
    QPalette p = w->palette();
    const QColor text = p.color(QPalette::Text), base = p.color(QPalette::Base);
    p.setColor(QPalette::Window, QColor((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
                                        (text.blue() + base.blue()) / 2));
    w->setPalette(p);
}

QList<int> SizeKeypadValues() {
    QList<int> values;
    for (int v = 100; v <= 1200; v += 50) values.append(v);
    for (int v = 1300; v <= 2900; v += 100) values.append(v);
    return values;
}

QLabel* EntryFigurePanel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("MANYIN"));
    l->setFrameShape(QFrame::Panel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumHeight(28);
    return l;
}

QGridLayout* EntryDigitKeys(QWidget* pane, const std::function<void(const QString&)>& press) {
    auto* keys = new QGridLayout;
    const QStringList captions{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                               QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                               QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("0"), QStringLiteral(".")};
    for (int i = 0; i < captions.size(); ++i) {
        const QString c = captions[i];
        const QString name = c == QStringLiteral(".") ? QStringLiteral("KeyBtnDot") : QStringLiteral("KeyBtn") + c;
        TGradBtn* b = EntryButton(name, c, pane);
        QObject::connect(b, &QAbstractButton::clicked, pane, [press, c] { press(c); });
        keys->addWidget(b, i / 3, i % 3);
    }
    return keys;
}

QList<QLabel*> EntryStatusBar(QMainWindow* form, int count) {
    auto* bar = new QStatusBar(form);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    QList<QLabel*> panels;
    for (int i = 0; i < count; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i));
        bar->addWidget(panel, i == count - 1 ? 1 : 0);
        panels.append(panel);
    }
    form->setStatusBar(bar);
    return panels;
}

void ShowPanels(const QList<QLabel*>& panels, const QStringList& texts) {
    for (int i = 0; i < panels.size(); ++i) panels[i]->setText(texts.value(i));
}

bool AskEntryQuestion(QObject* owner, const QString& text) {
    return ShowTaskMessage(owner, platform::applicationTitle(), QStringLiteral("確認"), text,
                           platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON) ==
           platform::TaskResult::Yes;
}

}  // namespace entry
