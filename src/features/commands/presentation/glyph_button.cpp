#include "features/commands/presentation/glyph_button.h"

#include "app/theme/app_text_theme.h"

#include <QEvent>
#include <QHash>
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
    // The icon is drawn when shown, once the style has given the button its colours.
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
    // Every card of a page shows the same few glyphs in the same few colours.
    // Kept for the whole run and never destroyed: pixmaps must not outlive the application.
    static auto* drawn = new QHash<QString, QPixmap>;
    const QString key = QStringLiteral("%1|%2|%3").arg(ligature_).arg(color.rgba()).arg(ratio);
    QPixmap pixmap = drawn->value(key);
    if (pixmap.isNull()) {
        pixmap = QPixmap(QSize(kGlyphSize, kGlyphSize) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setFont(theme::iconFont(kGlyphSize));
        painter.setPen(color);
        painter.drawText(QRect(0, 0, kGlyphSize, kGlyphSize), Qt::AlignCenter, ligature_);
        painter.end();
        drawn->insert(key, pixmap);
    }
    setIcon(QIcon(pixmap));
}

} // namespace zanthe::commands
