// pollex / crallow stand-in: a small window of sample lines with a quantity and a send button. With
// ESTIMATE_STANDIN_SEND set ("<item>:<quantity>,..."), it sends those lines at once and ends, as the tests use it.
#include "PipingStandIn.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef STANDIN_KIND_ACCESSORY
// The kind is fixed when compiling, so this one source yields both programs, depending on whether
// STANDIN_KIND_ACCESSORY is defined.
constexpr standin::Kind kKind = standin::Kind::PipeMaterial;
#else
constexpr standin::Kind kKind = standin::Kind::Accessory;
#endif

// A start without an argument is parsed as an empty string. The scripted path returns before any
// window is made or the event loop starts.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const entry::DialogArguments args =
        entry::DialogArguments::parse(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    const auto items = standin::SampleItems(kKind, entry::CategoryFromArgument(args.category, 1));

    const QString script = qEnvironmentVariable("ESTIMATE_STANDIN_SEND");
    if (!script.isEmpty()) {
        int failures = 0;
        // "1:5,0:2" sends item 1 with quantity 5, then item 0 with quantity 2. An item that is not
        // a number counts as 0.
        for (const QString& step : script.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const size_t at = step.section(QLatin1Char(':'), 0, 0).toUInt();
            const Money qty = Money::parseOr0(step.section(QLatin1Char(':'), 1));
            // Checked before the item is used as an index. A bad step or failed send is counted
            // and the rest still go out; the exit code is 0 only when nothing failed.
            if (at >= items.size()) { ++failures; continue; }
            const entry::SendOutcome out = entry::SendTransferLine(standin::SampleLine(items[at], args, qty));
            if (!entry::SendFailureText(out).isEmpty()) ++failures;
        }
        return failures == 0 ? 0 : 1;
    }

    QWidget window;
    window.setWindowTitle(kKind == standin::Kind::PipeMaterial ? QString::fromUtf8("配管材(代用プログラム)")
                                                               : QString::fromUtf8("付属品(代用プログラム)"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QString::fromUtf8("系統: ") + args.systemCaption));
    auto* list = new QListWidget;
    for (const auto& it : items) list->addItem(it.name + QLatin1Char(' ') + it.spec);
    // Preselects the first sample, so the send button works at once.
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* qty = new QLineEdit(QStringLiteral("1"));
    layout->addWidget(qty);
    auto* send = new QPushButton(QString::fromUtf8("送信"));
    layout->addWidget(send);
    // Captures locals of main by reference, which holds because the event loop below runs before
    // main returns.
    QObject::connect(send, &QPushButton::clicked, [&] {
        const int row = list->currentRow();
        // The list gives -1 when nothing is current, which must not become an index.
        if (row < 0) return;
        const Money q = Money::parseOr0(qty->text());
        const entry::SendOutcome out = entry::SendTransferLine(standin::SampleLine(items[row], args, q));
        const QString failure = entry::SendFailureText(out);
        if (!failure.isEmpty()) QMessageBox::information(&window, QString::fromUtf8("確認"), failure);
    });
    window.show();
    return app.exec();
}
