/*
 * Shows messages, questions and the file, font and colour choosers as modal Qt dialogs and turns
 * their results into plain answers. The message, input and file calls first check that a widget
 * application exists and otherwise fall back without a dialog. Captions and parent windows come
 * from two small helpers, and the message boxes are widened to their text just before they run. A
 * cancelled chooser or input comes back as an empty optional. The install function puts one shared
 * prompt object, the beep, the clipboard and the link opener in place.
 */
#include "platform/ui/QtPrompt.h"

#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QClipboard>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTranslator>

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// Red sits in the lowest byte, then green, then blue, so 0x0000FF is pure red and 0xFF0000 pure
// blue. Bits above the third byte are ignored.
QColor fromColorRef(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }
// The inverse of fromColorRef; the alpha of the colour is dropped.
quint32 toColorRef(const QColor& c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }

// The caption is the packed colour number in decimal, so pure red shows 255. It turns white on
// dark colours and black on light ones to stay readable.
void showColour(QPushButton* b, const QColor& c) {
    b->setText(QString::number(toColorRef(c)));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                         .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
}

QMessageBox::Icon qtIcon(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qtButton(PromptAnswer a) {
    switch (a) {
    case PromptAnswer::Ok: return QMessageBox::Ok;
    case PromptAnswer::Cancel: return QMessageBox::Cancel;
    case PromptAnswer::Yes: return QMessageBox::Yes;
    case PromptAnswer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// QMessageBox wraps its texts at a width of its own choosing: half the screen for a long line, and only the
// caption's width for the text under a heading (a task dialog's content). Japanese breaks between any two
// characters, so "いいですか？" came out as "いいで" over "すか？". Each text label is given the width of its
// longest line, so that lines break where the text breaks them; only a line wider than the box can ever be
// (QMessageBox's own limit for the screen) still wraps, at that limit.
void giveLinesTheirWidth(QMessageBox& box) {
    const QScreen* screen = box.screen();
    if (!screen) return;
    const int screenWidth = screen->availableGeometry().width();
    // A 1920 pixel screen gives 1000, one of 1366 gives 886, and one of 1024 or less gives its
    // full width.
    const int widestBox = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    // What stands beside the text in the box: its margins, the icon and the gaps around them.
    int beside = 0;
    // With another kind of layout the margins and gaps count as nothing, and only the icon is
    // taken off.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins m = grid->contentsMargins();
        const int gap = std::max(grid->horizontalSpacing(), box.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
        beside = m.left() + m.right() + 2 * std::max(gap, 0) + 15;   // 15: the box's indent beside the text
    }
    // The box has not been shown yet, so isVisible() would say no for the icon. isVisibleTo()
    // tells whether it will show together with the box.
    if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")); icon && icon->isVisibleTo(&box))
        beside += icon->sizeHint().width();
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    // These are the names Qt gives its own labels inside the box. One that is not found or has no
    // text is passed over, which leaves it to Qt's own wrapping.
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        auto* label = box.findChild<QLabel*>(QLatin1String(name));
        if (!label || label->text().isEmpty()) continue;
        // Polishing applies the style's font, which the measurements below depend on.
        label->ensurePolished();
        const QFontMetrics fm = label->fontMetrics();
        int widest = 0;
        // Glyphs can reach past their advance, as italics do, so the larger of the advance and the
        // bounding width counts for a line.
        for (const QString& line : label->text().split(lineEnd))
            widest = std::max({widest, fm.horizontalAdvance(line), fm.boundingRect(line).width()});
        // The label's own margin and one character's slack for the text layout's rounding.
        const int needed = widest + 2 * label->margin() + fm.averageCharWidth();
        // A line that needs 1400 where the box may be 1000 wide and 90 stands beside the text gets
        // 910 and wraps there.
        label->setMinimumWidth(std::min(needed, widestBox - beside));
    }
}

// Widgets need a QApplication; a tool run without one gets the quiet answers of a closed box.
bool canShow() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

// An owner that is no widget, or no owner at all, falls to the active window. When that is null
// too, the dialog simply has no parent.
QWidget* QtPrompt::parentFor(QObject* owner) {
    if (auto* w = qobject_cast<QWidget*>(owner)) return w->window();
    return QApplication::activeWindow();
}

QString QtPrompt::captionOr(const QString& title) { return title.isEmpty() ? applicationTitle() : title; }

PromptAnswer QtPrompt::message(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons,
                               PromptAnswer defaultButton) {
    if (!canShow()) return unattendedAnswer(buttons);
    QMessageBox box(qtIcon(icon), captionOr(title), text, QMessageBox::NoButton, parentFor(nullptr));
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case PromptButtons::Ok: set = QMessageBox::Ok; break;
    case PromptButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case PromptButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case PromptButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    // The buttons must be in the box before a default is named, because the default is looked up
    // among them.
    box.setStandardButtons(set);
    // A default that is not among the shown buttons is ignored, and Qt picks one itself.
    if (set.testFlag(qtButton(defaultButton))) box.setDefaultButton(qtButton(defaultButton));
    giveLinesTheirWidth(box);
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    // Cancel lands here, and so does a result that is no button. A yes-or-no question has no
    // Cancel to report, so for it the answer is No.
    default: return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
    }
}

int QtPrompt::taskMessage(QObject* owner, const QString& title, const QString& instruction,
                          const QString& content, int buttons, PromptIcon icon) {
    if (!canShow()) return TaskResult::NotShown;
    // Without an instruction the content moves up to be the main text, so the box does not open
    // with an empty heading.
    QMessageBox box(qtIcon(icon), captionOr(title), instruction.isEmpty() ? content : instruction,
                    QMessageBox::NoButton, parentFor(owner));
    if (!instruction.isEmpty()) box.setInformativeText(content);
    QMessageBox::StandardButtons set;
    // The flags are tested one by one as separate bits, so a caller can combine them freely.
    if (buttons & TaskButton::Ok) set |= QMessageBox::Ok;
    if (buttons & TaskButton::Yes) set |= QMessageBox::Yes;
    if (buttons & TaskButton::No) set |= QMessageBox::No;
    if (buttons & TaskButton::Cancel) set |= QMessageBox::Cancel;
    if (buttons & TaskButton::Retry) set |= QMessageBox::Retry;
    if (buttons & TaskButton::Close) set |= QMessageBox::Close;
    if (set == QMessageBox::NoButton) set = QMessageBox::Ok;  // a task dialog without buttons shows OK
    box.setStandardButtons(set);
    // Runs after the informative text is set, since that label must exist to be found and widened.
    giveLinesTheirWidth(box);
    switch (box.exec()) {
    case QMessageBox::Yes: return TaskResult::Yes;
    case QMessageBox::No: return TaskResult::No;
    case QMessageBox::Retry: return TaskResult::Retry;
    case QMessageBox::Close: return TaskResult::Close;
    case QMessageBox::Cancel: return TaskResult::Cancel;
    case QMessageBox::Ok: return TaskResult::Ok;
    default:
        // Closed with the window's close box or Esc.
        if (set.testFlag(QMessageBox::Cancel)) return TaskResult::Cancel;
        // Without a Cancel button the answer is Close if the box has that button, and Ok if it has
        // neither.
        return set.testFlag(QMessageBox::Close) ? TaskResult::Close : TaskResult::Ok;
    }
}

std::optional<QString> QtPrompt::input(const QString& title, const QString& label, const QString& initial,
                                       bool masked) {
    if (!canShow()) return std::nullopt;
    bool ok = false;
    const QString text = QInputDialog::getText(parentFor(nullptr), captionOr(title), label,
                                               masked ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    // The flag and not the text tells a cancel: an empty entry confirmed with OK comes back as an
    // empty string.
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> QtPrompt::openFile(const QString& title, const QString& folder, const QString& filter) {
    if (!canShow()) return std::nullopt;
    const QString path = QFileDialog::getOpenFileName(parentFor(nullptr), captionOr(title), folder, filter);
    // Qt returns an empty path when the dialog is cancelled.
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtPrompt::saveFile(const QString& title, const QString& folder, const QString& suggestedName,
                                          const QString& filter) {
    if (!canShow()) return std::nullopt;
    // The dialog takes a start folder that does not exist for a file name: with no Desktop folder the CSV
    // export offered the name "Desktop". The nearest existing folder above it is used instead.
    QString dir = folder;
    // Climbs one level at a time: with /data/a/b missing, /data/a is tried next. The path of a
    // root or of "." is itself, so the equality test ends the loop where nothing is left to climb.
    while (!dir.isEmpty() && !QFileInfo(dir).isDir()) {
        const QString up = QFileInfo(dir).path();
        if (up == dir) break;
        dir = up;
    }
    const QString start = suggestedName.isEmpty() ? dir : dir + QLatin1Char('/') + suggestedName;
    const QString path = QFileDialog::getSaveFileName(parentFor(nullptr), captionOr(title), start, filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtPrompt::chooseFolder(const QString& title, const QString& startFolder) {
    if (!canShow()) return std::nullopt;
    const QString path = QFileDialog::getExistingDirectory(parentFor(nullptr), captionOr(title), startFolder);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

// Shows the choices as radio buttons and returns the index of the picked one. An empty list shows
// nothing, and an initial index outside the list leaves them all unchecked.
std::optional<int> QtPrompt::choose(QObject* owner, const QString& title, const QStringList& choices,
                                    int initial) {
    if (!canShow() || choices.isEmpty()) return std::nullopt;
    QDialog box(parentFor(owner));
    box.setObjectName(QStringLiteral("TaskDialog1"));
    box.setWindowTitle(captionOr(title));
    auto* layout = new QVBoxLayout(&box);
    auto* heading = new QLabel(title, &box);
    heading->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    layout->addWidget(heading);
    auto* group = new QButtonGroup(&box);
    for (int i = 0; i < choices.size(); ++i) {
        auto* radio = new QRadioButton(choices[i], &box);
        // The index serves as the button's id, so checkedId() is already the answer.
        group->addButton(radio, i);
        layout->addWidget(radio);
        if (i == initial) radio->setChecked(true);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    // checkedId() is -1 while nothing is picked, so OK without a choice counts as a cancel.
    if (box.exec() != QDialog::Accepted || group->checkedId() < 0) return std::nullopt;
    return group->checkedId();
}

void QtPrompt::errorBox(const QString& text) {
    // Without a dialog the text goes to standard error in the local encoding, so the error is
    // still reported.
    if (!canShow()) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, parentFor(nullptr));
    giveLinesTheirWidth(box);
    box.exec();
}

void installQtTexts() {
    QCoreApplication* app = QCoreApplication::instance();
    // The named child marks that the texts are already in, which makes a further call do nothing.
    if (!app || app->findChild<QTranslator*>(QString::fromLatin1(kQtTextsName))) return;
    auto* texts = new QTranslator(app);
    texts->setObjectName(QString::fromLatin1(kQtTextsName));
    // The translator is installed only once it has loaded. On failure it is deleted, which also
    // removes the marker, so a later call tries again.
    if (texts->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(texts);
    } else {
        // Without the installed texts the buttons stay in Qt's own words; the messages still show.
        delete texts;
    }
}

void installQtPlatform() {
    installQtTexts();
    // setPrompt() gets this object's address, so it has to outlive the function; being static, it
    // lasts until the program ends.
    static QtPrompt qtPrompt;
    setPrompt(&qtPrompt);
    setBeepHandler([] { QApplication::beep(); });
    setClipboardHandler({[] { return QGuiApplication::clipboard()->text(); },
                         [](const QString& text) { QGuiApplication::clipboard()->setText(text); }});
    setShellOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

std::optional<FontChoice> QtPrompt::chooseFont(const FontChoice& initial) {
    // The Windows font dialog chose the font colour too; Qt's has no colour, so it sits in a dialog of ours
    // with a colour button beside it.
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QString::fromUtf8("フォント"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new QFontDialog(&dialog);
    // The outer dialog brings its own OK and Cancel, and a native font dialog could not be
    // embedded in a layout.
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    QFont font(initial.family);
    // QFont takes only sizes above zero, so for other values the default size stays.
    if (initial.pointSize > 0) font.setPointSize(initial.pointSize);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    fonts->setCurrentFont(font);
    // Clears the window flag a dialog starts with, so that it is laid out as a child instead of
    // opening as a window of its own.
    fonts->setWindowFlags(Qt::Widget);
    layout->addWidget(fonts);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromUtf8("色:"), &dialog));
    auto* colour = new QPushButton(&dialog);
    QColor chosen = fromColorRef(initial.colorRef);
    showColour(colour, chosen);
    // The locals captured by reference outlive the clicks, because exec() below runs inside this
    // function.
    QObject::connect(colour, &QPushButton::clicked, &dialog, [&] {
        const QColor c = QColorDialog::getColor(chosen, &dialog);
        // An invalid colour means the picker was cancelled, and the earlier colour stays.
        if (c.isValid()) {
            chosen = c;
            showColour(colour, chosen);
        }
    });
    row->addWidget(colour);
    row->addStretch(1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel also drops a colour picked in the meantime, since it is handed out only below.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QFont f = fonts->currentFont();
    return FontChoice{f.family(), f.pointSize(), f.bold(), f.italic(), toColorRef(chosen)};
}

std::optional<quint32> QtPrompt::chooseColor(quint32 initialColorRef) {
    const QColor c = QColorDialog::getColor(fromColorRef(initialColorRef), QApplication::activeWindow());
    if (!c.isValid()) return std::nullopt;
    return toColorRef(c);
}

}  // namespace platform
