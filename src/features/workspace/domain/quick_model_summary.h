#pragma once

#include "core/config/models/model_config.h"

#include <QList>
#include <QString>

namespace zanthe::workspace {

struct QuickModelChoice {
    QString display;
    QString modelRef;
};

// The model card's lines and the entries of its quick switch menu.
struct QuickModelSummary {
    QString currentLine;
    QString fallbackLine;
    QList<QuickModelChoice> choices;
};

QuickModelSummary quickModelSummary(const config::ModelConfig& models);

} // namespace zanthe::workspace
