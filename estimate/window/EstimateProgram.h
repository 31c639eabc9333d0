#pragma once
// The program block of tovanel: one instance per installation, the application title, the main window and
// the dialogs in their order, then the message loop.
#include <functional>

class QApplication;

// Runs the program on an existing application object; returns its exit code. `beforeWindow` runs before the
// first widget is made (the main window, or the message that another instance runs): the program waits there
// for what it started on other threads.
int RunEstimateProgram(QApplication& app, const std::function<void()>& beforeWindow = {});
