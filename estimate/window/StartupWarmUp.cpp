#include "estimate/window/StartupWarmUp.h"

#include "platform/Cp932.h"

#include <system_error>

StartupWarmUp::StartupWarmUp() {
    try {
        // The settings files the first showing reads are CP932: the conversion tables are learnt meanwhile the
        // window is made, rather than by that read.
        m_thread = std::jthread([] { platform::prepareCp932(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first conversion learns them, as without the warm-up.
    }
}
