#pragma once
// The Excel progress form: shown while a workbook is written, with a bar over the command lines and the text
// of the cell being written.

#include <QDialog>

class QLabel;
class QProgressBar;

class TfstatusPanel : public QDialog {
    Q_OBJECT
public:
    explicit TfstatusPanel(QWidget* parent = nullptr);
    void setProgress(int line, int lines, const QString& text);

private:
    QProgressBar* m_bar = nullptr;
    QLabel* m_label = nullptr;
};
