/*
 * Draws the bordered, rounded card that holds a page's content in a single zero-spacing column.
 * All three constructors end in the (innerSpace, cornerRadius) one, which builds that column, so
 * contentLayout() is never null. The radius is fixed at construction and read only by paintEvent.
 */
#include "features/shared/workspace_shell_card.h"

#include "app/theme/shell_palette.h"
#include "app/theme/theme_roles.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zanthe::shared {

WorkspaceShellCard::WorkspaceShellCard(QWidget* parent)
    : WorkspaceShellCard(kDefaultInnerSpace, kDefaultCornerRadius, parent) {}

// Delegates first so that layout_ exists before the content is added; the content then fills the
// column inside the inner space.
WorkspaceShellCard::WorkspaceShellCard(QWidget* content, int innerSpace, int cornerRadius, QWidget* parent)
    : WorkspaceShellCard(innerSpace, cornerRadius, parent) {
    layout_->addWidget(content);
}

WorkspaceShellCard::WorkspaceShellCard(int innerSpace, int cornerRadius, QWidget* parent)
    : QFrame(parent), radius_(cornerRadius) {
    setObjectName(QStringLiteral("workspaceShellCard"));
    layout_ = new QVBoxLayout(this);
    // The same margin on all four sides: with the default 20, content starts 20 px in from every
    // edge.
    layout_->setContentsMargins(innerSpace, innerSpace, innerSpace, innerSpace);
    layout_->setSpacing(0);
}

// Paints the whole widget rect with the palette's card colours on each paint; the children are
// drawn over it.
void WorkspaceShellCard::paintEvent(QPaintEvent*) {
    const auto& palette = theme::ShellPalette::of(this);
    QPainter painter(this);
    theme::paintRoundedBox(painter, QRectF(rect()), radius_, palette.cardBackground, palette.cardBorder);
}

} // namespace zanthe::shared
