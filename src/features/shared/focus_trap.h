#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zanthe::shared {

// Keeps the keyboard inside one area of a window while the area is shown, as a
// modal dialog or side drawer needs when it is a layer inside the window rather
// than a window of its own: Tab and Shift+Tab cycle through the area's focusable
// widgets only, keys meant for widgets behind it are dropped, focus that strays
// outside comes back, and Esc calls `onEscape`. When the trap goes, focus returns to
// where it was before. Traps nest: only the newest one acts (a dialog opened over a
// drawer keeps the keyboard until it closes).
class FocusTrap : public QObject {
    Q_OBJECT
public:
    FocusTrap(QWidget* area, std::function<void()> onEscape);
    ~FocusTrap() override;

    // Moves focus to `widget` (inside the area), or to the area's first focusable
    // widget.
    void focusFirst(QWidget* widget = nullptr);

    // The area's widgets that Tab reaches, in focus-chain order.
    QList<QWidget*> tabStops() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool _inside(const QObject* object) const;
    bool _sameWindow(const QObject* object) const;
    void _cycle(bool forward);

    static QList<FocusTrap*>& active();

    QPointer<QWidget> area_;
    QPointer<QWidget> previousFocus_;
    std::function<void()> onEscape_;
};

} // namespace zanthe::shared
