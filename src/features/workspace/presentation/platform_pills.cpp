/*
 * Provides a small switch and the pill that hosts it. PlatformPillWidget labels a platform and,
 * when the platform is switchable, embeds a CompactToggle and forwards its toggleRequested
 * unchanged. The toggle never flips itself on input; it only asks for !on_. Its state changes only
 * when the owner calls setOn, which slides the knob with a 160 ms animation that updates knob_ and
 * repaints on each step.
 */
#include "features/workspace/presentation/platform_pills.h"

#include "app/theme/shell_palette.h"
#include "app/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace zanthe::workspace {

CompactToggle::CompactToggle(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    animation_->setDuration(160);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        knob_ = value.toReal();
        update();
    });
}

void CompactToggle::setOn(bool on, bool animated) {
    // Asking for the current state does nothing, so an unchanged summary restarts no animation.
    if (on == on_) {
        return;
    }
    on_ = on;
    animation_->stop();
    if (animated && isVisible()) {
        // Starting from the knob's present position means a reversal during a slide continues from
        // where the knob is.
        animation_->setStartValue(knob_);
        animation_->setEndValue(on ? 1.0 : 0.0);
        animation_->start();
    } else {
        // A hidden or unanimated change jumps straight to the end, so the next paint is already
        // correct.
        knob_ = on ? 1 : 0;
        update();
    }
}

void CompactToggle::paintEvent(QPaintEvent*) {
    const theme::ShellPalette& palette = theme::ShellPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    QColor muted = palette.textSecondary;
    muted.setAlphaF(muted.alphaF() * 0.45);
    painter.setBrush(on_ ? theme::AppColors::actionBlue : muted);
    painter.drawRoundedRect(track, radius, radius);

    const qreal inset = 3;
    const qreal diameter = track.height() - 2 * inset;
    // Worked example for 36×20: an inset of 3 gives a diameter of 14 and a travel of 36 − 14 − 6 =
    // 16, so knob_ 0 puts x at 3, 1 puts it at 19, and 0.5 at 11.
    const qreal x = inset + knob_ * (track.width() - diameter - 2 * inset);
    QColor knob = Qt::white;
    if (!isEnabled()) {
        knob.setAlphaF(0.5);
    }
    painter.setBrush(knob);
    painter.drawEllipse(QRectF(x, inset, diameter, diameter));
    theme::paintFocusRing(painter, this, track, radius, palette.textPrimary);
}

void CompactToggle::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit toggleRequested(!on_);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CompactToggle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit toggleRequested(!on_);
    }
}

PlatformPillWidget::PlatformPillWidget(const QString& name, bool toggle, bool on, QWidget* parent) : QFrame(parent) {
    setObjectName(toggle ? QStringLiteral("_PlatformTogglePill") : QStringLiteral("_PlatformBadgePill"));
    setProperty("platform", name);
    theme::setSurfaceRole(this, theme::SurfaceRole::toggle);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 12, 8);
    layout->setSpacing(10);
    auto* label = theme::makeLabel(name, theme::TextStyle::labelLarge, theme::TextTone::toggleText);
    label->setObjectName(QStringLiteral("platformName"));
    layout->addWidget(label, 1);
    if (toggle) {
        toggle_ = new CompactToggle(this);
        toggle_->setObjectName(QStringLiteral("_CompactToggle"));
        // Unanimated, so a new pill shows its state at once; for off the call does nothing,
        // because on_ already starts false.
        toggle_->setOn(on, false);
        // Signal-to-signal forwarding: the pill re-emits the toggle's request with the same value.
        connect(toggle_, &CompactToggle::toggleRequested, this, &PlatformPillWidget::toggleRequested);
        layout->addWidget(toggle_, 0, Qt::AlignVCenter);
    }
}

} // namespace zanthe::workspace
