/*
 * Builds the model card's current-model and fallback lines and the entries of its quick switch
 * menu from one model configuration.
 */
#include "features/workspace/domain/quick_model_summary.h"

#include "core/models/center/model_display.h"

namespace zanthe::workspace {

QuickModelSummary quickModelSummary(const config::ModelConfig& models) {
    QuickModelSummary summary;
    const auto primary = models.findModel(models.primaryModelRef());
    // A primary ref that matches no registered model shows "待设置" instead of a name.
    summary.currentLine =
        QStringLiteral("当前模型：") + (primary ? models::modelDisplayText(*primary) : QStringLiteral("待设置"));

    QStringList fallbacks;
    for (const QString& ref : models.fallbackModelRefs()) {
        fallbacks << models::fallbackDisplayText(models, ref);
    }
    // Example: fallbacks A and B give "回退模型：A / B", and no fallbacks give the placeholder.
    summary.fallbackLine = QStringLiteral("回退模型：")
        + (fallbacks.isEmpty() ? QStringLiteral("暂无回退模型") : fallbacks.join(QStringLiteral(" / ")));

    for (const config::RegisteredModelConfig& model : models.models()) {
        // Adds one choice per registered model, in configuration order, each carrying its ref for
        // switching.
        summary.choices << QuickModelChoice{models::modelDisplayText(model), model.modelRef()};
    }
    return summary;
}

} // namespace zanthe::workspace
