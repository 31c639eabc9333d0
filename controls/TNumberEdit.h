#pragma once
// The single-line numeric entry box of every form: quantities, unit prices, rates, dates and settings. It keeps
// a number in value() and shows it as text; only number characters reach the text (typed or pasted), the value
// is re-read at every change, and the text is re-formatted when the box loses the focus or a value is assigned.
// The text rules live in NumberText.h.

#include "controls/ControlTypes.h"
#include "controls/NumberText.h"

#include <QLineEdit>

#include <functional>

class TNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    // Called before an arrow-key step is applied; the handler may change the proposed value.
    using ArrowKeyHandler = std::function<void(TNumberEdit* sender, TArrowKeyDirection d, long double& value)>;

    explicit TNumberEdit(QWidget* parent = nullptr);

    long double value() const { return m_value; }
    // Clamps to Min/Max when Limit is on and shows the formatted text; a changed text signals changed().
    void setValue(long double v);

    qint64 asInt64() const;                 // value rounded with RoundMode
    void setAsInt64(qint64 v) { setValue(static_cast<long double>(v)); }
    qint32 intValue() const;                // asInt64 clamped to 32 bits
    qint32 asInteger() const { return intValue(); }
    void setAsInteger(qint32 v) { setValue(static_cast<long double>(v)); }
    QString asText() const;
    // The display text of the current value; applies the limits and leaves value() equal to what it returns.
    QString formattedText();

    TAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TAlignment a);
    bool allowKeys() const { return m_allowKeys; }
    void setAllowKeys(bool on) { m_allowKeys = on; }
    bool validMinus() const { return m_rules.validMinus; }
    void setValidMinus(bool on);
    bool comma() const { return m_rules.comma; }
    void setComma(bool on);
    int figure() const { return m_rules.figure; }
    void setFigure(int f);
    bool isFixed() const { return m_rules.fixed; }
    void setFixed(bool on);
    long double increment() const { return m_increment; }
    void setIncrement(long double inc) { m_increment = inc; }
    bool keyin() const { return m_keyin; }
    bool limit() const { return m_rules.limit; }
    void setLimit(bool on);
    bool limitMin() const { return m_rules.limitMin; }  // loMin in LimitOptions
    bool limitMax() const { return m_rules.limitMax; }  // loMax in LimitOptions
    void setLimitOptions(bool loMin, bool loMax);
    long double max() const { return m_rules.max; }
    void setMax(long double x);
    long double min() const { return m_rules.min; }
    void setMin(long double x);
    int maxIntLength() const { return m_rules.maxIntLength; }
    void setMaxIntLength(int n) { m_rules.maxIntLength = n; }
    TRoundMode roundMode() const { return m_rules.roundMode; }
    void setRoundMode(TRoundMode m) { m_rules.roundMode = m; }
    TNumberType numberType() const { return m_rules.numberType; }
    void setNumberType(TNumberType t);
    bool wrap() const { return m_wrap; }
    void setWrap(bool on) { m_wrap = on; }
    bool zeroVisible() const { return m_rules.zeroVisible; }
    void setZeroVisible(bool on);
    bool autoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }

    void setOnArrowKeyChange(ArrowKeyHandler h) { m_onArrowKeyChange = std::move(h); }
    // One arrow-key step (as the Up and Down keys do with AllowKeys).
    void stepValue(TArrowKeyDirection d);

    // Pastes the clipboard text through the number filter (Ctrl+V and the context menu come here too).
    void pasteNumber();
    // Pastes `clip` at the caret through the same filter (the middle button's selection comes here).
    void pasteNumberText(const QString& clip);

signals:
    // The text changed to a number (typed, pasted or assigned). Not signalled for an empty text, a lone sign
    // or a text that is no number yet (a lone separator while typing).
    void changed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void onTextChanged();
    void reformat(bool quiet);
    void writeTextQuietly(const QString& text, int caret);
    controls::EditText editText() const;
    void typeCharacter(QKeyEvent* e);

    controls::NumberRules m_rules;
    long double m_value = 0;
    long double m_increment = 1;
    TAlignment m_alignment = TAlignment::taRightJustify;
    bool m_allowKeys = false;
    bool m_wrap = false;
    bool m_keyin = false;
    bool m_autoSelect = true;
    bool m_changeSave = false;
    ArrowKeyHandler m_onArrowKeyChange;
};
