#pragma once
// The rectangular duct dialog without its window: the price groups and accessories of a category read from
// the duct database, the options of the clicked group, the maintenance of group names and tabs, and the
// pricing of a line into the 49-field transfer line sent to the main window.

#include "common/DuctDatabase.h"
#include "common/Money.h"
#include "entry/DuctPriceGroups.h"
#include "entry/EntryFrame.h"
#include "entry/Udactcalc.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace entry {

using QuaddleAccessory = DuctAccessory;

// 単価種別 of the dialog.
enum class QuaddlePriceKind { MaterialAndLabour = 0, Installation = 1, Production = 2 };

// The dialog's entries a send works on. The size edits are changed by the send (sides exchanged, the run
// length of formula 0 written into L), as the user sees them afterwards.
struct QuaddleEntries {
    std::optional<int> grp;        // the selected main group; none when no group is selected
    Money w, h, l;                 // nval_W, NVal_H, NVAL_L
    Money netCount, submittedCount;
    int quantityEffective = 0;     // Many_Effective_1
    int quantityProcess = 0;       // Many_Process_1
    int priceEffective = 0;        // Price_Effective_1
    int priceProcess = 0;          // Price_Process_1
    QuaddlePriceKind priceKind = QuaddlePriceKind::MaterialAndLabour;
    bool sizeInName = false;       // CheckBox1 サイズを名称に追記
    bool materialAndLabourPrices = false;  // CheckBox2 材工単価で転記
    bool gaugeAsT = false;         // InputOpt1 サイズをt表記
    bool amountColumn = false;     // CheckGroupBox1 金額欄文字列
    QString amountColumnText;      // X_opt3
    QList<qint64> accessoryIds;    // checked accessories in list order
};

// What a send did: the lines sent, the messages to show in order, and whether the entries are cleared.
using QuaddleSendOutcome = LineSeriesOutcome;

// The group list, tab captions and group maintenance come from DuctPriceGroups.
class QuaddleLogic : public DuctPriceGroups {
public:
    // Asks the user for a size among `sizes` (captions in id order); the chosen index, or none.
    using SizeChooser = std::function<std::optional<int>(const QStringList& sizes)>;

    // `databasePath` empty: the duct database at its fixed place.
    explicit QuaddleLogic(const DialogArguments& args, const QString& databasePath = QString());

    bool isTakeoffPage() const { return IsTakeoffPage(m_panels.value(0)); }
    int systemIndex() const { return m_systemIndex; }
    QString systemCaption() const { return m_args.systemCaption; }
    // StatusBar1 panels 0..6.
    const QStringList& panels() const { return m_panels; }
    QString titleText() const;          // Label108
    bool heightAtStart() const { return category() == 4; }

    // The accessories of the category, every row of them.
    std::vector<QuaddleAccessory> loadAccessories() const;

    // The options of the clicked group: panels 5 and 6 and the estimate name. False when the group has no
    // row with an area formula value (nothing changes then).
    struct GroupOptions {
        int calcopt1 = 0;
        int calcopt2 = 0;
        QString estname;
    };
    std::optional<GroupOptions> showGroupOptions(int grp);
    int areaFormula() const;       // panel 5 as a number
    int gaugeRule() const;         // panel 6 as a number (-1 when it holds no number)
    QString calcLabelText() const;   // "面積計算:" + formula name
    QString judgeLabelText() const;  // "板厚判定:" + rule name
    bool heightVisible() const { return areaFormula() > 0; }

    // 転　記: the main line, then each checked accessory line. Nothing is sent when the main line is refused.
    QuaddleSendOutcome sendAllLines(QuaddleEntries& entries, const SizeChooser& chooseSize);

    // The line for a price row, after the sides are settled (exposed for tests of the line layout).
    QString buildLine(QuaddleEntries& entries, const DactRow& row, bool accessory) const;

    // The message shown when W or H is not above 0.
    static QString SizeMissingText();

private:
    LineStatus sendRectLine(QuaddleEntries& entries, std::optional<qint64> accessoryId,
                            const SizeChooser& chooseSize, QuaddleSendOutcome& outcome);

    DialogArguments m_args;
    int m_systemIndex = 0;
    QStringList m_panels;
};

}  // namespace entry
