#pragma once
// What the name and note selection dialog (TfDATASELECT_Dlg) does without its widgets: the two small libraries
// in table tanka (GROUPID 30 breakdown names, 40 notes), the reply line it builds for a pick, and the list of
// amount-column texts. The dialog hands the line to the window; the window applies it.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The reply command and library of each mode.
enum class SelectionMode { BreakdownName, Note };

struct LibraryEntry {
    QString id, name;
};

// What a pick sends besides the name.
struct SelectionChoices {
    QString prefix;           // ComboBox1, breakdown names only (trimmed before use)
    bool withQuantity = true; // Edata1: 数量1 (row type 15 and the unit) or 数量なし (row type 30, no unit)
    QString unit;             // X_Ci
    QString amountText;       // x_opt3
};

// "30" or "40".
QString LibraryGroupOf(SelectionMode mode);
// "WM_KEITO" or "WM_ITEMNOTE".
QString ReplyCommandOf(SelectionMode mode);

// The reply line of a pick of `name`, every field followed by ";".
QString BuildSelectionLine(SelectionMode mode, const QString& name, const SelectionChoices& choices);

// Names written into the estimate's ";"-separated lines cannot hold ";": the refusal text, or empty when the
// name can be used.
QString NameRefusal(const QString& name);
// The same for a whole pick: the name and the texts that go with it (prefix, unit, amount-column text).
QString SelectionRefusal(const QString& name, const SelectionChoices& choices);

// The built-in amount-column texts; the lines of conf/comment.lst take their place when that file exists.
QStringList AmountTextDefaults();
constexpr int kAmountTextMax = 20;

class NameNoteLibrary {
public:
    explicit NameNoteLibrary(QString estimateDatabase = {}) : m_database(std::move(estimateDatabase)) {}
    void setDatabase(const QString& estimateDatabase) { m_database = estimateDatabase; }

    // The entries of the mode's library, by ID.
    std::vector<LibraryEntry> entries(SelectionMode mode) const;
    // 新規追加 / 修正登録 / 削除. CR and LF are removed from the name; a name with ";" is refused with a
    // message (false, nothing written). A failed statement shows "ERROR" and gives false.
    bool add(SelectionMode mode, const QString& name, const QDateTime& now = QDateTime::currentDateTime());
    bool rename(const QString& id, const QString& name, const QDateTime& now = QDateTime::currentDateTime());
    bool remove(SelectionMode mode, const QString& id);

private:
    QString m_database;
};
