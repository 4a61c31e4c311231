/*
 * Keeps a QLabel showing fullText_ cut to fit its current contents width. setFullText, resizes,
 * and font or style changes all run _elide. _elide writes the cut form through QLabel::setText and
 * sets the tool tip to the full text only when the text was cut. sizeHint and minimumSizeHint are
 * derived from the full text, not from what is shown.
 */
#include "features/shared/elided_label.h"

#include <QEvent>
#include <QFontMetrics>

namespace zanthe::shared {

namespace {
// Room kept for a few characters and the ellipsis.
constexpr int kMinimumCharacters = 4;
} // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    fullText_ = text;
    _elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    const QSize shown = QLabel::sizeHint();
    // QLabel's hint measures the shown text, so that text's advance is swapped for the full text's
    // while margins and the frame are kept.
    return {shown.width() - metrics.horizontalAdvance(text()) + metrics.horizontalAdvance(fullText_), shown.height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    const int frame = width() - contentsRect().width();
    // The minimum is four characters plus the ellipsis, or the whole text if that is narrower. For
    // example, "ab" asks only for the width of "ab", not "ab…".
    const int least = metrics.horizontalAdvance(fullText_.left(kMinimumCharacters) + QChar(0x2026));
    const int full = sizeHint().width() - std::max(0, frame);
    return {std::min(least, full) + std::max(0, frame), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    _elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        _elide();
    }
}

void ElidedLabel::_elide() {
    // The contents width is clamped at 0 because the label may have a negative contents width
    // before it is laid out.
    const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideRight, std::max(0, contentsRect().width()));
    // Setting equal text again is skipped.
    if (shown != text()) {
        QLabel::setText(shown);
    }
    setToolTip(shown == fullText_ ? QString() : fullText_);
}

} // namespace zanthe::shared
