/*
 * Builds the model editor's form and keeps it in step with a ModelEditorValues snapshot. The
 * constructor lays out the controls and connects their user-driven signals outward. setValues
 * stores the snapshot in values_ and then runs the _sync helpers, each of which reads values_ and
 * touches only its own controls. The catalog decides which auth choices, login panel, fields and
 * suggestion chips appear for the selected provider and auth choice. Text is rewritten only when
 * it differs and chips are rebuilt only when their list changes, so repeated setValues calls leave
 * the field being typed in undisturbed.
 */
#include "features/models/presentation/model_editor_card.h"

#include "app/theme/theme_roles.h"
#include "core/models/catalog/model_catalog.h"
#include "features/models/presentation/chip_flow_layout.h"
#include "core/models/center/model_center_state.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zanthe::models {

namespace {

// Dropdown lists show at most 320 logical pixels of entries before they scroll.
constexpr int dropdownListHeight = 320;
// Together with dropdownListHeight this gives setMaxVisibleItems 320 / 40 = 8 entries before the
// list scrolls.
constexpr int dropdownEntryHeight = 40;

QComboBox* makeDropdown(const QString& objectName) {
    auto* dropdown = new QComboBox;
    dropdown->setObjectName(objectName);
    dropdown->setEditable(false);
    // The placeholder shows whenever the current index is -1, which is what setValues leaves when
    // the dropdown holds no entry for the given id.
    dropdown->setPlaceholderText(QStringLiteral("暂无"));
    dropdown->setMaxVisibleItems(dropdownListHeight / dropdownEntryHeight);
    dropdown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return dropdown;
}

QLineEdit* makeField(const QString& objectName, const QString& hint) {
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    return field;
}

// A caption above a control, with an optional help text below it.
QWidget* labelled(const QString& caption, QWidget* control, QLabel* help = nullptr) {
    // The margins are zero so the group lines up with the card's other rows. The caption always
    // comes first and the help text last.
    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(theme::makeLabel(caption, theme::TextStyle::titleSmall));
    column->addWidget(control);
    if (help) {
        column->addWidget(help);
    }
    return group;
}

QLabel* helpText(const QString& text) {
    auto* label = theme::makeLabel(text, theme::TextStyle::bodySmall, theme::TextTone::secondary);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The editable fields are copied straight from the state. The suggestions are looked up in the
// catalog for the selected provider and auth choice, so they change whenever either selection
// does.
ModelEditorValues ModelEditorValues::fromState(const ModelCenterState& state) {
    return ModelEditorValues{
        .editing = state.isEditing(),
        .providerId = state.selectedProviderId,
        .authChoiceId = state.selectedAuthChoiceId,
        .alias = state.alias,
        .model = state.model,
        .apiKey = state.apiKey,
        .baseUrl = state.baseUrl,
        .suggestions = ModelCatalog::suggestedModels(state.selectedProviderId, state.selectedAuthChoiceId),
    };
}

// The provider list is filled once, here. The auth choices are filled later by _syncDropdowns,
// because they depend on which provider is selected.
ModelEditorCard::ModelEditorCard(const ModelEditorValues& values, QWidget* parent)
    : shared::SectionCard(QString(), parent) {
    setObjectName(QStringLiteral("modelEditorCard"));
    QVBoxLayout* column = body();
    column->setSpacing(18);

    providerDropdown_ = makeDropdown(QStringLiteral("modelProviderDropdown"));
    for (const ProviderDef& provider : ModelCatalog::providers()) {
        providerDropdown_->addItem(provider.name, provider.id);
    }
    column->addWidget(labelled(QStringLiteral("服务提供方"), providerDropdown_));
    authChoiceDropdown_ = makeDropdown(QStringLiteral("modelAuthChoiceDropdown"));
    column->addWidget(labelled(QStringLiteral("认证状态"), authChoiceDropdown_));

    loginPanel_ = new QFrame;
    loginPanel_->setObjectName(QStringLiteral("modelLoginPanel"));
    theme::setSurfaceRole(loginPanel_, theme::SurfaceRole::surface);
    auto* loginRow = new QHBoxLayout(loginPanel_);
    loginRow->setContentsMargins(16, 16, 16, 16);
    loginRow->setSpacing(14);
    loginIcon_ = theme::makeIcon(QStringLiteral("login"), 24, theme::TextTone::brand);
    loginIcon_->setAlignment(Qt::AlignTop);
    loginRow->addWidget(loginIcon_, 0, Qt::AlignTop);
    auto* loginText = new QVBoxLayout;
    loginText->setSpacing(6);
    loginTitle_ = theme::makeLabel(QString(), theme::TextStyle::titleMedium);
    loginTitle_->setObjectName(QStringLiteral("modelLoginTitle"));
    loginDescription_ = theme::makeLabel(QString(), theme::TextStyle::bodyMedium, theme::TextTone::secondary);
    loginDescription_->setWordWrap(true);
    loginText->addWidget(loginTitle_);
    loginText->addWidget(loginDescription_);
    loginRow->addLayout(loginText, 1);
    loginButton_ = theme::makeButton(QString(), theme::ButtonVariant::filled);
    loginButton_->setObjectName(QStringLiteral("modelLoginButton"));
    loginRow->addWidget(loginButton_, 0, Qt::AlignVCenter);
    column->addWidget(loginPanel_);

    aliasField_ = makeField(QStringLiteral("modelAliasField"), QStringLiteral("例如 gpt、sonnet、mini"));
    column->addWidget(labelled(QStringLiteral("模型别名（可选）"), aliasField_));

    modelField_ = makeField(QStringLiteral("modelNameField"), QStringLiteral("例如 openai/gpt-5.4"));
    column->addWidget(labelled(QStringLiteral("主模型"), modelField_,
                               helpText(QStringLiteral("你可以直接点推荐项，也可以手动输入完整模型名。"))));
    suggestionBox_ = new QWidget;
    suggestionBox_->setObjectName(QStringLiteral("modelSuggestions"));
    // The layout installs itself on suggestionBox_, and _syncSuggestions relies on this when it
    // casts suggestionBox_->layout() back to ChipFlowLayout.
    new ChipFlowLayout(suggestionBox_);
    column->addWidget(suggestionBox_);

    baseUrlField_ = makeField(QStringLiteral("modelBaseUrlField"), QStringLiteral("例如 http://127.0.0.1:8000/v1"));
    baseUrlGroup_ = labelled(QStringLiteral("基础地址"), baseUrlField_);
    column->addWidget(baseUrlGroup_);

    apiKeyField_ = makeField(QStringLiteral("modelApiKeyField"), QString());
    // The key is never shown: masked with "•", and it cannot be copied out.
    apiKeyField_->setEchoMode(QLineEdit::Password);
    apiKeyField_->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    apiKeyHelp_ = helpText(QStringLiteral("当前连接方式需要填写 API Key 才能继续。"));
    apiKeyHelp_->setObjectName(QStringLiteral("modelApiKeyHelp"));
    apiKeyGroup_ = labelled(QStringLiteral("API Key"), apiKeyField_, apiKeyHelp_);
    column->addWidget(apiKeyGroup_);

    saveButton_ = theme::makeButton(QString(), theme::ButtonVariant::filled);
    saveButton_->setObjectName(QStringLiteral("modelSaveButton"));
    column->addWidget(saveButton_, 0, Qt::AlignLeft);

    // Only the user's own changes go out: activated and textEdited do not fire
    // when setValues brings a control in step.
    connect(providerDropdown_, &QComboBox::activated, this,
            [this](int index) { emit providerChanged(providerDropdown_->itemData(index).toString()); });
    // Both dropdowns send the id held as item data, not the label the user sees.
    connect(authChoiceDropdown_, &QComboBox::activated, this,
            [this](int index) { emit authChoiceChanged(authChoiceDropdown_->itemData(index).toString()); });
    connect(aliasField_, &QLineEdit::textEdited, this, &ModelEditorCard::aliasChanged);
    connect(modelField_, &QLineEdit::textEdited, this, &ModelEditorCard::modelChanged);
    connect(baseUrlField_, &QLineEdit::textEdited, this, &ModelEditorCard::baseUrlChanged);
    connect(apiKeyField_, &QLineEdit::textEdited, this, &ModelEditorCard::apiKeyChanged);
    connect(loginButton_, &QPushButton::clicked, this, &ModelEditorCard::loginRequested);
    connect(saveButton_, &QPushButton::clicked, this, &ModelEditorCard::saveRequested);
    // Enter in any field saves, as the button does.
    for (QLineEdit* field : {aliasField_, modelField_, baseUrlField_, apiKeyField_}) {
        connect(field, &QLineEdit::returnPressed, this, &ModelEditorCard::saveRequested);
    }

    // This runs last, once every control exists, because the _sync helpers touch all of them.
    setValues(values);
}

QWidget* ModelEditorCard::firstField() const { return providerDropdown_; }

void ModelEditorCard::setValues(const ModelEditorValues& values) {
    // The snapshot is stored first because every _sync helper reads values_, not the argument.
    values_ = values;
    _syncDropdowns();
    _syncLoginPanel();
    _syncFieldVisibility();
    _syncSuggestions();
    _syncText(aliasField_, values.alias);
    _syncText(modelField_, values.model);
    _syncText(apiKeyField_, values.apiKey);
    _syncText(baseUrlField_, values.baseUrl);
    saveButton_->setText(values.editing ? QStringLiteral("保存当前模型") : QStringLiteral("创建并保存模型"));
}

void ModelEditorCard::_syncDropdowns() {
    // findData gives -1 for an unknown or empty id, which leaves the dropdown on its placeholder.
    providerDropdown_->setCurrentIndex(providerDropdown_->findData(values_.providerId));

    // The choices are those of the provider the catalog resolves the id to.
    const ProviderDef& provider = ModelCatalog::providerById(values_.providerId);
    QStringList ids;
    for (const AuthChoiceDef& choice : provider.authChoices) {
        ids << choice.id;
    }
    QStringList shown;
    for (int i = 0; i < authChoiceDropdown_->count(); ++i) {
        shown << authChoiceDropdown_->itemData(i).toString();
    }
    // The choice list is rebuilt only when its ids differ from those shown, as after a provider
    // switch. Clearing and refilling on every call would reset the current index each time.
    if (shown != ids) {
        authChoiceDropdown_->clear();
        for (const AuthChoiceDef& choice : provider.authChoices) {
            authChoiceDropdown_->addItem(choice.label, choice.id);
        }
    }
    // The selection is applied after any rebuild, since clear() drops it.
    authChoiceDropdown_->setCurrentIndex(authChoiceDropdown_->findData(values_.authChoiceId));
}

void ModelEditorCard::_syncLoginPanel() {
    const AuthChoiceDef& choice = ModelCatalog::authChoiceById(values_.providerId, values_.authChoiceId);
    const bool browser = choice.mode == QLatin1String("browser_auth");
    const bool setupToken = choice.mode == QLatin1String("setup_token");
    // The panel appears only for the browser_auth and setup_token modes. For any other mode it is
    // hidden and its icon, title and button keep their last texts.
    loginPanel_->setVisible(browser || setupToken);
    if (browser) {
        loginIcon_->setText(QStringLiteral("open_in_browser"));
        loginTitle_->setText(QStringLiteral("先完成网页登录"));
        loginButton_->setText(QStringLiteral("去登录"));
    } else if (setupToken) {
        loginIcon_->setText(QStringLiteral("vpn_key"));
        loginTitle_->setText(QStringLiteral("先准备登录令牌"));
        loginButton_->setText(QStringLiteral("去准备"));
    }
    // The description is set in every case, even while the panel is hidden.
    loginDescription_->setText(choice.description);
}

void ModelEditorCard::_syncFieldVisibility() {
    const AuthChoiceDef& choice = ModelCatalog::authChoiceById(values_.providerId, values_.authChoiceId);
    baseUrlGroup_->setVisible(choice.requiresBaseUrl);
    // The API key group also stays visible when the key is optional. For an optional key only the
    // help line saying a key is required gets hidden.
    apiKeyGroup_->setVisible(choice.requiresApiKey || choice.apiKeyOptional);
    // When the choice names an environment variable, the placeholder points to it. For example,
    // envVar "X_KEY" gives "也可以写入环境变量 X_KEY".
    apiKeyField_->setPlaceholderText(choice.envVar.isEmpty()
                                         ? QStringLiteral("请输入 API Key")
                                         : QStringLiteral("也可以写入环境变量 ") + choice.envVar);
    apiKeyHelp_->setVisible(!choice.apiKeyOptional);
}

void ModelEditorCard::_syncSuggestions() {
    // Visibility is updated on every call, even when the existing chips are kept.
    suggestionBox_->setVisible(!values_.suggestions.isEmpty());
    // suggestionsShown_ makes the first call build the chips even though shownSuggestions_ starts
    // out as an equal empty list. After that, an equal list keeps the existing chips.
    if (suggestionsShown_ && shownSuggestions_ == values_.suggestions) {
        return;
    }
    auto* flow = static_cast<ChipFlowLayout*>(suggestionBox_->layout());
    // clear deletes the old chip widgets, and their click connections go with them.
    flow->clear();
    for (const QString& suggestion : values_.suggestions) {
        auto* chip = new QPushButton(suggestion);
        chip->setObjectName(QStringLiteral("modelSuggestionChip"));
        chip->setCursor(Qt::PointingHandCursor);
        // Pill-shaped and compact; the colours are the chip role's.
        chip->setStyleSheet(QStringLiteral("min-width: 0px; min-height: 30px; max-height: 30px; padding: 0px 14px; "
                                           "border-radius: 15px;"));
        theme::setSurfaceRole(chip, theme::SurfaceRole::chip);
        theme::setTextStyle(chip, theme::TextStyle::labelLarge, theme::TextTone::pillValue);
        // The suggestion is captured by value, so each chip keeps its own text after the list is
        // replaced.
        connect(chip, &QPushButton::clicked, this, [this, suggestion] {
            modelField_->setText(suggestion);
            modelField_->setCursorPosition(static_cast<int>(suggestion.size()));
            // setText does not fire textEdited, so the change is sent out explicitly, just as
            // typing would send it.
            emit modelChanged(suggestion);
        });
        flow->addWidget(chip);
    }
    shownSuggestions_ = values_.suggestions;
    suggestionsShown_ = true;
}

void ModelEditorCard::_syncText(QLineEdit* field, const QString& value) {
    // setValues runs on every state change, including changes caused by this very field's
    // textEdited. Skipping an equal value keeps the cursor, selection and undo history of the
    // field being typed in, all of which setText would disturb.
    if (field->text() == value) {
        return;
    }
    field->setText(value);
    // After a real replacement the cursor goes to the end of the new text.
    field->setCursorPosition(static_cast<int>(value.size()));
}

} // namespace zanthe::models
