#pragma once

#include "core/config/models/model_config.h"
#include "features/shared/section_card.h"

#include <QString>

#include <optional>

class QBoxLayout;
class QComboBox;

namespace zanthe::models {

struct ModelCenterState;
class PreviewTile;

// "模型预览": the default-model dropdown, then the registered models and the
// fallbacks as chips, side by side once the card is 720 pixels wide.
class ModelPreviewCard : public shared::SectionCard {
    Q_OBJECT
public:
    static constexpr int sideBySideWidth = 720;

    explicit ModelPreviewCard(QWidget* parent = nullptr);

    void setState(const ModelCenterState& state);

signals:
    // The user picked an entry of the default-model dropdown.
    void primaryChosen(const QString& ref);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QComboBox* primaryDropdown_;
    QBoxLayout* chipTiles_;
    PreviewTile* registeredTile_;
    PreviewTile* fallbackTile_;
    std::optional<config::ModelConfig> shownConfig_;
};

} // namespace zanthe::models
