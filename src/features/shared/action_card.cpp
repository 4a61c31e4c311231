/*
 * Builds the shared action card. MetaPill shows one caption over a wrapping value. ActionCardLead
 * puts an icon tile beside the title, the description and one pill per fact. ActionCard places the
 * lead and a filled and an outlined button in one box layout. On every resize it switches between
 * wide and narrow arrangements at kWideBreakpoint, turning both that layout and the lead's pill
 * row between horizontal and vertical.
 */
#include "features/shared/action_card.h"

#include "app/theme/theme_roles.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zanthe::shared {

MetaPill::MetaPill(const CardFact& fact, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("metaPill"));
    theme::setSurfaceRole(this, theme::SurfaceRole::pill);
    auto* column = new QVBoxLayout(this);
    // Left and right margins are wider than top and bottom, and caption and value sit 3 pixels
    // apart.
    column->setContentsMargins(14, 9, 14, 9);
    column->setSpacing(3);
    auto* caption = theme::makeLabel(fact.caption, theme::TextStyle::bodySmall, theme::TextTone::pillCaption, this);
    caption->setObjectName(QStringLiteral("metaPillCaption"));
    value_ = theme::makeLabel(fact.value, theme::TextStyle::titleSmall, theme::TextTone::pillValue, this);
    value_->setObjectName(QStringLiteral("metaPillValue"));
    value_->setWordWrap(true);
    column->addWidget(caption);
    column->addWidget(value_);
    column->addStretch(1);  // a pill beside a taller one keeps its text at the top
}

// An empty tool tip string clears any earlier tool tip.
void MetaPill::setValue(const QString& value, const QString& toolTip) {
    value_->setText(value);
    value_->setToolTip(toolTip);
}

QString MetaPill::value() const { return value_->text(); }

ActionCardLead::ActionCardLead(const ActionCardContent& content, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("actionCardLead"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    auto* tile = new QFrame(this);
    tile->setObjectName(QStringLiteral("actionCardIconTile"));
    theme::setSurfaceRole(tile, theme::SurfaceRole::iconTile);
    // A fixed 48-pixel square, so the 24-pixel icon centred in it has 12 pixels on each side.
    tile->setFixedSize(48, 48);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(theme::makeIcon(content.icon, 24, theme::TextTone::iconTile, tile), 0, Qt::AlignCenter);
    row->addWidget(tile, 0, Qt::AlignTop);

    // Created without a parent; row->addLayout below takes it over.
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    auto* title = theme::makeLabel(content.title, theme::TextStyle::titleLarge, this);
    title->setObjectName(QStringLiteral("actionCardTitle"));
    auto* description =
        theme::makeLabel(content.description, theme::TextStyle::bodyMedium, theme::TextTone::secondary, this);
    description->setObjectName(QStringLiteral("actionCardDescription"));
    description->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(description);
    column->addSpacing(6);
    // Starts left to right; ActionCard's _arrange later sets the direction from the card width.
    facts_ = new QBoxLayout(QBoxLayout::LeftToRight);
    facts_->setSpacing(10);
    for (const CardFact& fact : content.facts) {
        // The pointers are kept so pill(index) can reach a pill later; for an index out of range,
        // QList::value returns a null pointer.
        pills_ << new MetaPill(fact, this);
        // Stretch 1 on every pill gives equal widths when they sit side by side.
        facts_->addWidget(pills_.back(), 1);
    }
    column->addLayout(facts_);
    row->addLayout(column, 1);
}

void ActionCardLead::setFactsStacked(bool stacked) {
    facts_->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

bool ActionCardLead::factsStacked() const {
    return facts_->direction() == QBoxLayout::TopToBottom;
}

ActionCard::ActionCard(const ActionCardContent& content, QWidget* below, QWidget* parent)
    : WorkspaceShellCard(22, 24, parent) {
    setObjectName(QStringLiteral("actionCard"));
    lead_ = new ActionCardLead(content, this);
    primary_ = theme::makeButton(content.primaryLabel, theme::ButtonVariant::filled, this);
    primary_->setObjectName(QStringLiteral("actionCardPrimary"));
    secondary_ = theme::makeButton(content.secondaryLabel, theme::ButtonVariant::outlined, this);
    secondary_->setObjectName(QStringLiteral("actionCardSecondary"));

    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(10);
    buttons_->addWidget(primary_);
    buttons_->addWidget(secondary_);

    // Holds the lead, with stretch 1 so it takes the spare width, and the button row; _arrange
    // turns this one layout between a row and a column.
    upper_ = new QBoxLayout(QBoxLayout::LeftToRight);
    upper_->setSpacing(20);
    upper_->addWidget(lead_, 1);
    upper_->addLayout(buttons_);
    contentLayout()->addLayout(upper_);
    // The optional block goes under the lead and buttons, 18 pixels lower; with null nothing is
    // added.
    if (below) {
        contentLayout()->addSpacing(18);
        contentLayout()->addWidget(below);
    }
    // Sets the wide arrangement before any resize event, matching the default of wide_.
    _arrange(true);
}

void ActionCard::resizeEvent(QResizeEvent* event) {
    WorkspaceShellCard::resizeEvent(event);
    // The breakpoint is inclusive: a card 820 pixels wide is wide, one 819 pixels wide is narrow.
    _arrange(width() >= kWideBreakpoint);
}

void ActionCard::_arrange(bool wide) {
    wide_ = wide;
    upper_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Wide puts the buttons at the top right beside the lead; narrow puts them at the top left
    // under it.
    upper_->setAlignment(buttons_, wide ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    // Pills stack exactly when the card is narrow.
    lead_->setFactsStacked(!wide);
}

} // namespace zanthe::shared
