/*
 * Builds parts shared by the workspace cards: a shell card that fills its host and hands back an
 * inner content widget, a fixed square icon tile, and a label that shows the runtime note as rich
 * text with its web UI address linked.
 */
#include "features/workspace/presentation/card_parts.h"

#include "app/theme/app_theme.h"
#include "app/theme/shell_palette.h"
#include "app/theme/theme_roles.h"
#include "features/shared/workspace_shell_card.h"
#include "features/workspace/domain/workspace_status_item.h"

#include <QFrame>
#include <QVBoxLayout>

namespace zanthe::workspace {

QWidget* makeWorkspaceCardBody(QWidget* host) {
    auto* card = new shared::WorkspaceShellCard(22, 18, host);
    // QVBoxLayout(host) installs itself as host's layout, so host must not already have one.
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    auto* body = new QWidget(card);
    card->contentLayout()->addWidget(body);
    return body;
}

QWidget* makeIconTile(const QString& ligature, QLabel** icon) {
    // Made without a parent; the caller's layout takes ownership when it adds the tile.
    auto* tile = new QFrame;
    theme::setSurfaceRole(tile, theme::SurfaceRole::iconTile);
    tile->setFixedSize(52, 52);
    auto* glyph = theme::makeIcon(ligature, 26, theme::TextTone::iconTile);
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(glyph, 0, Qt::AlignCenter);
    if (icon) {
        *icon = glyph;
    }
    return tile;
}

RuntimeNoteText::RuntimeNoteText(QWidget* parent) : QLabel(parent) {
    theme::setTextStyle(this, theme::TextStyle::bodyMedium, theme::TextTone::secondary);
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // With external links off, clicking the address emits linkActivated for the owner rather than
    // opening it.
    setOpenExternalLinks(false);
}

void RuntimeNoteText::setNote(const QString& note) {
    // Keeps the plain note, so note() returns it rather than the HTML.
    note_ = note;
    // The action blue reads well on both looks' card backgrounds.
    setText(runtimeNoteHtml(note_, theme::cssColor(theme::AppColors::actionBlue)));
}

} // namespace zanthe::workspace
