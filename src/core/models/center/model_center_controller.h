#pragma once

#include "core/config/models/model_config.h"
#include "core/config/services/config_repository.h"
#include "core/errors/outcome.h"
#include "core/models/catalog/provider_def.h"
#include "core/state/container.h"
#include "core/models/center/model_center_state.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zanthe::models {

// The model center's state: loading, loaded (a ModelCenterState) or failed. Its
// computation loads config/model.json; invalidating it (after a restore of a
// configuration backup) reloads it from disk and drops unsaved editor input.
extern const state::AsyncProvider<ModelCenterState> modelCenterControllerProvider;

// The operations behind the models page and `zanthectl models`. It keeps nothing
// but its link to the state container: the state lives in
// modelCenterControllerProvider, and every change that must last is written to
// disk at once. A controller is a cheap handle; make one wherever it is needed.
//
// While the state is not loaded (still loading, or the load failed) every
// operation does nothing, and those that return an outcome return Outcome::nothing().
class ModelCenterController {
public:
    explicit ModelCenterController(state::Container& container);

    // Loads the model configuration and turns it into the first state.
    static QCoro::Task<ModelCenterState> build(state::Container* container);

    // The loaded state, or none.
    std::optional<ModelCenterState> current() const;

    // Editor.
    void startCreateModel();
    void startEditModel(const QString& ref);
    void changeProvider(const std::optional<QString>& providerId);
    void changeAuthChoice(const std::optional<QString>& authChoiceId);
    void updateAlias(const QString& text);
    void updateModel(const QString& text);
    void updateApiKey(const QString& text);
    void updateBaseUrl(const QString& text);

    // Writing operations. A validation failure or a refusal comes back as a refusal
    // and changes nothing; a storage failure propagates as an exception.
    QCoro::Task<Outcome> saveEditedModel();
    QCoro::Task<Outcome> deleteModel(const QString& ref);
    void selectPrimary(const std::optional<QString>& ref);
    QCoro::Task<Outcome> savePrimaryModel();
    QCoro::Task<Outcome> setPrimaryModel(const QString& ref);
    QCoro::Task<Outcome> toggleFallback(const QString& ref);

    // Opens the interactive login of the editor's auth choice in a terminal and
    // tells how that went.
    QCoro::Task<Outcome> launchAuth();

private:
    void _set(ModelCenterState state) const;
    static std::optional<ModelCenterState> _loaded(const QPointer<state::Container>& container);

    // The asynchronous operations run as coroutines of their own over a guarded
    // container, so a controller handle may go away while they run.
    static QCoro::Task<Outcome> _save(QPointer<state::Container> container);
    static QCoro::Task<Outcome> _delete(QPointer<state::Container> container, QString ref);
    static QCoro::Task<Outcome> _savePrimary(QPointer<state::Container> container, QString ref);
    static QCoro::Task<Outcome> _toggleFallback(QPointer<state::Container> container, QString ref);
    static QCoro::Task<Outcome> _launchAuth(QPointer<state::Container> container);
    static QCoro::Task<Outcome> nothingToDo();
    // Applies `change` to model.json as it is on disk (and regenerates openclaw.json),
    // lets every page that shows configuration reread it, and moves the loaded state
    // to what was written. Yields what is on disk afterwards and the copies kept.
    static QCoro::Task<config::ModelUpdate> _update(QPointer<state::Container> container,
                                                    config::ConfigRepository::ModelChange change);

    QPointer<state::Container> container_;

private:
    // The first suggestion for a provider and auth choice, or empty.
    static QString _suggestedModel(const QString& providerId, const QString& authChoiceId);
    static ModelCenterState _stateFromConfig(const config::ModelConfig& config);
    static ModelCenterState _applyEditor(const ModelCenterState& state, const config::RegisteredModelConfig& model);

    // The first rule the editor breaks, or none.
    static std::optional<QString> _validateEditor(const ModelCenterState& state, const AuthChoiceDef& choice);

    // The model the editor would save.
    static config::RegisteredModelConfig _editedModel(const ModelCenterState& state, const AuthChoiceDef& choice);
};

} // namespace zanthe::models
