#include "ui/app_icon.h"

#include "features/shell/brand_panel.h"

#include <QPainter>
#include <QPixmap>

namespace zanthe::ui {

QList<int> applicationIconSizes() {
    return {16, 24, 32, 48, 64, 128, 256, 512};
}

QImage renderApplicationIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A small margin, as desktop icons have, so the tile's corners are not clipped.
    const qreal margin = size * 0.06;
    shell::BrandLogo::paintLogo(painter, QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    painter.end();
    return image;
}

QIcon applicationIcon() {
    QIcon icon;
    for (int size : applicationIconSizes()) {
        icon.addPixmap(QPixmap::fromImage(renderApplicationIcon(size)));
    }
    return icon;
}

} // namespace zanthe::ui
