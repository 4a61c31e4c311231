/*
 * Shows a transient notice with the text cut to kMaxNoticeLength, then switches the newest
 * notice's text label to plain text so markup inside outside text shows literally.
 */
#include "features/channels/presentation/plain_notice.h"

#include "features/shared/transient_notice.h"

#include <QLabel>

namespace zanthe::channels {

void showPlainNotice(QWidget* page, const QString& text) {
    QString shown = text;
    if (shown.size() > kMaxNoticeLength) {
        // A 450-character text becomes its first 299 characters plus an ellipsis: 300 in all.
        shown = shown.left(kMaxNoticeLength - 1) + QChar(0x2026);
    }
    shared::showTransientNotice(page, shown);
    if (!page || !page->window()) {
        return;
    }
    // The newest notice is the last child of that type.
    const auto notices = page->window()->findChildren<shared::TransientNotice*>(Qt::FindDirectChildrenOnly);
    if (!notices.isEmpty()) {
        if (auto* label = notices.last()->findChild<QLabel*>(QStringLiteral("transientNoticeText"))) {
            label->setTextFormat(Qt::PlainText);
        }
    }
}

} // namespace zanthe::channels
