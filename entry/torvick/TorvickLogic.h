#pragma once
// The spiral duct and other categories dialog without its window: the price groups and accessories of a
// category, the size buttons of the clicked group, the chosen size, the group maintenance, and the pricing of a
// line into the 42-field transfer line sent to the main window.

#include "common/DuctDatabase.h"
#include "common/Money.h"
#include "entry/DuctPriceGroups.h"
#include "entry/EntryFrame.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace entry {

using TorvickAccessory = DuctAccessory;

// The dialog's entries a send works on.
struct TorvickEntries {
    std::optional<int> grp;               // the selected main group; none when no group is selected
    Money netQuantity, submittedQuantity; // nmanyin, gmanyin as entered
    bool materialAndLabourPrices = false; // CheckBox2 材工単価で転記 (estimate page only)
    bool amountColumn = false;            // CheckGroupBox1 金額欄文字列
    QString amountColumnText;             // x_opt3
    QList<qint64> accessoryIds;           // checked accessories in list order
};

// What a send did: the lines sent, the messages to show in order, and whether the quantities are cleared.
using TorvickSendOutcome = LineSeriesOutcome;

// The group list, tab captions and group maintenance come from DuctPriceGroups.
class TorvickLogic : public DuctPriceGroups {
public:
    static constexpr int kSizeButtonCount = 20;

    // `databasePath` empty: the duct database at its fixed place.
    explicit TorvickLogic(const DialogArguments& args, const QString& databasePath = QString());

    bool isTakeoffPage() const { return IsTakeoffPage(m_panels.value(0)); }
    int systemIndex() const { return m_systemIndex; }
    QString systemCaption() const { return m_args.systemCaption; }
    // StatusBar1 panels 0..7.
    const QStringList& panels() const { return m_panels; }
    QString titleText() const;  // Label108

    // The accessories of the category, one per accessory group, by grp. Each stands for the first row of its
    // group (the lowest id), so the row its line is priced from is always the same one.
    std::vector<TorvickAccessory> loadAccessories() const;

    // The size buttons of a clicked group: 20 captions, the sizes of its rows in id order (a row without a size
    // leaves its button empty; rows past the 20th are left out). Sets panel 5 to the group's area formula; a
    // group other than the last one clicked also forgets the chosen size, so its line waits for a size of its own.
    struct SizeButtons {
        QStringList captions;  // always kSizeButtonCount entries
        QString estname;       // Edit1
        bool found = false;    // some row had a size (else panel 5, the label and Edit1 stay as they were)
    };
    SizeButtons loadSizeButtons(int grp);
    int areaFormula() const;        // panel 5 as a number (-1 when it holds none)
    QString calcLabelText() const;  // the formula's name, no prefix

    // A size button pressed: panel 6 its caption, panel 7 its Tag; the main line is priced from that button's row.
    void chooseSize(int tag, const QString& caption);
    bool hasChosenSize() const { return !m_panels.value(7).isEmpty(); }

    // 実　行: the main line, then each checked accessory line. Nothing is sent when the main line is refused.
    TorvickSendOutcome sendAllLines(const TorvickEntries& entries);

    // The line for a price row (exposed for tests of the line layout).
    QString buildLine(const TorvickEntries& entries, const DactRow& row, bool accessory) const;

    // The message shown when no size button was pressed for the selected group.
    static QString SizeMissingText();

private:
    std::optional<DactRow> chosenSizeRow(int grp) const;
    LineStatus sendSizeLine(const TorvickEntries& entries, std::optional<qint64> accessoryId,
                            TorvickSendOutcome& outcome);

    DialogArguments m_args;
    int m_systemIndex = 0;
    std::optional<int> m_sizeGroup;  // the group whose buttons are shown
    QList<qint64> m_buttonRowIds;    // the dact id of each size button's row (0: no row)
    qint64 m_chosenRowId = 0;        // the row of the size button pressed
    QStringList m_panels;
};

}  // namespace entry
