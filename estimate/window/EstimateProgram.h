#pragma once
// The program block of tovanel: one instance per installation, the application title, the main window and
// the dialogs in their order, then the message loop.
class QApplication;

// Runs the program on an existing application object; returns its exit code.
int RunEstimateProgram(QApplication& app);
