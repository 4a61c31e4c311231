/*
 * Builds the runtime card and keeps it in step with a WorkspaceStatusItem. setItem copies the item
 * into item_ and fills the icon, title, note and button labels. It enables each of the three
 * action buttons only when its matching optional action is present. The click handlers later read
 * item_ and emit actionRequested with that action, while the log button and the note's links are
 * forwarded as signals of their own. _layoutForWidth switches the outer layout between side by
 * side and stacked at kWideWidth; it runs at construction and on every resize.
 */
#include "features/workspace/presentation/workspace_status_card.h"

#include "app/theme/shell_palette.h"
#include "app/theme/theme_roles.h"
#include "features/workspace/presentation/card_parts.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace zanthe::workspace {

WorkspaceStatusCard::WorkspaceStatusCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WorkspaceStatusCard"));

    QWidget* body = makeWorkspaceCardBody(this);
    // setItem writes through icon_, so the tile's label must be handed back here before the first
    // setItem.
    icon_ = nullptr;
    QWidget* tile = makeIconTile(QStringLiteral("power_settings_new"), &icon_);
    title_ = theme::makeLabel(QString(), theme::TextStyle::headlineSmall);
    title_->setObjectName(QStringLiteral("workspaceRuntimeTitle"));
    // note_ is held as a plain QLabel pointer; setItem casts it back to RuntimeNoteText to reach
    // setNote.
    note_ = new RuntimeNoteText;
    note_->setObjectName(QStringLiteral("_RuntimeNoteText"));
    // Link clicks in the note pass straight on as this card's linkActivated.
    connect(note_, &QLabel::linkActivated, this, &WorkspaceStatusCard::linkActivated);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(title_);
    texts->addWidget(note_);
    auto* lead = new QHBoxLayout;
    lead->setSpacing(16);
    lead->addWidget(tile, 0, Qt::AlignTop);
    lead->addLayout(texts, 1);

    openButton_ = theme::makeButton(QStringLiteral("打开网页界面"), theme::ButtonVariant::outlined);
    openButton_->setObjectName(QStringLiteral("workspaceOpenButton"));
    primaryButton_ = theme::makeButton(QString(), theme::ButtonVariant::filled);
    primaryButton_->setObjectName(QStringLiteral("workspacePrimaryButton"));
    restartButton_ = theme::makeButton(QStringLiteral("重启"), theme::ButtonVariant::outlined);
    restartButton_->setObjectName(QStringLiteral("workspaceRestartButton"));
    // Each handler reads the action from item_ at click time, so it follows the latest setItem.
    // The check also covers a click before any item has been set, when the button is still enabled
    // and the optional is empty.
    connect(openButton_, &QPushButton::clicked, this, [this] {
        if (item_.openAction) {
            emit actionRequested(*item_.openAction);
        }
    });
    connect(primaryButton_, &QPushButton::clicked, this, [this] {
        if (item_.primaryAction) {
            emit actionRequested(*item_.primaryAction);
        }
    });
    connect(restartButton_, &QPushButton::clicked, this, [this] {
        if (item_.restartAction) {
            emit actionRequested(*item_.restartAction);
        }
    });

    actions_ = new QHBoxLayout;
    actions_->setSpacing(10);
    actions_->addWidget(openButton_);
    actions_->addWidget(primaryButton_);
    actions_->addWidget(restartButton_);
    auto* logsButton = theme::makeButton(QStringLiteral("查看日志"), theme::ButtonVariant::text);
    logsButton->setObjectName(QStringLiteral("workspaceLogsButton"));
    connect(logsButton, &QPushButton::clicked, this, &WorkspaceStatusCard::logsRequested);
    actions_->addWidget(logsButton);

    outer_ = new QBoxLayout(QBoxLayout::LeftToRight, body);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(18);
    outer_->addLayout(lead, 1);
    outer_->addLayout(actions_);

    // Applies a direction from the initial width so the layout is set before the first resize
    // event arrives.
    _layoutForWidth(width());
}

void WorkspaceStatusCard::setItem(const WorkspaceStatusItem& item) {
    // item_ is stored first because the button handlers read their actions from it.
    item_ = item;
    icon_->setText(item.icon);
    title_->setText(item.title);
    static_cast<RuntimeNoteText*>(note_)->setNote(item.note);
    openButton_->setText(item.openLabel);
    primaryButton_->setText(item.primaryLabel);
    restartButton_->setText(item.restartLabel);
    // A button without an action is disabled rather than hidden. For example, an item with no
    // restartAction greys out the restart button but keeps it in the row.
    openButton_->setEnabled(item.openAction.has_value());
    primaryButton_->setEnabled(item.primaryAction.has_value());
    restartButton_->setEnabled(item.restartAction.has_value());
}

void WorkspaceStatusCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _layoutForWidth(event->size().width());
}

void WorkspaceStatusCard::_layoutForWidth(int width) {
    // For example, 819 px stacks the buttons under the text, while 820 px places them at the
    // right, vertically centred.
    const bool wide = width >= kWideWidth;
    outer_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    outer_->setAlignment(actions_, wide ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft);
}

} // namespace zanthe::workspace
