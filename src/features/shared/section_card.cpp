#include "features/shared/section_card.h"

#include "app/theme/theme_roles.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zanthe::shared {

SectionCard::SectionCard(const QString& title, QWidget* parent) : WorkspaceShellCard(20, 22, parent) {
    setObjectName(QStringLiteral("sectionCard"));
    // Made inside the card: shown while it had no parent, the label would become a
    // window of its own for a moment, which costs a native window at every visit.
    title_ = theme::makeLabel(title, theme::TextStyle::titleLarge, this);
    title_->setObjectName(QStringLiteral("sectionCardTitle"));
    title_->setWordWrap(true);
    const bool hasTitle = !title.trimmed().isEmpty();
    title_->setVisible(hasTitle);
    contentLayout()->addWidget(title_);
    if (hasTitle) {
        contentLayout()->addSpacing(14);
    }
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(12);
    contentLayout()->addLayout(body_);
}

} // namespace zanthe::shared
