/*
 * Shows a read-only summary of the draft model configuration: a dropdown for choosing the primary
 * model and two tiles of chips, one for registered models and one for fallback models. setState
 * rebuilds the dropdown and the chips only when the draft differs from the one last shown, but it
 * reapplies the enabled state and the selection on every call. Choosing an entry emits
 * primaryChosen with the model's ref rather than its display text. The chip tiles stack vertically
 * and switch to side by side once the card is at least sideBySideWidth wide.
 */
#include "features/models/presentation/model_preview_card.h"

#include "app/theme/shell_palette.h"
#include "app/theme/theme_roles.h"
#include "core/models/center/model_display.h"
#include "features/models/presentation/chip_flow_layout.h"
#include "core/models/center/model_center_state.h"
#include "features/shared/elided_label.h"

#include <QBoxLayout>
#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

namespace zanthe::models {

// One captioned box of the preview on the card's tile background.
class PreviewTile : public shared::WorkspaceShellCard {
public:
    PreviewTile(const QString& caption, const QString& objectName, QWidget* parent)
        : shared::WorkspaceShellCard(16, 18, parent) {
        setObjectName(objectName);
        contentLayout()->setSpacing(12);
        contentLayout()->addWidget(
            theme::makeLabel(caption, theme::TextStyle::titleSmall, theme::TextTone::secondary, this));
    }
};

namespace {

// The mark of the current model in the quick switch: a check in the brand colour,
// or the same room left blank so that every name starts at one edge.
QIcon currentMark(bool current) {
    // Every entry gets an 18×18 icon, left blank when the model is not current, so all names start
    // at the same offset.
    QPixmap mark(18, 18);
    mark.fill(Qt::transparent);
    if (current) {
        QPainter painter(&mark);
        painter.setPen(theme::AppColors::brandBlue);
        painter.setFont(theme::iconFont(18));
        // The text is painted with the icon font, so "check" appears as the icon's glyph rather
        // than as letters.
        painter.drawText(mark.rect(), Qt::AlignCenter, QStringLiteral("check"));
    }
    return QIcon(mark);
}

// A value chip of the preview ("PreviewChip").
QLabel* makePreviewChip(const QString& text, QWidget* parent) {
    // Chips wrap to new rows; a chip longer than a row is cut, its text in a tool tip.
    auto* chip = new shared::ElidedLabel(text, parent);
    theme::setTextStyle(chip, theme::TextStyle::labelLarge, theme::TextTone::pillValue);
    chip->setObjectName(QStringLiteral("modelPreviewChip"));
    theme::setSurfaceRole(chip, theme::SurfaceRole::chip);
    chip->setContentsMargins(12, 6, 12, 6);
    return chip;
}

// Fills a chip tile: one chip per text, or "暂无" when there is none.
void fillChips(PreviewTile* tile, const QStringList& texts) {
    // The chip box is looked up by its object name. The first call creates it, together with its
    // flow layout and a stretch below it, and later calls reuse it.
    QWidget* box = tile->findChild<QWidget*>(QStringLiteral("modelPreviewChips"));
    if (!box) {
        box = new QWidget(tile);
        box->setObjectName(QStringLiteral("modelPreviewChips"));
        new ChipFlowLayout(box);
        tile->contentLayout()->addWidget(box);
        tile->contentLayout()->addStretch(1);
    }
    auto* flow = static_cast<ChipFlowLayout*>(box->layout());
    // Clearing deletes the previous chips, including any earlier "暂无" label.
    flow->clear();
    if (texts.isEmpty()) {
        auto* none =
            theme::makeLabel(QStringLiteral("暂无"), theme::TextStyle::bodyMedium, theme::TextTone::secondary, box);
        none->setObjectName(QStringLiteral("modelPreviewNone"));
        flow->addWidget(none);
    }
    for (const QString& text : texts) {
        flow->addWidget(makePreviewChip(text, box));
    }
}

} // namespace

ModelPreviewCard::ModelPreviewCard(QWidget* parent) : shared::SectionCard(QStringLiteral("模型预览"), parent) {
    setObjectName(QStringLiteral("modelPreviewCard"));
    body()->setSpacing(14);

    auto* primaryTile = new PreviewTile(QStringLiteral("默认模型"), QStringLiteral("modelPrimaryTile"), this);
    primaryDropdown_ = new QComboBox(primaryTile);
    primaryDropdown_->setObjectName(QStringLiteral("modelPrimaryDropdown"));
    primaryDropdown_->setPlaceholderText(QStringLiteral("暂无"));
    primaryDropdown_->setMaxVisibleItems(8);
    // Long model names neither widen the card nor the list: they are cut in the middle.
    primaryDropdown_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    primaryDropdown_->setMinimumContentsLength(12);
    primaryDropdown_->view()->setTextElideMode(Qt::ElideMiddle);
    primaryTile->contentLayout()->addWidget(primaryDropdown_);
    body()->addWidget(primaryTile);

    chipTiles_ = new QBoxLayout(QBoxLayout::TopToBottom);
    chipTiles_->setSpacing(14);
    registeredTile_ = new PreviewTile(QStringLiteral("已注册模型"), QStringLiteral("modelRegisteredTile"), this);
    fallbackTile_ = new PreviewTile(QStringLiteral("回退模型"), QStringLiteral("modelFallbackTile"), this);
    chipTiles_->addWidget(registeredTile_, 1);
    chipTiles_->addWidget(fallbackTile_, 1);
    body()->addLayout(chipTiles_);

    connect(primaryDropdown_, &QComboBox::activated, this,
            [this](int index) { emit primaryChosen(primaryDropdown_->itemData(index).toString()); });
}

void ModelPreviewCard::setState(const ModelCenterState& state) {
    const config::ModelConfig& config = state.draft;
    // The rebuild is skipped when the draft equals the config last shown. Rebuilding calls
    // clear(), which drops the dropdown's current entry and recreates every chip.
    if (!shownConfig_ || !(*shownConfig_ == config)) {
        primaryDropdown_->clear();
        for (const config::RegisteredModelConfig& model : config.models()) {
            // The current model is recognised by comparing refs, not display texts.
            const bool current = model.modelRef() == config.primaryModelRef();
            primaryDropdown_->addItem(currentMark(current), modelDisplayText(model), model.modelRef());
            if (current) {
                QFont bold = primaryDropdown_->font();
                bold.setBold(true);
                // Besides the check mark, the current primary model is shown in bold, set on that
                // single item through Qt::FontRole.
                primaryDropdown_->setItemData(primaryDropdown_->count() - 1, bold, Qt::FontRole);
            }
        }
        QStringList registered;
        for (const config::RegisteredModelConfig& model : config.models()) {
            registered << modelDisplayText(model);
        }
        fillChips(registeredTile_, registered);
        QStringList fallbacks;
        for (const QString& ref : config.fallbackModelRefs()) {
            fallbacks << fallbackDisplayText(config, ref);
        }
        fillChips(fallbackTile_, fallbacks);
        shownConfig_ = config;
    }
    // With no models the dropdown is disabled, and at index -1 it shows its placeholder.
    primaryDropdown_->setEnabled(!config.models().isEmpty());
    primaryDropdown_->setCurrentIndex(
        state.selectedPrimaryRef.isEmpty() ? -1 : primaryDropdown_->findData(state.selectedPrimaryRef));
}

void ModelPreviewCard::resizeEvent(QResizeEvent* event) {
    shared::SectionCard::resizeEvent(event);
    // The direction is chosen from the new width on every resize. For example, a width exactly
    // equal to sideBySideWidth already puts the tiles side by side.
    chipTiles_->setDirection(event->size().width() >= sideBySideWidth ? QBoxLayout::LeftToRight
                                                                      : QBoxLayout::TopToBottom);
}

} // namespace zanthe::models
