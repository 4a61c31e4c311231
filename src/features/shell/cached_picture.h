#pragma once

#include "app/theme/shell_palette.h"

#include <QPainter>
#include <QPixmap>

namespace zanthe::shell {

// A large, costly background (gradients, rounded clips) drawn once per size and
// look, then copied on every frame.
class CachedPicture {
public:
    template <typename Draw>
    const QPixmap& picture(QSize size, qreal pixelRatio, theme::Brightness brightness, Draw draw) {
        if (pixmap_.isNull() || size != size_ || pixelRatio != pixelRatio_ || brightness != brightness_) {
            size_ = size;
            pixelRatio_ = pixelRatio;
            brightness_ = brightness;
            pixmap_ = QPixmap(size * pixelRatio);
            pixmap_.setDevicePixelRatio(pixelRatio);
            pixmap_.fill(Qt::transparent);
            QPainter painter(&pixmap_);
            draw(painter);
        }
        return pixmap_;
    }

private:
    QPixmap pixmap_;
    QSize size_;
    qreal pixelRatio_ = 0;
    theme::Brightness brightness_ = theme::Brightness::dark;
};

} // namespace zanthe::shell
