#include "features/shared/transient_notice.h"

#include "app/theme/app_theme.h"
#include "app/theme/theme_roles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace zanthe::shared {

namespace {
constexpr int kBottomGap = 24;
constexpr int kMaxWidth = 560;
} // namespace

void showTransientNotice(QWidget* page, const QString& text) {
    if (!page || !page->isVisible()) {
        return;
    }
    QWidget* window = page->window();
    for (auto* shown : window->findChildren<TransientNotice*>(QString(), Qt::FindDirectChildrenOnly)) {
        shown->deleteLater();
        shown->hide();
    }
    auto* notice = new TransientNotice(window, text);
    QObject::connect(page, &QObject::destroyed, notice, &QObject::deleteLater);
    notice->show();
    notice->raise();
}

TransientNotice::TransientNotice(QWidget* window, const QString& text) : QWidget(window) {
    setObjectName(QStringLiteral("transientNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    label_ = theme::makeLabel(text, theme::TextStyle::bodyMedium, theme::TextTone::onAction, this);
    label_->setObjectName(QStringLiteral("transientNoticeText"));
    label_->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 12);
    row->addWidget(label_);
    window->installEventFilter(this);
    _place();
    QTimer::singleShot(kShownMilliseconds, this, &QObject::deleteLater);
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
    const int width = std::clamp(sizeHint().width(), 240, std::max(240, std::min(kMaxWidth, window->width() - 48)));
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - kBottomGap - height, width, height);
}

void TransientNotice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::AppTheme::current().notice.background);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

} // namespace zanthe::shared
