// A label in a holder takes the place a bare label would take in the same layout, whatever its text, and a new
// text that fits the same box does not lay out the window.
#include "estimate/window/LabelHolder.h"

#include "support/TestPrinters.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Counts the layout requests an object receives.
class LayoutRequests : public QObject {
public:
    explicit LayoutRequests(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) ++count;
        return false;
    }
};

void setUpTotalBox(QLabel* l) {
    l->setFrameShape(QFrame::Panel);
    l->setMinimumWidth(130);
    l->setStyleSheet(QStringLiteral("QLabel { background: white; padding: 1px 4px; }"));
}

// Two rows built alike: a caption, a total box and a stretch; the first row's box in a holder, which takes the
// label made beside it or makes its own.
struct Rows {
    QWidget window;
    QWidget* heldRow = nullptr;
    QLabel* held = nullptr;
    LabelHolder* holder = nullptr;
    QLabel* bare = nullptr;

    explicit Rows(bool holderMakesLabel) {
        auto* v = new QVBoxLayout(&window);
        heldRow = new QWidget(&window);
        auto* bareRow = new QWidget(&window);
        for (QWidget* row : {heldRow, bareRow}) {
            auto* h = new QHBoxLayout(row);
            h->addWidget(new QLabel(QStringLiteral("合計"), row));
            if (row == heldRow) {
                if (holderMakesLabel) {
                    holder = new LabelHolder(row);
                    held = holder->label();
                    setUpTotalBox(held);
                    holder->wearLabelSizes();
                } else {
                    held = new QLabel(row);
                    setUpTotalBox(held);
                    holder = new LabelHolder(held, row);
                }
                h->addWidget(holder);
            } else {
                bare = new QLabel(row);
                setUpTotalBox(bare);
                h->addWidget(bare);
            }
            h->addStretch(1);
            v->addWidget(row);
        }
        window.resize(900, 200);
        window.show();
        settle();
    }
    void setText(const QString& text) {
        held->setText(text);
        bare->setText(text);
        settle();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
};

class LabelHolderMade : public testing::TestWithParam<bool> {};

TEST_P(LabelHolderMade, TakesTheBareLabelsPlaceAndLaysOutOnlyWhenTheBoxMustChange) {
    Rows rows(GetParam());
    LayoutRequests windowRequests(&rows.window);
    LayoutRequests rowRequests(rows.heldRow);
    struct Case { const char* text; bool laysOut; };
    const Case cases[] = {
        {"1,234", false},                              // within the minimum width: the box stays
        {"9,876", false},
        {"", false},
        {"123,456,789,012,345,678,901,234,567", true},   // wider than the minimum: the box grows
        {"999,999,999,999,999,999,999,999,999", false},  // as wide again
        {"12", true},                                  // back to the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int before = rowRequests.count;
        rows.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(rows.held->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(rows.holder->geometry(), rows.bare->geometry());
        EXPECT_EQ(rows.held->geometry(), rows.holder->rect());
        EXPECT_EQ(rowRequests.count > before, c.laysOut);
    }
    EXPECT_GT(rows.holder->width(), 130 - 1);
}

TEST_P(LabelHolderMade, ATextSetWhileHiddenIsLaidOutWhenShown) {
    Rows rows(GetParam());
    rows.heldRow->hide();
    rows.setText(QStringLiteral("123,456,789,012,345,678,901,234,567,890"));
    rows.heldRow->show();
    Rows::settle();
    EXPECT_EQ(rows.holder->geometry(), rows.bare->geometry());
    EXPECT_EQ(rows.held->geometry(), rows.holder->rect());
    EXPECT_GT(rows.holder->width(), 130);
}

INSTANTIATE_TEST_SUITE_P(LabelHolder, LabelHolderMade, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithItsOwnLabel" : "AroundALabel";
                         });

TEST(LabelHolder, OwnsItsLabel) {
    QPointer<QLabel> label;
    {
        QWidget parent;
        label = new QLabel(&parent);
        auto* holder = new LabelHolder(label, &parent);
        EXPECT_EQ(label->parentWidget(), holder);
        EXPECT_EQ(holder->label(), label.data());
    }
    EXPECT_TRUE(label.isNull());
}

}  // namespace
