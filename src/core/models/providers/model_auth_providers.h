#pragma once

#include "core/models/services/model_auth_service.h"
#include "core/state/container.h"

namespace zanthe::models {

// The application's LocalModelAuthService.
extern const state::Provider<ModelAuthService> modelAuthServiceProvider;

} // namespace zanthe::models
