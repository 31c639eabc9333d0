#pragma once
// A colour gradient painted as a background area (header decorations of the viewer and the duct master tool).

#include <QColor>
#include <QWidget>

enum class TGradDirection { gdHorizontal, gdVertical };

class TGradBox : public QWidget {
    Q_OBJECT
public:
    explicit TGradBox(QWidget* parent = nullptr);

    QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor& c);
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor& c);
    int gradStep() const { return m_gradStep; }
    // 0..255; repaints and signals changed() even when the value is the same.
    void setGradStep(int steps);
    TGradDirection direction() const { return m_direction; }
    void setDirection(TGradDirection d);

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_startColor = Qt::white;
    QColor m_endColor = Qt::black;
    int m_gradStep = 128;
    TGradDirection m_direction = TGradDirection::gdVertical;
};
