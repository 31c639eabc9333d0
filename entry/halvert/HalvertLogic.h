#pragma once
// The non-standard parts dialog without its window: its own list of parts per duct-work category (table
// notRegistData), the unit list cilist.lst, the amount-column history, and the pricing of a typed or loaded
// part into the 42-field transfer line sent to the main window.

#include "common/Money.h"
#include "entry/EntryFrame.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace entry {

// 単価種別 of the dialog.
enum class HalvertPriceKind { Normal = 0, MaterialAndLabour = 1, Installation = 2, Production = 3 };

// One part of the list, as its edits show it.
struct HalvertPart {
    QString namae;
    QString ci;
    Money net, gross;                // 単価(仕切), 単価
    Money nToritsuke, gToritsuke;    // 取付費(仕切), 取付費
    bool operator==(const HalvertPart&) const = default;
};

struct HalvertListEntry {
    qint64 id = 0;
    QString namae;
};

// The dialog's entries a send works on.
struct HalvertEntries {
    int tab = 0;                     // TabControl1: the category index from 0
    HalvertPart part;
    Money netQuantity, submittedQuantity;
    HalvertPriceKind priceKind = HalvertPriceKind::Normal;
    bool amountColumn = false;       // CheckGroupBox1 金額欄文字列
    QString amountColumnText;        // x_opt3
};

// What a send did: whether the line arrived (the entries are cleared then), and the message to show.
struct HalvertSendOutcome {
    bool sent = false;
    QString message;
};

class HalvertLogic {
public:
    static constexpr int kCategoryTabs = 17;
    static constexpr int kListLimit = 20;

    // `databasePath` empty: the duct database at its fixed place.
    explicit HalvertLogic(const DialogArguments& args, const QString& databasePath = QString());

    QString databasePath() const { return m_databasePath; }
    bool isTakeoffPage() const { return IsTakeoffPage(m_panels.value(0)); }
    // StatusBar1 panels 0..5: the six arguments.
    const QStringList& panels() const { return m_panels; }
    // The tab captions: the 17 duct-work categories.
    static QStringList TabCaptions();

    // The parts of a tab, in the order they were registered.
    std::vector<HalvertListEntry> loadPartList(int tab) const;
    std::optional<HalvertPart> loadPart(qint64 id) const;
    // Register, change, delete; values bound, false after the access layer reported the failure.
    bool registerPart(int tab, const HalvertPart& part);
    bool changePart(qint64 id, const HalvertPart& part);
    bool deletePart(qint64 id);

    // 実　行: prices the part and sends its line. A refused or undelivered line leaves the entries as they are.
    HalvertSendOutcome sendPartLine(const HalvertEntries& entries);
    // The line the entries make (exposed for tests of the line layout).
    QString buildLine(const HalvertEntries& entries) const;

    static QString NameMissingText();  // "名称を入力してください"
    static QString DeleteQuestionText();  // "削除していいですか"

private:
    QString m_databasePath;
    QStringList m_panels;
};

// ---- The combo lists -----------------------------------------------------------------------------------------
// <data folder>/conf/cilist.lst: the unit list, most recent first.
QString UnitListPath();
QStringList LoadUnitList();
// Saves the unit list when it has entries; false when that write failed. Not reported, for the reason of
// entry::SaveAmountColumnList: a list of units typed before, saved as the dialog closes.
bool SaveUnitList(const QStringList& units);

// A unit used: trimmed, it moves to the top (or is inserted there, PushHistoryEntry); the list keeps at most 20
// units. Returns the unit the box shows afterwards; an empty unit changes nothing.
QString RememberUnit(QStringList& units, const QString& unit);
// An amount-column text used, in the combo list whose first four entries are the amount-column names: the
// text moves to the top of the texts below the names (or is inserted there), and the texts beyond the 20 most
// recent are dropped. A text that is empty or one of the names changes nothing. Returns the text shown.
QString RememberAmountColumnText(QStringList& entries, const QString& text);

}  // namespace entry
