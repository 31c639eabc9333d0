/*
 * Holds the conversions between an EstimateSettings value and its stored texts: Estimate.conf
 * lines, USER_DATA.conf lines and the notes of the estconf row. The constructor gives the
 * first-start defaults, the Apply functions lay lines read from storage over whatever the value
 * holds, and the Values, Lines and Notes functions turn it back into text. Nothing here opens a
 * file or a database; the callers in EstimateSettingsStore.cpp do that. Calculation settings pass
 * through the choice functions or the totals engine's own conf functions, so both sides share one
 * mapping. The last functions check texts typed by the user and find the field behind a dialog
 * label.
 */
#include "estimate/dialogs/EstimateSettings.h"

#include "common/ConfFile.h"
#include "common/UserDataConf.h"
#include "estimate/data/Rounding.h"
#include "platform/Folders.h"

#include <QHash>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
QString boolText(bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

constexpr qint64 kPrecisions[3] = {10, 100, 1000};

// A switch line counts only as exactly "TRUE" or "FALSE".
void applySwitch(bool& target, const QString& value) {
    // The comparison is exact: "true" or " TRUE" matches neither branch, so the target keeps what
    // it held before, which is the default on a first read.
    if (value == QLatin1String("TRUE")) target = true;
    else if (value == QLatin1String("FALSE")) target = false;
}

// A choice counts only as one decimal digit naming an item of its group.
void applyChoice(int& target, const QString& value, int count) {
    // The size test comes first because value[0] needs at least one character. With a count of 2,
    // "1" gives 1, while "2", "01" and an empty value leave the target alone. One digit can name
    // at most ten items, so a larger group could not be stored this way.
    if (value.size() == 1 && value[0] >= QLatin1Char('0') && value[0].unicode() - '0' < count)
        target = value[0].unicode() - '0';
}

// Builds the bracketed key of a numbered setting: stem "CI_" with n = 3 gives "[CI_3]". Callers
// pass n counted from 1 (or from 6 for EDIT_OPT), while the arrays count from 0.
QString indexedKey(const char* stem, int n) { return QStringLiteral("[%1%2]").arg(QLatin1String(stem)).arg(n); }

struct CalcKeyName {
    CalcChoiceKey key;
    const char* confKey;
};
// ApplyEstimateConfLines takes the key texts from here to know which lines go to the engine.
// "[Tax_Opt1]" and "[Items_Opt_1]" are not in the table and are added there by hand. A key left
// out of both places would end up in OtherLines.
constexpr CalcKeyName kCalcKeys[] = {
    {CalcChoiceKey::CALC_OPT1, "[CALC_OPT1]"},   {CalcChoiceKey::CALC_OPT2, "[CALC_OPT2]"},
    {CalcChoiceKey::CALC_OPT3, "[CALC_OPT3]"},   {CalcChoiceKey::CALC_OPT4, "[CALC_OPT4]"},
    {CalcChoiceKey::CALC_OPT6, "[CALC_OPT6]"},   {CalcChoiceKey::CALC_OPT7, "[CALC_OPT7]"},
    {CalcChoiceKey::ACALC_OPT3, "[ACALC_OPT3]"}, {CalcChoiceKey::ACALC_OPT4, "[ACALC_OPT4]"},
    {CalcChoiceKey::ACALC_OPT7, "[ACALC_OPT7]"},
};

// The settings' own text keys, each with its field.
QList<std::pair<QString, QString*>> textKeys(EstimateSettings& s) {
    // The pointers lead into the caller's settings, so the list may be used only while that object
    // lives. A text key has no form to check: the reader stores its value as it stands, an empty
    // one included.
    QList<std::pair<QString, QString*>> keys = {
        {QStringLiteral("[TITLE1]"), &s.TITLE1}, {QStringLiteral("[TITLE2]"), &s.TITLE2},
        {QStringLiteral("[GENGAKU]"), &s.GENGAKU}, {QStringLiteral("[Print_Dir]"), &s.Print_Dir},
        {QStringLiteral("[SmallSumName]"), &s.SmallSumName}, {QStringLiteral("[MidSumName]"), &s.MidSumName},
        {QStringLiteral("[AllSumName]"), &s.AllSumName}, {QStringLiteral("[Gengou]"), &s.Gengou},
        {QStringLiteral("[EDIT_OPT5]"), &s.EDIT_OPT5},
    };
    for (int i = 0; i < 4; ++i) keys.append({indexedKey("KINGAKU_NAME", i + 1), &s.KINGAKU_NAME[i]});
    for (int i = 0; i < 6; ++i) keys.append({indexedKey("GROUP_NAME", i + 1), &s.GROUP_NAME[i]});
    for (int i = 0; i < 9; ++i) keys.append({indexedKey("CI_", i + 1), &s.CI[i]});
    return keys;
}

// The on/off settings of Estimate.conf, as pointers into the caller's settings like those of
// textKeys. The switches kept in the estconf notes are not among them; ApplyEstconfNotes reads
// those.
QList<std::pair<QString, bool*>> switchKeys(EstimateSettings& s) {
    QList<std::pair<QString, bool*>> keys = {
        {QStringLiteral("[FILE_OPT1]"), &s.FILE_OPT1}, {QStringLiteral("[CALC_OPT5]"), &s.CALC_OPT5},
        {QStringLiteral("[EDIT_OPT4]"), &s.EDIT_OPT4}, {QStringLiteral("[status_bar]"), &s.status_bar},
    };
    // The array starts at option 6, so element 0 belongs to "[EDIT_OPT6]" and element 3 to
    // "[EDIT_OPT9]". EstimateConfValues uses the same shift when writing.
    for (int i = 0; i < 4; ++i) keys.append({indexedKey("EDIT_OPT", i + 6), &s.EDIT_OPT6_9[i]});
    return keys;
}

// Samples of a new USER_DATA.conf; the second line (a second company name) has none.
const char* const kUserDataSamples[10] = {"株式会社ソルヴァーネ", "", "各種見積・請求書作成事業", "000-0000",
                                          "東京都千代田区丸の内0-0-0", "ソルヴァーネビル 0F", "03-0000-0000",
                                          "03-0000-0001", "https://www.example.jp/", "info@example.jp"};

}  // namespace

// Members are initialised in the order the header declares them, and the list follows that order.
// Fields missing from it keep the header's own initial values or start empty, as EDATA and
// NetworkFolder do. The calculation choices are set in the body through SetCalcChoice, so the
// defaults use the same index mapping as the dialog's radio groups.
EstimateSettings::EstimateSettings()
    : TITLE1(S("受渡場所")),
      TITLE2(S("物件名称")),
      KINGAKU_NAME{S("御支給品"), S("既設品利用"), S("撤去品流用"), S("別途見積")},
      Tax_Value(DefaultTaxRate()),
      GENGAKU(S("△")),
      GROUP_NAME{S("Group1"), S("Group2"), S("Group3"), S("Group4"), S("Group5"), S("Group6")},
      CI{S("ｍ"), S("㎡"), S("式"), S("日"), S("台"), S("ケ"), S("本"), S("枚"), S("kg")},
      SmallSumName(S("［小　計］")),
      MidSumName(S("【中　計】")),
      AllSumName(S("【合　計】")),
      Gengou(S("新元")),
      NUMBER_OPT1(S("AA")),
      tankaBtnName{S("登録単価"), S("仕様単価"), S("単価計算"), S("歩掛計算"), S("付帯単価"), S("通常単価")},
      WZGROUP{S("配管材"), S("一般弁類"), S("計器類"), S("空調機器"), S("衛生器具"), S("排水器具")} {
    // The choices a first start shows and writes.
    SetCalcChoice(*this, CalcChoiceKey::CALC_OPT1, 1);
    SetCalcChoice(*this, CalcChoiceKey::CALC_OPT2, 1);
    // Index 8 lies in range only because this group has ten items; in a group of three
    // SetCalcChoice would refuse it and leave the value unset.
    SetCalcChoice(*this, CalcChoiceKey::CALC_OPT3, 8);
    SetCalcChoice(*this, CalcChoiceKey::CALC_OPT4, 0);
    SetCalcChoice(*this, CalcChoiceKey::CALC_OPT6, 0);
    SetCalcChoice(*this, CalcChoiceKey::CALC_OPT7, 0);
    SetCalcChoice(*this, CalcChoiceKey::ACALC_OPT3, 0);
    SetCalcChoice(*this, CalcChoiceKey::ACALC_OPT4, 0);
    SetCalcChoice(*this, CalcChoiceKey::ACALC_OPT7, 0);
    SetCalcChoice(*this, CalcChoiceKey::Tax_Opt1, 0);
    Calc.SheetTitle = false;
}

// ---- Choices ------------------------------------------------------------------------------------------------------

int CalcChoiceCount(CalcChoiceKey key) {
    // The two digit-mode groups have ten items, the others three. SetCalcChoice relies on this
    // count as its bounds check, so the 3 for CALC_OPT1 must not exceed the size of kPrecisions.
    return key == CalcChoiceKey::CALC_OPT3 || key == CalcChoiceKey::ACALC_OPT3 ? 10 : 3;
}

// Works backwards from the engine's value to the item index, since only the value is stored. It is
// the inverse of SetCalcChoice, and a new key needs a case in both.
int CalcChoice(const EstimateSettings& s, CalcChoiceKey key) {
    const EstimateCalcSettings& c = s.Calc;
    switch (key) {
    case CalcChoiceKey::CALC_OPT1:
        // Looks for an exact match: a precision of 100 gives index 1, and one of 50 matches no
        // item and gives -1.
        for (int i = 0; i < 3; ++i)
            if (c.Sheet.QuantityPrecision == Money::fromInt(kPrecisions[i])) return i;
        return -1;
    case CalcChoiceKey::CALC_OPT2: return ChoiceOfCutLevel(c.Sheet.AmountCut);
    case CalcChoiceKey::CALC_OPT3: return ChoiceOfDigitValue(c.Sheet.TotalDigitMode);
    case CalcChoiceKey::CALC_OPT4: return ChoiceOfCutLevel(c.Sheet.ExpenseCut);
    case CalcChoiceKey::CALC_OPT6: return ChoiceOfCutLevel(c.Sheet.LabourCut);
    case CalcChoiceKey::CALC_OPT7: return ChoiceOfCutLevel(c.Sheet.TotalCut);
    // KETA is a plain integer in the engine's model, so it is turned into Money to share the digit
    // mapping used for CALC_OPT3.
    case CalcChoiceKey::ACALC_OPT3: return ChoiceOfDigitValue(Money::fromInt(c.KETA));
    case CalcChoiceKey::ACALC_OPT4: return ChoiceOfCutLevel(c.BreakdownExpenseCut);
    case CalcChoiceKey::ACALC_OPT7: return ChoiceOfCutLevel(c.CUTLEVEL);
    case CalcChoiceKey::Tax_Opt1: return ChoiceOfCutLevel(c.TaxOpt);
    }
    // The switch covers every enumerator and has no default, which lets a compiler warn when a new
    // key is added without a case. This line answers for a value outside the enumeration.
    return -1;
}

bool SetCalcChoice(EstimateSettings& s, CalcChoiceKey key, int index) {
    // Must stay ahead of the switch: the index goes straight into kPrecisions and the mapping
    // functions below. With three items, index 3 is refused and the settings stay unchanged.
    if (index < 0 || index >= CalcChoiceCount(key)) return false;
    EstimateCalcSettings& c = s.Calc;
    switch (key) {
    case CalcChoiceKey::CALC_OPT1: c.Sheet.QuantityPrecision = Money::fromInt(kPrecisions[index]); break;
    case CalcChoiceKey::CALC_OPT2: c.Sheet.AmountCut = CutLevelOfChoice(index); break;
    case CalcChoiceKey::CALC_OPT3: c.Sheet.TotalDigitMode = DigitValueOfChoice(index); break;
    case CalcChoiceKey::CALC_OPT4: c.Sheet.ExpenseCut = CutLevelOfChoice(index); break;
    case CalcChoiceKey::CALC_OPT6: c.Sheet.LabourCut = CutLevelOfChoice(index); break;
    case CalcChoiceKey::CALC_OPT7: c.Sheet.TotalCut = CutLevelOfChoice(index); break;
    // The reverse of the conversion in CalcChoice: the digit value comes as Money and is cut to a
    // whole number for the integer field.
    case CalcChoiceKey::ACALC_OPT3: c.KETA = qint32(DigitValueOfChoice(index).truncToInt()); break;
    case CalcChoiceKey::ACALC_OPT4: c.BreakdownExpenseCut = CutLevelOfChoice(index); break;
    case CalcChoiceKey::ACALC_OPT7: c.CUTLEVEL = CutLevelOfChoice(index); break;
    case CalcChoiceKey::Tax_Opt1: c.TaxOpt = CutLevelOfChoice(index); break;
    }
    return true;
}

// ---- Estimate.conf ------------------------------------------------------------------------------------------------

QList<std::pair<QString, QString>> EstimateConfValues(const EstimateSettings& s) {
    // The calculation keys in the engine's own stored form, picked by key.
    QHash<QString, QString> calc;
    // The lambda below looks values up by name, and a name missing from this table would yield an
    // empty value without any error. The key texts listed further down must therefore match those
    // of EstimateCalcConfValues letter for letter.
    for (const auto& [k, v] : EstimateCalcConfValues(s.Calc)) calc.insert(k, v);
    auto c = [&](const char* k) {
        const QString key = QString::fromLatin1(k);
        return std::pair<QString, QString>{key, calc.value(key)};
    };

    QList<std::pair<QString, QString>> v;
    v.append({QStringLiteral("[TITLE1]"), s.TITLE1});
    v.append({QStringLiteral("[TITLE2]"), s.TITLE2});
    for (int i = 0; i < 4; ++i) v.append({indexedKey("KINGAKU_NAME", i + 1), s.KINGAKU_NAME[i]});
    // The rate is read back with Money::parse, so it is written as plain text and not in a form
    // made for display.
    v.append({QStringLiteral("[Tax_Value]"), s.Tax_Value.toPlainString()});
    v.append({QStringLiteral("[FILE_OPT1]"), boolText(s.FILE_OPT1)});
    for (const char* k : {"[CALC_OPT1]", "[CALC_OPT2]", "[CALC_OPT3]", "[CALC_OPT4]", "[CALC_OPT6]", "[CALC_OPT7]",
                          "[ACALC_OPT3]", "[ACALC_OPT4]", "[ACALC_OPT7]", "[Tax_Opt1]"})
        v.append(c(k));
    v.append({QStringLiteral("[CALC_OPT5]"), boolText(s.CALC_OPT5)});
    v.append({QStringLiteral("[GENGAKU]"), s.GENGAKU});
    // This and the other numeric choices are read back by applyChoice, which takes a single digit
    // below the group's count. A value outside that range would be written here but skipped at the
    // next read.
    v.append({QStringLiteral("[EDIT_OPT2]"), QString::number(s.EDIT_OPT2)});
    v.append({QStringLiteral("[FILE_OPT2]"), QString::number(s.FILE_OPT2)});
    v.append({QStringLiteral("[EDIT_OPT10]"), QString::number(s.EDIT_OPT10)});
    v.append({QStringLiteral("[Print_Dir]"), s.Print_Dir});
    v.append({QStringLiteral("[EDIT_OPT4]"), boolText(s.EDIT_OPT4)});
    // Written as held. WriteEstimateConf replaces a password in the old form before it asks for
    // these lines, so a new caller that writes them to a file has to do the same.
    v.append({QStringLiteral("[EDIT_OPT5]"), s.EDIT_OPT5});
    for (int i = 0; i < 4; ++i) v.append({indexedKey("EDIT_OPT", i + 6), boolText(s.EDIT_OPT6_9[i])});
    v.append({QStringLiteral("[status_bar]"), boolText(s.status_bar)});
    // The stored form of Calc.SheetTitle also comes from the engine's table and not from boolText,
    // because the engine reads this line back itself.
    v.append(c("[Items_Opt_1]"));
    v.append({QStringLiteral("[Print_Space]"), QString::number(s.Print_Space)});
    for (int i = 0; i < 6; ++i) v.append({indexedKey("GROUP_NAME", i + 1), s.GROUP_NAME[i]});
    for (int i = 0; i < 9; ++i) v.append({indexedKey("CI_", i + 1), s.CI[i]});
    v.append({QStringLiteral("[SmallSumName]"), s.SmallSumName});
    v.append({QStringLiteral("[MidSumName]"), s.MidSumName});
    v.append({QStringLiteral("[AllSumName]"), s.AllSumName});
    v.append({QStringLiteral("[Gengou]"), s.Gengou});
    return v;
}

// Joins each key and value into a line. Because the order is fixed, the same settings give the
// same lines on every registration.
QStringList EstimateConfLines(const EstimateSettings& s) {
    QStringList lines;
    for (const auto& [k, v] : EstimateConfValues(s)) lines << ConfLineText(k, v);
    // Kept lines never repeat a key written above (ApplyEstimateConfLines only keeps other keys).
    lines << s.OtherLines;
    return lines;
}

// Sorts each line by its key into one of six ways: text, switch, choice, calculation setting, tax
// rate or foreign key. Lines are applied in order, so a later valid line overrides an earlier one,
// and a setting with no line keeps its present value. The lookup tables hold pointers into s, so a
// match writes straight to the field.
void ApplyEstimateConfLines(EstimateSettings& s, const QStringList& lines) {
    QHash<QString, QString*> texts;
    for (const auto& [k, p] : textKeys(s)) texts.insert(k, p);
    QHash<QString, bool*> switches;
    for (const auto& [k, p] : switchKeys(s)) switches.insert(k, p);
    // Each entry pairs the field with its number of items, which applyChoice uses as the upper
    // limit: "[Print_Space]" accepts 0 to 2, the others 0 or 1.
    const QHash<QString, std::pair<int*, int>> choices = {
        {QStringLiteral("[EDIT_OPT2]"), {&s.EDIT_OPT2, 2}},
        {QStringLiteral("[FILE_OPT2]"), {&s.FILE_OPT2, 2}},
        {QStringLiteral("[EDIT_OPT10]"), {&s.EDIT_OPT10, 2}},
        {QStringLiteral("[Print_Space]"), {&s.Print_Space, 3}},
    };
    QStringList calcKeys = {QStringLiteral("[Tax_Opt1]"), QStringLiteral("[Items_Opt_1]")};
    for (const CalcKeyName& k : kCalcKeys) calcKeys << QString::fromLatin1(k.confKey);

    QStringList others;
    for (const QString& line : lines) {
        const ConfLine cl = SplitConfLine(line);
        // Lines without a key are dropped here, so they never reach OtherLines and are gone after
        // the next rewrite.
        if (cl.key.isEmpty()) continue;
        // For an unknown key, value() gives a null pointer, so the test both finds the field and
        // lets the line fall through to the next kind.
        if (QString* t = texts.value(cl.key)) {
            *t = cl.value;
        } else if (bool* b = switches.value(cl.key)) {
            applySwitch(*b, cl.value);
        } else if (choices.contains(cl.key)) {
            // On a const QHash the index operator returns a copy; binding it to a const reference
            // keeps that copy alive for the call below. The pointer inside still leads to the real
            // field.
            const auto& [target, count] = choices[cl.key];
            applyChoice(*target, cl.value, count);
        } else if (calcKeys.contains(cl.key)) {
            // The engine's own reading: whole lines of a valid choice, anything else leaves the value.
            ApplyEstimateCalcConfLines(s.Calc, {line});
        } else if (cl.key == QLatin1String("[Tax_Value]")) {
            // A value that cannot be parsed leaves the rate as it was, so a damaged line does not
            // turn the tax into zero.
            if (const auto rate = Money::parse(cl.value)) s.Tax_Value = *rate;
        } else {
            // Another key: keep its last line only, so a rewrite never writes a key twice.
            for (qsizetype i = others.size() - 1; i >= 0; --i)
                if (SplitConfLine(others[i]).key == cl.key) others.removeAt(i);
            // The line goes to the end after its earlier namesake was removed: lines with keys A,
            // B, A leave B followed by the second A.
            others << line;
        }
    }
    // Lines kept from an earlier read that this read did not replace stay as they were.
    QStringList merged;
    // Compares by key and not by whole line. If A and B were kept before and this read brings a
    // new B, the old A stays and the old B gives way, so the result is A and the new B. Reading
    // the same file twice therefore does not double its lines.
    for (const QString& old : s.OtherLines) {
        const QString k = SplitConfLine(old).key;
        bool replaced = false;
        for (const QString& o : others) replaced = replaced || SplitConfLine(o).key == k;
        if (!replaced) merged << old;
    }
    s.OtherLines = merged + others;
}

// ---- USER_DATA.conf -----------------------------------------------------------------------------------------------

QStringList UserDataLines(const EstimateSettings& s) {
    // One line for each of the ten company fields, empty ones included, with the key chosen by
    // position in EDATA.
    QStringList lines;
    for (int i = 0; i < 10; ++i) lines << ConfLineText(UserDataKey(i), s.EDATA[i]);
    return lines;
}

// The sample is put in front of the current value, so with EDATA still empty the line holds the
// sample alone. The loop needs kUserDataSamples to have as many entries as EDATA.
QStringList SampleUserDataLines(const EstimateSettings& s) {
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << ConfLineText(UserDataKey(i), S(kUserDataSamples[i]) + s.EDATA[i]);
    return lines;
}

void ApplyUserDataLines(EstimateSettings& s, const QStringList& lines) { ApplyUserDataValues(s.EDATA, lines); }

// ---- the estconf row --------------------------------------------------------------------------------------------------

QString EstconfNotes(const EstimateSettings& s) {
    // Gives fifteen lines: six button captions, six accessory groups and three switches. The
    // header, length and counter of the numbering row have columns of their own and are not
    // repeated here.
    QString notes;
    const QString crlf = QStringLiteral("\r\n");
    for (int i = 0; i < 6; ++i) notes += ConfLineText(indexedKey("tankaBtnName", i + 1), s.tankaBtnName[i]) + crlf;
    for (int i = 0; i < 6; ++i) notes += ConfLineText(indexedKey("WZGROUP", i + 1), s.WZGROUP[i]) + crlf;
    notes += ConfLineText(QStringLiteral("[EDIT_OPT1]"), boolText(s.EDIT_OPT1)) + crlf;
    notes += ConfLineText(QStringLiteral("[NUMBER_OPT4]"), boolText(s.NUMBER_OPT4)) + crlf;
    notes += ConfLineText(QStringLiteral("[NUMBER_OPT5]"), boolText(s.NUMBER_OPT5)) + crlf;
    return notes;
}

void ApplyEstconfNotes(EstimateSettings& s, const QString& notes) {
    QString text = notes;
    // The CR LF pair is replaced before a lone CR; the other way round, each pair would become two
    // line breaks. After this step a single split handles all three kinds of line ending.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const ConfLine cl = SplitConfLine(line);
        // Keys not named in this loop are passed over without being kept, unlike in
        // ApplyEstimateConfLines. The three switches accept only the exact words, so a damaged
        // line leaves the present setting.
        if (cl.key == QLatin1String("[EDIT_OPT1]")) applySwitch(s.EDIT_OPT1, cl.value);
        else if (cl.key == QLatin1String("[NUMBER_OPT4]")) applySwitch(s.NUMBER_OPT4, cl.value);
        else if (cl.key == QLatin1String("[NUMBER_OPT5]")) applySwitch(s.NUMBER_OPT5, cl.value);
        // Captions are taken as they stand, an empty one included, and a later line of the same
        // key wins.
        for (int i = 0; i < 6; ++i) {
            if (cl.key == indexedKey("WZGROUP", i + 1)) s.WZGROUP[i] = cl.value;
            if (cl.key == indexedKey("tankaBtnName", i + 1)) s.tankaBtnName[i] = cl.value;
        }
    }
}

// ---- Folders and texts ------------------------------------------------------------------------------------------------

QString NormalizeChosenFolder(const QString& folder) {
    // Separators are unified first because the loop below looks only for "/". Its size test stops
    // at one character, so "/data//" becomes "/data" while "/" stays as it is.
    QString f = platform::normalizeSeparators(folder);
    while (f.size() > 1 && f.endsWith(QLatin1Char('/'))) f.chop(1);
    return f;
}

std::optional<QString> RefuseTextSetting(const QString& labelName, const QString& text) {
    // The line-break test comes before the label is looked at, so it holds for every text setting.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return S("改行は使用できません。");
    // Matches by case-sensitive prefix. Among the names of TextSettingLabelNames only the unit and
    // amount-column labels begin this way, but a new label starting with "ci" would fall under the
    // same rule.
    const bool field = labelName.startsWith(QLatin1String("ci")) || labelName.startsWith(QLatin1String("KINGAKU_NAME"));
    if (field && text.contains(QLatin1Char(';'))) return S("単位、金額欄摘要に\";\"は使用できません。");
    return std::nullopt;
}

std::optional<QString> RefusePrintStylePath(const QString& path) {
    if (path.contains(QLatin1Char(';')) || path.contains(QLatin1Char('"')))
        return S("印刷用紙スタイルのパスに\";\"や\"\"\"は使用できません。");
    return std::nullopt;
}

const QStringList& TextSettingLabelNames() {
    // Built once, on the first call, and shared afterwards, so the returned reference stays valid
    // for the life of the program.
    static const QStringList names = [] {
        QStringList n = {QStringLiteral("title1"), QStringLiteral("title2")};
        for (int i = 1; i <= 4; ++i) n << QStringLiteral("KINGAKU_NAME%1").arg(i);
        for (int i = 1; i <= 6; ++i) n << QStringLiteral("GROUP_NAME%1").arg(i);
        // The label is spelled with a small "b", unlike the stored key "[tankaBtnName1]". These
        // names must match the ones TextSettingOfLabel compares with, case included, or the lookup
        // gives nullptr.
        for (int i = 1; i <= 6; ++i) n << QStringLiteral("tankabtnName%1").arg(i);
        for (int i = 1; i <= 9; ++i) n << QStringLiteral("ci%1").arg(i);
        n << QStringLiteral("smallSumName") << QStringLiteral("midSumName") << QStringLiteral("AllSumName");
        for (int i = 1; i <= 10; ++i) n << QStringLiteral("EDATA%1").arg(i);
        for (int i = 1; i <= 6; ++i) n << QStringLiteral("WZGroup%1").arg(i);
        return n;
    }();
    return names;
}

// The pointer returned leads into s, so writing through it changes the live settings at once.
// RefuseTextSetting is not called here; checking the text first is up to the caller.
QString* TextSettingOfLabel(EstimateSettings& s, const QString& name) {
    auto numbered = [&](const char* stem, int count) -> int {
        const QString st = QString::fromLatin1(stem);
        if (!name.startsWith(st)) return -1;
        bool ok = false;
        const int n = name.mid(st.size()).toInt(&ok);
        // Rebuilding the name from the number rejects other spellings of it: "ci03" parses as 3,
        // but "ci3" is not the same text, so the result is -1. "ci9" gives index 8, and "ci10" is
        // above the count and refused.
        return ok && n >= 1 && n <= count && name == st + QString::number(n) ? n - 1 : -1;
    };
    if (name == QLatin1String("title1")) return &s.TITLE1;
    if (name == QLatin1String("title2")) return &s.TITLE2;
    if (name == QLatin1String("smallSumName")) return &s.SmallSumName;
    if (name == QLatin1String("midSumName")) return &s.MidSumName;
    if (name == QLatin1String("AllSumName")) return &s.AllSumName;
    // Index 0 is a valid hit, so the test is for 0 or more and not for a nonzero value.
    if (int i = numbered("KINGAKU_NAME", 4); i >= 0) return &s.KINGAKU_NAME[i];
    if (int i = numbered("GROUP_NAME", 6); i >= 0) return &s.GROUP_NAME[i];
    if (int i = numbered("tankabtnName", 6); i >= 0) return &s.tankaBtnName[i];
    if (int i = numbered("ci", 9); i >= 0) return &s.CI[i];
    if (int i = numbered("EDATA", 10); i >= 0) return &s.EDATA[i];
    if (int i = numbered("WZGroup", 6); i >= 0) return &s.WZGROUP[i];
    return nullptr;
}
