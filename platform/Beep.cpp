/*
 * Counts each beep, then passes it to one process-wide, replaceable handler.
 */
#include "platform/Beep.h"

namespace platform {

namespace {
// Built on first use, so beeping during static initialisation works.
BeepHandler& handler() {
    static BeepHandler h;
    return h;
}
int g_count = 0;
}  // namespace

void beep() {
    ++g_count;
    if (handler()) handler()();
}

int beepCount() { return g_count; }
void resetBeepCount() { g_count = 0; }

BeepHandler setBeepHandler(BeepHandler h) {
    BeepHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

}  // namespace platform
