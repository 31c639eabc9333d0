#pragma once
// The bulk conversions of the menu 各種変換＆計算 and of the sheet's popup menu: each asks for its text or
// factor, runs the conversion of estimate/editing/BulkConversion inside the undo frame and ends with its closing
// steps (recalculation where amounts can change, the work-state write, the redraw). A group of three menu
// items (四捨五入 / 切上げ / 切捨て) shares one handler, told apart by the item's Tag.
//
// Plain code over ComputedRowWindow, so every conversion runs in tests without a window.
#include "estimate/editing/BulkConversion.h"
#include "estimate/window/ComputedRowCommands.h"

class BulkConversionCommands {
public:
    explicit BulkConversionCommands(ComputedRowWindow& window) : m_w(window) {}

    void N47Click();            // 選択中の数量の合計を表示
    void Sf1Click(int tag);     // 単価を有効４桁にする
    void N26Click(int tag);     // 単価を有効３桁にする
    void N27Click(int tag);     // 単価を有効２桁にする
    void N92Click(int tag);     // 提出単価=提出単価×入力値
    void N96Click(int tag);     // 提出単価=原単価×入力値
    void N93Click(int tag);     // 提出数量=提出数量×入力値
    void N95Click(int tag);     // 提出数量=原数量×入力値
    void N25Click(int tag);     // 数量を実数に変換する
    void N9Click();             // 左から１つ目の空白から仕様＆型番にする
    void N10Click();            // 仕様＆型番の左にある空白を除去する
    void N11Click();            // 特定文字除去
    void N185Click();           // 金額欄を文字列にする
    void N186Click();           // 数量・金額欄を空白にする
    void N187Click();           // 数量・単位・金額欄を空白にする
    void N74Click();            // 名称の前に同一文字
    void N76Click();            // 仕様の末尾に同一文字
    void N75Click();            // 同一単位に変更
    void N70Click();            // 名称を仕様欄に移動
    void N71Click();            // 仕様を名称欄に移動
    void N58Click();            // カーソル行の名称を仕様欄に移動
    void N59Click();            // カーソル行の仕様を名称欄に移動
    void N191Click();           // 非掲載にしてまとめる
    void N192Click();           // 非掲載データを通常データに戻す

private:
    using Command = std::function<EditOutcome(EstimateDataSet&, SheetEditView&)>;
    // Runs `command` in the undo frame (with or without the snapshot before), recalculating (ShowTotals 0) before
    // the work-state write when `recalculate`; then shows the view and redraws.
    void run(bool snapshotBefore, bool recalculate, const Command& command);
    std::optional<QString> ask(const QString& title, const QString& label, const QString& initial = QString());
    // The factor conversions: the snapshot before the box or after it.
    void byFactor(FactorTarget target, int tag, const QString& label, bool snapshotBeforeInput);

    ComputedRowWindow& m_w;
};
