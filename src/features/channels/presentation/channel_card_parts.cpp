/*
 * Provides the parts of the channel cards. ConfigField is a labelled input with an optional toggle
 * that reveals a secret. StatusPill shows a value before a trailing control.
 * ExpandableChannelCard's lead and toggle button only emit expansionRequested; the owner answers
 * by calling setExpanded, which animates the body frame's maximum height. When the animation
 * finishes, the height cap is lifted and the frame is hidden if collapsed. resizeEvent switches
 * the header between a row and a stack at kWideWidth.
 */
#include "features/channels/presentation/channel_card_parts.h"

#include "app/theme/shell_palette.h"
#include "app/theme/theme_roles.h"
#include "features/workspace/presentation/platform_pills.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace zanthe::channels {

namespace {

// The thin line between a card's header and its body, painted with the look in use
// at paint time, so it follows a theme switch.
class CardSeparator : public QWidget {
public:
    explicit CardSeparator(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("channelCardSeparator"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The palette is looked up on every paint, so no stored colour has to be refreshed after a
        // theme change.
        QPainter(this).fillRect(rect(), theme::ShellPalette::of(this).cardBorder);
    }
};

} // namespace

ConfigField::ConfigField(const QString& label, const QString& help, bool secret, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(theme::makeLabel(label, theme::TextStyle::titleSmall, this));
    auto* helpLabel = theme::makeLabel(help, theme::TextStyle::bodySmall, theme::TextTone::secondary, this);
    helpLabel->setWordWrap(true);
    column->addWidget(helpLabel);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    edit_ = new QLineEdit(this);
    edit_->setPlaceholderText(label);
    row->addWidget(edit_, 1);
    if (secret) {
        edit_->setEchoMode(QLineEdit::Password);
        reveal_ = theme::makeButton(QStringLiteral("显示"), theme::ButtonVariant::outlined, this);
        reveal_->setCheckable(true);
        reveal_->setToolTip(QStringLiteral("显示或隐藏 Token"));
        // The checked state alone records whether the text is shown; echo mode and the button
        // caption are switched together from it.
        connect(reveal_, &QPushButton::toggled, this, [this](bool shown) {
            edit_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
            reveal_->setText(shown ? QStringLiteral("隐藏") : QStringLiteral("显示"));
        });
        row->addWidget(reveal_);
    }
    column->addLayout(row);
}

StatusPill::StatusPill(const QString& label, QWidget* trailing, QWidget* parent) : QFrame(parent) {
    theme::setSurfaceRole(this, theme::SurfaceRole::pill);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 10, 8);
    row->setSpacing(4);
    row->addWidget(theme::makeLabel(label + QStringLiteral("："), theme::TextStyle::bodyMedium,
                                    theme::TextTone::pillCaption, this));
    value_ = theme::makeLabel(QString(), theme::TextStyle::titleSmall, theme::TextTone::pillValue, this);
    row->addWidget(value_);
    row->addSpacing(8);
    // The layout reparents the trailing widget into the pill; the card passes its switch here and
    // keeps its own pointer to it.
    row->addWidget(trailing);
}

void StatusPill::setValue(const QString& value) {
    value_->setText(value);
}

ExpandableChannelCard::ExpandableChannelCard(const QString& icon, const QString& title, const QString& subtitle,
                                             QWidget* parent)
    : WorkspaceShellCard(kDefaultInnerSpace, kDefaultCornerRadius, parent), expansion_(new QVariantAnimation(this)) {
    QVBoxLayout* column = contentLayout();
    column->setSpacing(0);

    lead_ = new QWidget(this);
    lead_->setObjectName(QStringLiteral("channelCardLead"));
    lead_->setCursor(Qt::PointingHandCursor);
    // The card filters events of its own lead, so a click anywhere on the icon or the texts
    // reaches eventFilter below.
    lead_->installEventFilter(this);
    auto* leadRow = new QHBoxLayout(lead_);
    leadRow->setContentsMargins(0, 0, 0, 0);
    leadRow->setSpacing(14);
    auto* tile = new QFrame(lead_);
    theme::setSurfaceRole(tile, theme::SurfaceRole::iconTile);
    tile->setFixedSize(44, 44);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(theme::makeIcon(icon, 24, theme::TextTone::iconTile, tile), 0, Qt::AlignCenter);
    leadRow->addWidget(tile, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleLabel = theme::makeLabel(title, theme::TextStyle::titleLarge, lead_);
    titleLabel->setObjectName(QStringLiteral("channelCardTitle"));
    texts->addWidget(titleLabel);
    auto* subtitleLabel = theme::makeLabel(subtitle, theme::TextStyle::bodyMedium, theme::TextTone::secondary, lead_);
    subtitleLabel->setWordWrap(true);
    texts->addWidget(subtitleLabel);
    leadRow->addLayout(texts, 1);

    switch_ = new ChannelSwitch(this);
    switch_->setObjectName(QStringLiteral("channelSwitch"));
    pill_ = new StatusPill(QStringLiteral("状态"), switch_, this);
    pill_->setObjectName(QStringLiteral("channelStatusPill"));
    toggle_ = theme::makeButton(QStringLiteral("展开配置"), theme::ButtonVariant::text, this);
    toggle_->setObjectName(QStringLiteral("channelExpandButton"));
    // The button only requests the opposite of the current state; the caption and the body change
    // only when the owner calls setExpanded.
    connect(toggle_, &QPushButton::clicked, this, [this] { emit expansionRequested(!expanded_); });

    side_ = new QWidget(this);
    // This matches the wide layout, because wide_ starts true; the first resize narrower than
    // kWideWidth calls _arrange and switches to the stack.
    side_->setMaximumWidth(340);
    sideColumn_ = new QVBoxLayout(side_);
    sideColumn_->setContentsMargins(0, 0, 0, 0);
    sideColumn_->setSpacing(8);
    sideColumn_->addWidget(pill_, 0, Qt::AlignRight);
    sideColumn_->addWidget(toggle_, 0, Qt::AlignRight);

    header_ = new QBoxLayout(QBoxLayout::LeftToRight);
    header_->setSpacing(16);
    header_->addWidget(lead_, 1);
    header_->addWidget(side_, 0, Qt::AlignTop);
    column->addLayout(header_);

    bodyFrame_ = new QWidget(this);
    bodyFrame_->setObjectName(QStringLiteral("channelCardBody"));
    auto* bodyColumn = new QVBoxLayout(bodyFrame_);
    bodyColumn->setContentsMargins(0, 16, 0, 0);
    bodyColumn->setSpacing(16);
    bodyColumn->addWidget(new CardSeparator(bodyFrame_));
    body_ = new QWidget(bodyFrame_);
    bodyColumn->addWidget(body_);
    // The body starts hidden, matching the initial expanded_ of false.
    bodyFrame_->setVisible(false);
    column->addWidget(bodyFrame_);

    expansion_->setDuration(180);
    expansion_->setEasingCurve(QEasingCurve::OutCubic);
    connect(expansion_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { bodyFrame_->setMaximumHeight(value.toInt()); });
    connect(expansion_, &QVariantAnimation::finished, this, [this] {
        // Lifting the cap afterwards lets the body follow later changes in its content; hiding it
        // when collapsed keeps a zero-height frame from taking layout spacing.
        bodyFrame_->setMaximumHeight(QWIDGETSIZE_MAX);
        bodyFrame_->setVisible(expanded_);
    });
}

void ExpandableChannelCard::setExpanded(bool expanded) {
    // A repeated call with the same state returns early, so it neither restarts the animation nor
    // resets the caption.
    if (expanded == expanded_) {
        return;
    }
    expanded_ = expanded;
    toggle_->setText(expanded ? QStringLiteral("收起配置") : QStringLiteral("展开配置"));
    const int full = bodyFrame_->sizeHint().height();
    expansion_->stop();
    // The frame is shown for a collapse as well, so it stays visible while it shrinks; the
    // finished handler hides it.
    bodyFrame_->setVisible(true);
    // A collapse starts from the current height. If an expansion toward 200 is stopped at 120, the
    // collapse runs from 120 down to 0.
    expansion_->setStartValue(expanded ? 0 : bodyFrame_->height());
    expansion_->setEndValue(expanded ? full : 0);
    expansion_->start();
}

void ExpandableChannelCard::setStatus(const QString& text) {
    pill_->setValue(text);
}

void ExpandableChannelCard::resizeEvent(QResizeEvent* event) {
    WorkspaceShellCard::resizeEvent(event);
    // At 760 pixels the header stays a row, and at 759 it stacks; _arrange runs only when the
    // width crosses that line.
    const bool wide = width() >= kWideWidth;
    if (wide != wide_) {
        _arrange(wide);
    }
}

void ExpandableChannelCard::_arrange(bool wide) {
    wide_ = wide;
    header_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Narrow, the side column may span the full width, and the pill moves to the left edge.
    side_->setMaximumWidth(wide ? 340 : QWIDGETSIZE_MAX);
    sideColumn_->setAlignment(pill_, wide ? Qt::AlignRight : Qt::AlignLeft);
}

bool ExpandableChannelCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lead_ && event->type() == QEvent::MouseButtonRelease) {
        emit expansionRequested(!expanded_);
        // Returning true consumes the release, so the lead's children receive nothing further from
        // it.
        return true;
    }
    return WorkspaceShellCard::eventFilter(watched, event);
}

} // namespace zanthe::channels
