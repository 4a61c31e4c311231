/*
 * Shows the model configuration in one of three stacked views: a busy indicator, a centred error
 * label, or a scrolling column with the preview card and the registry card. _render runs on each
 * change of the model center's watched cell, picks the view and pushes the current state into both
 * cards and into the editor drawer when one is open. Card signals go to a fresh
 * ModelCenterController built on the container for every action. Asynchronous results pass through
 * _runAction, which turns exceptions into refusals and shows messages as transient notices. The
 * editor drawer is created on add or edit, wired by _connectEditor, and destroyed by
 * _closeEditorDrawer or the destructor.
 */
#include "features/models/presentation/models_page.h"

#include "features/shared/centred_box.h"
#include "app/router/app_router.h"
#include "app/theme/theme_roles.h"
#include "core/errors/user_error.h"
#include "core/models/center/model_center_controller.h"
#include "features/models/presentation/model_editor_card.h"
#include "features/models/presentation/model_editor_drawer.h"
#include "features/models/presentation/model_preview_card.h"
#include "features/models/presentation/model_registry_card.h"
#include "features/shared/confirmation_dialog.h"
#include "features/shared/page_content_layout.h"
#include "features/shared/transient_notice.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zanthe::models {

ModelsPage::ModelsPage(state::Container& container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("modelsPage"));
    stack_ = new QStackedLayout(this);

    auto* spinner = new QProgressBar;
    spinner->setObjectName(QStringLiteral("modelsLoading"));
    // A range of 0 to 0 makes QProgressBar show a busy animation instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    loading_ = shared::centred(spinner, this);
    stack_->addWidget(loading_);

    failure_ = theme::makeLabel(QString(), theme::TextStyle::bodyLarge);
    failure_->setObjectName(QStringLiteral("modelsLoadError"));
    failure_->setWordWrap(true);
    failure_->setAlignment(Qt::AlignCenter);
    // The stack order matters: loading is index 0, this error view index 1, which _render selects
    // by number, and the loaded content index 2.
    stack_->addWidget(shared::centred(failure_, this));

    // Built in place, top-down: moving a finished tree into the page would walk it again.
    auto* frame = new shared::PageContentLayout(shared::PageContentWidth::fluid,
                                                shared::PageContentLayout::Scrolling::vertical, this);
    QVBoxLayout* column = frame->makeColumn(16);
    preview_ = new ModelPreviewCard(frame->content());
    registry_ = new ModelRegistryCard(frame->content());
    column->addWidget(preview_);
    column->addWidget(registry_);
    column->addStretch(1);
    loaded_ = frame;
    stack_->addWidget(loaded_);

    connect(preview_, &ModelPreviewCard::primaryChosen, this, [this](const QString& ref) {
        // The same controller first selects the ref and then saves, so the save follows that
        // selection.
        ModelCenterController center(container_);
        center.selectPrimary(ref);
        _runAction(center.savePrimaryModel());
    });
    connect(registry_, &ModelRegistryCard::addRequested, this, [this] {
        // The controller must start the create or edit before the drawer opens, because
        // _showEditorDrawer builds the drawer's values from the current state.
        ModelCenterController(container_).startCreateModel();
        _showEditorDrawer();
    });
    connect(registry_, &ModelRegistryCard::editRequested, this, [this](const QString& ref) {
        ModelCenterController(container_).startEditModel(ref);
        _showEditorDrawer();
    });
    connect(registry_, &ModelRegistryCard::primaryRequested, this,
            [this](const QString& ref) { _runAction(ModelCenterController(container_).setPrimaryModel(ref)); });
    connect(registry_, &ModelRegistryCard::fallbackToggleRequested, this,
            [this](const QString& ref) { _runAction(ModelCenterController(container_).toggleFallback(ref)); });
    // Deletion goes through a confirmation dialog first; the other actions run at once.
    connect(registry_, &ModelRegistryCard::deleteRequested, this, [this](const QString& ref) { _confirmDelete(ref); });

    connect(&container_.watch(modelCenterControllerProvider), &state::Cell::changed, this, &ModelsPage::_render);
    // The first render happens here, so the page shows the right view before the cell signals any
    // change.
    _render();
}

// drawerLayer_ is a QPointer, so this delete does nothing when the drawer was already destroyed.
ModelsPage::~ModelsPage() {
    // The drawer lies over the whole window, outside the page: it goes with it.
    delete drawerLayer_.data();
}

void ModelsPage::_render() {
    const auto& cell = container_.watch(modelCenterControllerProvider);
    // A loaded state wins over everything. The error view shows only while no reload is running,
    // so a retry after a failure brings back the busy indicator instead of the old message.
    const std::optional<ModelCenterState> state = ModelCenterController(container_).current();
    if (state) {
        preview_->setState(*state);
        registry_->setConfig(state->draft);
        stack_->setCurrentWidget(loaded_);
    } else if (cell.hasError() && !cell.isLoading()) {
        // When the cell gives no error text, the prefix is shown alone.
        failure_->setText(QStringLiteral("读取模型配置失败：") + cell.error().value_or(QString()));
        stack_->setCurrentIndex(1);
    } else {
        stack_->setCurrentWidget(loading_);
    }
    // The drawer follows the state live and shows nothing while none is loaded.
    if (drawerLayer_) {
        // With no state the drawer is hidden; with a state its values are reset from it, so edits
        // made through the controller show in the drawer.
        drawerLayer_->setDrawerShown(state.has_value());
        if (state) {
            drawerLayer_->drawer()->setValues(ModelEditorValues::fromState(*state));
        }
    }
}

void ModelsPage::_showEditorDrawer() {
    const std::optional<ModelCenterState> state = ModelCenterController(container_).current();
    // Only one drawer exists at a time, and it needs a loaded state to fill its fields and a
    // window to lie over.
    if (drawerLayer_ || !state || !window()) {
        return;
    }
    auto* drawer = new ModelEditorDrawer(ModelEditorValues::fromState(*state));
    drawerLayer_ = new ModelEditorDrawerLayer(window(), drawer);
    connect(drawerLayer_, &ModelEditorDrawerLayer::dismissed, this, &ModelsPage::_closeEditorDrawer);
    _connectEditor();
    drawerLayer_->slideIn();
}

void ModelsPage::_closeEditorDrawer() {
    if (drawerLayer_) {
        // The layer is hidden now, deleted later, and the pointer cleared at once, so a new drawer
        // can open before the old one is destroyed.
        drawerLayer_->hide();
        drawerLayer_->deleteLater();
        drawerLayer_.clear();
    }
}

void ModelsPage::_connectEditor() {
    ModelEditorCard* card = drawerLayer_->drawer()->card();
    // Every editor signal gets a fresh controller over the same container; the field lambdas
    // capture only this factory.
    auto center = [this] { return ModelCenterController(container_); };
    connect(card, &ModelEditorCard::providerChanged, this, [center](const QString& id) { center().changeProvider(id); });
    connect(card, &ModelEditorCard::authChoiceChanged, this,
            [center](const QString& id) { center().changeAuthChoice(id); });
    connect(card, &ModelEditorCard::aliasChanged, this, [center](const QString& text) { center().updateAlias(text); });
    connect(card, &ModelEditorCard::modelChanged, this, [center](const QString& text) { center().updateModel(text); });
    connect(card, &ModelEditorCard::apiKeyChanged, this, [center](const QString& text) { center().updateApiKey(text); });
    connect(card, &ModelEditorCard::baseUrlChanged, this,
            [center](const QString& text) { center().updateBaseUrl(text); });
    connect(card, &ModelEditorCard::saveRequested, this, [this] { _saveFromDrawer(); });
    connect(card, &ModelEditorCard::loginRequested, this,
            [this] { _runAction(ModelCenterController(container_).launchAuth()); });
}

QCoro::Task<> ModelsPage::_runAction(QCoro::Task<Outcome> action) {
    // The page may be destroyed while the action is awaited; the QPointer turns null then and no
    // notice is shown. An empty message also shows nothing.
    QPointer<ModelsPage> self(this);
    Outcome outcome;
    try {
        outcome = co_await std::move(action);
    } catch (const std::exception& failure) {
        // A failed write: the state stayed as it was; say why.
        outcome = Outcome::refusal(describeError(failure));
    }
    if (self && !outcome.message.isEmpty()) {
        shared::showTransientNotice(self, outcome.message);
    }
}

// modelRef is taken by value because the coroutine outlives the signal's argument.
QCoro::Task<> ModelsPage::_confirmDelete(QString modelRef) {
    // Deleting cannot be undone from here: ask first.
    QPointer<ModelsPage> self(this);
    const std::optional<bool> answer =
        co_await shared::ConfirmationDialog::ask(this, QStringLiteral("确认删除这个模型？"));
    // "answer != true" stops on a no and on a closed dialog without an answer alike.
    if (answer != true || !self) {
        co_return;
    }
    co_await self->_runAction(ModelCenterController(self->container_).deleteModel(modelRef));
}

QCoro::Task<> ModelsPage::_saveFromDrawer() {
    QPointer<ModelsPage> self(this);
    // Both the page and the drawer are guarded across the await: if either is gone, nothing is
    // shown or closed.
    QPointer<ModelEditorDrawerLayer> drawer(drawerLayer_);
    Outcome outcome;
    try {
        outcome = co_await ModelCenterController(container_).saveEditedModel();
    } catch (const std::exception& failure) {
        outcome = Outcome::refusal(describeError(failure));
    }
    if (!self || !drawer || outcome.message.isEmpty()) {
        co_return;
    }
    shared::showTransientNotice(self, outcome.message);
    // The drawer closes only when the outcome has a message and is done; any other outcome with a
    // message leaves it open with the notice.
    if (outcome.done) {
        self->_closeEditorDrawer();
    }
}

} // namespace zanthe::models
