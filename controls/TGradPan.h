#pragma once
// The panel of the forms' coloured title strips and backgrounds: a gradient, a tiled or stretched picture or a
// flat colour, an optional caption with a text effect, bevels, and (when Moveable) dragging and resizing by
// the mouse inside its parent.

#include "controls/ControlTypes.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

enum class TDirection {
    bdFlat, bdStretchImage, bdTileImage, bdUp, bdDown, bdLeft, bdRight, bdHorzIn, bdHorzOut, bdVertIn, bdVertOut
};
enum class TTextEffect { tenone, teShadow, teRaised, teLowered, teEmbossed };
enum class TTextRotation { trNone, TrUp, TrDown };
enum class TVertAlign { vlTop, vlCenter, VlBottom };
enum class TPanelBevel { bvNone, bvLowered, bvRaised };

namespace controls {

// Where a point of a moveable panel lies: the edges and corners resize it, the rest drags it.
enum class PanelZone { Caption, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
PanelZone panelZone(int x, int y, int width, int height, int marge);

// The top-left point of the caption (or, for rotated text, the point the text is turned about) and how the
// text aligns to it, from the panel's size, border and the height of one text line.
struct CaptionPlace {
    int x = 0;
    int y = 0;
    Qt::Alignment align = Qt::AlignLeft;  // alignment along the text direction
};
CaptionPlace panelCaptionPlace(TTextRotation rotation, TAlignment alignment, TVertAlign vertAlign, int width,
                               int height, int border, int textHeight);

}  // namespace controls

class TGradPan : public QWidget {
    Q_OBJECT
public:
    explicit TGradPan(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& c);
    TAlignment captionAlignment() const { return m_alignment; }
    void setCaptionAlignment(TAlignment a);
    bool ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool on);
    QPixmap bitmap() const { return m_bitmap; }
    // Copies the picture; repaints when it is drawn (stretched or tiled).
    void setBitmap(const QPixmap& p);
    TDirection backGroundEffect() const { return m_backGroundEffect; }
    void setBackGroundEffect(TDirection d);
    QColor colorEnd() const { return m_colorEnd; }
    void setColorEnd(const QColor& c);
    QColor colorShadow() const { return m_colorShadow; }
    void setColorShadow(const QColor& c);
    QColor colorStart() const { return m_colorStart; }
    void setColorStart(const QColor& c);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& c);
    TTextEffect textEffect() const { return m_textEffect; }
    void setTextEffect(TTextEffect e);
    TTextRotation textRotation() const { return m_textRotation; }
    void setTextRotation(TTextRotation r);
    TVertAlign vertAlign() const { return m_vertAlign; }
    void setVertAlign(TVertAlign v);
    int marge() const { return m_marge; }
    void setMarge(int m);
    bool moveable() const { return m_moveable; }
    void setMoveable(bool on) { m_moveable = on; }
    TPanelBevel bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(TPanelBevel b);
    TPanelBevel bevelInner() const { return m_bevelInner; }
    void setBevelInner(TPanelBevel b);
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int w);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int w);

signals:
    void panelMove();

protected:
    void paintEvent(QPaintEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void paintBackground(QPainter& p);
    void paintCaption(QPainter& p);
    void paintBevels(QPainter& p);

    QString m_caption;
    TAlignment m_alignment = TAlignment::taCenter;
    bool m_ctl3D = false;
    QPixmap m_bitmap;
    TDirection m_backGroundEffect = TDirection::bdVertIn;
    QColor m_colorEnd = Qt::white;
    QColor m_colorShadow = controls::fromTColor(0x808080);
    QColor m_colorStart = controls::fromTColor(0x808000);
    QColor m_fontColor = Qt::black;
    TTextEffect m_textEffect = TTextEffect::teShadow;
    TTextRotation m_textRotation = TTextRotation::trNone;
    TVertAlign m_vertAlign = TVertAlign::vlCenter;
    int m_marge = 6;
    bool m_moveable = false;
    TPanelBevel m_bevelOuter = TPanelBevel::bvRaised;
    TPanelBevel m_bevelInner = TPanelBevel::bvNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;

    // Dragging state of a moveable panel.
    bool m_dragging = false;
    controls::PanelZone m_dragZone = controls::PanelZone::Caption;
    QPoint m_dragStart;
    QRect m_dragGeometry;
};
