#pragma once

#include "features/shared/action_card.h"

#include <QList>
#include <QWidget>

namespace zanthe::settings {

// The view description of one settings group, in the order of its fields.
struct SettingsActionCard {
    QString icon;
    QString title;
    QString description;
    QString firstLabel;
    QString firstValue;
    QString secondLabel;
    QString secondValue;
    QString primaryLabel;    // filled button
    QString secondaryLabel;  // outlined button

    // The page's three groups: appearance and language, paths and storage,
    // desktop behaviour.
    static const QList<SettingsActionCard>& all();
    shared::ActionCardContent content() const;
};

// Route "/settings": the three groups as cards whose six buttons do nothing yet. It
// holds no state and reads no provider. Object name: "settingsPage".
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);
};

} // namespace zanthe::settings
