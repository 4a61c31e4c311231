/*
 * Drives the model management page. ModelCenterState lives in a state::Container cell under
 * modelCenterControllerProvider; build loads it from the model configuration, and the editor
 * methods replace it with modified copies through _set. Saving, deleting, choosing the primary and
 * toggling fallbacks each pass a change function to _update, which applies it to the configuration
 * read from disk and copies what was written back into the cell. The async work runs in static
 * coroutines that hold a QPointer to the container and reload the state after each co_await.
 */
#include "core/models/center/model_center_controller.h"

#include "core/config/providers/config_providers.h"
#include "core/errors/user_error.h"
#include "core/models/catalog/model_catalog.h"
#include "core/models/providers/model_auth_providers.h"

namespace zanthe::models {

using config::ModelConfig;
using config::RegisteredModelConfig;

// The cell's first value comes from build; current() yields it only after build has finished
// without an error.
const state::AsyncProvider<ModelCenterState> modelCenterControllerProvider{
    {"modelCenterControllerProvider"},
    [](state::Container& container) { return ModelCenterController::build(&container); },
};

namespace {

// A save's message, followed by what the user must know of documents it replaced.
Outcome savedWith(const QString& message, const config::ModelUpdate& update) {
    return Outcome::success(config::withKeptCopies(message, update.keptCopies));
}

// Keeps the first occurrence of each ref in its original order, for example [a, b, a] becomes [a,
// b].
QStringList withoutDuplicates(const QStringList& refs) {
    QStringList unique;
    for (const QString& ref : refs) {
        if (!unique.contains(ref)) {
            unique << ref;
        }
    }
    return unique;
}

} // namespace

ModelCenterController::ModelCenterController(state::Container& container) : container_(&container) {}

QCoro::Task<ModelCenterState> ModelCenterController::build(state::Container* container) {
    auto repository = container->instance(config::configRepositoryProvider);
    const ModelConfig config = co_await repository->loadModelConfig();
    co_return _stateFromConfig(config);
}

// Empty when there is no container, when build has not finished, or when it failed; callers treat
// each of these as nothing to do.
std::optional<ModelCenterState> ModelCenterController::current() const {
    if (!container_) {
        return std::nullopt;
    }
    const auto& cell = container_->watch(modelCenterControllerProvider);
    if (!cell.hasValue() || cell.hasError()) {
        return std::nullopt;
    }
    return cell.value();
}

// Wraps the container in a temporary controller, so a coroutine can read the state after a
// suspension without using this.
std::optional<ModelCenterState> ModelCenterController::_loaded(const QPointer<state::Container>& container) {
    return container ? ModelCenterController(*container).current() : std::nullopt;
}

// Writes the same cell that current() reads, and does nothing without a container.
void ModelCenterController::_set(ModelCenterState state) const {
    if (container_) {
        container_->watch(modelCenterControllerProvider).setValue(std::move(state));
    }
}

// The first suggestion, or an empty model name when there are none.
QString ModelCenterController::_suggestedModel(const QString& providerId, const QString& authChoiceId) {
    const QStringList suggestions = ModelCatalog::suggestedModels(providerId, authChoiceId);
    return suggestions.isEmpty() ? QString() : suggestions.front();
}

// With no registered models, the editor starts on a new model for the first provider and its
// default choice. Otherwise it edits the primary model, or the first model when the primary ref
// matches none.
ModelCenterState ModelCenterController::_stateFromConfig(const ModelConfig& config) {
    ModelCenterState base;
    base.draft = config;
    base.selectedPrimaryRef = config.primaryModelRef();
    if (config.models().isEmpty()) {
        const ProviderDef& provider = ModelCatalog::providers().front();
        const AuthChoiceDef& choice = provider.authChoices.front();
        base.selectedProviderId = provider.id;
        base.selectedAuthChoiceId = choice.id;
        base.model = _suggestedModel(provider.id, choice.id);
        return base;
    }
    const std::optional<RegisteredModelConfig> primary = config.findModel(config.primaryModelRef());
    return _applyEditor(base, primary ? *primary : config.models().front());
}

// The auth choice passes through the catalog, so a stored choice id that is no longer known shows
// as the provider's first choice. The provider id is kept as stored.
ModelCenterState ModelCenterController::_applyEditor(const ModelCenterState& state, const RegisteredModelConfig& model) {
    return state.copyWith({
        .selectedProviderId = model.provider(),
        .selectedAuthChoiceId = ModelCatalog::authChoiceById(model.provider(), model.authChoice()).id,
        .editingModelRef = model.modelRef(),
        .alias = model.alias(),
        .model = model.model(),
        .apiKey = model.apiKey(),
        .baseUrl = model.baseUrl(),
    });
}

// Every text field is trimmed, and the mode and id come from the resolved catalog choice rather
// than from the state. The last argument is always true here.
RegisteredModelConfig ModelCenterController::_editedModel(const ModelCenterState& state, const AuthChoiceDef& choice) {
    return RegisteredModelConfig(state.selectedProviderId, choice.mode, choice.id, state.model.trimmed(),
                                 state.alias.trimmed(), state.apiKey.trimmed(), state.baseUrl.trimmed(), true);
}

// Returns the first failing rule, checked in order: model name, base address, key, then each other
// registered model. The edited model is skipped by its old ref, so changing its name does not
// clash with itself. Against the others, an equal trimmed alias, the same provider/model ref, or
// the same provider with a different choice id, key or address is refused. That choice comparison
// uses the state's selected id, not the resolved one.
std::optional<QString> ModelCenterController::_validateEditor(const ModelCenterState& state, const AuthChoiceDef& choice) {
    if (state.model.trimmed().isEmpty()) {
        return QStringLiteral("请先填写主模型。");
    }
    if (choice.requiresBaseUrl && state.baseUrl.trimmed().isEmpty()) {
        return QStringLiteral("当前连接方式需要填写基础地址。");
    }
    if (choice.requiresApiKey && state.apiKey.trimmed().isEmpty()) {
        return QStringLiteral("当前连接方式需要填写 API Key。");
    }
    const QString candidateRef = _editedModel(state, choice).modelRef();
    const QString alias = state.alias.trimmed();
    for (const RegisteredModelConfig& other : state.draft.models()) {
        if (state.editingModelRef && other.modelRef() == *state.editingModelRef) {
            continue;
        }
        if (!alias.isEmpty() && alias == other.alias().trimmed()) {
            return QStringLiteral("模型别名不能重复。");
        }
        if (other.modelRef() == candidateRef) {
            return QStringLiteral("同一个 provider/model 只能登记一次。");
        }
        if (other.provider() == state.selectedProviderId
            && (other.authChoice() != state.selectedAuthChoiceId || other.apiKey().trimmed() != state.apiKey.trimmed()
                || other.baseUrl().trimmed() != state.baseUrl.trimmed())) {
            return QStringLiteral("同一服务当前只支持一套连接配置，请保持相同的连接方式、Key 和地址。");
        }
    }
    return std::nullopt;
}

// Clearing editingModelRef makes the next save add a model instead of replacing one; the draft and
// the selected primary are kept.
void ModelCenterController::startCreateModel() {
    const std::optional<ModelCenterState> state = current();
    if (!state) {
        return;
    }
    const ProviderDef& provider = ModelCatalog::providers().front();
    const QString choiceId = provider.authChoices.front().id;
    _set(state->copyWith({
        .selectedProviderId = provider.id,
        .selectedAuthChoiceId = choiceId,
        .alias = QString(),
        .model = _suggestedModel(provider.id, choiceId),
        .apiKey = QString(),
        .baseUrl = QString(),
        .clearEditingModelRef = true,
    }));
}

void ModelCenterController::startEditModel(const QString& ref) {
    const std::optional<ModelCenterState> state = current();
    if (!state) {
        return;
    }
    const std::optional<RegisteredModelConfig> model = state->draft.findModel(ref);
    if (model) {
        _set(_applyEditor(*state, *model));
    }
}

// A nullopt is ignored. The provider id is stored as given while the default choice comes from
// providerById, so an unknown id is kept but gets the first provider's choice. Key and address are
// cleared; alias and editingModelRef stay.
void ModelCenterController::changeProvider(const std::optional<QString>& providerId) {
    const std::optional<ModelCenterState> state = current();
    if (!state || !providerId) {
        return;
    }
    const QString choiceId = ModelCatalog::providerById(*providerId).authChoices.front().id;
    _set(state->copyWith({
        .selectedProviderId = *providerId,
        .selectedAuthChoiceId = choiceId,
        .model = _suggestedModel(*providerId, choiceId),
        .apiKey = QString(),
        .baseUrl = QString(),
    }));
}

// The choice id is stored unresolved and used as the suggestion key, so an id without suggestions
// leaves the model field empty.
void ModelCenterController::changeAuthChoice(const std::optional<QString>& authChoiceId) {
    const std::optional<ModelCenterState> state = current();
    if (!state || !authChoiceId) {
        return;
    }
    _set(state->copyWith({
        .selectedAuthChoiceId = *authChoiceId,
        .model = _suggestedModel(state->selectedProviderId, *authChoiceId),
        .apiKey = QString(),
        .baseUrl = QString(),
    }));
}

void ModelCenterController::updateAlias(const QString& text) {
    if (const auto state = current()) {
        _set(state->copyWith({.alias = text}));
    }
}

void ModelCenterController::updateModel(const QString& text) {
    if (const auto state = current()) {
        _set(state->copyWith({.model = text}));
    }
}

void ModelCenterController::updateApiKey(const QString& text) {
    if (const auto state = current()) {
        _set(state->copyWith({.apiKey = text}));
    }
}

void ModelCenterController::updateBaseUrl(const QString& text) {
    if (const auto state = current()) {
        _set(state->copyWith({.baseUrl = text}));
    }
}

// nullopt stores an empty ref, which savePrimaryModel then refuses.
void ModelCenterController::selectPrimary(const std::optional<QString>& ref) {
    if (const auto state = current()) {
        _set(state->copyWith({.selectedPrimaryRef = ref.value_or(QString())}));
    }
}

// These entry points hand the container pointer to static coroutines instead of capturing this, so
// the work does not depend on this controller staying alive.
QCoro::Task<Outcome> ModelCenterController::saveEditedModel() {
    return _save(container_);
}

QCoro::Task<Outcome> ModelCenterController::deleteModel(const QString& ref) {
    return _delete(container_, ref);
}

QCoro::Task<Outcome> ModelCenterController::savePrimaryModel() {
    const std::optional<ModelCenterState> state = current();
    if (!state) {
        return nothingToDo();
    }
    return _savePrimary(container_, state->selectedPrimaryRef);
}

QCoro::Task<Outcome> ModelCenterController::setPrimaryModel(const QString& ref) {
    selectPrimary(ref);
    return _savePrimary(container_, ref);
}

QCoro::Task<Outcome> ModelCenterController::toggleFallback(const QString& ref) {
    return _toggleFallback(container_, ref);
}

QCoro::Task<Outcome> ModelCenterController::launchAuth() {
    return _launchAuth(container_);
}

QCoro::Task<Outcome> ModelCenterController::nothingToDo() {
    co_return Outcome::nothing();
}

QCoro::Task<Outcome> ModelCenterController::_save(QPointer<state::Container> container) {
    const std::optional<ModelCenterState> state = _loaded(container);
    if (!state) {
        co_return Outcome::nothing();
    }
    const AuthChoiceDef& choice = ModelCatalog::authChoiceById(state->selectedProviderId, state->selectedAuthChoiceId);
    const RegisteredModelConfig saved = _editedModel(*state, choice);
    // Empty for a new model. The change below tests editingModelRef before comparing with oldRef,
    // so a new model never replaces an existing one.
    const QString oldRef = state->editingModelRef.value_or(QString());

    // The rules are checked against the configuration on disk, which another window
    // or zanthectl may have changed since the page loaded it.
    std::optional<QString> refusal;
    // Captures by reference; a refusal is recorded in refusal and read after the co_await, and
    // returning nullopt declines the change.
    const auto change = [&](const ModelConfig& onDisk) -> std::optional<ModelConfig> {
        refusal = _validateEditor(state->copyWith({.draft = onDisk}), choice);
        if (refusal) {
            return std::nullopt;
        }
        QList<RegisteredModelConfig> models;
        for (const RegisteredModelConfig& model : onDisk.models()) {
            if (!(state->editingModelRef && model.modelRef() == oldRef)) {
                models << model;
            }
        }
        // The edited model is appended, so saving an edit moves it to the last position.
        models << saved;
        QStringList fallbacks = onDisk.fallbackModelRefs();
        // Fallback entries for the old ref follow the model to its new ref, and any duplicates
        // this creates are removed.
        for (QString& ref : fallbacks) {
            if (ref == oldRef) {
                ref = saved.modelRef();
            }
        }
        QString primary = onDisk.primaryModelRef();
        // A configuration without a primary takes the saved model as primary, and a primary whose
        // ref changed stays primary under the new ref.
        if (primary.isEmpty() || primary == oldRef) {
            primary = saved.modelRef();
        }
        return ModelConfig(primary, withoutDuplicates(fallbacks), models);
    };
    const config::ModelUpdate update = co_await _update(container, change);
    // A refusal decided inside the change replaces the success message.
    if (refusal) {
        co_return Outcome::refusal(*refusal);
    }
    // The editor is then reopened on the saved model, on top of the draft that _update already set
    // from what was written.
    if (const std::optional<ModelCenterState> now = _loaded(container)) {
        ModelCenterController(*container)._set(_applyEditor(now->copyWith({.draft = update.written}), saved));
    }
    co_return savedWith(QStringLiteral("模型已保存。"), update);
}

QCoro::Task<Outcome> ModelCenterController::_delete(QPointer<state::Container> container, QString ref) {
    const std::optional<ModelCenterState> state = _loaded(container);
    if (!state) {
        co_return Outcome::nothing();
    }
    // Drops every model with that ref and removes the ref from the fallbacks. A deleted primary
    // passes to the first remaining model, or to none when no models remain.
    const auto change = [&](const ModelConfig& onDisk) -> std::optional<ModelConfig> {
        QList<RegisteredModelConfig> models;
        for (const RegisteredModelConfig& model : onDisk.models()) {
            if (model.modelRef() != ref) {
                models << model;
            }
        }
        QStringList fallbacks = onDisk.fallbackModelRefs();
        fallbacks.removeAll(ref);
        QString primary = onDisk.primaryModelRef();
        if (primary == ref) {
            primary = models.isEmpty() ? QString() : models.front().modelRef();
        }
        return ModelConfig(primary, fallbacks, models);
    };
    const config::ModelUpdate update = co_await _update(container, change);
    const ModelConfig& written = update.written;
    // The editor moves only when the deleted model was open in it: to a new model if none remain,
    // otherwise to the first written model. The state checked here was read before the write.
    if (container && state->editingModelRef == ref) {
        ModelCenterController controller(*container);
        if (written.models().isEmpty()) {
            controller.startCreateModel();
        } else {
            controller.startEditModel(written.models().front().modelRef());
        }
    }
    co_return savedWith(QStringLiteral("模型已删除。"), update);
}

QCoro::Task<Outcome> ModelCenterController::_savePrimary(QPointer<state::Container> container, QString ref) {
    if (!container) {
        co_return Outcome::nothing();
    }
    if (ref.trimmed().isEmpty()) {
        co_return Outcome::refusal(QStringLiteral("请先选择默认模型。"));
    }
    // Here the ref is only checked for being blank; anything further is up to withPrimary.
    const auto change = [&](const ModelConfig& onDisk) -> std::optional<ModelConfig> { return onDisk.withPrimary(ref); };
    const config::ModelUpdate update = co_await _update(container, change);
    co_return savedWith(QStringLiteral("默认模型已保存。"), update);
}

QCoro::Task<Outcome> ModelCenterController::_toggleFallback(QPointer<state::Container> container, QString ref) {
    if (!_loaded(container)) {
        co_return Outcome::nothing();
    }
    // Set inside the change, so that after the co_await the outcome can tell a refused primary
    // from a toggle.
    bool isPrimary = false;
    const auto change = [&](const ModelConfig& onDisk) -> std::optional<ModelConfig> {
        isPrimary = ref == onDisk.primaryModelRef();
        if (isPrimary) {
            return std::nullopt;
        }
        QStringList fallbacks = onDisk.fallbackModelRefs();
        // A ref already in the fallbacks is removed at its first position; a missing one is
        // appended at the end.
        if (const qsizetype at = fallbacks.indexOf(ref); at >= 0) {
            fallbacks.removeAt(at);
        } else {
            fallbacks << ref;
        }
        return onDisk.withFallbacks(fallbacks);
    };
    const config::ModelUpdate update = co_await _update(container, change);
    if (isPrimary) {
        co_return Outcome::refusal(QStringLiteral("默认模型不需要再加入回退。"));
    }
    co_return savedWith(QStringLiteral("回退模型已更新。"), update);
}

QCoro::Task<Outcome> ModelCenterController::_launchAuth(QPointer<state::Container> container) {
    const std::optional<ModelCenterState> state = _loaded(container);
    if (!state) {
        co_return Outcome::nothing();
    }
    const AuthChoiceDef choice = ModelCatalog::authChoiceById(state->selectedProviderId, state->selectedAuthChoiceId);
    // Only std::exception failures from the service lookup or from the flow become a refusal. The
    // success message tells a setup_token choice apart from every other mode.
    try {
        auto service = container->instance(modelAuthServiceProvider);
        co_await service->launchAuthFlow(choice.id, state->selectedProviderId);
    } catch (const std::exception& failure) {
        co_return Outcome::refusal(QStringLiteral("启动认证流程失败：") + describeError(failure));
    }
    co_return Outcome::success(choice.mode == QLatin1String("setup_token") ? QStringLiteral("已打开令牌准备流程。")
                                                                           : QStringLiteral("已打开认证登录流程。"));
}

// Every write goes through here. The repository applies change to the configuration on disk. If
// the container still exists after the co_await, the snapshot provider is invalidated, and the
// page's draft and primary selection are replaced with what was written.
QCoro::Task<config::ModelUpdate> ModelCenterController::_update(QPointer<state::Container> container,
                                                                config::ConfigRepository::ModelChange change) {
    auto repository = container->instance(config::configRepositoryProvider);
    config::ModelUpdate update = co_await repository->updateModelConfig(std::move(change));
    const ModelConfig& written = update.written;
    if (container) {
        container->invalidate(config::configSnapshotProvider);
        // The page's state follows what is on disk now.
        if (const std::optional<ModelCenterState> state = _loaded(container)) {
            ModelCenterController(*container)._set(state->copyWith({
                .draft = written,
                .selectedPrimaryRef = written.primaryModelRef(),
            }));
        }
    }
    co_return update;
}

} // namespace zanthe::models
