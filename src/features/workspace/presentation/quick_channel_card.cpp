/*
 * Shows the messaging platforms card: a lead with an icon tile, a title and the configured
 * platform lines, and an actions column holding the set-up button followed by one pill per
 * platform. setSummary either moves the existing switches or rebuilds the pills. Switch requests
 * leave the card only through the per-platform signals, so a switch changes only when the owner
 * calls setSummary again. Each resize chooses again between a side-by-side layout and a stacked
 * one.
 */
#include "features/workspace/presentation/quick_channel_card.h"

#include "app/theme/theme_roles.h"
#include "features/workspace/presentation/card_parts.h"
#include "features/workspace/presentation/platform_pills.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace zanthe::workspace {

namespace {
// These bounds on the actions column apply only in the wide layout.
constexpr int kActionsMinWidth = 132;
constexpr int kActionsMaxWidth = 168;
} // namespace

QuickChannelCard::QuickChannelCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("_QuickChannelCard"));

    QWidget* body = makeWorkspaceCardBody(this);
    auto* title = theme::makeLabel(QStringLiteral("消息平台"), theme::TextStyle::titleLarge);
    auto* caption = theme::makeLabel(QStringLiteral("已设置平台："), theme::TextStyle::bodyMedium,
                                     theme::TextTone::secondary);
    platforms_ = theme::makeLabel(QString(), theme::TextStyle::bodyLarge);
    platforms_->setObjectName(QStringLiteral("workspacePlatformList"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(title);
    texts->addWidget(caption);
    texts->addWidget(platforms_);
    texts->addStretch(1);
    auto* lead = new QHBoxLayout;
    lead->setSpacing(16);
    lead->addWidget(makeIconTile(QStringLiteral("hub")), 0, Qt::AlignTop);
    lead->addLayout(texts, 1);

    auto* setUp = theme::makeButton(QStringLiteral("设置平台"), theme::ButtonVariant::filled);
    setUp->setObjectName(QStringLiteral("workspaceSetupChannelsButton"));
    connect(setUp, &QPushButton::clicked, this, &QuickChannelCard::setUpChannelsRequested);
    actionsColumn_ = new QWidget;
    actions_ = new QVBoxLayout(actionsColumn_);
    actions_->setContentsMargins(0, 0, 0, 0);
    actions_->setSpacing(10);
    actions_->addWidget(setUp);

    outer_ = new QBoxLayout(QBoxLayout::LeftToRight, body);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(18);
    outer_->addLayout(lead, 1);
    outer_->addWidget(actionsColumn_);

    // Picks the starting direction from the current width, before any resize event arrives.
    _layoutForWidth(width());
}

void QuickChannelCard::setSummary(const QuickChannelSummary& summary) {
    platforms_->setText(summary.platformLines);

    // The same pills as before: only their switches move (animated).
    bool samePills = pills_.size() == summary.pills.size();
    for (int index = 0; samePills && index < pills_.size(); ++index) {
        const PlatformPill& pill = summary.pills[index];
        samePills = pills_[index]->property("platform").toString() == pill.name
            && (pills_[index]->toggle() != nullptr) == (pill.kind == PlatformPill::Kind::toggle);
    }
    if (samePills) {
        for (int index = 0; index < pills_.size(); ++index) {
            if (CompactToggle* toggle = pills_[index]->toggle()) {
                // setOn animates by default and does nothing for a switch already in that state.
                toggle->setOn(summary.pills[index].on);
            }
        }
        return;
    }

    // Deleting a widget also removes it from actions_, leaving only the set-up button before the
    // new pills are appended.
    qDeleteAll(pills_);
    pills_.clear();
    for (const PlatformPill& pill : summary.pills) {
        auto* widget = new PlatformPillWidget(pill.name, pill.kind == PlatformPill::Kind::toggle, pill.on);
        // Routing is by name; the badge pill has no toggle, so it never emits a request and is
        // left unconnected.
        if (pill.name == QStringLiteral("微信")) {
            connect(widget, &PlatformPillWidget::toggleRequested, this, &QuickChannelCard::wechatToggleRequested);
        } else if (pill.name == QStringLiteral("Telegram")) {
            connect(widget, &PlatformPillWidget::toggleRequested, this, &QuickChannelCard::telegramToggleRequested);
        }
        actions_->addWidget(widget);
        pills_ << widget;
    }
}

void QuickChannelCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _layoutForWidth(event->size().width());
}

void QuickChannelCard::_layoutForWidth(int width) {
    // Example: at or above kWideWidth the lead and actions share one row, with the column clamped
    // to 132–168 px at the top right. Below that width they stack, and the column spans the full
    // width with default alignment.
    const bool wide = width >= kWideWidth;
    outer_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wide) {
        actionsColumn_->setMinimumWidth(kActionsMinWidth);
        actionsColumn_->setMaximumWidth(kActionsMaxWidth);
        outer_->setAlignment(actionsColumn_, Qt::AlignRight | Qt::AlignTop);
    } else {
        actionsColumn_->setMinimumWidth(0);
        actionsColumn_->setMaximumWidth(QWIDGETSIZE_MAX);
        outer_->setAlignment(actionsColumn_, Qt::Alignment());
    }
}

} // namespace zanthe::workspace
