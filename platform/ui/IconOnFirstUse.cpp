/*
 * Wraps a callback that produces a QIcon in an icon engine, so that the callback runs only when
 * painting, measuring or a pixmap request needs the real icon. Those requests go through icon(),
 * which fills a shared slot on first use and reads it back afterwards. Copies of the engine point
 * at the same slot, so whichever is used first makes the icon for the rest.
 */
#include "platform/ui/IconOnFirstUse.h"

#include <QIconEngine>
#include <QPainter>
#include <QPaintDevice>

#include <memory>
#include <optional>

namespace platform {

namespace {

class IconOnFirstUseEngine : public QIconEngine {
public:
    explicit IconOnFirstUseEngine(std::function<QIcon()> make)
        : m_made(std::make_shared<Made>(Made{std::move(make), {}})) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // As the style's pixmap icons paint: the pixmap for the rectangle at the device's pixel ratio.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, icon().pixmap(rect.size(), ratio, mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // The incoming size is in device pixels while QIcon::pixmap takes logical ones, so 32x32
        // at scale 2 becomes 16x16 at ratio 2. A scale of zero or less skips the division.
        return icon().pixmap(scale > 0 ? size / scale : size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Reads the slot directly, since going through icon() would make the icon just to answer this.
    bool isNull() override { return m_made->icon ? m_made->icon->isNull() : false; }
    QString key() const override { return QStringLiteral("IconOnFirstUse"); }
    QIconEngine* clone() const override { return new IconOnFirstUseEngine(*this); }
    void virtual_hook(int id, void* data) override {
        switch (id) {
        case QIconEngine::IsNullHook: *static_cast<bool*>(data) = isNull(); break;
        case QIconEngine::ScaledPixmapHook: {
            auto* arg = static_cast<QIconEngine::ScaledPixmapArgument*>(data);
            arg->pixmap = scaledPixmap(arg->size, arg->mode, arg->state, arg->scale);
            break;
        }
        default: QIconEngine::virtual_hook(id, data);
        }
    }

private:
    // Shared by the copies an icon makes of its engine, so the icon is made once for all of them.
    struct Made {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };

    // Copies the pointer and not the icon, which keeps a clone on the same slot.
    IconOnFirstUseEngine(const IconOnFirstUseEngine& other) : QIconEngine(other), m_made(other.m_made) {}
    const QIcon& icon() {
        if (!m_made->icon) m_made->icon = m_made->make();
        return *m_made->icon;
    }

    std::shared_ptr<Made> m_made;
};

}  // namespace

QIcon IconOnFirstUse(std::function<QIcon()> make) { return QIcon(new IconOnFirstUseEngine(std::move(make))); }

}  // namespace platform
