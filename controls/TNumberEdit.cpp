/*
 * Keeps a number and its text in step in both directions. Edits are filtered before they enter the
 * text, then onTextChanged reads the value back from it; assignments and rule changes go the other
 * way, through formattedText and reformat. Both directions share m_rules, which holds the
 * separators, limits and number type. While m_changeSave is set, onTextChanged does nothing, so
 * the box can rewrite its own text without reading it again or signalling changed().
 */
#include "controls/TNumberEdit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <limits>

namespace {

// Locale separators are strings and may be empty, while the rules hold one character.
QChar firstChar(const QString& s, char fallback) { return s.isEmpty() ? QLatin1Char(fallback) : s.front(); }

}  // namespace

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
    const QLocale locale;
    // The separators are read once, from the default locale at construction.
    m_rules.decimalSeparator = firstChar(locale.decimalPoint(), '.');
    m_rules.thousandsSeparator = firstChar(locale.groupSeparator(), ',');
    // Japanese input stays off in number boxes.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);  // dropped text would bypass the number filter
    setTextAlignment(TAlignment::taRightJustify);
    m_changeSave = true;
    setText(QStringLiteral("0"));
    m_changeSave = false;
    // Connected after the first text is set, so the initial 0 does not signal changed().
    connect(this, &QLineEdit::textChanged, this, &TNumberEdit::onTextChanged);
}

void TNumberEdit::setValue(long double v) {
    m_value = controls::clampToLimits(v, m_rules);
    reformat(false);
}

qint64 TNumberEdit::asInt64() const { return controls::roundedInt64(m_value, m_rules.roundMode); }

qint32 TNumberEdit::intValue() const {
    // Clamping before the cast prevents wrapping: 3000000000 gives 2147483647, not a negative
    // number.
    return static_cast<qint32>(std::clamp<qint64>(asInt64(), std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

QString TNumberEdit::asText() const {
    if (m_rules.numberType == TNumberType::ntDecimal)
        return controls::generalNumberText(m_value, m_rules.decimalSeparator);
    // Without a minus sign a negative number is written as its 32-bit two's complement, so -1
    // becomes FFFFFFFF.
    if (!m_rules.validMinus) return QString::number(static_cast<quint32>(asInteger()), 16).toUpper();
    const qint64 n = asInt64();
    // Subtracting as unsigned also works for the lowest qint64, whose positive counterpart does
    // not fit in the signed type.
    const quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    const QString digits = QString::number(magnitude, 16).toUpper();
    return text().startsWith(QLatin1Char('-')) ? QLatin1Char('-') + digits : digits;
}

// Not a plain getter: it stores the value that belongs to the formatted text, so calling it can
// change m_value.
QString TNumberEdit::formattedText() {
    const controls::NumberDisplay d = controls::formatNumber(m_value, text(), m_rules);
    m_value = d.value;
    return d.text;
}

void TNumberEdit::setTextAlignment(TAlignment a) {
    m_alignment = a;
    Qt::Alignment h = Qt::AlignLeft;
    if (a == TAlignment::taRightJustify) h = Qt::AlignRight;
    else if (a == TAlignment::taCenter) h = Qt::AlignHCenter;
    // setAlignment replaces both directions, so the vertical centring has to be passed each time.
    setAlignment(h | Qt::AlignVCenter);
}

void TNumberEdit::setValidMinus(bool on) {
    m_rules.validMinus = on;
    // Only the hex text is rewritten at once; a decimal text stays as it is.
    if (m_rules.numberType == TNumberType::ntHex) reformat(false);
}

void TNumberEdit::setComma(bool on) {
    m_rules.comma = on;
    // Grouping does not alter the number, so the text is rewritten without changed(); the caret
    // ends up behind the last character.
    reformat(true);
}

void TNumberEdit::setFigure(int f) {
    m_rules.figure = f;
    reformat(false);
}

void TNumberEdit::setFixed(bool on) {
    m_rules.fixed = on;
    reformat(false);
}

void TNumberEdit::setLimit(bool on) {
    m_rules.limit = on;
    // Assigning the value to itself applies the limits at once; switching them off leaves the
    // value as it is.
    if (on) setValue(m_value);
}

void TNumberEdit::setLimitOptions(bool loMin, bool loMax) {
    m_rules.limitMin = loMin;
    m_rules.limitMax = loMax;
    if (m_rules.limit) setValue(m_value);
}

void TNumberEdit::setMax(long double x) {
    m_rules.max = x;
    // Keeps min <= max by moving the other bound: with a minimum of 0, setMax(-5) makes both -5.
    // setMin does the same in the other direction.
    if (x < m_rules.min) m_rules.min = x;
    if (m_rules.limit && m_rules.limitMax && (m_value < m_rules.min || m_value > m_rules.max)) {
        m_value = m_rules.max;
        reformat(false);
    }
}

void TNumberEdit::setMin(long double x) {
    m_rules.min = x;
    if (x > m_rules.max) m_rules.max = x;
    if (m_rules.limit && m_rules.limitMin && (m_value < m_rules.min || m_value > m_rules.max)) {
        m_value = m_rules.min;
        reformat(false);
    }
}

void TNumberEdit::setNumberType(TNumberType t) {
    if (t == m_rules.numberType) return;
    if (t == TNumberType::ntDecimal) {
        // The type must change before setText, because onTextChanged parses the new text by the
        // type in m_rules.
        m_rules.numberType = t;
        setText(controls::generalNumberText(m_value, m_rules.decimalSeparator));
        return;
    }
    const qint32 n = intValue();
    m_rules.numberType = t;
    QString digits = QString::number(static_cast<quint32>(n), 16).toUpper();
    // In hex, figure is a minimum number of digits, and 0 or less counts as 1: the value 10 with
    // figure 4 shows 000A.
    const int width = m_rules.figure > 0 ? m_rules.figure : 1;
    if (digits.size() < width) digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    setText(digits);
}

void TNumberEdit::setZeroVisible(bool on) {
    if (on == m_rules.zeroVisible) return;
    m_rules.zeroVisible = on;
    // Only a text that reads as zero depends on this setting, so other text is not disturbed.
    const auto shown = controls::parseNumberText(text(), m_rules);
    if (shown && *shown == 0) reformat(false);
}

void TNumberEdit::stepValue(TArrowKeyDirection d) {
    long double v = controls::stepNumber(m_value, d, m_increment, m_wrap, m_rules);
    // The handler gets v by reference; setValue then applies the limits to whatever it leaves
    // there.
    if (m_onArrowKeyChange) m_onArrowKeyChange(this, d, v);
    setValue(v);
}

void TNumberEdit::pasteNumber() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return;
    pasteNumberText(data->text());
}

void TNumberEdit::pasteNumberText(const QString& clip) {
    // setText works on a read-only box too, so the paste has to be stopped here.
    if (isReadOnly()) return;
    const auto pasted = controls::pasteNumberText(editText(), clip, m_rules);
    if (!pasted) return;
    setText(pasted->text);
    // Must follow setText, which moves the caret to the end.
    setCursorPosition(pasted->caret);
}

// A quiet rewrite puts the caret at the end and signals nothing. Otherwise a differing text goes
// through onTextChanged, which reads the value back and can signal changed(); an equal text is not
// set again, so caret and selection survive.
void TNumberEdit::reformat(bool quiet) {
    const QString t = formattedText();
    if (quiet) writeTextQuietly(t, int(t.size()));
    else if (t != text()) setText(t);
}

// Leaves m_changeSave false rather than restoring it, so it must not be called inside a stretch
// that still needs the flag. QLineEdit's own textChanged is still emitted.
void TNumberEdit::writeTextQuietly(const QString& t, int caret) {
    m_changeSave = true;
    setText(t);
    setCursorPosition(caret);
    m_changeSave = false;
}

controls::EditText TNumberEdit::editText() const {
    controls::EditText e;
    e.text = text();
    e.caret = cursorPosition();
    // selectionStart() is -1 without a selection, so the caret stands in for it.
    e.selStart = hasSelectedText() ? selectionStart() : e.caret;
    e.selLength = hasSelectedText() ? int(selectedText().size()) : 0;
    return e;
}

// Runs after every change of the text, typed, pasted or assigned.
void TNumberEdit::onTextChanged() {
    if (m_changeSave) return;
    QString t = text();
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+")) {
        m_value = 0;
        return;
    }
    // A text that is no number yet (a lone separator while typing) keeps the last value; the next digit makes
    // it a number again.
    const auto read = controls::parseNumberText(t, m_rules);
    if (!read) return;
    m_value = *read;
    if (m_rules.numberType == TNumberType::ntDecimal) {
        if (m_rules.comma) {
            const controls::EditText rewritten = controls::commaRewrite(
                {t, cursorPosition(), 0, 0}, m_rules.decimalSeparator, m_rules.thousandsSeparator);
            // The caret moves along with inserted or removed separators. The quiet write keeps
            // this slot from running again inside itself, and t follows the rewritten text because
            // the rounding below reads it.
            if (rewritten.text != t) writeTextQuietly(rewritten.text, rewritten.caret);
            t = rewritten.text;
        }
        // Only the value is rounded; the box keeps the digits as typed until the text is next
        // formatted.
        const auto rounded = controls::roundDigitText(t, m_rules.figure, m_rules.roundMode, m_rules.decimalSeparator,
                                                      m_rules.thousandsSeparator);
        if (!rounded) return;
        const auto v = controls::parseNumberText(*rounded, m_rules);
        if (!v) return;
        m_value = *v;
    }
    // The limits also act on the value alone, so that typing can pass through numbers out of
    // range: with limits 10 to 99 in force, the 5 on the way to 50 gives the value 10 while the
    // box shows 5.
    m_value = controls::clampToLimits(m_value, m_rules);
    emit changed();
}

void TNumberEdit::typeCharacter(QKeyEvent* e) {
    const QChar c = e->text().front();
    const controls::EditText current = editText();
    // Accepted before the filter, so that a refused key does not travel on to the parent widget.
    e->accept();
    if (!controls::keyAccepted(c, current, m_rules)) return;
    // A sign is not inserted at the caret like a digit; signKey works out the whole new text and
    // caret.
    if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
        const controls::EditText signed_ = controls::signKey(c, current, m_rules);
        setText(signed_.text);
        setCursorPosition(signed_.caret);
        return;
    }
    if (m_rules.numberType == TNumberType::ntDecimal && c == m_rules.decimalSeparator &&
        current.text.contains(m_rules.decimalSeparator))
        return;
    // Set before the key is handled, so that a changed() handler already sees keyin() as true.
    m_keyin = true;
    QLineEdit::keyPressEvent(e);
}

void TNumberEdit::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        pasteNumber();
        e->accept();
        return;
    }
    const QString t = e->text();
    const bool shortcut = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Only printable characters go through the filter. Backspace (8), Enter (13) and Delete (127)
    // carry control characters and go to the line edit, as do Ctrl and Meta shortcuts.
    if (t.size() == 1 && t.front().unicode() >= 32 && t.front().unicode() != 127 && !shortcut) {
        typeCharacter(e);
        return;
    }
    QLineEdit::keyPressEvent(e);
    if (m_allowKeys) {
        if (e->key() == Qt::Key_Up) stepValue(TArrowKeyDirection::adUp);
        else if (e->key() == Qt::Key_Down) stepValue(TArrowKeyDirection::adDown);
    }
}

void TNumberEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (m_autoSelect) selectAll();
    else end(false);
    // keyin() covers the time since the box last got the focus.
    m_keyin = false;
}

void TNumberEdit::focusOutEvent(QFocusEvent* e) {
    // An opening popup, such as the context menu, does not end the entry, so the text is not
    // formatted yet.
    if (e->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(e);
        return;
    }
    // Stays set until the base handler returns, so formatting on leaving does not signal
    // changed().
    m_changeSave = true;
    // Reads the text afresh, as m_value may have been clamped during typing; an unreadable text
    // keeps the last value.
    if (const auto read = controls::parseNumberText(text(), m_rules)) m_value = *read;
    const QString shown = formattedText();
    if (shown != text()) setText(shown);
    // Must come after setText, which clears the modified flag.
    setModified(m_keyin);
    QLineEdit::focusOutEvent(e);
    m_changeSave = false;
}

void TNumberEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // The standard paste would insert the clipboard unfiltered; route it through the number filter.
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste") ||
            a->text().contains(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText))) {
            // Removes the line edit's own paste slot; done after the connect, it would remove the
            // new connection too.
            a->disconnect();
            connect(a, &QAction::triggered, this, &TNumberEdit::pasteNumber);
        }
    }
    // The caller owns the standard menu and popup() returns at once, so the menu has to delete
    // itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// On X11 the middle button pastes the primary selection, which the line edit would insert as it is.
void TNumberEdit::mouseReleaseEvent(QMouseEvent* e) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (e->button() != Qt::MiddleButton || !clipboard->supportsSelection()) {
        QLineEdit::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    if (isReadOnly()) return;
    // Dropping the selection and moving the caret to the click makes the paste insert there
    // instead of replacing selected text.
    deselect();
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    pasteNumberText(clipboard->text(QClipboard::Selection));
}
