#pragma once
// The bevelled label beside input fields and the totals boxes of the main window (right-aligned numbers in a
// single frame). It can show a number through setAsFloat / setAsInteger, with a format text or a number of
// decimals. The text and layout rules are plain functions so they can be checked without a window.

#include "controls/ControlTypes.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <optional>
#include <variant>

enum class THorizontalAlignment { haTop, haCenter, haBottom };  // places the text vertically, despite its name
enum class TBevelStyle { bvRaised, bvNone, bvLowered };
enum class TBorderStyle { bsSingle, bsNone };

namespace controls {

// Fills a format text with one number argument, Delphi style (%d %u %x for whole numbers, %e %f %g %n %m for
// floating values; flags "-", width, ".precision", index "0:"). The format text is parsed here, never handed to
// printf: a placeholder that does not fit the argument, or a second argument asked for, gives nullopt.
std::optional<QString> formatOneNumber(const QString& format, const std::variant<double, qint32>& arg);

// x in fixed notation with `decimals` decimals, rounded half away from zero on its decimal digits; a negative
// `decimals` gives scientific notation with one decimal and a four-digit exponent ("1.2E+0003").
QString fixedNumberText(double x, int decimals);

// The number at the start of a caption: leading blanks, an optional sign, digits with "." as the decimal point;
// reading stops where the caption stops being a number. An empty caption reads as 0.
double readLeadingNumber(const QString& caption);

// Where the label's text goes.
struct BoxLabelFrame {
    TBevelStyle bevelOuter = TBevelStyle::bvRaised;
    TBevelStyle bevelInner = TBevelStyle::bvLowered;
    int bevelWidth = 1;
    TBorderStyle borderStyle = TBorderStyle::bsNone;
};
struct BoxLabelLayout {
    int inset = 0;   // where the frame drawing ends
    int margin = 0;  // how close the text may come to an edge
    QRect textRect;
};
BoxLabelLayout boxLabelLayout(QSize labelSize, const BoxLabelFrame& frame, QSize textSize, TAlignment alignment,
                              THorizontalAlignment horizontalAlign);

}  // namespace controls

class TBoxLabel : public QWidget {
    Q_OBJECT
public:
    explicit TBoxLabel(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& c);
    TAlignment alignment() const { return m_alignment; }
    void setAlignment(TAlignment a);
    THorizontalAlignment horizontalAlign() const { return m_horizontalAlign; }
    void setHorizontalAlign(THorizontalAlignment a);
    int textBorder() const { return m_textBorder; }  // kept with the form; the drawing does not use it
    void setTextBorder(int b) { m_textBorder = b; }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    TBorderStyle borderStyle() const { return m_frame.borderStyle; }
    void setBorderStyle(TBorderStyle s);
    qint8 decimals() const { return m_decimals; }
    void setDecimals(qint8 d);
    TBevelStyle bevelInner() const { return m_frame.bevelInner; }
    void setBevelInner(TBevelStyle b);
    TBevelStyle bevelOuter() const { return m_frame.bevelOuter; }
    void setBevelOuter(TBevelStyle b);
    int bevelWidth() const { return m_frame.bevelWidth; }
    void setBevelWidth(int w);
    QString formatString() const { return m_formatString; }
    void setFormatString(const QString& f);
    QColor color() const { return m_color; }
    void setColor(const QColor& c);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& c);

    // The number shown: writing sets the caption ("Format Error" when the format text does not fit); reading
    // reads the caption.
    double asFloat() const;
    void setAsFloat(double x);
    qint32 asInteger() const;
    void setAsInteger(qint32 n);
    // The last number given to setAsFloat / setAsInteger.
    double value() const { return m_value; }

    QSize sizeHint() const override { return QSize(70, 20); }

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QString m_caption;
    bool m_captionSet = false;
    TAlignment m_alignment = TAlignment::taCenter;
    THorizontalAlignment m_horizontalAlign = THorizontalAlignment::haCenter;
    int m_textBorder = 2;
    bool m_wordWrap = false;
    qint8 m_decimals = 0;
    double m_value = 0;
    controls::BoxLabelFrame m_frame;
    QString m_formatString;
    QColor m_color;
    QColor m_fontColor = Qt::black;
};
