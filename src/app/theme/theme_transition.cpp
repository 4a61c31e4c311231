/*
 * Changes a window's look under a fading picture of its old look. The window is grabbed, `apply`
 * runs, and the grab is laid over the window as a child widget whose opacity an animation takes
 * from 1 to 0, revealing the new look underneath. The overlay owns the animation, and both are
 * deleted when it ends.
 */
#include "app/theme/theme_transition.h"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

namespace zanthe::theme {

namespace {

// A picture of the old look laid over the window, fading out.
class FadeOverlay : public QWidget {
public:
    FadeOverlay(QWidget* window, QPixmap picture) : QWidget(window), picture_(std::move(picture)) {
        // Clicks pass through to the restyled widgets while the fade runs.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("themeFadeOverlay"));
        setGeometry(window->rect());
    }

    void setOpacity(qreal opacity) {
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.drawPixmap(rect(), picture_);
    }

private:
    QPixmap picture_;
    qreal opacity_ = 1.0;
};

} // namespace

void crossFadeThemeChange(QWidget* window, int durationMs, const std::function<void()>& apply) {
    if (!window || !window->isVisible() || durationMs <= 0) {
        apply();
        return;
    }
    // The grab must precede `apply`; taken afterwards, it would already show the new look and the
    // fade would be invisible.
    QPixmap before = window->grab();
    apply();
    auto* overlay = new FadeOverlay(window, std::move(before));
    overlay->show();
    overlay->raise();
    auto* animation = new QVariantAnimation(overlay);
    animation->setDuration(durationMs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, overlay,
                     [overlay](const QVariant& value) { overlay->setOpacity(value.toReal()); });
    // deleteLater on the overlay also deletes the animation, its child.
    QObject::connect(animation, &QVariantAnimation::finished, overlay, &QObject::deleteLater);
    animation->start();
}

} // namespace zanthe::theme
