/*
 * Shows one short-lived notice per window, laid over the window near the page it reports on.
 * showTransientNotice removes any notice that is already a direct child of the window, then
 * creates a new one. The new notice is deleted with its page, when its timer runs out, or when its
 * action button is clicked. It caps the text's length, chooses the bottom or top place in _place
 * by how many of the window's buttons each would cover, re-places itself on every window resize,
 * and paints its own shadow in a kShadow margin around the body.
 */
#include "features/shared/transient_notice.h"

#include "app/theme/app_theme.h"
#include "app/theme/theme_roles.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace zanthe::shared {

namespace {

// This is the gap between the notice and the window's bottom edge.
constexpr int kEdgeGap = 24;
// Below the title bar when the notice goes to the top.
constexpr int kTopGap = 64;
// This cap applies to the body; kShadow is added on each side.
constexpr int kMaxWidth = 560;
// This margin around the body is left for the painted shadow and is included in the layout
// margins.
constexpr int kShadow = 6;
// Notices carry text from outside (error bodies, user names): long ones are cut.
constexpr int kMaxTextLength = 300;

QString shortened(const QString& text) {
    // For example, a 400-character text becomes its first 299 characters plus "…", 300 in all.
    return text.size() > kMaxTextLength ? text.left(kMaxTextLength - 1) + QChar(0x2026) : text;
}

// How many visible buttons of the window (outside the notice) a notice at `area`
// would cover.
int coveredButtons(QWidget* window, const QWidget* notice, const QRect& area) {
    int covered = 0;
    // The search covers all descendants. Hidden buttons, the notice's own button and buttons in
    // other windows are skipped.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || notice->isAncestorOf(button) || button->window() != window) {
            continue;
        }
        // The button's rectangle is mapped into window coordinates so it can be compared with
        // `area`.
        const QRect place(button->mapTo(window, QPoint(0, 0)), button->size());
        if (place.intersects(area)) {
            ++covered;
        }
    }
    return covered;
}

} // namespace

void showTransientNotice(QWidget* page, const QString& text) { showTransientNotice(page, text, NoticeAction{}); }

void showTransientNotice(QWidget* page, const QString& text, NoticeAction action) {
    if (!page || !page->isVisible()) {
        return;
    }
    QWidget* window = page->window();
    for (auto* shown : window->findChildren<TransientNotice*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The old notice is hidden at once, because deleteLater removes it only after control
        // returns to the event loop.
        shown->deleteLater();
        shown->hide();
    }
    auto* notice = new TransientNotice(window, text, std::move(action), page);
    // The notice goes with its page.
    QObject::connect(page, &QObject::destroyed, notice, &QObject::deleteLater);
    notice->show();
    notice->raise();
}

TransientNotice::TransientNotice(QWidget* window, const QString& text, NoticeAction action, QWidget* page)
    : QWidget(window), page_(page) {
    setObjectName(QStringLiteral("transientNotice"));
    label_ = theme::makeLabel(shortened(text), theme::TextStyle::bodyMedium, theme::TextTone::onAction, this);
    label_->setObjectName(QStringLiteral("transientNoticeText"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    // Each side gets its padding plus kShadow: 24 px left and right, 18 px top and bottom.
    row->setContentsMargins(18 + kShadow, 12 + kShadow, 18 + kShadow, 12 + kShadow);
    row->setSpacing(14);
    row->addWidget(label_, 1);
    int shownFor = kShownMilliseconds;
    if (action.run) {
        actionButton_ = theme::makeButton(action.label, theme::ButtonVariant::filled, this);
        actionButton_->setObjectName(QStringLiteral("transientNoticeAction"));
        row->addWidget(actionButton_, 0, Qt::AlignVCenter);
        // The action is moved into the slot and runs after the notice has been hidden and queued
        // for deletion.
        QPointer<TransientNotice> self(this);
        connect(actionButton_, &QPushButton::clicked, this, [self, run = std::move(action.run)] {
            if (self) {
                self->deleteLater();
                self->hide();
            }
            run();
        });
        shownFor = kShownWithActionMilliseconds;
    } else {
        // A notice without an action lets clicks through to the widgets beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    window->installEventFilter(this);
    _place();
    // The notice deletes itself after the time chosen above.
    QTimer::singleShot(shownFor, this, &QObject::deleteLater);
}

QString TransientNotice::text() const {
    return label_->text();
}

bool TransientNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        _place();
    }
    return QWidget::eventFilter(watched, event);
}

void TransientNotice::_place() {
    QWidget* window = parentWidget();
    // Centred over the page, not the window: the sidebar is not what it reports on.
    const QRect over = page_ && window->isAncestorOf(page_) ? QRect(page_->mapTo(window, QPoint(0, 0)), page_->size())
                                                            : window->rect();
    // Over a page 1000 px wide, the bounds are 252 and 572. For example, a 300 px hint stays 300
    // and an 800 px hint becomes 572.
    const int width = std::clamp(sizeHint().width(), 240 + 2 * kShadow,
                                 std::max(240, std::min(kMaxWidth + 2 * kShadow, over.width() - 48)));
    // The height comes from the wrapping label's height-for-width when it has one, and from
    // sizeHint otherwise.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // The notice is centred on the page and kept inside the window. For example, a page at x 200,
    // 1000 wide, has centre x 699; a 300 px notice gets left (699 + 1) − 150 = 550.
    const int left = std::clamp(over.center().x() + 1 - width / 2, 0, std::max(0, window->width() - width));
    const QRect bottom(left, window->height() - kEdgeGap - height, width, height);
    // The top place is moved up if the window is too short for the notice below the title gap.
    const QRect top(left, std::min(kTopGap, std::max(0, window->height() - height)), width, height);
    // The bottom unless it covers a button and the top covers fewer.
    const int coveredAtBottom = coveredButtons(window, this, bottom);
    // The notice goes to the top only when the bottom covers at least one button and the top
    // covers fewer.
    setGeometry(coveredAtBottom > 0 && coveredButtons(window, this, top) < coveredAtBottom ? top : bottom);
}

void TransientNotice::paintEvent(QPaintEvent*) {
    const auto& look = theme::AppTheme::current().notice;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    // A soft shadow: a few widening rounded rectangles fading out.
    for (int step = kShadow; step > 0; --step) {
        QColor shade = look.shadow;
        // Layers grow fainter toward the outside: the outermost (step 6) gets 1/18 of the shadow's
        // alpha and the innermost gets 6/18, and the overlaps add up.
        shade.setAlphaF(look.shadow.alphaF() * (kShadow - step + 1) / (kShadow * 3.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        // Each layer is shifted 2 px down, and its radius grows with its step.
        painter.drawRoundedRect(body.adjusted(-step, -step + 2, step, step + 2), 10 + step, 10 + step);
    }
    painter.setPen(QPen(look.border, 1));
    painter.setBrush(look.background);
    // The body has a 10 px radius and is inset half a pixel so its 1 px border is sharp.
    painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace zanthe::shared
