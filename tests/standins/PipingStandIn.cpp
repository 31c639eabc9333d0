#include "PipingStandIn.h"

#include "common/Umodule_system.h"

namespace standin {

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }
// Text that cannot be read as an amount gives a default Money instead of an error, so a typing
// slip in a sample would go unnoticed here.
Money m(const char* text) { return Money::parse(QString::fromLatin1(text)).value_or(Money()); }

// The composite prices are 2.5 times the unit prices: a net of 420 gives 1050. The accessory modes
// keep their 0.
SampleItem pipe(const char* name, const char* spec, const char* net, const char* submitted, const char* key,
                const char* factor, int mode) {
    SampleItem s;
    s.name = u(name);
    s.spec = u(spec);
    s.unit = u("m");
    s.net = m(net);
    s.submitted = m(submitted);
    s.compositeNet = s.net * m("2.5");
    s.compositeSubmitted = s.submitted * m("2.5");
    s.labourFactor = m(factor);
    s.baseNet = 3000;
    s.baseSubmitted = 3500;
    s.key = m(key);
    s.pipeMode = mode;
    // 管, 継手, 接合材, 支持金物, はつり補修, その他 (fields 37..42)
    s.rates[4] = m("0.6");
    s.rates[5] = m("0.2");
    s.rates[6] = m("0.1");
    s.rates[7] = m("0.1");
    s.rates[8] = m("0.05");
    s.rates[9] = m("0.02");
    return s;
}

// Composite prices are 1.5 times the unit prices here, so 3800 gives 5700. The key is a whole
// number because the caller works it out from the group.
SampleItem accessory(const char* name, const char* spec, const char* net, const char* submitted, qint64 key) {
    SampleItem s;
    s.name = u(name);
    s.spec = u(spec);
    s.unit = u("個");
    s.net = m(net);
    s.submitted = m(submitted);
    s.compositeNet = s.net * m("1.5");
    s.compositeSubmitted = s.submitted * m("1.5");
    s.labourFactor = m("0.3");
    s.baseNet = 2000;
    s.baseSubmitted = 2500;
    s.key = Money::fromInt(key);
    s.accessoryMode1 = 1;     // 資材乗算
    s.mode2 = 0;              // 単価加算
    s.rates[5] = m("0.1");    // 付帯単価1
    s.rates[6] = m("50");     // 付帯単価2
    s.rates[9] = m("0.01");   // その他
    return s;
}

}  // namespace

// Pipe materials ignore the group.
std::vector<SampleItem> SampleItems(Kind kind, int group) {
    if (kind == Kind::PipeMaterial) {
        return {pipe("配管用炭素鋼鋼管(白)", "20A", "420", "530", "105", "0.12", 0),
                pipe("配管用炭素鋼鋼管(白)", "25A", "610", "760", "106", "0.15", 0),
                pipe("硬質塩化ビニル管VP", "50A", "380", "480", "1305", "0.1", 0),
                pipe("冷媒用銅管", "9.52", "520", "650", "9605", "0.08", 1)};
    }
    // A group outside 1 to 5 falls back to group 1. Each group's keys start 3000 further on: group
    // 3 has base 18001 and keys 18011 and 18012.
    const int k = group >= 1 && group <= 5 ? group : 1;
    const qint64 base = 12001 + 3000 * (k - 1);
    return {accessory("仕切弁", "20A", "3800", "4600", base + 10),
            accessory("逆止弁", "25A", "5200", "6300", base + 11)};
}

// Fills the numbered fields of one transfer line; the numbers are positions the receiver reads by,
// so none may shift.
QString SampleLine(const SampleItem& item, const entry::DialogArguments& arguments, Money quantity) {
    const int system = entry::SystemIndexFromArgument(arguments.systemIndex);
    const bool takeoff = entry::IsTakeoffPage(arguments.page);
    entry::TransferLine line(91);
    line.set(1, QStringLiteral("WM_DATAWRITE"));
    line.set(2, item.name);
    line.set(3, item.spec);
    line.set(4, item.unit);
    line.set(5, item.net);
    line.set(6, item.submitted);
    line.set(7, Money());
    line.set(8, Money());
    line.set(9, quantity);
    line.set(10, quantity);
    line.set(11, item.compositeNet);
    line.set(12, item.compositeSubmitted);
    line.setInt(13, takeoff ? 110 : 10);
    // One raw step of 1000 is 0.1, so key 105 for system index 3 is sent as 105.3.
    line.set(14, item.key + Money::fromRaw(1000 * system));
    line.set(15, QString());
    line.setInt(16, 0);
    line.set(17, item.labourFactor);
    line.set(18, Money());
    line.setInt(19, system);
    line.setInt(20, 1);
    line.set(21, QString());
    line.setInt(22, item.baseNet);
    line.setInt(23, item.baseSubmitted);
    line.setInt(24, 0);
    line.setInt(25, 0);
    for (int f = 26; f <= 28; ++f) line.setInt(f, 0);
    line.setInt(29, item.accessoryMode1);
    line.setInt(30, item.mode2);
    line.setInt(31, item.pipeMode);
    line.setInt(32, 0);
    for (int r = 0; r < 10; ++r) line.set(33 + r, item.rates[r]);
    return line.text();
}

}  // namespace standin
