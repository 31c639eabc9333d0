/*
 * Declares a button that adds a gradient face, a bevel and text relief to QAbstractButton, which
 * still supplies the caption, the enabled state and the clicked() signal. Most look properties
 * repaint when their value really changes, the colours through the shared setAndRepaint. The
 * pressed look rests on m_released, which the mouse handlers set and paintEvent reads. presetLook
 * stands apart from the class: it returns a complete set of look values and touches no button.
 */
#pragma once
// The push button of nearly every form: a gradient face with an optional 3D frame and raised or inset text.
// The caption's "&" marks the accelerator letter, which clicks the button.

#include "controls/ControlTypes.h"

#include <QAbstractButton>
#include <QColor>

enum class TGradientStyle { gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter };
// Says on which side of the text the light copy lies; tsNormal draws the text alone, and
// TShadeType then has no effect.
enum class TTextStyle { tsNormal, tsRaised, tsInset };
// stHeavy adds a dark copy on the side opposite the light one.
enum class TShadeType { stLight, stHeavy };
enum class TPreset { None, GoldCoast, LimeBox, Aluminum, SunRise };

namespace controls {

// The caption as shown: every "&" dropped that is not doubled, a doubled one kept once ("A&&B" -> "A&B").
QString removeAccelerators(const QString& caption);

// The look a preset gives a button (the designer applies it; at run time setPresets only stores the choice).
struct GradBtnLook {
    QColor beginColor, endColor;
    int fontSize = 8;
    QString fontName;
    QColor fontColor;
    bool bold = false;
    TGradientStyle gradientStyle = TGradientStyle::gsVertCenter;
    TShadeType textShadeType = TShadeType::stLight;
    TTextStyle textStyle = TTextStyle::tsRaised;
    // presetLook gives all four a value in every case, first from the system button colours and
    // then from the preset.
    QColor txtHiliteClr, txtShadowClr, btnHiliteClr, btnShadowClr;
};
GradBtnLook presetLook(TPreset preset);

}  // namespace controls

class TGradBtn : public QAbstractButton {
    Q_OBJECT
public:
    explicit TGradBtn(QWidget* parent = nullptr);

    QColor btnHiliteClr() const { return m_btnHiliteClr; }
    void setBtnHiliteClr(const QColor& c) { setAndRepaint(m_btnHiliteClr, c); }
    QColor btnShadowClr() const { return m_btnShadowClr; }
    void setBtnShadowClr(const QColor& c) { setAndRepaint(m_btnShadowClr, c); }
    int btnFrameSize() const { return m_btnFrameSize; }
    // Ignored when wider than width div 2 - 5 or height div 2 - 5.
    void setBtnFrameSize(int size);
    QColor txtHiliteClr() const { return m_txtHiliteClr; }
    void setTxtHiliteClr(const QColor& c) { setAndRepaint(m_txtHiliteClr, c); }
    QColor txtShadowClr() const { return m_txtShadowClr; }
    void setTxtShadowClr(const QColor& c) { setAndRepaint(m_txtShadowClr, c); }
    QColor beginColor() const { return m_beginColor; }
    void setBeginColor(const QColor& c) { setAndRepaint(m_beginColor, c); }
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor& c) { setAndRepaint(m_endColor, c); }
    bool swapColors() const { return m_swapColors; }
    // No repaint is needed, since the flag is read only when the mouse is pressed or released.
    void setSwapColors(bool on) { m_swapColors = on; }
    bool showFocus() const { return m_showFocus; }
    // Stored without a repaint, so a change shows the next time the button is painted, for
    // instance when the focus moves.
    void setShowFocus(bool on) { m_showFocus = on; }
    TGradientStyle gradientStyle() const { return m_gradientStyle; }
    void setGradientStyle(TGradientStyle s);
    TTextStyle textStyle() const { return m_textStyle; }
    void setTextStyle(TTextStyle s);
    TShadeType textShadeType() const { return m_textShadeType; }
    void setTextShadeType(TShadeType s);
    TPreset presets() const { return m_presets; }
    void setPresets(TPreset p) { m_presets = p; }
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& c) { setAndRepaint(m_fontColor, c); }
    // False from a mouse press until the release. Clicks by keyboard or accelerator leave it true,
    // which sets it apart from isDown() of the base class.
    bool isReleased() const { return m_released; }

    QSize sizeHint() const override { return QSize(75, 25); }

signals:
    // Sent after the base class has handled the enter or leave event.
    void mouseEnter();
    void mouseLeave();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void setAndRepaint(QColor& field, const QColor& c);
    // Const, so painting cannot change the colours; paintEvent calls it after the base fill and
    // before the bevel and text, which it would otherwise cover.
    void paintGradient(QPainter& p) const;

    // This colour and the three other highlight and shadow colours have no value here; the
    // constructor fills them from the system button colours.
    QColor m_btnHiliteClr;
    QColor m_btnShadowClr;
    int m_btnFrameSize = 1;
    QColor m_txtHiliteClr;
    QColor m_txtShadowClr;
    // Holds the end colour instead while a press has the two swapped.
    QColor m_beginColor = controls::fromTColor(0x800000);
    QColor m_endColor = controls::fromTColor(0xFFFF00);
    bool m_swapColors = true;
    bool m_showFocus = true;
    TGradientStyle m_gradientStyle = TGradientStyle::gsVertCenter;
    TTextStyle m_textStyle = TTextStyle::tsRaised;
    TShadeType m_textShadeType = TShadeType::stLight;
    TPreset m_presets = TPreset::None;
    QColor m_fontColor = Qt::black;
    bool m_released = true;
};
