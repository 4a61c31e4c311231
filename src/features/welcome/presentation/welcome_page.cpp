/*
 * Builds the welcome page once, then rebuilds only the texts and visibility whenever a watched
 * cell changes. progress() reads the runtime status, the pending runtime action, the config
 * snapshot and the WeChat plugin status into a WelcomeProgress. The welcome_progress functions
 * turn that into the hero, steps and ready summary. Clicks recompute progress at click time and
 * pass the resulting WelcomeAction to _run, which either routes to another page or starts the
 * runtime or web UI.
 */
#include "features/welcome/presentation/welcome_page.h"

#include "app/router/app_router.h"
#include "app/theme/theme_roles.h"
#include "core/channels/providers/wechat_plugin_providers.h"
#include "core/config/providers/config_providers.h"
#include "core/errors/user_error.h"
#include "core/runtime/providers/runtime_providers.h"
#include "features/shared/page_content_layout.h"
#include "features/shared/transient_notice.h"
#include "features/shared/workspace_shell_card.h"
#include "features/welcome/presentation/welcome_step_item.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace zanthe::welcome {

namespace {

// Below this width the ready summary's two buttons take a line each.
constexpr int kReadyButtonsWrapWidth = 560;

// An error or a missing value, including while loading, yields the fallback, so progress() can
// always build from defaults.
template <typename T>
T valueOr(const state::AsyncCell<T>& cell, T fallback) {
    if (cell.hasError() || !cell.hasValue()) {
        return fallback;
    }
    return *cell.value();
}

bool hasModel(const config::AppConfigSnapshot& snapshot) {
    try {
        return snapshot.hasModelConfig();
    } catch (const std::exception&) {
        // A model.json with values of the wrong type counts as no model.
        return false;
    }
}

} // namespace

WelcomePage::WelcomePage(state::Container& container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("WelcomePage"));

    // Built in place, from the outside in: moving built widgets under the
    // application's style sheet costs time at each page switch.
    auto* frame = new shared::PageContentLayout(shared::PageContentWidth::fluid,
                                                shared::PageContentLayout::Scrolling::vertical, this);
    frame->fill(this);
    QWidget* column = frame->content();
    QVBoxLayout* columnLayout = frame->makeColumn();
    columnLayout->addWidget(_buildHero(column));
    columnLayout->addWidget(_buildReadySummary(column));
    columnLayout->addWidget(_buildSteps(column));
    columnLayout->addWidget(_buildHint(column));
    columnLayout->addStretch(1);

    // Any change to the runtime status, the pending action, the config snapshot or the WeChat
    // status rebuilds the page.
    auto notifier = container_.instance(runtime::runtimeStatusProvider);
    connect(&notifier->status(), &state::Cell::changed, this, &WelcomePage::_rebuild);
    connect(&container_.state(runtime::runtimePendingActionProvider), &state::Cell::changed, this,
            &WelcomePage::_rebuild);
    connect(&container_.watch(config::configSnapshotProvider), &state::Cell::changed, this, &WelcomePage::_rebuild);
    connect(&container_.watch(channels::wechatPluginStatusProvider), &state::Cell::changed, this,
            &WelcomePage::_rebuild);
    // The widgets are built with empty texts; this first rebuild fills them.
    _rebuild();
}

// Built fresh on each call, so button handlers act on the state at the moment of the click.
WelcomeProgress WelcomePage::progress() const {
    auto notifier = container_.instance(runtime::runtimeStatusProvider);
    const runtime::RuntimeStatus status = notifier->shown();
    const std::optional<runtime::RuntimeAction> pending =
        container_.state(runtime::runtimePendingActionProvider).value();
    const config::AppConfigSnapshot snapshot =
        valueOr(container_.watch(config::configSnapshotProvider), config::AppConfigSnapshot{});
    const channels::WechatPluginStatus wechat =
        valueOr(container_.watch(channels::wechatPluginStatusProvider), channels::WechatPluginStatus{});

    WelcomeProgress progress;
    progress.modelReady = hasModel(snapshot);
    // One configured platform is enough: Telegram, Feishu or a connected WeChat plugin.
    progress.channelReady = snapshot.hasTelegramConfig() || snapshot.hasFeishuConfig() || wechat.connected;
    progress.running = status.running;
    // Only a pending start counts; another pending action leaves starting false.
    progress.starting = pending == runtime::RuntimeAction::start;
    return progress;
}

QWidget* WelcomePage::_buildHero(QWidget* parent) {
    auto* hero = new QFrame(parent);
    hero->setObjectName(QStringLiteral("WelcomeSimpleHero"));
    theme::setSurfaceRole(hero, theme::SurfaceRole::hero);

    heroHeading_ = theme::makeLabel(QString(), theme::TextStyle::headlineMedium, hero);
    heroHeading_->setObjectName(QStringLiteral("welcomeHeroHeading"));
    heroText_ = theme::makeLabel(QString(), theme::TextStyle::bodyLarge, theme::TextTone::secondary, hero);
    heroText_->setObjectName(QStringLiteral("welcomeHeroText"));
    heroText_->setWordWrap(true);

    primaryButton_ = theme::makeButton(QString(), theme::ButtonVariant::filled);
    primaryButton_->setObjectName(QStringLiteral("_PrimaryActionButton"));
    // The action is chosen when clicked, not when the label was set, so it follows the newest
    // state.
    connect(primaryButton_, &QPushButton::clicked, this, [this] { _run(primaryAction(progress())); });
    auto* secondary = theme::makeButton(QStringLiteral("打开工作台"), theme::ButtonVariant::outlined);
    secondary->setObjectName(QStringLiteral("_SecondaryActionButton"));
    connect(secondary, &QPushButton::clicked, this, [this] { _run(WelcomeAction::goToWorkspace); });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(primaryButton_);
    buttons->addWidget(secondary);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(hero);
    layout->setContentsMargins(28, 26, 28, 26);
    layout->setSpacing(10);
    layout->addWidget(heroHeading_);
    layout->addWidget(heroText_);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    return hero;
}

// Exactly three step items are created, matching the three entries welcomeSteps returns; _rebuild
// indexes stepItems_ by those positions.
QWidget* WelcomePage::_buildSteps(QWidget* parent) {
    auto* card = new shared::WorkspaceShellCard(22, 18, parent);
    card->setObjectName(QStringLiteral("WelcomeSimpleSteps"));
    QVBoxLayout* layout = card->contentLayout();
    layout->setSpacing(10);
    layout->addWidget(theme::makeLabel(QStringLiteral("推荐操作"), theme::TextStyle::titleLarge, card));
    auto* text = theme::makeLabel(QStringLiteral("先完成下面的几步，再去看更进阶的选项。"), theme::TextStyle::bodyMedium,
                                  theme::TextTone::secondary, card);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addSpacing(4);
    for (int index = 0; index < 3; ++index) {
        auto* item = new StepItem(card);
        item->setObjectName(QStringLiteral("_StepItem%1").arg(index + 1));
        // index is captured by value, and the step's action is looked up at click time.
        connect(item, &StepItem::clicked, this, [this, index] { _run(welcomeSteps(progress())[index].action); });
        stepItems_ << item;
        layout->addWidget(item);
    }
    steps_ = card;
    return steps_;
}

QWidget* WelcomePage::_buildHint(QWidget* parent) {
    auto* hint = new QFrame(parent);
    hint->setObjectName(QStringLiteral("WelcomeSimpleHint"));
    theme::setSurfaceRole(hint, theme::SurfaceRole::hint);
    auto* layout = new QHBoxLayout(hint);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(theme::makeIcon(QStringLiteral("info"), 20, theme::TextTone::accent));
    auto* text = theme::makeLabel(QStringLiteral("如果你不确定该先点哪个，就从第一步开始。"), theme::TextStyle::bodyMedium,
                                  theme::TextTone::secondary);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    hint_ = hint;
    return hint_;
}

QWidget* WelcomePage::_buildReadySummary(QWidget* parent) {
    auto* card = new shared::WorkspaceShellCard(22, 18, parent);
    card->setObjectName(QStringLiteral("WelcomeReadySummary"));
    auto* body = new QWidget(card);
    card->contentLayout()->addWidget(body);
    readyIcon_ = theme::makeIcon(QStringLiteral("rocket_launch"), 26, theme::TextTone::iconTile);
    auto* tile = new QFrame;
    theme::setSurfaceRole(tile, theme::SurfaceRole::iconTile);
    tile->setFixedSize(52, 52);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(readyIcon_, 0, Qt::AlignCenter);

    readyTitle_ = theme::makeLabel(QString(), theme::TextStyle::titleLarge, body);
    readyTitle_->setObjectName(QStringLiteral("welcomeReadyTitle"));
    readyText_ = theme::makeLabel(QString(), theme::TextStyle::bodyMedium, theme::TextTone::secondary, body);
    readyText_->setObjectName(QStringLiteral("welcomeReadyText"));
    readyText_->setWordWrap(true);

    readyButton_ = theme::makeButton(QString(), theme::ButtonVariant::filled);
    readyButton_->setObjectName(QStringLiteral("welcomeReadyButton"));
    connect(readyButton_, &QPushButton::clicked, this,
            [this] { _run(welcomeReadySummary(progress()).buttonAction); });
    auto* workspace = theme::makeButton(QStringLiteral("查看工作台"), theme::ButtonVariant::outlined);
    workspace->setObjectName(QStringLiteral("welcomeReadyWorkspaceButton"));
    connect(workspace, &QPushButton::clicked, this, [this] { _run(WelcomeAction::goToWorkspace); });
    // Kept as a member so resizeEvent can switch its direction.
    readyButtons_ = new QBoxLayout(QBoxLayout::LeftToRight);
    readyButtons_->setSpacing(12);
    readyButtons_->addWidget(readyButton_);
    readyButtons_->addWidget(workspace);
    readyButtons_->addStretch(1);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(readyTitle_);
    texts->addWidget(readyText_);
    texts->addSpacing(8);
    texts->addLayout(readyButtons_);

    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(tile, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);

    readySummary_ = card;
    return readySummary_;
}

void WelcomePage::_rebuild() {
    const WelcomeProgress now = progress();

    const WelcomeHero hero = welcomeHero(now);
    heroHeading_->setText(hero.heading);
    heroText_->setText(hero.text);
    primaryButton_->setText(hero.primaryLabel);

    // Once the model and channel are set, the ready summary replaces the steps and the hint.
    const bool complete = now.setupComplete();
    readySummary_->setVisible(complete);
    steps_->setVisible(!complete);
    hint_->setVisible(!complete);

    const QList<WelcomeStep> steps = welcomeSteps(now);
    // Marks only the first unfinished step as current. With the model done and no channel, step 2
    // is current and step 3, though unfinished, is not.
    bool currentFound = false;
    for (int index = 0; index < steps.size(); ++index) {
        const WelcomeStep& step = steps[index];
        const bool current = !step.done && !currentFound;
        currentFound = currentFound || current;
        stepItems_[index]->setStep(step.number, step.title, step.text, step.done, current);
    }

    const WelcomeReadySummary summary = welcomeReadySummary(now);
    // The check icon appears only while running; otherwise the rocket icon is shown.
    readyIcon_->setText(summary.icon == ReadySummaryIcon::checkCircle ? QStringLiteral("check_circle")
                                                                      : QStringLiteral("rocket_launch"));
    readyTitle_->setText(summary.title);
    readyText_->setText(summary.text);
    readyButton_->setText(summary.buttonLabel);
}

void WelcomePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At 500 pixels wide the two ready buttons stack; at 560 or more they sit side by side.
    readyButtons_->setDirection(width() < kReadyButtonsWrapWidth ? QBoxLayout::TopToBottom
                                                                  : QBoxLayout::LeftToRight);
}

// Navigation goes through the app router from the container; start and openWebUi run as coroutines
// and are not awaited here.
void WelcomePage::_run(WelcomeAction action) {
    switch (action) {
    case WelcomeAction::goToModels:
        container_.read(app::appRouterProvider).go(app::routes::models);
        return;
    case WelcomeAction::goToChannels:
        container_.read(app::appRouterProvider).go(app::routes::channels);
        return;
    case WelcomeAction::goToWorkspace:
        container_.read(app::appRouterProvider).go(app::routes::workspace);
        return;
    case WelcomeAction::start:
        _start();
        return;
    case WelcomeAction::openWebUi:
        _openWebUi();
        return;
    }
}

QCoro::Task<> WelcomePage::_start() {
    // The controller does not serialise its actions: a click while one is under way
    // (the labels then read "启动中") is ignored rather than starting a second runtime.
    if (container_.state(runtime::runtimePendingActionProvider).value().has_value()) {
        co_return;
    }
    auto notifier = container_.instance(runtime::runtimeStatusProvider);
    QPointer<WelcomePage> self(this);
    std::optional<QString> failure;
    config::KeptCopies kept;
    try {
        kept = co_await notifier->start();
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (self) {
        // A failure shows its message; success shows "已提交启动" combined by config::withKeptCopies
        // with the copies the start kept.
        self->_notify(failure.value_or(config::withKeptCopies(QStringLiteral("已提交启动"), kept)));
    }
}

// Only a failure produces a notice; a successful open shows nothing.
QCoro::Task<> WelcomePage::_openWebUi() {
    auto notifier = container_.instance(runtime::runtimeStatusProvider);
    QPointer<WelcomePage> self(this);
    std::optional<QString> failure;
    try {
        co_await notifier->openWebUi();
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (self && failure) {
        self->_notify(*failure);
    }
}

// Notices are anchored to this page.
void WelcomePage::_notify(const QString& text) {
    shared::showTransientNotice(this, text);
}

} // namespace zanthe::welcome
