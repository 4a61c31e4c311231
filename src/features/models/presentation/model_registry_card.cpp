/*
 * Builds the "已注册模型" card: a filled button that starts a new model, an empty-state text, and a
 * column of tiles rebuilt from a ModelConfig. setConfig compares the config with the last one it
 * rendered and returns early when they are equal; otherwise it discards every tile and creates one
 * per registered model through _makeTile. Each tile shows the model's display text, status chips,
 * provider name and auth-choice label looked up in ModelCatalog, and four outlined buttons. Those
 * clicks are re-emitted as signals carrying the model's ref, so the card itself never changes the
 * configuration.
 */
#include "features/models/presentation/model_registry_card.h"

#include "features/shared/elided_label.h"

#include "app/theme/theme_roles.h"
#include "core/models/catalog/model_catalog.h"
#include "core/models/center/model_display.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zanthe::models {

namespace {

// A status chip of a tile: "默认", "回退", "已就绪" or "未就绪".
QLabel* makeStatusChip(const QString& text) {
    // The shared object name and surface role let one stylesheet rule style every chip; the
    // margins give 10 pixels of side padding and 3 above and below.
    auto* chip = theme::makeLabel(text, theme::TextStyle::bodySmall, theme::TextTone::toggleText);
    chip->setObjectName(QStringLiteral("modelStatusChip"));
    theme::setSurfaceRole(chip, theme::SurfaceRole::statusChip);
    chip->setContentsMargins(10, 3, 10, 3);
    return chip;
}

// One fact of a tile: its label, a full-width colon, its value.
QWidget* makeMetaLine(const QString& label, const QString& value, const QString& objectName) {
    // Zero margins and spacing put the value right after the label, whose text ends in the colon;
    // the trailing stretch keeps both at the left edge. The value label gets the object name plus
    // "Value", e.g. "modelTileProviderValue".
    auto* line = new QWidget;
    line->setObjectName(objectName);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(theme::makeLabel(label + QStringLiteral("："), theme::TextStyle::bodyMedium,
                                    theme::TextTone::secondary));
    auto* shown = theme::makeLabel(value, theme::TextStyle::bodyMedium, theme::TextTone::primary);
    shown->setObjectName(objectName + QStringLiteral("Value"));
    row->addWidget(shown);
    row->addStretch(1);
    return line;
}

// All four tile actions use this outlined style and differ only in text and object name.
QPushButton* makeTileButton(const QString& text, const QString& objectName) {
    auto* button = theme::makeButton(text, theme::ButtonVariant::outlined);
    button->setObjectName(objectName);
    return button;
}

} // namespace

// Widgets are added in this order, so the add button stays on top, the empty text under it, and
// the tiles always below both. addRequested is wired signal-to-signal and carries no ref.
ModelRegistryCard::ModelRegistryCard(QWidget* parent) : shared::SectionCard(QStringLiteral("已注册模型"), parent) {
    setObjectName(QStringLiteral("modelRegistryCard"));
    body()->setSpacing(14);
    addButton_ = theme::makeButton(QStringLiteral("新增模型"), theme::ButtonVariant::filled);
    addButton_->setObjectName(QStringLiteral("modelAddButton"));
    body()->addWidget(addButton_, 0, Qt::AlignLeft);
    emptyText_ = theme::makeLabel(QStringLiteral("还没有已注册模型。先新增一个模型。"), theme::TextStyle::bodyMedium,
                                  theme::TextTone::secondary);
    emptyText_->setObjectName(QStringLiteral("modelRegistryEmpty"));
    body()->addWidget(emptyText_);
    tiles_ = new QVBoxLayout;
    tiles_->setSpacing(12);
    body()->addLayout(tiles_);
    connect(addButton_, &QPushButton::clicked, this, &ModelRegistryCard::addRequested);
}

void ModelRegistryCard::setConfig(const config::ModelConfig& config) {
    // On the first call shownConfig_ is empty, so tiles are always built once; after that an
    // unchanged config skips destroying and rebuilding every tile.
    if (shownConfig_ && *shownConfig_ == config) {
        return;
    }
    shownConfig_ = config;
    // takeAt(0) returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = tiles_->takeAt(0)) {
        // Later: a tile's own button may be what asked for this change.
        item->widget()->hide();
        // Hiding takes the tile out of view at once, since deleteLater only destroys it when
        // control returns to the event loop; delete item frees the layout item, not the widget.
        item->widget()->deleteLater();
        delete item;
    }
    // The empty text shows only when there is no registered model at all.
    emptyText_->setVisible(config.models().isEmpty());
    for (const config::RegisteredModelConfig& model : config.models()) {
        tiles_->addWidget(_makeTile(config, model));
    }
}

QWidget* ModelRegistryCard::_makeTile(const config::ModelConfig& config, const config::RegisteredModelConfig& model) {
    // The tile's flags come from comparing this ref with the config: if primaryModelRef() equals
    // it, "设为默认" is disabled; if fallbackModelRefs() contains it, the toggle reads "移出回退" instead
    // of "加入回退".
    const QString ref = model.modelRef();
    const bool primary = ref == config.primaryModelRef();
    const bool fallback = config.fallbackModelRefs().contains(ref);

    auto* tile = new shared::WorkspaceShellCard(18, 18);
    tile->setObjectName(QStringLiteral("modelRegistryTile"));
    // The ref is also kept on the tile widget as the "modelRef" property.
    tile->setProperty("modelRef", ref);
    auto* column = tile->contentLayout();
    column->setSpacing(10);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    // A long model name is cut to the tile's width; the whole name is its tool tip.
    auto* title = new shared::ElidedLabel(modelDisplayText(model));
    theme::setTextStyle(title, theme::TextStyle::titleMedium);
    title->setObjectName(QStringLiteral("modelTileTitle"));
    heading->addWidget(title, 1);
    for (const QString& chip : modelStatusChips(config, model)) {
        // Chips keep the order modelStatusChips returns and align to the top so they keep their
        // height beside a taller title.
        heading->addWidget(makeStatusChip(chip), 0, Qt::AlignTop);
    }
    column->addLayout(heading);

    // The provider name is looked up by the provider id, the auth label by the pair of provider id
    // and auth-choice id.
    column->addWidget(makeMetaLine(QStringLiteral("服务提供方"), ModelCatalog::providerById(model.provider()).name,
                                   QStringLiteral("modelTileProvider")));
    column->addWidget(makeMetaLine(QStringLiteral("认证状态"),
                                   ModelCatalog::authChoiceById(model.provider(), model.authChoice()).label,
                                   QStringLiteral("modelTileAuth")));

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    auto* edit = makeTileButton(QStringLiteral("编辑"), QStringLiteral("modelEditButton"));
    auto* makePrimary = makeTileButton(QStringLiteral("设为默认"), QStringLiteral("modelPrimaryButton"));
    makePrimary->setEnabled(!primary);
    auto* toggle = makeTileButton(fallback ? QStringLiteral("移出回退") : QStringLiteral("加入回退"),
                                  QStringLiteral("modelFallbackButton"));
    auto* remove = makeTileButton(QStringLiteral("删除"), QStringLiteral("modelDeleteButton"));
    actions->addWidget(edit);
    actions->addWidget(makePrimary);
    actions->addWidget(toggle);
    actions->addWidget(remove);
    actions->addStretch(1);
    column->addLayout(actions);

    // Each lambda captures its own copy of ref, so every tile's buttons report their own model;
    // with this as context the connections end when the card is destroyed.
    connect(edit, &QPushButton::clicked, this, [this, ref] { emit editRequested(ref); });
    connect(makePrimary, &QPushButton::clicked, this, [this, ref] { emit primaryRequested(ref); });
    connect(toggle, &QPushButton::clicked, this, [this, ref] { emit fallbackToggleRequested(ref); });
    connect(remove, &QPushButton::clicked, this, [this, ref] { emit deleteRequested(ref); });
    return tile;
}

} // namespace zanthe::models
