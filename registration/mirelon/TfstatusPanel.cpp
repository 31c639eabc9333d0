/*
 * Builds a small modeless dialog and moves its bar and text on as the thread doing the work calls
 * in for each command line.
 */
#include "registration/mirelon/TfstatusPanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfstatusPanel::TfstatusPanel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fstatusPanel"));
    setWindowTitle(QString::fromUtf8("エクセル出力　進捗状況"));
    setModal(false);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QString::fromUtf8("エクセル出力中、しばらくお待ちください"), this));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    v->addWidget(m_bar);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setMinimumWidth(320);
    v->addWidget(m_label);
}

void TfstatusPanel::setProgress(int line, int lines, const QString& text) {
    // QProgressBar ignores a value outside its range, so the maximum must go in before the value.
    m_bar->setMaximum(lines);
    m_bar->setValue(line);
    // Commands without cell text pass an empty string, and the last cell's text stays up.
    if (!text.isEmpty()) m_label->setText(text);
    // The output runs on the window's thread: let the bar repaint now and then.
    if (line % 200 == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
