/*
 * Wires the Telegram pairing parts into the state container. One provider builds the local pairing
 * service on the project context. Another builds the single notifier that the panels read. An
 * async provider loads the Telegram config from the config repository. The notifier keeps the
 * request list in an async cell: refresh() sets it to loading, then to the list or to an error
 * text. approve() and reject() call the service first and refresh only after the decision
 * succeeds.
 */
#include "core/channels/providers/telegram_pairing_providers.h"

#include "core/channels/services/local_telegram_pairing_service.h"
#include "core/config/providers/config_providers.h"
#include "core/errors/user_error.h"
#include "core/project/project_providers.h"

namespace zanthe::channels {

TelegramPairingRequestsNotifier::TelegramPairingRequestsNotifier(state::Container& container)
    : container_(&container) {
    // The cell starts with a value rather than loading, so panels can show an empty list before
    // the first refresh().
    requests_.setValue({});
}

TelegramPairingService& TelegramPairingRequestsNotifier::_service() {
    return container_->read(telegramPairingServiceProvider);
}

QCoro::Task<> TelegramPairingRequestsNotifier::refresh() {
    // If the notifier is destroyed while the read is pending, the guard turns null and the cell is
    // left untouched.
    QPointer<TelegramPairingRequestsNotifier> self(this);
    requests_.setLoading();
    try {
        PairingRequests list = co_await _service().listRequests();
        if (self) {
            requests_.setValue(std::move(list));
        }
    } catch (const std::exception& error) {
        if (self) {
            requests_.setError(describeError(error));
        }
    }
}

QCoro::Task<> TelegramPairingRequestsNotifier::approve(QString code) {
    QPointer<TelegramPairingRequestsNotifier> self(this);
    // If the service throws here, the coroutine ends before the refresh, so the caller sees the
    // failure and the list keeps its last state.
    co_await _service().approve(code);
    if (self) {
        co_await refresh();
    }
}

QCoro::Task<> TelegramPairingRequestsNotifier::reject(QString code) {
    QPointer<TelegramPairingRequestsNotifier> self(this);
    co_await _service().reject(code);
    if (self) {
        co_await refresh();
    }
}

const state::Provider<TelegramPairingService> telegramPairingServiceProvider{
    {"telegramPairingServiceProvider"},
    [](state::Container& container) -> std::shared_ptr<TelegramPairingService> {
        return std::make_shared<LocalTelegramPairingService>(container.instance(project::projectContextServiceProvider));
    },
};

const state::Provider<TelegramPairingRequestsNotifier> telegramPairingRequestsProvider{
    {"telegramPairingRequestsProvider"},
    [](state::Container& container) { return std::make_shared<TelegramPairingRequestsNotifier>(container); },
};

const state::AsyncProvider<config::TelegramConfig> telegramConfigProvider{
    {"telegramConfigProvider"},
    [](state::Container& container) -> QCoro::Task<config::TelegramConfig> {
        const std::shared_ptr<config::ConfigRepository> repository = container.instance(config::configRepositoryProvider);
        co_return co_await repository->loadTelegramConfig();
    },
};

} // namespace zanthe::channels
