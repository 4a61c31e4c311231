/*
 * Builds the quick commands page from the list in the container's quickCommandsProvider cell, and
 * turns each command into a card wired to the quick command service. CommandsPage watches the cell
 * and rebuilds a single body widget on every change: an error label, a busy bar while loading, or
 * a scrolling column with the guide card and the command cards. Only the first kFirstFrameCards
 * cards are made at once. The rest wait in laterCards_, with their column in laterColumn_, until
 * after the first frame. Each CommandCardItem runs coroutines that fetch its text, open a shell or
 * copy, and checks a QPointer after each await.
 */
#include "features/commands/presentation/commands_page.h"

#include "app/theme/theme_roles.h"
#include "core/errors/user_error.h"
#include "core/runtime/providers/quick_command_providers.h"
#include "features/commands/presentation/quick_command_card.h"
#include "features/shared/after_first_frame.h"
#include "features/shared/page_content_layout.h"
#include "features/shared/transient_notice.h"
#include "features/shared/workspace_shell_card.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <utility>

namespace zanthe::commands {

namespace {

// The cards that fill the first screen under the guide card; the others follow
// one frame later.
constexpr int kFirstFrameCards = 3;

// The guide card (_CommandsGuideCard).
QWidget* makeGuideCard(QWidget* parent) {
    // The pair of numbers passed to WorkspaceShellCard is the same one QuickCommandCard passes, so
    // the guide card is built like the command cards below it.
    auto* card = new shared::WorkspaceShellCard(20, 18, parent);
    card->setObjectName(QStringLiteral("_CommandsGuideCard"));
    QVBoxLayout* layout = card->contentLayout();
    layout->setSpacing(8);
    layout->addWidget(theme::makeLabel(QStringLiteral("使用说明"), theme::TextStyle::titleLarge, card));
    const QString paragraphs[] = {
        QStringLiteral("所有快捷指令都会先切到当前项目目录，再使用便携 Node 运行 openclaw/openclaw.mjs。"),
        QStringLiteral("点击“打开命令行”后，会打开新终端并预填当前命令，默认不会自动执行。如果只想自己检查，也可以先复制命令。"),
    };
    // Each paragraph becomes its own word-wrapped secondary label, spaced 8 pixels apart by the
    // card's layout.
    for (const QString& paragraph : paragraphs) {
        auto* label = theme::makeLabel(paragraph, theme::TextStyle::bodyMedium, theme::TextTone::secondary, card);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    return card;
}

} // namespace

// The base reads command.title and command.description before command_ is moved from command,
// because bases initialise before members.
CommandCardItem::CommandCardItem(state::Container& container, runtime::QuickCommand command, QWidget* parent)
    : QuickCommandCard(command.title, command.description, parent), container_(container),
      command_(std::move(command)) {
    // The lambdas discard the returned tasks; each coroutine runs on its own and reports back only
    // through _notify.
    connect(this, &QuickCommandCard::openRequested, this, [this] { _openShell(); });
    connect(this, &QuickCommandCard::copyRequested, this, [this] { _copy(); });
    // Started from the constructor, so the card first shows the "..." placeholder set by
    // QuickCommandCard and replaces it when the service answers.
    _loadCommandText();
}

QCoro::Task<> CommandCardItem::_loadCommandText() {
    auto service = container_.instance(runtime::quickCommandServiceProvider);
    // Taken before the first co_await: the card may be deleted while the service works, and self
    // is null then, so the code after the await never touches a deleted card.
    QPointer<CommandCardItem> self(this);
    QString text;
    try {
        text = co_await service->buildCommandString(command_.args);
    } catch (const std::exception&) {
        // The card keeps its "..." placeholder.
        co_return;
    }
    if (self) {
        self->setCommandText(text);
    }
}

QCoro::Task<> CommandCardItem::_openShell() {
    auto service = container_.instance(runtime::quickCommandServiceProvider);
    QPointer<CommandCardItem> self(this);
    // The success text is the default and a failure overwrites it, so one notice is shown either
    // way, as long as the card still exists.
    QString notice = QStringLiteral("已打开命令行，当前命令已预填");
    try {
        co_await service->openCommandShell(command_.args);
    } catch (const std::exception& error) {
        notice = describeError(error);
    }
    if (self) {
        self->_notify(notice);
    }
}

QCoro::Task<> CommandCardItem::_copy() {
    auto service = container_.instance(runtime::quickCommandServiceProvider);
    QPointer<CommandCardItem> self(this);
    QString text;
    try {
        text = co_await service->buildCommandString(command_.args);
    } catch (const std::exception& error) {
        if (self) {
            self->_notify(describeError(error));
        }
        co_return;
    }
    // The clipboard is filled even if the card was destroyed during the await; only the notice
    // needs the card.
    QGuiApplication::clipboard()->setText(text);
    if (self) {
        self->_notify(QStringLiteral("已复制当前命令"));
    }
}

// Notices are placed against the card that was clicked, not the page.
void CommandCardItem::_notify(const QString& text) {
    shared::showTransientNotice(this, text);
}

CommandsPage::CommandsPage(state::Container& container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("CommandsPage"));
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    // Every change of the provider's cell rebuilds the whole body; the direct _rebuild call covers
    // whatever state the cell already holds.
    connect(&container_.watch(runtime::quickCommandsProvider), &state::Cell::changed, this, &CommandsPage::_rebuild);
    _rebuild();
}

void CommandsPage::_rebuild() {
    const state::AsyncCell<QList<runtime::QuickCommand>>& cell = container_.watch(runtime::quickCommandsProvider);
    // Commands still waiting from the previous build are forgotten before that build's body is
    // thrown away.
    laterCards_.clear();
    if (body_) {
        // Hiding takes the old body out of view and out of the layout's space at once; deleteLater
        // destroys it when control is back in the event loop.
        body_->hide();
        body_->deleteLater();
    }
    // The error branch comes first, so a cell that reports both an error and a value shows the
    // failure.
    if (cell.hasError()) {
        auto* failed = theme::makeLabel(QStringLiteral("快捷指令加载失败：") + *cell.error(),
                                        theme::TextStyle::bodyLarge, this);
        failed->setObjectName(QStringLiteral("commandsError"));
        failed->setAlignment(Qt::AlignCenter);
        failed->setWordWrap(true);
        body_ = failed;
    } else if (cell.hasValue()) {
        body_ = _buildLoaded(*cell.value());
    } else {
        // With neither an error nor a value the list is still loading; a range of 0..0 makes
        // QProgressBar show a busy animation instead of a percentage.
        body_ = new QWidget(this);
        auto* progress = new QProgressBar(body_);
        progress->setObjectName(QStringLiteral("commandsLoading"));
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedWidth(160);
        auto* layout = new QVBoxLayout(body_);
        layout->addWidget(progress, 0, Qt::AlignCenter);
    }
    // The new body goes into the same margin-free stack, in place of the hidden one.
    stack_->addWidget(body_);
}

QWidget* CommandsPage::_buildLoaded(const QList<runtime::QuickCommand>& commands) {
    auto* frame = new shared::PageContentLayout(shared::PageContentWidth::wide,
                                                shared::PageContentLayout::Scrolling::vertical, this);
    QWidget* column = frame->content();
    QVBoxLayout* layout = frame->makeColumn();
    layout->addWidget(makeGuideCard(column));
    // mid(0, 3) gives at most three commands; with two commands both are built here, mid(3) below
    // is empty, and no later pass is scheduled.
    for (const runtime::QuickCommand& command : commands.mid(0, kFirstFrameCards)) {
        layout->addWidget(new CommandCardItem(container_, command, column));
    }
    laterCards_ = commands.mid(kFirstFrameCards);
    // Held as a QPointer, so _addLaterCards can tell whether a rebuild has deleted the column in
    // the meantime.
    laterColumn_ = column;
    if (!laterCards_.isEmpty()) {
        shared::afterFirstFrame(this, [this] { _addLaterCards(); });
    }
    return frame;
}

void CommandsPage::_addLaterCards() {
    // std::exchange empties laterCards_ before any card is made, so a second call adds nothing.
    const QList<runtime::QuickCommand> commands = std::exchange(laterCards_, {});
    // If the page is hidden, the remaining commands are dropped rather than deferred; they come
    // back only with the next rebuild.
    if (!laterColumn_ || !isVisible()) {  // gone, or replaced by the next page
        return;
    }
    auto* layout = qobject_cast<QVBoxLayout*>(laterColumn_->layout());
    for (const runtime::QuickCommand& command : commands) {
        auto* card = new CommandCardItem(container_, command, laterColumn_);
        layout->addWidget(card);
        // The column is already on screen, so each new card is shown explicitly.
        card->show();
    }
}

} // namespace zanthe::commands
