/*
 * Wires the dashboard's three cards to the application state. A change in the runtime status, the
 * pending runtime action, the configuration snapshot or the WeChat plug-in status runs _rebuild,
 * which recomputes all three cards from the current values. Card signals turn into navigation
 * through the app router, runtime actions on the status holder, or coroutines that save
 * configuration. Those coroutines then invalidate the matching provider, so the watched cell
 * changes and _rebuild follows, and they end with a transient notice. After each await the
 * coroutines check the row, and where used the container, through QPointer before touching them.
 */
#include "features/workspace/presentation/workspace_status_row.h"

#include "app/router/app_router.h"
#include "core/channels/providers/wechat_plugin_providers.h"
#include "core/config/providers/config_providers.h"
#include "core/errors/user_error.h"
#include "core/platform/desktop_launcher.h"
#include "core/runtime/providers/runtime_providers.h"
#include "core/models/center/model_center_controller.h"
#include "features/shared/transient_notice.h"
#include "features/workspace/domain/quick_channel_summary.h"
#include "features/workspace/domain/quick_model_summary.h"
#include "features/workspace/domain/workspace_status_item.h"
#include "features/workspace/presentation/quick_channel_card.h"
#include "features/workspace/presentation/quick_model_card.h"
#include "features/workspace/presentation/workspace_status_card.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace zanthe::workspace {

namespace {

// Returns the fallback while the cell holds an error or has no value yet, as when still loading;
// otherwise returns a copy of its value.
template <typename T>
T valueOr(const state::AsyncCell<T>& cell, T fallback) {
    if (cell.hasError() || !cell.hasValue()) {
        return fallback;
    }
    return *cell.value();
}

// The note's link: the browser opens the web UI. A failure to start the opener
// leaves nothing to report.
QCoro::Task<> openAddress(QString address) {
    try {
        co_await platform::openUrl(address);
    } catch (const std::exception&) {
    }
}

// A model.json with values of the wrong type shows as no models at all.
config::ModelConfig modelConfigOf(const config::AppConfigSnapshot& snapshot) {
    try {
        return snapshot.modelConfig();
    } catch (const std::exception&) {
        return {};
    }
}

// A Telegram section that fromRaw rejects becomes a default config, so one malformed section does
// not abort _rebuild.
config::TelegramConfig telegramConfigOf(const config::AppConfigSnapshot& snapshot) {
    try {
        return config::TelegramConfig::fromRaw(snapshot.telegramRaw);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

WorkspaceStatusRow::WorkspaceStatusRow(state::Container& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("WorkspaceStatusRow"));
    statusCard_ = new WorkspaceStatusCard(this);
    modelCard_ = new QuickModelCard(this);
    channelCard_ = new QuickChannelCard(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(statusCard_);
    layout->addWidget(modelCard_);
    layout->addWidget(channelCard_);

    // The coroutine handlers are called and their tasks not kept, so each runs on its own and
    // reports only through notices.
    connect(statusCard_, &WorkspaceStatusCard::actionRequested, this,
            [this](RuntimeCardAction action) { _handleRuntimeAction(action); });
    connect(statusCard_, &WorkspaceStatusCard::linkActivated, this,
            [](const QString& address) { openAddress(address); });
    connect(statusCard_, &WorkspaceStatusCard::logsRequested, this,
            [this] { container_.read(app::appRouterProvider).go(app::routes::logs); });
    connect(modelCard_, &QuickModelCard::primaryModelChosen, this,
            [this](const QString& modelRef) { _savePrimaryModel(modelRef); });
    connect(modelCard_, &QuickModelCard::setUpModelsRequested, this,
            [this] { container_.read(app::appRouterProvider).go(app::routes::models); });
    connect(channelCard_, &QuickChannelCard::setUpChannelsRequested, this,
            [this] { container_.read(app::appRouterProvider).go(app::routes::channels); });
    connect(channelCard_, &QuickChannelCard::wechatToggleRequested, this,
            [this](bool enabled) { _toggleWechat(enabled); });
    connect(channelCard_, &QuickChannelCard::telegramToggleRequested, this,
            [this](bool enabled) { toggleTelegram(enabled); });

    // notifier is held here only to make the connection; _rebuild reads it again each time.
    auto notifier = container_.instance(runtime::runtimeStatusProvider);
    connect(&notifier->status(), &state::Cell::changed, this, &WorkspaceStatusRow::_rebuild);
    connect(&container_.state(runtime::runtimePendingActionProvider), &state::Cell::changed, this,
            &WorkspaceStatusRow::_rebuild);
    connect(&container_.watch(config::configSnapshotProvider), &state::Cell::changed, this,
            &WorkspaceStatusRow::_rebuild);
    connect(&container_.watch(channels::wechatPluginStatusProvider), &state::Cell::changed, this,
            &WorkspaceStatusRow::_rebuild);
    // Runs once now so the cards show the current state before any change arrives.
    _rebuild();

    // The WeChat status is detected afresh each time the page is entered and whenever
    // the application comes back to the foreground.
    QTimer::singleShot(0, this, &WorkspaceStatusRow::_refreshWechatStatus);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            _refreshWechatStatus();
        }
    });
}

void WorkspaceStatusRow::_refreshWechatStatus() {
    // Invalidating asks for a fresh detection; the result reaches the card through the changed
    // connection to _rebuild.
    container_.invalidate(channels::wechatPluginStatusProvider);
}

void WorkspaceStatusRow::_rebuild() {
    auto notifier = container_.instance(runtime::runtimeStatusProvider);
    const std::optional<runtime::RuntimeAction> pending =
        container_.state(runtime::runtimePendingActionProvider).value();
    // The item is built from the shown status, the pending action and whether the status is still
    // loading.
    statusCard_->setItem(buildWorkspaceStatusItem(notifier->shown(), pending, notifier->status().isLoading()));

    const config::AppConfigSnapshot snapshot =
        valueOr(container_.watch(config::configSnapshotProvider), config::AppConfigSnapshot{});
    modelCard_->setSummary(quickModelSummary(modelConfigOf(snapshot)));

    // The WeChat status is treated the same way: no value or an error yields a default status.
    const channels::WechatPluginStatus wechat =
        valueOr(container_.watch(channels::wechatPluginStatusProvider), channels::WechatPluginStatus{});
    const config::TelegramConfig telegram = telegramConfigOf(snapshot);
    // ChannelFacts gathers the five flags set here from three sources: the plug-in status, the
    // Telegram section and the snapshot's Feishu check.
    ChannelFacts facts;
    facts.wechatConnected = wechat.connected;
    facts.wechatEnabled = wechat.enabled;
    facts.telegramComplete = telegram.isComplete();
    facts.telegramEnabled = telegram.enabled();
    facts.feishuConfigured = snapshot.hasFeishuConfig();
    channelCard_->setSummary(quickChannelSummary(facts));
}

QCoro::Task<> WorkspaceStatusRow::_handleRuntimeAction(RuntimeCardAction action) {
    auto notifier = container_.instance(runtime::runtimeStatusProvider);
    // The row may be destroyed while the action is awaited, so every use after the await goes
    // through self.
    QPointer<WorkspaceStatusRow> self(this);
    std::optional<QString> failure;
    config::KeptCopies kept;
    try {
        switch (action) {
        case RuntimeCardAction::open: co_await notifier->openWebUi(); break;
        // Only start and restart return kept copies; for open and stop, kept stays
        // default-constructed.
        case RuntimeCardAction::start: kept = co_await notifier->start(); break;
        case RuntimeCardAction::stop: co_await notifier->stop(); break;
        case RuntimeCardAction::restart: kept = co_await notifier->restart(); break;
        }
    } catch (const std::exception& error) {
        failure = formatRuntimeActionError(error);
    }
    // A failed start or restart gets a notice with a log button. Any other failure, and every
    // success, gets a plain notice; for example, a failed stop shows only the formatted error.
    if (self && failure && (action == RuntimeCardAction::start || action == RuntimeCardAction::restart)) {
        // A failed start is explained in the log: the notice leads there.
        QPointer<state::Container> container(&self->container_);
        shared::showTransientNotice(self, *failure, shared::NoticeAction{QStringLiteral("查看日志"), [container] {
                                        if (container) {
                                            container->read(app::appRouterProvider).go(app::routes::logs);
                                        }
                                    }});
    } else if (self) {
        // On success the text is the action's own notice, with any kept copies appended by
        // withKeptCopies.
        self->_notify(failure.value_or(config::withKeptCopies(runtimeActionNotice(action), kept)));
    }
}

QCoro::Task<> WorkspaceStatusRow::_savePrimaryModel(QString modelRef) {
    // A blank or whitespace-only reference, such as one from an action carrying no data, is
    // ignored.
    if (modelRef.trimmed().isEmpty()) {
        co_return;
    }
    QPointer<WorkspaceStatusRow> self(this);
    Outcome outcome;
    try {
        // A controller is built for this single call; outcome.done decides whether the success
        // notice is shown.
        outcome = co_await models::ModelCenterController(container_).setPrimaryModel(modelRef);
    } catch (const std::exception&) {
        // Not reported: the configuration stays as it was.
        co_return;
    }
    if (self && outcome.done) {
        self->_notify(QStringLiteral("当前模型已更新"));
    }
}

QCoro::Task<> WorkspaceStatusRow::toggleTelegram(bool enabled) {
    // Both guards are taken before the first await, since either object may go away while loading
    // or saving.
    QPointer<state::Container> container(&container_);
    QPointer<WorkspaceStatusRow> self(this);
    auto repository = container_.instance(config::configRepositoryProvider);
    config::KeptCopies kept;
    try {
        const config::TelegramConfig current = co_await repository->loadTelegramConfig();
        // Enabling needs both a Bot Token and an admin ID that are non-blank, while disabling
        // skips the check. For example, enabled=true with an admin ID of "  " stops here with a
        // notice and saves nothing.
        if (enabled && (current.botToken().trimmed().isEmpty() || current.adminId().trimmed().isEmpty())) {
            if (self) {
                self->_notify(QStringLiteral("Telegram 还没有填完 Bot Token 和管理员 ID"));
            }
            co_return;
        }
        // The loaded config is saved back with its enabled flag replaced by withEnabled.
        kept = co_await repository->saveTelegramConfig(current.withEnabled(enabled));
    } catch (const std::exception& error) {
        if (self) {
            self->_notify(QStringLiteral("保存失败：") + describeError(error));
        }
        co_return;
    }
    if (container) {
        // Invalidating the snapshot lets the channel card pick up the new flag through _rebuild.
        container->invalidate(config::configSnapshotProvider);
    }
    if (self) {
        self->_notify(config::withKeptCopies(QStringLiteral("Telegram 状态已更新"), kept));
    }
}

QCoro::Task<> WorkspaceStatusRow::_toggleWechat(bool enabled) {
    QPointer<state::Container> container(&container_);
    QPointer<WorkspaceStatusRow> self(this);
    auto service = container_.instance(channels::wechatPluginServiceProvider);
    config::KeptCopies kept;
    try {
        // On failure the error text is shown and the plug-in status is not invalidated.
        kept = co_await service->setEnabled(enabled);
    } catch (const std::exception& error) {
        if (self) {
            self->_notify(QStringLiteral("保存失败：") + describeError(error));
        }
        co_return;
    }
    if (container) {
        // Invalidating the plug-in status lets the channel card show the new state through
        // _rebuild.
        container->invalidate(channels::wechatPluginStatusProvider);
    }
    if (self) {
        self->_notify(config::withKeptCopies(QStringLiteral("微信状态已更新"), kept));
    }
}

void WorkspaceStatusRow::_notify(const QString& text) {
    // Notices are anchored to the row widget.
    shared::showTransientNotice(this, text);
}

} // namespace zanthe::workspace
