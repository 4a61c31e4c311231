#pragma once

#include "core/config/models/model_config.h"

#include <QString>
#include <QStringList>

namespace zanthe::models {

// How a registered model is named everywhere: "alias - provider/model", or the
// reference alone when the alias is blank.
QString modelDisplayText(const config::RegisteredModelConfig& model);

// A fallback reference by the display text of the model that has it, or the bare
// reference when no registered model has it.
QString fallbackDisplayText(const config::ModelConfig& config, const QString& ref);

// The status chips of a registered model, in the order they are shown: "默认",
// "回退", then "已就绪" or "未就绪".
QStringList modelStatusChips(const config::ModelConfig& config, const config::RegisteredModelConfig& model);

} // namespace zanthe::models
