#pragma once
// Tables the first screen needs and that take a while to make, made on a thread of their own while the
// application object and the window are being built: the Japanese calendar (the cover sheet's era and date) and
// the CP932 conversion tables (the first settings file read). Each is made once, behind a thread-safe guard, so
// the window waits only for what is not ready when it asks.
#include <thread>

// Starts the thread; the returned thread joins when it goes (before the program ends, never while the tables
// are still in use by it).
std::jthread WarmUpStartupTables();
