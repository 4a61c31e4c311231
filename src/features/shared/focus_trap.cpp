/*
 * Confines keyboard focus to one widget subtree by filtering every event in the application. The
 * constructor records the current focus widget and pushes the trap onto a shared stack. Only the
 * top of that stack acts, and only for widgets in the area's window while the area is visible. Tab
 * handling walks the focus chain through tabStops and _cycle, Escape calls the stored callback,
 * and keys or focus that land outside the area are dropped or pulled back. The destructor pops the
 * trap and restores the recorded focus if that widget still exists and is visible.
 */
#include "features/shared/focus_trap.h"

#include <QApplication>
#include <QKeyEvent>

namespace zanthe::shared {

FocusTrap::FocusTrap(QWidget* area, std::function<void()> onEscape)
    : QObject(area), area_(area), previousFocus_(QApplication::focusWidget()), onEscape_(std::move(onEscape)) {
    qApp->installEventFilter(this);
    active().append(this);
}

FocusTrap::~FocusTrap() {
    qApp->removeEventFilter(this);
    active().removeAll(this);
    // The QPointer is null once the earlier focus widget has been destroyed.
    if (previousFocus_ && previousFocus_->isVisible()) {
        previousFocus_->setFocus(Qt::OtherFocusReason);
    }
}

QList<FocusTrap*>& FocusTrap::active() {
    // A single list, shared by all traps in creation order; the last entry is the trap that acts.
    static QList<FocusTrap*> traps;
    return traps;
}

QList<QWidget*> FocusTrap::tabStops() const {
    QList<QWidget*> stops;
    if (!area_) {
        return stops;
    }
    QWidget* widget = area_;
    // The walk follows the focus chain from the area until it comes back round to the area or the
    // chain ends. Widgets with a focus proxy are skipped because their proxy takes the focus.
    do {
        if (widget != area_ && area_->isAncestorOf(widget) && widget->isVisibleTo(area_) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()) {
            stops << widget;
        }
        widget = widget->nextInFocusChain();
    } while (widget && widget != area_);
    return stops;
}

void FocusTrap::focusFirst(QWidget* widget) {
    if (!widget) {
        widget = tabStops().value(0);
    }
    if (widget) {
        widget->setFocus(Qt::TabFocusReason);
    } else if (area_) {
        area_->setFocus(Qt::OtherFocusReason);
    }
}

bool FocusTrap::_inside(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return area_ && widget && (widget == area_ || area_->isAncestorOf(widget));
}

bool FocusTrap::_sameWindow(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return area_ && widget && widget->window() == area_->window();
}

void FocusTrap::_cycle(bool forward) {
    const QList<QWidget*> stops = tabStops();
    if (stops.isEmpty()) {
        return;
    }
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // The index wraps around. For example, with 3 stops, forward from 2 gives 0 and backward from
    // 0 gives 2. When focus is not on a stop, forward starts at 0 and backward at the last stop.
    const qsizetype next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    stops.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool FocusTrap::eventFilter(QObject* watched, QEvent* event) {
    // value() yields null on an empty list, so a trap acts only while it is the newest.
    if (!area_ || !area_->isVisible() || active().value(active().size() - 1) != this || !watched->isWidgetType() ||
        !_sameWindow(watched)) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift is allowed here, since Shift+Tab must still cycle backward.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && plain) {
            _cycle(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Escape && onEscape_) {
            onEscape_();
            return true;
        }
        // Any other key aimed at a widget outside the area is consumed.
        return !_inside(watched);
    }
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        // Releases and shortcut overrides aimed outside the area are dropped likewise.
        return !_inside(watched);
    case QEvent::FocusIn:
        if (!_inside(watched)) {
            // Focus reached a widget behind the area: bring it back.
            QMetaObject::invokeMethod(this, [this] { focusFirst(); }, Qt::QueuedConnection);
        }
        return false;
    default:
        return false;
    }
}

} // namespace zanthe::shared
