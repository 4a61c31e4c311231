/*
 * Paints one sidebar entry and animates its selection: `selection_` moves between 0 and 1 over 160
 * ms. Every selection colour is scaled or mixed by that value, so backgrounds, the badge and the
 * label colour all fade together. Hover adds a lighter background and lifts the label colour, and
 * the label weight switches at once with `selected_`. The icon and label texts are laid out once
 * as QStaticText, because the tile repaints on every animation step.
 */
#include "features/shell/nav_tile.h"

#include "app/theme/app_theme.h"
#include "app/theme/theme_roles.h"

#include <QPainter>
#include <QVariantAnimation>

namespace zanthe::shell {

namespace {

// Scales the existing alpha: 0.5 on a colour at 0.8 alpha gives 0.4.
QColor faded(QColor color, qreal amount) {
    color.setAlphaF(color.alphaF() * amount);
    return color;
}

QColor mixed(const QColor& from, const QColor& to, qreal t) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

} // namespace

NavTile::NavTile(ShellNavItem item, QWidget* parent) : QAbstractButton(parent), item_(std::move(item)) {
    setObjectName(QStringLiteral("navTile:") + item_.route);
    setText(item_.label);
    setAccessibleName(item_.label);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so a mouse click does not move the focus ring onto the tile.
    setFocusPolicy(Qt::TabFocus);
    setMinimumHeight(46);
    icon_.setText(item_.icon);
    icon_.setTextFormat(Qt::PlainText);
    label_.setText(item_.label);
    label_.setTextFormat(Qt::PlainText);
    selectedLabel_ = label_;
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(160);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step stores the value and repaints; paintEvent reads only `selection_`.
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        selection_ = value.toReal();
        update();
    });
}

void NavTile::setSelected(bool selected) {
    // Repeated calls with the same state do nothing, so an animation already running is not
    // restarted.
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    const qreal target = selected ? 1.0 : 0.0;
    // A hidden tile jumps straight to the end value, because no one would see a fade.
    if (!isVisible()) {
        selection_ = target;
        update();
        return;
    }
    fade_->stop();
    // The fade starts from the current value, so reversing mid-fade continues smoothly.
    // Deselecting at 0.4 runs from 0.4 to 0, not from 1.
    fade_->setStartValue(selection_);
    fade_->setEndValue(target);
    fade_->start();
}

void NavTile::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavTile::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void NavTile::paintEvent(QPaintEvent*) {
    const auto& theme = theme::AppTheme::current();
    const auto& palette = theme.palette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Any selection above 0 takes precedence over hover. During a fade the box and border are
    // drawn at that fraction of their alpha.
    if (selection_ > 0) {
        theme::paintRoundedBox(painter, QRectF(rect()), 14, faded(palette.navSelectedBackground, selection_),
                               faded(palette.navSelectedBorder, selection_));
    } else if (hovered_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(palette.navSelectedBackground, 0.5));
        painter.drawRoundedRect(tile, 14, 14);
    }

    // The 30 px badge sits 8 px from the left and is centred vertically; its background alpha
    // follows the selection, so it is invisible on an unselected tile.
    const QRectF badge(8, (height() - 30) / 2.0, 30, 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(palette.navSelectedIconBackground, selection_));
    painter.drawRoundedRect(badge, 9, 9);
    const QColor selectedIcon = theme.isDark() ? QColor::fromRgba(0xFF8FB4FF) : theme::AppColors::brandBlue;
    // The icon colour moves from the secondary text colour to the selected icon colour in step
    // with the fade.
    painter.setPen(mixed(palette.textSecondary, selectedIcon, selection_));
    const QFont iconFont = theme::iconFont(18);
    painter.setFont(iconFont);
    const QFontMetricsF iconMetrics(iconFont);
    // The icon is centred in the badge from the font's advance and line height.
    painter.drawStaticText(QPointF(badge.center().x() - iconMetrics.horizontalAdvance(item_.icon) / 2,
                                   badge.center().y() - iconMetrics.height() / 2),
                           icon_);

    QFont label = theme.text.bodyLarge.font();
    label.setWeight(selected_ ? QFont::Bold : QFont::Medium);
    painter.setFont(label);
    // The label colour uses the larger of the selection and 0.6 on hover: a hovered, unselected
    // tile sits 60% of the way to the primary text colour.
    painter.setPen(mixed(palette.textSecondary, palette.textPrimary, std::max(selection_, hovered_ ? 0.6 : 0.0)));
    const QStaticText& text = selected_ ? selectedLabel_ : label_;
    // The label starts 12 px right of the badge (x 50) and is centred vertically by line height.
    painter.drawStaticText(QPointF(badge.right() + 12, (height() - QFontMetricsF(label).height()) / 2), text);
    // The focus ring is drawn last, over everything else.
    theme::paintFocusRing(painter, this, tile, 14);
}

} // namespace zanthe::shell
