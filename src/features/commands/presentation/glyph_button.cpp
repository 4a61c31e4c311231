#include "features/commands/presentation/glyph_button.h"

#include "app/theme/app_text_theme.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace zanthe::commands {

namespace {
constexpr int kGlyphSize = 18;
}

GlyphButton::GlyphButton(const QString& ligature, const QString& text, theme::ButtonVariant variant, QWidget* parent)
    : QPushButton(text, parent), ligature_(ligature) {
    theme::setButtonVariant(this, variant);
    setIconSize(QSize(kGlyphSize, kGlyphSize));
    _renderIcon();
}

void GlyphButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::EnabledChange) {
        _renderIcon();
    }
}

void GlyphButton::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    _renderIcon();
}

void GlyphButton::_renderIcon() {
    const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    if (color == rendered_ && !icon().isNull()) {
        return;
    }
    rendered_ = color;
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(QSize(kGlyphSize, kGlyphSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(theme::iconFont(kGlyphSize));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, kGlyphSize, kGlyphSize), Qt::AlignCenter, ligature_);
    painter.end();
    setIcon(QIcon(pixmap));
}

} // namespace zanthe::commands
