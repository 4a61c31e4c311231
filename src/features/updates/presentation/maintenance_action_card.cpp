/*
 * Extends the shared action card with a busy panel and the state that controls its two buttons.
 * setActions and setBusy only record flags, and _applyEnabled derives each button's enabled state
 * from both. A button is on only when it has an action and the card is not busy. The pill value
 * labels are looked up by object name in the card's lead once, at construction.
 */
#include "features/updates/presentation/maintenance_action_card.h"

#include "app/theme/theme_roles.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zanthe::updates {

namespace {

// Returns the panel hidden and hands its label back through text; setBusy decides when it shows.
QWidget* makeBusyPanel(QLabel*& text, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("maintenanceBusyPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* bar = new QProgressBar(panel);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    column->addWidget(bar);
    text = theme::makeLabel(QString(), theme::TextStyle::bodySmall, theme::TextTone::secondary, panel);
    text->setObjectName(QStringLiteral("maintenanceBusyText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    panel->hide();
    return panel;
}

} // namespace

MaintenanceActionCard::MaintenanceActionCard(const shared::ActionCardContent& content, bool highlighted,
                                             QWidget* parent)
    : shared::ActionCard(content, nullptr, parent) {
    busyPanel_ = makeBusyPanel(busyText_, this);
    contentLayout()->addSpacing(14);
    contentLayout()->addWidget(busyPanel_);
    // Looked up once here; setValues writes only when exactly two labels were found, and otherwise
    // does nothing.
    values_ = lead()->findChildren<QLabel*>(QStringLiteral("metaPillValue"));
    if (highlighted) {
        if (auto* tile = lead()->findChild<QFrame*>(QStringLiteral("actionCardIconTile"))) {
            theme::setSurfaceRole(tile, theme::SurfaceRole::hero);
            for (QLabel* icon : tile->findChildren<QLabel*>()) {
                theme::setTextTone(icon, theme::TextTone::brand);
            }
        }
    }
}

void MaintenanceActionCard::setValues(const QString& first, const QString& second) {
    if (values_.size() == 2) {
        values_.at(0)->setText(first);
        values_.at(1)->setText(second);
    }
}

void MaintenanceActionCard::setActions(bool primary, bool secondary) {
    primaryAction_ = primary;
    secondaryAction_ = secondary;
    _applyEnabled();
}

void MaintenanceActionCard::setBusy(bool busy, const QString& text) {
    busy_ = busy;
    busyText_->setText(text);
    // The panel shows only with busy and a non-empty text. For example, setBusy(true) with no text
    // greys both buttons but shows no bar.
    busyPanel_->setVisible(busy && !text.isEmpty());
    _applyEnabled();
}

QString MaintenanceActionCard::firstValue() const { return values_.value(0) ? values_.value(0)->text() : QString(); }
QString MaintenanceActionCard::secondValue() const { return values_.value(1) ? values_.value(1)->text() : QString(); }
// isVisible is also false while the card itself is hidden, so this returns an empty string then.
QString MaintenanceActionCard::busyText() const { return busyPanel_->isVisible() ? busyText_->text() : QString(); }

void MaintenanceActionCard::_applyEnabled() {
    primaryButton()->setEnabled(!busy_ && primaryAction_);
    secondaryButton()->setEnabled(!busy_ && secondaryAction_);
}

} // namespace zanthe::updates
