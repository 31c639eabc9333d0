/*
 * Translates estimate calculation options between numbered choices in "[KEY]=n" text lines and the
 * values used in calculation, and moves them into and out of an estimate data set. Reading goes
 * from a file's lines through a parser that starts from default settings and overlays each
 * recognised line. Writing turns the values back into choice positions through reverse lookups
 * over the same tables, so the tables and the two directions must change together. A value that
 * matches no choice is written as a fallback.
 */
#include "estimate/data/EstimateCalcSettings.h"

#include "estimate/data/Rounding.h"
#include "platform/LineFile.h"

namespace {

// The index is the choice stored in the settings lines, so reordering entries changes the meaning
// of existing files. Positions 7 to 9 hold the codes 7, 8 and 9, not powers of ten; they pair with
// the last three entries of DigitChoiceTexts.
constexpr qint64 kDigitValues[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 7, 8, 9};
constexpr qint64 kPrecisions[3] = {10, 100, 1000};

QString key(const char* k) { return QString::fromLatin1(k); }

// Position n of a choice key's line "[KEY]=n", or -1 when the line is not of that key or n is not a single
// digit below `choices`.
int choiceOf(const QString& line, const QString& k, int choices) {
    // The exact length leaves room for one character after "=", so "[CALC_OPT3]=12" or a trailing
    // space is rejected.
    if (line.size() != k.size() + 2 || !line.startsWith(k) || line.at(k.size()) != QLatin1Char('=')) return -1;
    // A character below '0' gives a negative number, which the range check turns into -1.
    const int d = line.at(k.size() + 1).unicode() - '0';
    return d >= 0 && d < choices ? d : -1;
}

int choiceOfPrecision(Money p) {
    for (int i = 0; i < 3; ++i)
        if (p == Money::fromInt(kPrecisions[i])) return i;
    return -1;
}

// Replaces the -1 of a failed lookup, so a negative position never reaches the text.
QString choiceText(int choice, int fallback) { return QString::number(choice >= 0 ? choice : fallback); }

}  // namespace

Money CutLevelOfChoice(int choice) {
    switch (choice) {
    case 0: return kCutHalfUp;
    case 1: return kCutRaise;
    case 2: return kCutDown;
    default: return Money();
    }
}

int ChoiceOfCutLevel(Money cut) {
    if (cut == kCutHalfUp) return 0;
    if (cut == kCutRaise) return 1;
    if (cut == kCutDown) return 2;
    return -1;
}

Money DigitValueOfChoice(int choice) {
    return choice >= 0 && choice < 10 ? Money::fromInt(kDigitValues[choice]) : Money();
}

// Matches exactly, without rounding to a neighbour: 1000 gives 3, while 500 gives -1.
int ChoiceOfDigitValue(Money value) {
    for (int i = 0; i < 10; ++i)
        if (value == Money::fromInt(kDigitValues[i])) return i;
    return -1;
}

const QStringList& DigitChoiceTexts() {
    // Must stay in the order of kDigitValues, since a position in this list is used as the choice
    // number.
    static const QStringList texts = {
        QStringLiteral("1"),      QStringLiteral("10"),      QStringLiteral("100"),     QStringLiteral("1000"),
        QStringLiteral("10000"),  QStringLiteral("100000"),  QStringLiteral("1000000"), QStringLiteral("有効2桁"),
        QStringLiteral("有効3桁"), QStringLiteral("有効4桁"),
    };
    return texts;
}

// Changes only the fields named by recognised lines, so settings can be layered over existing
// ones. When a key is repeated, the last valid line wins.
void ApplyEstimateCalcConfLines(EstimateCalcSettings& s, const QStringList& lines) {
    const QString calc1 = key("[CALC_OPT1]"), calc2 = key("[CALC_OPT2]"), calc3 = key("[CALC_OPT3]"),
                  calc4 = key("[CALC_OPT4]"), calc6 = key("[CALC_OPT6]"), calc7 = key("[CALC_OPT7]"),
                  acalc3 = key("[ACALC_OPT3]"), acalc4 = key("[ACALC_OPT4]"), acalc7 = key("[ACALC_OPT7]");
    for (const QString& line : lines) {
        // An out-of-range digit fails its own key and then every other test, so "[CALC_OPT1]=5"
        // leaves the setting as it was.
        int c = -1;
        if ((c = choiceOf(line, calc1, 3)) >= 0) s.Sheet.QuantityPrecision = Money::fromInt(kPrecisions[c]);
        else if ((c = choiceOf(line, calc2, 3)) >= 0) s.Sheet.AmountCut = CutLevelOfChoice(c);
        else if ((c = choiceOf(line, calc3, 10)) >= 0) s.Sheet.TotalDigitMode = DigitValueOfChoice(c);
        else if ((c = choiceOf(line, calc4, 3)) >= 0) s.Sheet.ExpenseCut = CutLevelOfChoice(c);
        else if ((c = choiceOf(line, calc6, 3)) >= 0) s.Sheet.LabourCut = CutLevelOfChoice(c);
        else if ((c = choiceOf(line, calc7, 3)) >= 0) s.Sheet.TotalCut = CutLevelOfChoice(c);
        else if ((c = choiceOf(line, acalc3, 10)) >= 0) s.KETA = static_cast<qint32>(kDigitValues[c]);
        else if ((c = choiceOf(line, acalc4, 3)) >= 0) s.BreakdownExpenseCut = CutLevelOfChoice(c);
        else if ((c = choiceOf(line, acalc7, 3)) >= 0) s.CUTLEVEL = CutLevelOfChoice(c);
        else if (line == QLatin1String("[Tax_Opt1]=0.5")) s.TaxOpt = kCutHalfUp;
        else if (line == QLatin1String("[Tax_Opt1]=0.9")) s.TaxOpt = kCutRaise;
        else if (line == QLatin1String("[Tax_Opt1]=0")) s.TaxOpt = kCutDown;
        else if (line == QLatin1String("[Items_Opt_1]=TRUE")) s.SheetTitle = true;
        else if (line == QLatin1String("[Items_Opt_1]=FALSE")) s.SheetTitle = false;
    }
}

EstimateCalcSettings ParseEstimateCalcSettings(const QStringList& lines) {
    EstimateCalcSettings s;
    ApplyEstimateCalcConfLines(s, lines);
    return s;
}

EstimateCalcSettings ReadEstimateCalcSettings(const QString& path) {
    return ParseEstimateCalcSettings(platform::readLines(path));
}

QList<std::pair<QString, QString>> EstimateCalcConfValues(const EstimateCalcSettings& s) {
    // Supplies the default tax option when the current one is none of the three cut levels.
    const EstimateCalcSettings d;
    const int tax = ChoiceOfCutLevel(s.TaxOpt);
    const int keta = ChoiceOfDigitValue(Money::fromInt(s.KETA));
    // The tax key carries the level itself rather than a position, and the parser accepts only the
    // texts 0.5, 0.9 and 0 for it.
    return {
        {key("[CALC_OPT1]"), choiceText(choiceOfPrecision(s.Sheet.QuantityPrecision), 0)},
        {key("[CALC_OPT2]"), choiceText(ChoiceOfCutLevel(s.Sheet.AmountCut), 0)},
        {key("[CALC_OPT3]"), choiceText(ChoiceOfDigitValue(s.Sheet.TotalDigitMode), 0)},
        {key("[CALC_OPT4]"), choiceText(ChoiceOfCutLevel(s.Sheet.ExpenseCut), 0)},
        {key("[CALC_OPT6]"), choiceText(ChoiceOfCutLevel(s.Sheet.LabourCut), 0)},
        {key("[CALC_OPT7]"), choiceText(ChoiceOfCutLevel(s.Sheet.TotalCut), 2)},
        {key("[ACALC_OPT3]"), choiceText(keta, 0)},
        {key("[ACALC_OPT4]"), choiceText(ChoiceOfCutLevel(s.BreakdownExpenseCut), 2)},
        {key("[ACALC_OPT7]"), choiceText(ChoiceOfCutLevel(s.CUTLEVEL), 2)},
        {key("[Tax_Opt1]"), (tax >= 0 ? s.TaxOpt : d.TaxOpt).toPlainString()},
        {key("[Items_Opt_1]"), s.SheetTitle ? key("TRUE") : key("FALSE")},
    };
}

// KETA and CUTLEVEL live in the data set's head, so replacing the head afterwards replaces these
// two as well.
void ApplyEstimateCalcSettings(EstimateDataSet& ds, const EstimateCalcSettings& s) {
    ds.CalcSettings = s.Sheet;
    ds.Head.KETA = s.KETA;
    ds.Head.CUTLEVEL = s.CUTLEVEL;
    ds.BreakdownExpenseCut = s.BreakdownExpenseCut;
    ds.TaxOpt = s.TaxOpt;
    ds.SheetTitleSwitch = s.SheetTitle;
}

// Mirrors ApplyEstimateCalcSettings field by field; a setting added to one must be added to the
// other or it is lost on a round trip.
EstimateCalcSettings CurrentEstimateCalcSettings(const EstimateDataSet& ds) {
    EstimateCalcSettings s;
    s.Sheet = ds.CalcSettings;
    s.KETA = ds.Head.KETA;
    s.CUTLEVEL = ds.Head.CUTLEVEL;
    s.BreakdownExpenseCut = ds.BreakdownExpenseCut;
    s.TaxOpt = ds.TaxOpt;
    s.SheetTitle = ds.SheetTitleSwitch;
    return s;
}
