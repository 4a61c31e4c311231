#pragma once

#include "core/config/models/registered_model_config.h"

namespace zanthe::models {

// Whether `model` has no API key although its connection needs one: its auth choice
// in the catalog requires a key, or it is stored as an API-key connection.
bool lacksRequiredApiKey(const config::RegisteredModelConfig& model);

// Whether a registered model has everything its auth choice needs: a model name,
// a base address where one is required, and a key where one is required. A
// completed interactive login is not looked for.
bool isModelReady(const config::RegisteredModelConfig& model);

} // namespace zanthe::models
