#pragma once
// A holder of one label whose text changes often (a running total, the undo level in the status bar).
//
// A label asks its parent's layout to lay out again at every new text. That request climbs every layout up to the
// main window, and the tab widget on the way repaints the whole window after it: a line received then costs a
// repaint of every button and box on the page. The holder has no layout of its own: it stands in its parent's
// layout with the label's size hints, minimum and maximum size and size policy, keeps the label over its whole
// area, and passes a layout request up only when what a layout takes from them changed. A new text that fits the
// same box repaints the label alone; a text that needs another size lays out the window as before.
#include <QSize>
#include <QSizePolicy>
#include <QWidget>

#include <optional>

class QLabel;

class LabelHolder : public QWidget {
public:
    // Takes `label` as its only child, with the label's minimum and maximum sizes and its size policy.
    explicit LabelHolder(QLabel* label, QWidget* parent = nullptr);
    // Makes its label, to be set up and then followed by wearLabelSizes(): a label made elsewhere works its style
    // out again when it moves in, which for a label with a style sheet costs as much as making it.
    explicit LabelHolder(QWidget* parent);
    // Takes the label's minimum and maximum sizes and its size policy.
    void wearLabelSizes();

    QLabel* label() const { return m_label; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a layout takes from the label: its size hint, minimum and maximum as a layout item works them out,
    // and the sizes and policy set on it (which the holder wears).
    struct Hints {
        QSize hint, smallest, largest, minimum, maximum;
        QSizePolicy policy;
        bool operator==(const Hints& o) const {
            return hint == o.hint && smallest == o.smallest && largest == o.largest && minimum == o.minimum &&
                   maximum == o.maximum && policy == o.policy;
        }
    };
    Hints labelHints() const;
    // Tells the parent's layout when the label's hints are not the ones it was last told.
    void passOnChangedHints();

    QLabel* m_label;
    std::optional<Hints> m_told;
};
