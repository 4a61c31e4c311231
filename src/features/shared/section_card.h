#pragma once

#include "features/shared/workspace_shell_card.h"

class QLabel;

namespace zanthe::shared {

// A full-width card with a title (titleLarge) over its body. A title that is blank
// after trimming is not shown, and the body then starts at the top with no gap.
//
//   auto* card = new shared::SectionCard("备份与恢复");
//   card->body()->addWidget(list);
class SectionCard : public WorkspaceShellCard {
    Q_OBJECT
public:
    explicit SectionCard(const QString& title, QWidget* parent = nullptr);

    // The column of content under the title (spacing 12).
    QVBoxLayout* body() const { return body_; }
    // The title label ("sectionCardTitle"); hidden when the title is blank.
    QLabel* titleLabel() const { return title_; }

private:
    QLabel* title_;
    QVBoxLayout* body_;
};

} // namespace zanthe::shared
