#pragma once

#include <QFrame>

class QVariantAnimation;

namespace zanthe::workspace {

// A small pill-shaped switch (_CompactToggle): the knob sits at the right on the
// accent track when on, at the left on a muted track when off, and slides briefly
// between the two. A click anywhere on it asks for the opposite state; the owner
// decides and sets the new state.
class CompactToggle : public QWidget {
    Q_OBJECT
public:
    explicit CompactToggle(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = true);

    QSize sizeHint() const override { return {36, 20}; }

signals:
    void toggleRequested(bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool on_ = false;
    qreal knob_ = 0;  // 0 at the left, 1 at the right
    QVariantAnimation* animation_;
};

// A bordered pill with a platform's name, and for a switchable platform its toggle
// (_PlatformTogglePill); without a toggle it is a badge (_PlatformBadgePill).
class PlatformPillWidget : public QFrame {
    Q_OBJECT
public:
    // A badge when `toggle` is false.
    PlatformPillWidget(const QString& name, bool toggle, bool on, QWidget* parent = nullptr);

    CompactToggle* toggle() const { return toggle_; }

signals:
    void toggleRequested(bool enabled);

private:
    CompactToggle* toggle_ = nullptr;
};

} // namespace zanthe::workspace
