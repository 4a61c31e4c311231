/*
 * Builds the model card and keeps it in step with a summary. The card has an icon tile and three
 * text lines beside an actions row holding a menu-backed switch button and a set-up button, all in
 * an outer box layout whose direction follows the card's width. setSummary refills the labels and
 * rebuilds the menu from the summary's choices, storing each choice's modelRef in its action's
 * data. Picking an action emits primaryModelChosen with that ref. resizeEvent flips the outer
 * layout between side by side and stacked at kWideWidth.
 */
#include "features/workspace/presentation/quick_model_card.h"

#include "app/theme/theme_roles.h"
#include "features/workspace/presentation/card_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>

namespace zanthe::workspace {

QuickModelCard::QuickModelCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("_QuickModelCard"));

    // All content goes into the body widget returned here; outer_ is installed on that body, not
    // on the card itself.
    QWidget* body = makeWorkspaceCardBody(this);
    auto* title = theme::makeLabel(QStringLiteral("模型设置"), theme::TextStyle::titleLarge);
    currentLine_ = theme::makeLabel(QString(), theme::TextStyle::bodyLarge);
    currentLine_->setObjectName(QStringLiteral("workspaceCurrentModel"));
    currentLine_->setWordWrap(true);
    fallbackLine_ = theme::makeLabel(QString(), theme::TextStyle::bodyMedium, theme::TextTone::secondary);
    fallbackLine_->setObjectName(QStringLiteral("workspaceFallbackModels"));
    fallbackLine_->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(title);
    texts->addWidget(currentLine_);
    texts->addWidget(fallbackLine_);
    auto* lead = new QHBoxLayout;
    lead->setSpacing(16);
    lead->addWidget(makeIconTile(QStringLiteral("psychology")), 0, Qt::AlignTop);
    lead->addLayout(texts, 1);

    // A bordered button whose menu indicator is the down arrow.
    switchButton_ = theme::makeButton(QStringLiteral("切换模型"), theme::ButtonVariant::outlined);
    switchButton_->setObjectName(QStringLiteral("_QuickSwitchButton"));
    // The menu is parented to the button, so it is destroyed with it.
    switchMenu_ = new QMenu(switchButton_);
    switchMenu_->setObjectName(QStringLiteral("workspaceModelMenu"));
    switchButton_->setMenu(switchMenu_);
    // The extra right padding makes room for the arrow, which sits 14 px in from the right edge
    // inside the padding area.
    switchButton_->setStyleSheet(QStringLiteral(
        "QPushButton { padding-right: 34px; }"
        "QPushButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: center right;"
        " right: 14px; width: 10px; height: 10px; }"));
    // Only the action's data is emitted, not its text, since the display string need not equal the
    // model reference.
    connect(switchMenu_, &QMenu::triggered, this,
            [this](QAction* action) { emit primaryModelChosen(action->data().toString()); });
    auto* setUp = theme::makeButton(QStringLiteral("设置模型"), theme::ButtonVariant::filled);
    setUp->setObjectName(QStringLiteral("workspaceSetupModelsButton"));
    connect(setUp, &QPushButton::clicked, this, &QuickModelCard::setUpModelsRequested);

    actions_ = new QHBoxLayout;
    actions_->setSpacing(10);
    actions_->addWidget(switchButton_);
    actions_->addWidget(setUp);

    outer_ = new QBoxLayout(QBoxLayout::LeftToRight, body);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(18);
    outer_->addLayout(lead, 1);
    outer_->addLayout(actions_);

}

void QuickModelCard::setSummary(const QuickModelSummary& summary) {
    currentLine_->setText(summary.currentLine);
    fallbackLine_->setText(summary.fallbackLine);
    // Clearing first keeps repeated setSummary calls from stacking duplicate entries.
    switchMenu_->clear();
    for (const QuickModelChoice& choice : summary.choices) {
        QAction* action = switchMenu_->addAction(choice.display);
        action->setData(choice.modelRef);
    }
    // With zero choices the menu would be empty, so the switch button is disabled and only the
    // set-up button stays usable.
    switchButton_->setEnabled(!summary.choices.isEmpty());
}

void QuickModelCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width is taken from the event because it carries the new size. For example, 719 px
    // stacks the buttons under the text, while 720 px puts them at the right, vertically centred.
    const bool wide = event->size().width() >= kWideWidth;
    outer_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In the stacked form the actions row is left aligned rather than stretched.
    outer_->setAlignment(actions_, wide ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft);
}

} // namespace zanthe::workspace
