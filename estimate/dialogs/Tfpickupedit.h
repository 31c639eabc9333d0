#pragma once
// 拾出データ編集: a small form of two number edits (net and submitted) with captions the caller sets, 実　行 and
// キャンセル. The take-off page uses it for the base construction cost of the selected records.

#include "common/Money.h"

#include <QDialog>

#include <optional>

class QLabel;
class TBoxLabel;
class TNumberEdit;

class Tfpickupedit : public QDialog {
    Q_OBJECT
public:
    explicit Tfpickupedit(QWidget* parent = nullptr);

    TNumberEdit* ndata() const { return m_ndata; }
    TNumberEdit* gdata() const { return m_gdata; }

    // Sets Label1, ntitle and gtitle, empties both edits and shows the form modally. The two values as Money
    // after 実　行 (modal result 1), nothing after キャンセル or closing.
    struct Values {
        Money net;
        Money present;
    };
    std::optional<Values> ask(const QString& title, const QString& netCaption, const QString& presentCaption);

    // The value of an edit as Money (its decimals kept).
    static Money moneyOf(const TNumberEdit* edit);

private:
    QLabel* m_Label1 = nullptr;
    TBoxLabel* m_ntitle = nullptr;
    TBoxLabel* m_gtitle = nullptr;
    TNumberEdit* m_ndata = nullptr;
    TNumberEdit* m_gdata = nullptr;
};
