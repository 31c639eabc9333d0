/*
 * Formats numbers into a caption, reads them back from it, and paints it in a box with bevels and
 * a border. setAsFloat and setAsInteger build the text through formatOneNumber when a format
 * string is set, else through fixedNumberText, and hand it to setCaption. The caption is what
 * asFloat and asInteger read, so they return the number as shown, not the one that was set. On
 * painting, boxLabelLayout turns the frame settings and the measured text into the text rectangle;
 * its insets must follow the same frame rules as paintEvent.
 */
#include "controls/TBoxLabel.h"

#include "controls/NumberText.h"

#include <QMouseEvent>
#include <QPainter>

#include <charconv>
#include <cmath>
#include <string>

namespace controls {

namespace {

// Fixed separators, independent of the locale, so that readLeadingNumber finds the same decimal
// point the formatting wrote.
const QChar kDot = QLatin1Char('.');
const QChar kComma = QLatin1Char(',');

// x with exactly `decimals` decimals, half away from zero on the 15 significant digits a double carries.
QString fixedDecimals(double x, int decimals) {
    // The number is first written without an exponent, because rounding works on the written
    // digits. If rounding gives no result, "0" stands in.
    QString s = roundDigitText(plainNumberText(x, kDot), decimals, TRoundMode::rmRound, kDot, kComma)
                    .value_or(QStringLiteral("0"));
    const int p = s.indexOf(kDot);
    if (decimals == 0) {
        if (p >= 0) s.truncate(p);
    } else if (p < 0) {
        // Rounding only removes decimals, so missing ones are added here: 3 with two decimals
        // becomes "3.00", and 2.5 becomes "2.50" in the next branch.
        s += kDot + QString(decimals, QLatin1Char('0'));
    } else if (s.size() - p - 1 < decimals) {
        s += QString(decimals - (s.size() - p - 1), QLatin1Char('0'));
    }
    return s;
}

// Mantissa digits and exponent of x rounded to `significant` digits.
QString scientific(double x, int significant, int minExponentDigits, bool plusSign) {
    char buf[64];
    // The precision counts digits after the point, one less than the significant digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, std::max(0, significant - 1));
    std::string s(buf, r.ptr);
    const auto e = s.find('e');
    const int exponent = std::stoi(s.substr(e + 1));
    QString out = QString::fromLatin1(s.substr(0, e));
    QString digits = QString::number(std::abs(exponent));
    if (digits.size() < minExponentDigits) digits.prepend(QString(minExponentDigits - digits.size(), QLatin1Char('0')));
    out += QLatin1Char('E');
    if (exponent < 0) out += QLatin1Char('-');
    else if (plusSign) out += QLatin1Char('+');
    return out + digits;
}

QString withThousands(const QString& fixed) { return groupThousands(fixed, kDot, kComma); }

QString generalText(double x, int precision) {
    // A precision of 0 or less, or of 15 and more, gets the full 15-digit form.
    if (precision >= 15 || precision <= 0) return generalNumberText(x, kDot);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, precision);
    QString s = QString::fromLatin1(std::string(buf, r.ptr));
    const int e = s.indexOf(QLatin1Char('e'));
    if (e < 0) return s;
    // Reading the exponent as a number drops its plus sign and leading zeros: 1234567 with
    // precision 3 goes from "1.23e+06" to "1.23E6".
    const int exponent = s.mid(e + 1).toInt();
    return s.left(e) + QLatin1Char('E') + (exponent < 0 ? QStringLiteral("-") : QString()) +
           QString::number(std::abs(exponent));
}

}  // namespace

// Expands a format for a single argument, copying plain text and replacing each specifier. The
// result is nullopt for an incomplete or unknown specifier, or a type that does not match the
// argument: integers take d, u and x, floating values e, f, g, n and m. "%8.2f" with 3.14159 gives
// four spaces and "3.14".
std::optional<QString> formatOneNumber(const QString& format, const std::variant<double, qint32>& arg) {
    QString out;
    int nextArg = 0;
    const int n = format.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (++i >= n) return std::nullopt;
        if (format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // [index ":"] ["-"] [width] ["." precision] type
        int argIndex = nextArg;
        // Looks ahead without moving i: digits are an index only if a colon follows, otherwise
        // they are read again below as the width.
        int j = i;
        while (j < n && format[j].isDigit()) ++j;
        if (j < n && j > i && format[j] == QLatin1Char(':')) {
            argIndex = format.mid(i, j - i).toInt();
            i = j + 1;
        }
        bool left = false;
        if (i < n && format[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = 0;
        while (i < n && format[i].isDigit()) width = width * 10 + format[i++].digitValue();
        int precision = -1;
        if (i < n && format[i] == QLatin1Char('.')) {
            ++i;
            precision = 0;
            while (i < n && format[i].isDigit()) precision = precision * 10 + format[i++].digitValue();
        }
        if (i >= n || argIndex != 0) return std::nullopt;  // '*', a missing type or a second argument
        // A second specifier without an index would now ask for argument 1 and fail; "0:" in front
        // of it uses the same number again.
        nextArg = argIndex + 1;
        const char type = char(format[i].toLower().unicode());
        const bool isInt = std::holds_alternative<qint32>(arg);
        QString field;
        switch (type) {
        case 'd': case 'u': case 'x': {
            if (!isInt) return std::nullopt;
            const qint32 v = std::get<qint32>(arg);
            QString digits;
            // Widened to 64 bits first, because the magnitude of -2147483648 does not fit in 32
            // bits.
            if (type == 'd') digits = QString::number(qint64(std::abs(qint64(v))));
            else if (type == 'u') digits = QString::number(quint32(v));
            else digits = QString::number(quint32(v), 16).toUpper();
            // For integers the precision is a minimum digit count. The sign is added after the
            // zeros, so -5 with precision 3 gives "-005".
            if (precision > digits.size()) digits.prepend(QString(precision - digits.size(), QLatin1Char('0')));
            field = (type == 'd' && v < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case 'e': case 'f': case 'g': case 'n': case 'm': {
            if (isInt) return std::nullopt;
            const double v = std::get<double>(arg);
            // Infinity and NaN have no digits to round or group, so they are refused before any
            // formatting.
            if (!std::isfinite(v)) return std::nullopt;
            // Here the precision counts significant digits, not decimals: 1.5 with precision 3
            // gives "1.50E+000".
            if (type == 'e') field = scientific(v, precision < 0 ? 15 : std::max(precision, 1), 3, true);
            else if (type == 'f') field = fixedDecimals(v, precision < 0 ? 2 : precision);
            else if (type == 'g') field = generalText(v, precision < 0 ? 15 : precision);
            else if (type == 'n') field = withThousands(fixedDecimals(v, precision < 0 ? 2 : precision));
            else {
                // The magnitude is formatted alone so that the minus can stand before the yen
                // sign: -1234.5 without a precision gives "-¥1,235".
                const QString amount = withThousands(fixedDecimals(std::fabs(v), precision < 0 ? 0 : precision));
                field = (v < 0 ? QStringLiteral("-") : QString()) + QChar(0x00A5) + amount;
            }
            break;
        }
        default: return std::nullopt;
        }
        // The width only pads; a longer field is kept whole.
        if (field.size() < width) {
            const QString pad(width - field.size(), QLatin1Char(' '));
            field = left ? field + pad : pad + field;
        }
        out += field;
    }
    return out;
}

// A negative count of decimals selects scientific text with two significant digits and a
// four-digit exponent.
QString fixedNumberText(double x, int decimals) {
    if (decimals < 0) return scientific(x, 2, 4, true);
    return fixedDecimals(x, decimals);
}

// Reads the number at the start of a text and ignores what follows the first character that does
// not fit. Thousands separators and exponents end it too: "1,234" reads as 1 and "12.5 kg" as
// 12.5. Without a digit the result is 0.
double readLeadingNumber(const QString& caption) {
    int i = 0;
    while (i < caption.size() && caption[i] == QLatin1Char(' ')) ++i;
    std::string s;
    if (i < caption.size() && (caption[i] == QLatin1Char('+') || caption[i] == QLatin1Char('-'))) {
        // Only the minus is passed on, since from_chars does not accept a leading plus.
        if (caption[i] == QLatin1Char('-')) s.push_back('-');
        ++i;
    }
    bool dot = false, digit = false;
    for (; i < caption.size(); ++i) {
        const QChar c = caption[i];
        // isDigit() also accepts digits of other scripts, which the cast to char would garble.
        if (c.isDigit() && c.unicode() < 128) {
            s.push_back(char(c.unicode()));
            digit = true;
        } else if (c == kDot && !dot) {
            s.push_back('.');
            dot = true;
        } else {
            break;
        }
    }
    if (!digit) return 0;
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Inset and margin both grow with each frame part present. With only an outer bevel of width 1,
// both are 1: in a label 100 wide, a text 30 wide spans 2 to 32 when left-aligned and 67 to 97
// when right-aligned.
BoxLabelLayout boxLabelLayout(QSize size, const BoxLabelFrame& f, QSize text, TAlignment alignment,
                              THorizontalAlignment horizontalAlign) {
    BoxLabelLayout l;
    const int W = size.width(), H = size.height();
    if (f.bevelOuter != TBevelStyle::bvNone) l.inset = l.margin = f.bevelWidth;
    if (f.borderStyle == TBorderStyle::bsSingle) {
        ++l.inset;
        ++l.margin;
    }
    if (f.bevelInner != TBevelStyle::bvNone) {
        l.inset += f.bevelWidth;
        l.margin += f.bevelWidth;
    }
    int top = 0;
    switch (horizontalAlign) {
    case THorizontalAlignment::haTop: top = l.inset; break;
    case THorizontalAlignment::haCenter: top = int(std::lround(H / 2.0)) - text.height() / 2; break;
    case THorizontalAlignment::haBottom: top = H - l.inset - text.height(); break;
    }
    int left = 0, right = 0;
    switch (alignment) {
    case TAlignment::taLeftJustify: left = l.inset + l.margin; right = left + text.width(); break;
    case TAlignment::taRightJustify: right = W - l.inset - l.margin - 1; left = right - text.width(); break;
    // Centred text gets the full width between the insets; the drawing flags in paintEvent do the
    // centring.
    case TAlignment::taCenter: left = l.inset; right = W - l.inset; break;
    }
    int bottom = top + text.height();
    // Text larger than the label is held inside the frame by cutting the rectangle down to the
    // margins.
    left = std::max(left, l.margin);
    top = std::max(top, l.margin);
    right = std::min(right, W - l.margin);
    bottom = std::min(bottom, H - l.margin);
    l.textRect = QRect(left, top, right - left, bottom - top);
    return l;
}

}  // namespace controls

TBoxLabel::TBoxLabel(QWidget* parent) : QWidget(parent) {
    resize(70, 20);
    m_color = controls::fromTColor(controls::clBtnFace);
    // A new label shows its own name until a caption is given.
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
        if (!m_captionSet) {
            m_caption = name;
            update();
        }
    });
}

void TBoxLabel::setCaption(const QString& c) {
    // Set before the equality test, so that giving the caption its present text also stops it
    // following the object name.
    m_captionSet = true;
    if (c == m_caption) return;
    m_caption = c;
    update();
}

void TBoxLabel::setAlignment(TAlignment a) { if (a != m_alignment) { m_alignment = a; update(); } }
void TBoxLabel::setHorizontalAlign(THorizontalAlignment a) { if (a != m_horizontalAlign) { m_horizontalAlign = a; update(); } }
void TBoxLabel::setWordWrap(bool on) { if (on != m_wordWrap) { m_wordWrap = on; update(); } }
void TBoxLabel::setBorderStyle(TBorderStyle s) { if (s != m_frame.borderStyle) { m_frame.borderStyle = s; update(); } }
// Changing the decimals or the format string leaves the caption as it is; the next setAsFloat or
// setAsInteger applies them.
void TBoxLabel::setDecimals(qint8 d) { if (d != m_decimals) { m_decimals = d; update(); } }
void TBoxLabel::setBevelInner(TBevelStyle b) { if (b != m_frame.bevelInner) { m_frame.bevelInner = b; update(); } }
void TBoxLabel::setBevelOuter(TBevelStyle b) { if (b != m_frame.bevelOuter) { m_frame.bevelOuter = b; update(); } }
void TBoxLabel::setBevelWidth(int w) { if (w != m_frame.bevelWidth) { m_frame.bevelWidth = w; update(); } }
void TBoxLabel::setFormatString(const QString& f) { if (f != m_formatString) { m_formatString = f; update(); } }
void TBoxLabel::setColor(const QColor& c) { if (c != m_color) { m_color = c; update(); } }
void TBoxLabel::setFontColor(const QColor& c) { if (c != m_fontColor) { m_fontColor = c; update(); } }

double TBoxLabel::asFloat() const { return controls::readLeadingNumber(m_caption); }

// A format that refuses a floating value, such as one with "%d", shows "Format Error", which
// asFloat then reads as 0.
void TBoxLabel::setAsFloat(double x) {
    m_value = x;
    if (!m_formatString.isEmpty())
        setCaption(controls::formatOneNumber(m_formatString, x).value_or(QStringLiteral("Format Error")));
    else
        setCaption(controls::fixedNumberText(x, m_decimals));
}

qint32 TBoxLabel::asInteger() const {
    const double v = asFloat();
    // Clamped before the cast, because converting a double outside the 32-bit range is undefined.
    // The fraction is dropped towards zero: -2.7 gives -2.
    return static_cast<qint32>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

void TBoxLabel::setAsInteger(qint32 n) {
    m_value = n;
    if (!m_formatString.isEmpty()) {
        setCaption(controls::formatOneNumber(m_formatString, n).value_or(QStringLiteral("Format Error")));
        return;
    }
    QString s = controls::fixedNumberText(n, m_decimals);
    // The padding is trimmed off again, so the net effect is a limit of 20 characters: 2147483647
    // with ten decimals has 21 and loses its last zero.
    if (s.size() < 20) s.prepend(QString(20 - s.size(), QLatin1Char(' ')));
    setCaption(s.left(20).trimmed());
}

void TBoxLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int W = width(), H = height();
    p.fillRect(rect(), m_color);
    const QColor white = Qt::white, shadow = controls::fromTColor(controls::clBtnShadow);
    // Light falls from the top left: a raised bevel has white top and left edges, any other drawn
    // style the reverse.
    const auto bevel = [&](int from, TBevelStyle style) {
        if (style == TBevelStyle::bvNone) return;
        const QColor tl = style == TBevelStyle::bvRaised ? white : shadow;
        const QColor br = style == TBevelStyle::bvRaised ? shadow : white;
        controls::drawBevel(p, rect().adjusted(from, from, -from, -from), m_frame.bevelWidth, tl, br);
    };
    bevel(0, m_frame.bevelOuter);
    int inset = m_frame.bevelOuter != TBevelStyle::bvNone ? m_frame.bevelWidth : 0;
    if (m_frame.borderStyle == TBorderStyle::bsSingle) {
        p.setPen(m_fontColor);
        p.setBrush(m_color);
        p.drawRect(QRect(QPoint(inset, inset), QPoint(W - inset - 1, H - inset - 1)));
        ++inset;
    }
    // Drawn after the border, whose brush fills its inside and would paint over this bevel.
    bevel(inset, m_frame.bevelInner);

    // Only the first 255 characters are measured and drawn; the caption itself keeps its full
    // length.
    const QString text = m_caption.left(255);
    p.setFont(font());
    const QFontMetrics fm(font());
    // The same flag serves measuring and drawing; changing it for one alone would size the
    // rectangle for different line breaks.
    const int wrapFlag = m_wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QSize textSize = fm.boundingRect(QRect(0, 0, W, H), wrapFlag, text).size();
    const controls::BoxLabelLayout layout =
        controls::boxLabelLayout(size(), m_frame, textSize, m_alignment, m_horizontalAlign);
    Qt::Alignment h = Qt::AlignLeft;
    if (m_alignment == TAlignment::taRightJustify) h = Qt::AlignRight;
    else if (m_alignment == TAlignment::taCenter) h = Qt::AlignHCenter;
    const int flags = int(h | Qt::AlignTop) | wrapFlag;
    if (isEnabled()) {
        p.setPen(m_fontColor);
        p.drawText(layout.textRect, flags, text);
    } else {
        // Disabled text looks engraved: a white copy one pixel right and down goes first, so the
        // shadow-coloured text lies on top of it.
        p.setPen(Qt::white);
        p.drawText(layout.textRect.translated(1, 1), flags, text);
        p.setPen(shadow);
        p.drawText(layout.textRect, flags, text);
    }
}

void TBoxLabel::changeEvent(QEvent* e) {
    // Both changes alter what paintEvent draws: the font changes the measured size, the enabled
    // state the text colours.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(e);
}

void TBoxLabel::mouseReleaseEvent(QMouseEvent* e) {
    // A press that is dragged out and released outside the label does not count as a click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(e);
}

// Qt also sends a release after each of the two presses, so a left double click emits clicked
// before and after this signal.
void TBoxLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    emit doubleClicked();
    QWidget::mouseDoubleClickEvent(e);
}
