#include "estimate/window/EstimateProgram.h"

#include "estimate/window/CommandReceiver.h"
#include "estimate/window/DialogWiring.h"
#include "estimate/window/DuctAggregationWiring.h"
#include "estimate/window/PipingAggregationWiring.h"
#include "estimate/window/StartupFiles.h"
#include "estimate/window/StderrPrompt.h"
#include "estimate/window/TFESTIMATE.h"
#include "controls/StylePieces.h"
#include "platform/CommandTransport.h"
#include "platform/Prompt.h"
#include "platform/TerminationSignals.h"
#include "platform/ui/FirstPaintReport.h"
#include "platform/ui/IconOnFirstUse.h"
#include "platform/ui/QtPrompt.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QTimer>
#include <memory>

namespace {

// Hints come up after 600 ms over any control, with the look of the desktop's style otherwise unchanged.
class HintPauseStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 600;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    // Fusion blends the outlines of a tab widget's frame pixel by pixel along all four sides, a few
    // milliseconds for each large page area; the same frame is put together from a small one.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameTabWidget && fusion() &&
            controls::drawTabFrameFromCorners(baseStyle(), option, painter, widget))
            return;
        // Each size of a button's panel is drawn once by Fusion, tracing and blending its rounded outline along
        // its whole length; one drawn narrow gives all the other widths.
        if (element == PE_PanelButtonCommand && fusion() &&
            controls::drawButtonPanelFromNarrow(baseStyle(), option, painter, widget))
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    // Fusion draws a wide header section's lines in blends Qt's raster engine hands to its thread pool, waiting
    // for it; the same section put together from a narrow one is blended here.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_HeaderSection && fusion() &&
            controls::drawHeaderSectionFromNarrow(baseStyle(), option, painter, widget))
            return;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // And a tall scroll bar's groove, its slider and its lines; drawn in bands they are blended here.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_ScrollBar && fusion() &&
            controls::drawScrollBarInBands(baseStyle(), option, painter, widget))
            return;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    bool fusion() const { return baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0; }

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(icon, option, widget);
        // The menu bar asks for its overflow button's icon as it is made; the button shows only when the menus
        // do not fit, so the image is read when it is first drawn. The style draws these without the option or
        // the widget (the menu bar gives no option), so neither is kept; a style replaced meanwhile gives way
        // to the application's.
        const QPointer<QStyle> base = baseStyle();
        return platform::IconOnFirstUse([base, icon] {
            QStyle* style = base ? base.data() : QApplication::style();
            return style->standardIcon(icon, nullptr, nullptr);
        });
    }
};

}  // namespace

int RunEstimateProgram(QApplication& app) {
    platform::installQtPlatform();
    std::unique_ptr<StderrPrompt> stderrPrompt;
    if (qEnvironmentVariable("TOVANEL_PROMPT") == QLatin1String("stderr")) {
        stderrPrompt = std::make_unique<StderrPrompt>(qEnvironmentVariable("TOVANEL_PROMPT_ANSWERS"));
        platform::setPrompt(stderrPrompt.get());
    }

    // One instance per data folder: each lock is taken in one step, so two starts can never both pass, and the
    // guard takes the lock files again should they go while the program runs.
    platform::SingleInstanceGuard instance;
    if (!instance.acquire()) {
        platform::prompt().message(QString(), QString::fromUtf8("すでに起動しています。"), platform::PromptIcon::None,
                                   platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
        return 1;
    }

    platform::setApplicationTitle(BaseApplicationTitle());
    app.setStyle(new HintPauseStyle(app.style() ? app.style()->name() : QString()));
    app.setApplicationDisplayName(QString());

    InstallDialogHooks();
    InstallDuctAggregationHooks();
    InstallPipingAggregationHooks();
    QStringList arguments = app.arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();
    TFESTIMATE window(arguments);
    // The dialogs of the program, in their order, owned by the application until it ends. None is needed before
    // the first screen: they come when the start-up finishes, just after it is painted (the settings dialog then
    // takes the settings the first showing read for it).
    QObject::connect(&window, &TFESTIMATE::finishingStartup, &window, [&window] {
        if (windowHooks().CreateDialogs) windowHooks().CreateDialogs(window);
    });
    platform::ReportFirstPaintWhenAsked(&window);
    window.show();
    if (window.startupRefused()) return 1;
    // Should another process take one of the locks all the same, lines stop here rather than being written
    // beside it.
    const auto lockLost = [&window] {
        if (CommandReceiver* receiver = window.commandReceiver()) receiver->InstanceLockLost();
    };
    QObject::connect(&instance, &platform::SingleInstanceGuard::lost, &window, lockLost);
    if (instance.isLost()) lockLost();
    // A log-out or a shutdown ends the program like a close without its question; leaving the event loop
    // then removes the command socket (with the window) and the instance locks (with `instance`).
    platform::HandleTerminationSignals(&window, [&window](int) {
        window.EndSession();
        QCoreApplication::exit(0);
    });

    // A headless run can ask for a picture of the first screen and then close the window the usual way.
    const QString grab = qEnvironmentVariable("TOVANEL_GRAB");
    if (!grab.isEmpty()) {
        QTimer::singleShot(0, &window, [&window, grab] {
            window.grab().save(grab, "PNG");
            window.close();
        });
    }
    const int code = app.exec();
    return window.startupRefused() ? 1 : code;
}
