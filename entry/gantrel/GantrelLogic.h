#pragma once
// The outlet, inlet and damper dialog without its window: the items of a tab, the price of an item for two
// sides, its installation price by face area, and the 42-field transfer line sent to the main window.
//
// Where the items and prices come from (the contract with the outlet price tool, which maintains them in the
// duct database estimateTv7KQ.db3):
//   - An item is one row of `vhsName`. The dialog's tabs 吹出口, 吸込口, ダンパー list the rows of
//     `category` 1, 2 and 3 (tab index + 1), ordered by `grp`.
//   - (`category`, `grp`) is the item's key, and the only link between an item and its prices: the prices are
//     the `vhsData` rows of the same key, one per pair of sides with SIZE_W the larger and SIZE_H the smaller
//     side in whole mm (FindOutletPrice). The position of an item in the list means nothing: the tool numbers
//     the items 1..n again after a delete or an insert, and it must move the `grp` of an item's `vhsData`
//     rows together with its `vhsName` row, never one without the other.
//   - The item's unit is `vhsName.ci`; its installation price group is the `dact` price group
//     (`toritsuke_category`, `toritsuke_group`), whose rows are keyed by face area in m² in `size`
//     (FindInstallationRow). 0 or empty means the item has no installation group, and it cannot be priced.
//   - Because the tool may renumber items while this dialog is open (its 単価登録 button starts the tool), a
//     line is priced only after the item's key is read again and still names the item the user clicked.

#include "common/DuctDatabase.h"
#include "common/Money.h"
#include "entry/EntryFrame.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace entry {

// One item of the list: its vhsName row, as far as the dialog uses it.
struct GantrelItem {
    int category = 0;            // tab index + 1
    int grp = 0;                 // with category, the key of the item's prices
    QString GOODS;               // item name
    QString ci;                  // unit
    int toritsukeCategory = 0;   // dact category of the installation price group (6 or 9)
    int toritsukeGroup = 0;      // dact grp of that group

    bool operator==(const GantrelItem&) const = default;
};

// The dialog's entries a send works on.
struct GantrelEntries {
    std::optional<GantrelItem> item;   // the clicked item; none before the first click
    int itemPosition = 0;              // Edit1's Tag: the clicked item's list position (from 0)
    Money w, h;                        // nval_W, NVal_H in mm, in the order typed
    Money netQuantity, submittedQuantity;   // nmanyin, gmanyin
    bool materialAndLabourPrices = false;   // CheckBox2 材工単価で転記 (only where it is shown)
    bool amountColumn = false;              // CheckGroupBox1 金額欄文字列
    QString amountColumnText;               // x_opt3
};

// What a send did.
struct GantrelSendOutcome {
    QString message;                                 // why no line was built; empty when one was
    bool itemChanged = false;                        // the clicked item is no longer under its key
    std::optional<SendOutcome> sendResult;  // set when a line went to the main window
    // Delivered and taken by the main window.
    bool isDelivered() const { return sendResult && sendResult->result == platform::SendResult::Delivered; }
};

class GantrelLogic {
public:
    static constexpr int kLineFields = 42;
    // The dialog always works as category 6, whichever of its two categories started it.
    static constexpr int kCategory = 6;

    // `databasePath` empty: the duct database at its fixed place.
    explicit GantrelLogic(const DialogArguments& args, const QString& databasePath = QString());

    bool isTakeoffPage() const { return IsTakeoffPage(m_panels.value(0)); }
    int systemIndex() const { return m_systemIndex; }
    QString systemCaption() const { return m_args.systemCaption; }
    QString databasePath() const { return m_databasePath; }
    // StatusBar1 panels 0..6: the arguments with panel 4 "6"; after a priced line panels 1 and 2 hold the size
    // classes of W and H, panel 3 the outlet record number and panel 6 the face area in m².
    const QStringList& panels() const { return m_panels; }

    // The captions of TabControl1; tab index + 1 is the vhsName category.
    static QStringList TabCaptions();

    // The items of tab `tab` (0..2), by grp.
    std::vector<GantrelItem> loadItemList(int tab) const;
    // The item under a key, as it is now; none when there is none.
    std::optional<GantrelItem> findItem(int category, int grp) const;

    // 実　行: prices the clicked item for the two sides and sends the line. Nothing is sent when the item has
    // no price for the sides or no installation row, or when it no longer stands under its key.
    GantrelSendOutcome sendOutletLine(const GantrelEntries& entries);

    // The line of a priced outlet (exposed for tests of the line layout). `area` is the face area of the
    // whole-mm sides.
    QString buildLine(const GantrelEntries& entries, const VhsDataRow& price, const DactRow& installation,
                      Money area) const;

    // The size class of a side in mm: 1 up to 100, 2 to 125, 3 to 150, 4 to 200, then one per 50 mm up to 24
    // for 1151..1200; 0 above 1200 and below 0.
    static int VhsSizeClassOf(qint64 mm);
    // The outlet record number of panel 3, from the size classes and the item's list position.
    static qint64 OutletRecordNumber(int classW, int classH, int position);
    // Face area in m² of two sides in mm, to four decimals.
    static Money FaceArea(Money w, Money h);

    static QString NoInstallationText();   // "該当する取付費がありません"

private:
    DialogArguments m_args;
    QString m_databasePath;
    int m_systemIndex = 0;
    QStringList m_panels;
};

}  // namespace entry
