#pragma once

#include "features/shared/action_card.h"

class QLabel;

namespace zanthe::updates {

// One card of the updates page: an action card whose pill values, enabled buttons
// and busy line follow the update state. While busy both buttons are disabled and,
// with a busy text, a panel with an indeterminate bar and the text shows below.
// Object names: "maintenanceCard" plus the card's own name, "maintenanceBusyPanel",
// "maintenanceBusyText".
class MaintenanceActionCard : public shared::ActionCard {
    Q_OBJECT
public:
    // `highlighted`: the icon sits on the accent tile.
    MaintenanceActionCard(const shared::ActionCardContent& content, bool highlighted, QWidget* parent = nullptr);

    void setValues(const QString& first, const QString& second);
    // Which buttons have an action; both are off while busy.
    void setActions(bool primary, bool secondary);
    void setBusy(bool busy, const QString& text = QString());

    QString firstValue() const;
    QString secondValue() const;
    bool isBusy() const { return busy_; }
    QString busyText() const;

private:
    void _applyEnabled();

    QWidget* busyPanel_;
    QLabel* busyText_;
    QList<QLabel*> values_;
    bool busy_ = false;
    bool primaryAction_ = true;
    bool secondaryAction_ = true;
};

} // namespace zanthe::updates
