#include "features/workspace/domain/quick_model_summary.h"

#include <algorithm>

namespace zanthe::workspace {

QString displayItem(const QuickModelEntry& model) {
    const QString alias = model.alias.trimmed();
    return alias.isEmpty() ? model.modelRef : alias + QStringLiteral(" - ") + model.modelRef;
}

static const QuickModelEntry* findModel(const QList<QuickModelEntry>& models, const QString& ref) {
    const auto found =
        std::find_if(models.begin(), models.end(), [&](const QuickModelEntry& m) { return m.modelRef == ref; });
    return found == models.end() ? nullptr : &*found;
}

QString displayRef(const QList<QuickModelEntry>& models, const QString& ref) {
    const QuickModelEntry* model = findModel(models, ref);
    return model ? displayItem(*model) : ref;
}

QuickModelSummary quickModelSummary(const QString& primaryModelRef, const QStringList& fallbackModelRefs,
                                    const QList<QuickModelEntry>& models) {
    QuickModelSummary summary;
    const QuickModelEntry* primary = findModel(models, primaryModelRef);
    summary.currentLine = QStringLiteral("当前模型：") + (primary ? displayItem(*primary) : QStringLiteral("待设置"));

    QStringList fallbacks;
    for (const QString& ref : fallbackModelRefs) {
        fallbacks << displayRef(models, ref);
    }
    summary.fallbackLine = QStringLiteral("回退模型：")
        + (fallbacks.isEmpty() ? QStringLiteral("暂无回退模型") : fallbacks.join(QStringLiteral(" / ")));

    for (const QuickModelEntry& model : models) {
        summary.choices << QuickModelChoice{displayItem(model), model.modelRef};
    }
    return summary;
}

} // namespace zanthe::workspace
