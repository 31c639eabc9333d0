// Build-time tool for the seed style folder: turns the UTF-8 text sources into CP932 CR LF files, and draws
// the thumbnails the style chooser lists from the styles themselves.
//   StyleSeedTool encode <source.txt> <out>
//   StyleSeedTool thumb <style source> <print data source> <out> <width> <height>
//   StyleSeedTool blank <out> <width> <height>

#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "viewer/PageRenderer.h"
#include "viewer/PainterCanvas.h"
#include "viewer/PrintData.h"
#include "viewer/PrintStyle.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

QByteArray cp932FromSource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = platform::splitLines(QString::fromUtf8(f.readAll()));
    QByteArray out;
    for (const QString& l : lines) out += platform::encodeCp932(l) + "\r\n";
    return out;
}

bool saveJpeg(const QImage& image, const QString& out) {
    QFile f(out);
    return f.open(QIODevice::WriteOnly) && image.save(&f, "JPG", 90);
}

QImage blankPage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(0, 0, w - 1, h - 1);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("encode")) {
        const QByteArray bytes = cp932FromSource(args[2]);
        return (!bytes.isEmpty() && platform::writeFileAtomically(args[3], bytes)) ? 0 : 1;
    }
    if (args.size() == 5 && args[1] == QLatin1String("blank")) {
        return saveJpeg(blankPage(args[3].toInt(), args[4].toInt()), args[2]) ? 0 : 1;
    }
    if (args.size() == 7 && args[1] == QLatin1String("thumb")) {
        viewer::PrintStyle style;
        style.loadBytes(cp932FromSource(args[2]));
        style.loadIntoEditor();
        viewer::PrintDataDocument data;
        data.loadBytes(cp932FromSource(args[3]), QString::fromUtf8("令和"), QStringLiteral(" "));
        const int w = args[5].toInt(), h = args[6].toInt();
        QImage image = blankPage(w, h);
        // The thumbnail is page 1 drawn at the resolution that fits the paper's width into the picture.
        const int res = int(w * 25.4 / (style.landscape ? 297.0 : 210.0));
        viewer::RenderSettings settings;
        settings.company.officeName1 = QString::fromUtf8("株式会社 ○○設備");
        viewer::PageRenderer renderer(style, data, settings);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        viewer::PainterCanvas canvas(painter, false);
        renderer.drawPreviewPage(canvas, 0, res, res);
        painter.end();
        return saveJpeg(image, args[4]) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: StyleSeedTool encode|thumb|blank ...\n");
    return 2;
}
