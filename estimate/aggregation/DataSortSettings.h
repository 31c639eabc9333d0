#pragma once
// The settings of the piping aggregation (TFDataSort): the pipe rate and labour matrices by pipe group and
// system, the accessory installation settings by accessory group and system, and the option controls. The same
// struct is what the form shows and edits and what the run reads, so a run never looks at a widget.
//
// Element numbers: pipe element i = 10(g-1)+s (pipe group g = 1..10, system s = 1..10), accessory element
// j = 10(k-1)+s (accessory group k = 1..5). Element 0 of every array is unused, so the numbers read as in the
// settings file.
//
// The settings file (temp/DATASORT<n>.WRK of a breakdown row, wz_data/DataSort_wz.conf for the defaults) is a
// conf file of one setting a line; switches are written "TRUE" only when on and matched as whole lines.

#include "common/Money.h"

#include <QString>
#include <QStringList>

#include <array>

namespace datasort {
constexpr int kPipeGroups = 10;
constexpr int kAccessoryGroups = 5;
constexpr int kSystems = 10;
constexpr int kPipeElements = 100;
constexpr int kAccessoryElements = 50;
}  // namespace datasort

struct DataSortSettings {
    // Pipe matrices, elements 1..100: 数量割増 (%), 継手類 (%), 支持金物 (%), 工事費 (yen); NET the cost side
    // (原価), GROSS the submitted side (提出).
    std::array<Money, 101> Keito_NET_Opt1{}, Keito_NET_Opt2{}, Keito_NET_Opt3{}, Keito_NET_Opt4{};
    std::array<Money, 101> Keito_GROSS_Opt1{}, Keito_GROSS_Opt2{}, Keito_GROSS_Opt3{}, Keito_GROSS_Opt4{};
    // Accessory installation, elements 1..50: name, unit, labour unit price net and submitted.
    std::array<QString, 51> Kigu_Opt1, Kigu_Opt2;
    std::array<Money, 51> Kigu_Opt3{}, Kigu_Opt4{};

    // Radio groups of items: 0 複合単価を使用しない, 1 複合単価を使用する, 2 複合単価の各項目を展開.
    int fukugo_check = 0;
    int kfukugo_check = 0;

    // Radio buttons kept as the number of the checked button of their group (0: none checked).
    int sort_opt = 0;            // sort_opt1..3: 系統分けなし, 系統分け+管種優先, 系統分け+系統優先
    int data_opt = 1;            // data_opt_1..3: 名称に付記しない, サイズの前, サイズの後
    int calc_opt_labour = 5;     // calc_opt_5 すべて分ける, _1 系統でまとめる, _3 管種でまとめる, _2 すべてまとめる
    int calc_opt_fittings = 6;   // calc_opt_6..9, the hidden group 継手・支持金物算出方法
    int fz_opt = 1;              // fz_opt1 すべて分ける, _3 系統別, _4 グループ別, _2 すべてまとめる
    int Many_Effective_B = 1;    // Many_Effective_1..4: 整数, 小数第1位, 小数第2位, 小数第3位
    int Many_Process_B = 1;      // Many_Process_1..3: 四捨五入, 切り上げ, 切り捨て
    int Many_Effective_A = 6;    // Many_Effective_5..8
    int Many_Process_A = 4;      // Many_Process_4..6
    int Fitem_Process = 1;       // Fitem_Process_1..3
    int FTANKA_Process = 1;      // FTANKA_Process_1..3
    int FITEM_Effective_1 = 0;   // item index 0..9: 1 .. 1000000, 有効2桁..4桁
    int FTANKA_Effective_1 = 0;
    int kanzai_opt1 = 0;         // 管種計を使用しない, 管種計を使用する(金額非表示), (金額表示)

    bool CheckBox1 = false;      // 系統名を明細書に1行追加
    bool CheckBox2 = false;      // 系統名を管材名称に追加
    bool CheckBox3 = false;      // 配管工事費に系統名を追加
    bool CheckBox4 = false;      // 配管工事費に管種名称を追加
    bool CheckBox5 = false;      // 備考に代価表参照ページを追加
    bool calc_opt_4 = false;     // 配管工費不要
    bool calc_opt_10 = false;    // 継手不要
    bool calc_opt_11 = false;    // 接合材不要
    bool calc_opt_12 = false;    // 支持金物不要
    bool calc_opt_13 = false;    // はつり補修不要
    bool calc_opt_14 = false;    // その他不要
    bool calc_opt_20 = false;    // 付帯単価1不要
    bool calc_opt_21 = false;    // 付帯単価2不要
    bool calc_opt_22 = false;    // 器具取付費不要
    bool calc_opt_23 = false;    // その他不要
    bool fz_opt7 = false;        // 取付費不要
    bool f_sub_opt2 = false;     // 系統名を名称に追加する
    bool f_sub_opt3 = false;     // 工事費にグループ名称を追加
    bool f_sub_opt4 = false;     // 工事費に系統名を追加する

    // Name and unit labels of the generated lines: hn1..hn6, hn20..hn23 and hc1..hc6, hc20..hc23 (index = number).
    std::array<QString, 24> hn, hc;
    QString kanzai_opt2 = QString::fromUtf8("管材小計");
    QString kanzai_opt3 = QString::fromUtf8("式");

    DataSortSettings();

    bool sortOpt(int n) const { return sort_opt == n; }
    bool calcOpt(int n) const { return calc_opt_labour == n; }
    bool fzOpt(int n) const { return fz_opt == n; }

    // ClearAccessorySettings: names and units empty, prices 0.
    void clearAccessorySettings();
    // Every pipe matrix value 0.
    void clearPipeSettings();

    bool operator==(const DataSortSettings&) const = default;
};

// The estimate's own rounding settings that the form mirrors in its disabled BorRadio buttons, read from
// conf/digit.temp (0: no button of the group checked).
struct DataSortDigits {
    int quantity = 1;     // BorRadio1..3: 第１位まで, 第２位まで, 第３位まで
    int amountCut = 4;    // BorRadio4..6: 四捨五入, 切り上げ, 切り捨て (金額計算小数以下処理)
    int labourCut = 7;    // BorRadio7..9: (数量×歩掛)集計小数以下処理

    bool operator==(const DataSortDigits&) const = default;
};

// The names the run writes into lines: the pipe group tabs (TabSet1), the accessory group tabs (TabSet2) and
// the ten take-off system names (the hints of the group boxes).
struct DataSortNames {
    std::array<QString, datasort::kPipeGroups> pipeGroups;
    std::array<QString, datasort::kAccessoryGroups> accessoryGroups;
    std::array<QString, datasort::kSystems> systems;

    DataSortNames();
    bool operator==(const DataSortNames&) const = default;
};

// The caption of the radio group 配管材計, written with the pipe-type subtotal choice.
QString KanzaiGroupCaption();

// ---- settings file ----
// Reads a settings file into `settings` (ReadSortSettings). A missing file changes nothing and gives false.
// An existing file first resets the composite choices to item 0 and the check boxes CheckBox1..5, calc_opt_4,
// calc_opt_10..14, fz_opt7, f_sub_opt2..4 (calc_opt_20..23 keep their state), then applies its lines in order;
// the last line naming a control wins. Unknown lines and values written otherwise are ignored.
bool ReadSortSettings(const QString& path, DataSortSettings& settings);
// The same on the lines of a file.
void ApplySortSettingLines(const QStringList& lines, DataSortSettings& settings);
// The lines of a settings file in their fixed order (WriteSortSettings).
QStringList SortSettingLines(const DataSortSettings& settings);
// Rewrites the file whole, atomically. False when it could not be written.
bool WriteSortSettings(const QString& path, const DataSortSettings& settings, QString* errorString = nullptr);

// ReadDigitSettings: conf/digit.temp's whole lines "[CUTLEVEL3]=10|100|1000", "[CUTLEVEL1]=0.5|0.9|0",
// "[CUTLEVEL5]=0.5|0.9|0" set the matching group; other lines and a missing file change nothing.
bool ReadDigitSettings(const QString& path, DataSortDigits& digits);
void ApplyDigitLines(const QStringList& lines, DataSortDigits& digits);

// The pipe group names of a "[GROUP_NAME1]".."[GROUP_NAME10]" text (pelgard_p.conf, or the notes of the wzconf
// row 'kanzai'): each line found renames its group; the others keep their names.
void ApplyPipeGroupNameLines(const QStringList& lines, DataSortNames& names);
// The accessory group names from the lines of the estconf row 'ESTIMATE': "[WZGROUP2]".."[WZGROUP6]" rename
// accessory groups 1..5.
void ApplyAccessoryGroupNameLines(const QStringList& lines, DataSortNames& names);
