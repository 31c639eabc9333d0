#pragma once
// The buttons of a ribbon page.

#include <QHBoxLayout>

// Lays a ribbon page's buttons out left to right, each as wide as its caption needs. Where the page is too
// narrow for them all in one row, the buttons carry on in a further row below, as a narrow window's ribbon
// does, rather than being squeezed until their captions are cut at both ends (the two 範囲計 buttons were).
// The rows stand at the left, centred in the page's height. A QHBoxLayout, so that whoever adds a button adds it
// as to any row of buttons; stretches are left out.
class RibbonRowLayout : public QHBoxLayout {
public:
    explicit RibbonRowLayout(QWidget* page);

    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items within `rect` (only measures when `place` is false); returns the height the rows take.
    int arrange(const QRect& rect, bool place) const;
};
