/*
 * Builds the fixed layout of one command card: heading, description, a framed block with the
 * caption and command label, and a row of two GlyphButtons. The buttons only re-emit their clicks
 * as openRequested and copyRequested, and leave the actions to a subclass or owner. setCommandText
 * keeps the raw text for commandText() and displays an HTML-escaped copy.
 */
#include "features/commands/presentation/quick_command_card.h"

#include "app/theme/app_text_theme.h"
#include "app/theme/theme_roles.h"
#include "features/commands/presentation/glyph_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zanthe::commands {

QuickCommandCard::QuickCommandCard(const QString& title, const QString& description, QWidget* parent)
    : shared::WorkspaceShellCard(20, 18, parent) {
    setObjectName(QStringLiteral("QuickCommandCard"));
    // Every widget is made in its final place: moving built widgets under the
    // application's style sheet costs time at each page switch.
    QWidget* card = this;

    auto* heading = theme::makeLabel(title, theme::TextStyle::titleLarge, card);
    heading->setObjectName(QStringLiteral("commandTitle"));
    auto* about = theme::makeLabel(description, theme::TextStyle::bodyMedium, theme::TextTone::secondary, card);
    about->setObjectName(QStringLiteral("commandDescription"));
    about->setWordWrap(true);

    // The command gets its own surface-toned frame with its own layout, inside the card's content
    // layout.
    auto* block = new QFrame(card);
    block->setObjectName(QStringLiteral("commandBlock"));
    theme::setSurfaceRole(block, theme::SurfaceRole::surface);
    auto* caption =
        theme::makeLabel(QStringLiteral("执行命令"), theme::TextStyle::bodySmall, theme::TextTone::secondary, block);
    command_ = new QLabel(block);
    command_->setObjectName(QStringLiteral("commandText"));
    command_->setFont(theme::monospaceFont(13));
    // Rich text is needed for the line-height style that setCommandText wraps around the text;
    // word wrap lets long commands break over several lines.
    command_->setTextFormat(Qt::RichText);
    command_->setWordWrap(true);
    command_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    theme::setTextTone(command_, theme::TextTone::primary);
    auto* blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(14, 10, 14, 12);
    blockLayout->setSpacing(6);
    blockLayout->addWidget(caption);
    blockLayout->addWidget(command_);

    auto* open = new GlyphButton(QStringLiteral("terminal"), QStringLiteral("打开命令行"),
                                 theme::ButtonVariant::filled, card);
    open->setObjectName(QStringLiteral("commandOpenButton"));
    // Signal-to-signal connections: a click only emits openRequested or copyRequested, with no
    // arguments, and the card itself does nothing more.
    connect(open, &QPushButton::clicked, this, &QuickCommandCard::openRequested);
    auto* copy = new GlyphButton(QStringLiteral("content_copy"), QStringLiteral("复制命令"),
                                 theme::ButtonVariant::outlined, card);
    copy->setObjectName(QStringLiteral("commandCopyButton"));
    connect(copy, &QPushButton::clicked, this, &QuickCommandCard::copyRequested);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(open);
    buttons->addWidget(copy);
    // The trailing stretch keeps both buttons at their natural width, packed to the left.
    buttons->addStretch(1);

    QVBoxLayout* layout = contentLayout();
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(about);
    layout->addWidget(block);
    layout->addLayout(buttons);
    // The text stays "..." until a caller supplies the real command.
    setCommandText(QStringLiteral("..."));
}

void QuickCommandCard::setCommandText(const QString& text) {
    // commandText_ keeps the unescaped text, so commandText() returns exactly what was passed, for
    // example "a<b" and not "a&lt;b".
    commandText_ = text;
    // Rich text only for the line height; the command itself is escaped.
    command_->setText(QStringLiteral("<p style=\"line-height:145%;\">%1</p>").arg(text.toHtmlEscaped()));
}

} // namespace zanthe::commands
