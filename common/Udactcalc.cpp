/*
 * Defines the work categories, area formulas and duct kinds as constant lists, filled when the
 * program's static objects are initialised. A static object of another source file therefore must
 * not read them in its own initialiser, where they may still be empty.
 */
#include "common/Udactcalc.h"

const QStringList DuctWorkCategories = {
    QStringLiteral("長方形(矩形)ダクト類"), QStringLiteral("丸ダクト類"), QStringLiteral("フレキ類"),
    QStringLiteral("チャンバー・ボックス類"), QStringLiteral("点検口"), QStringLiteral("ダンパー取付"),
    QStringLiteral("たわみ継手"), QStringLiteral("機器類取付"), QStringLiteral("器具類取付"),
    QStringLiteral("付帯工事"), QStringLiteral("鋼材"), QStringLiteral("場内小運搬"), QStringLiteral("割増費"),
    QStringLiteral("雑作業・補正"), QStringLiteral("副資材・消耗品費"), QStringLiteral("運搬費・交通費"),
    QStringLiteral("共通費"),
};

// The double blanks before "+" are part of the texts as they are shown and stored.
const QStringList DuctAreaFormulas = {
    QString(),
    QStringLiteral("(W+H) × 2"),
    QStringLiteral("(W+H) × 2 × L"),
    QStringLiteral("((W+H) × 2 × L)  + (W×H × 2)"),
    QStringLiteral("((W+H) × 2 × L)  + (W×H × 2)-(W×H)"),
};

// With the empty entry first, 低圧ダクト has index 1.
const QStringList DuctKinds = {
    QString(),
    QStringLiteral("低圧ダクト"),
    QStringLiteral("排煙ダクト"),
    QStringLiteral("チャンバー"),
    QStringLiteral("組立チャンバー"),
    QStringLiteral("ボックス"),
    QStringLiteral("線状吹出口ボックス"),
    QStringLiteral("コーナーボルト、共板フランジ工法"),
};
