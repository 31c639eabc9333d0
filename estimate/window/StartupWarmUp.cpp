#include "estimate/window/StartupWarmUp.h"

#include "common/EraDate.h"
#include "platform/Cp932.h"

#include <QByteArray>
#include <QDate>

std::jthread WarmUpStartupTables() {
    return std::jthread([] {
        // The cover sheet lists the eras and shows today's date in its era.
        ModernEraNames();
        EraDateOf(QDate::currentDate());
        // A double-byte character makes the decoder build its tables.
        platform::decodeCp932(QByteArray("\x82\xa0", 2));
    });
}
