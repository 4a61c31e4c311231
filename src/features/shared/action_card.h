#pragma once

#include "features/shared/workspace_shell_card.h"

#include <QFrame>
#include <QString>

#include <array>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace zanthe::shared {

// A captioned fact: caption small and muted over its value.
struct CardFact {
    QString caption;
    QString value;
};

// What an action card shows.
struct ActionCardContent {
    QString icon;  // Material Icons ligature
    QString title;
    QString description;
    std::array<CardFact, 2> facts;
    QString primaryLabel;    // filled button
    QString secondaryLabel;  // outlined button
};

// A bordered capsule showing a fact (object name "metaPill").
class MetaPill : public QFrame {
    Q_OBJECT
public:
    explicit MetaPill(const CardFact& fact, QWidget* parent = nullptr);

    // A value that changes with what it describes; the tool tip holds detail.
    void setValue(const QString& value, const QString& toolTip = {});
    QString value() const;

private:
    QLabel* value_;
};

// The left part of an action card: a square icon tile beside the title, the
// description (secondary text) and the two fact pills.
class ActionCardLead : public QWidget {
    Q_OBJECT
public:
    explicit ActionCardLead(const ActionCardContent& content, QWidget* parent = nullptr);

    // Pills side by side at equal width, or stacked at full width.
    void setFactsStacked(bool stacked);
    bool factsStacked() const;
    MetaPill* pill(int index) const { return pills_.value(index); }

private:
    QBoxLayout* facts_;
    QList<MetaPill*> pills_;
};

// A shell card with a lead and two buttons. From kWideBreakpoint pixels of card
// width the buttons stand right-aligned beside the lead and the pills side by side;
// narrower, the buttons go under the lead (from the start) and the pills stack.
// An optional block follows below. Buttons: "actionCardPrimary", "actionCardSecondary".
class ActionCard : public WorkspaceShellCard {
    Q_OBJECT
public:
    static constexpr int kWideBreakpoint = 820;

    explicit ActionCard(const ActionCardContent& content, QWidget* below = nullptr, QWidget* parent = nullptr);

    bool isWide() const { return wide_; }
    ActionCardLead* lead() const { return lead_; }
    QPushButton* primaryButton() const { return primary_; }
    QPushButton* secondaryButton() const { return secondary_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _arrange(bool wide);

    ActionCardLead* lead_;
    QBoxLayout* upper_;
    QBoxLayout* buttons_;
    QPushButton* primary_;
    QPushButton* secondary_;
    bool wide_ = true;
};

} // namespace zanthe::shared
