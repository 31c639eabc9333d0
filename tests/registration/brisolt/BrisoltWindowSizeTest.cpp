// The outlet price tool's window on a laptop screen: its 21 side-menu buttons scroll instead of making the
// window taller than the screen (1280 x 860 by design, taller still at its minimum).

#include "registration/brisolt/TF2TANKAREGIST.h"

#include "registration/brisolt/BrisoltTestSupport.h"

#include <QScreen>

#include <gtest/gtest.h>

namespace {

class BrisoltWindowSize : public brisolttest::SeededOutletDatabases {};

TEST_F(BrisoltWindowSize, TheWindowFitsALaptopScreen) {
    TF2TANKAREGIST form(QString(), m_db, m_copy);
    form.show();
    // 1366 x 768 is the smallest screen the programs are made for.
    EXPECT_LE(form.minimumSizeHint().height(), 768);
    EXPECT_LE(form.minimumSizeHint().width(), 1366);
    const QRect area = form.screen()->availableGeometry();
    // On a screen at least as large as its minimum, the window lies inside it.
    if (form.minimumSizeHint().height() <= area.height() && form.minimumSizeHint().width() <= area.width()) {
        EXPECT_LE(form.height(), area.height());
        EXPECT_LE(form.width(), area.width());
    }
}

}  // namespace
