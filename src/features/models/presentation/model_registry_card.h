#pragma once

#include "core/config/models/model_config.h"
#include "features/shared/section_card.h"

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zanthe::models {

// "已注册模型": the button that starts a new model, then one tile per registered
// model with its status chips, provider, auth choice and actions.
class ModelRegistryCard : public shared::SectionCard {
    Q_OBJECT
public:
    explicit ModelRegistryCard(QWidget* parent = nullptr);

    void setConfig(const config::ModelConfig& config);

signals:
    void addRequested();
    void editRequested(const QString& ref);
    void primaryRequested(const QString& ref);
    void fallbackToggleRequested(const QString& ref);
    void deleteRequested(const QString& ref);

private:
    QWidget* _makeTile(const config::ModelConfig& config, const config::RegisteredModelConfig& model);

    QPushButton* addButton_;
    QLabel* emptyText_;
    QVBoxLayout* tiles_;
    std::optional<config::ModelConfig> shownConfig_;
};

} // namespace zanthe::models
