#pragma once
// Stand-ins for the outside pipe material program (pollex) and accessory program (crallow), which this suite does
// not include: small programs of our own that answer the main window the way it expects of those two, so the
// piping edition can be switched on and tried end to end. They know nothing of the real programs; a handful of
// fixed sample lines, sent as take-off lines with the piping fields, is all they offer.

#include "common/Money.h"
#include "entry/EntryFrame.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace standin {

enum class Kind { PipeMaterial, Accessory };

// One sample line: what the user would have chosen in the real program.
struct SampleItem {
    QString name, spec, unit;
    Money net, submitted;          // unit prices
    Money compositeNet, compositeSubmitted;
    Money labourFactor;            // 歩掛
    qint64 baseNet = 0, baseSubmitted = 0;   // 基礎工費, whole yen
    Money key;                     // the sort key of system 1; the system adds 0.1 per index
    int accessoryMode1 = 0, mode2 = 0, pipeMode = 0;
    std::array<Money, 10> rates{}; // fields 33..42
};

// The samples of a program: pollex (the pipe materials of several pipe groups), crallow for accessory group 1..5.
std::vector<SampleItem> SampleItems(Kind kind, int group);

// The take-off line of a sample for the window that started the program with `arguments` (the six fields): the
// system index of field 3 goes into field 19 and the key's first decimal; on the take-off page the row type is
// 110 (a line for the estimate page: 10).
QString SampleLine(const SampleItem& item, const entry::DialogArguments& arguments, Money quantity);

}  // namespace standin
