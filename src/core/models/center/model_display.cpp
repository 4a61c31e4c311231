/*
 * Builds the text shown for registered models: a display name, a name for a fallback reference,
 * and status chips read against the configuration's primary and fallback references.
 */
#include "core/models/center/model_display.h"

#include "core/models/catalog/model_readiness.h"

namespace zanthe::models {

QString modelDisplayText(const config::RegisteredModelConfig& model) {
    const QString alias = model.alias().trimmed();
    return alias.isEmpty() ? model.modelRef() : alias + QStringLiteral(" - ") + model.modelRef();
}

QString fallbackDisplayText(const config::ModelConfig& config, const QString& ref) {
    const auto model = config.findModel(ref);
    return model ? modelDisplayText(*model) : ref;
}

QStringList modelStatusChips(const config::ModelConfig& config, const config::RegisteredModelConfig& model) {
    QStringList chips;
    const QString ref = model.modelRef();
    if (ref == config.primaryModelRef()) {
        chips << QStringLiteral("默认");
    }
    if (config.fallbackModelRefs().contains(ref)) {
        chips << QStringLiteral("回退");
    }
    // The readiness chip always comes last, so a list holds one to three chips; a model that is
    // both primary and fallback gets all three.
    chips << (isModelReady(model) ? QStringLiteral("已就绪") : QStringLiteral("未就绪"));
    return chips;
}

} // namespace zanthe::models
