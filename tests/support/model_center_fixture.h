/*
 * Gives model-center tests a container whose project context points at a TempInstallation, so the
 * controller reads and writes config/model.json on disk. Call seed before load. load awaits the
 * controller's first state, now reads the current state afterwards, and storedModelJson re-parses
 * the file.
 */
#pragma once

#include "core/project/project_providers.h"
#include "core/state/container.h"
#include "core/models/center/model_center_controller.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <gtest/gtest.h>

namespace zanthe::testing {

// A model center over a throw-away installation: the real repository, the real
// documents on disk.
class ModelCenterFixture : public ::testing::Test {
protected:
    ModelCenterFixture() {
        container.overrideProvider(project::projectContextServiceProvider,
                                   project::ProjectContextService::withRoot(inst.root()));
    }

    // Writes config/model.json before the first load.
    void seed(const QByteArray& modelJson) { inst.write("config/model.json", modelJson); }

    models::ModelCenterState load() { return await(container.future(models::modelCenterControllerProvider)); }

    models::ModelCenterState now() const { return *models::ModelCenterController(container).current(); }

    models::ModelCenterController controller() { return models::ModelCenterController(container); }

    Outcome run(QCoro::Task<Outcome> task) { return await(std::move(task)); }

    json::Json storedModelJson() const { return json::parseJson(inst.read("config/model.json")); }

    // Declared before container so that it exists when the constructor reads its root. It is also
    // destroyed after the container.
    TempInstallation inst;
    // Mutable so that the const helpers can build a controller over it.
    mutable state::Container container;
};

} // namespace zanthe::testing
