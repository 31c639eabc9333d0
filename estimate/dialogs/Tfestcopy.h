#pragma once
// 見積複製: the options of the estimate list's duplicate command. The dialog only collects the answers (typed,
// as EstimateCopyOptions) and keeps four history lists; the list does the copying after 実行.

#include "estimate/dialogs/EstimateCopyOptions.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class TNumberEdit;

class Tfestcopy : public QDialog {
    Q_OBJECT
public:
    explicit Tfestcopy(QWidget* parent = nullptr);

    // The running-number settings the caller keeps in the estconf row 'ESTCOPY'.
    void setRunningNumber(const QString& header, int keta, qint64 defnumber);
    // Shows the dialog modally: the options after 実行, nullopt after キャンセル or the close box. The typed
    // texts go into the histories in every case.
    std::optional<EstimateCopyOptions> execute();
    // The controls as they stand.
    EstimateCopyOptions options() const;

public slots:
    void Button1Click();   // 実行

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void buildForm();
    // FormClose: each typed text to the top of its list (30 kept), each non-empty list to its file.
    void saveHistories();

    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr, *RadioButton4 = nullptr;
    std::array<QComboBox*, 4> m_combos{};   // ComboBox1 .. ComboBox4
    QComboBox* header = nullptr;
    TNumberEdit *keta = nullptr, *defnumber = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
};
