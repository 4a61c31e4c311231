/*
 * Tests for the models page, built on ModelCenterFixture. The fixture provides the container, the
 * inst installation, seed() to write the model document before the page loads, and now(), whose
 * model and alias fields the tests compare with the editor. open() shows the page in a fresh
 * window and waits for the preview card. Helpers find widgets by object name across the whole
 * window, so the drawer, notices and confirmation dialog are found too. Loading, saving and
 * deleting finish through the event loop, so results are polled with waitUntil. The tests cover
 * routing, empty and failed loads, tiles, layout breakpoints, editor fields, saving and masking,
 * drawer closing and focus, long names and popup height.
 */
#include "support/model_center_fixture.h"

#include "app/router/app_router.h"
#include "app/theme/app_theme.h"
#include "features/models/presentation/model_editor_drawer.h"
#include "features/models/presentation/model_preview_card.h"
#include "features/models/presentation/models_page.h"
#include "features/shared/transient_notice.h"
#include "ui/page_table.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using zanthe::models::ModelEditorDrawerLayer;
using zanthe::models::ModelsPage;
using zanthe::testing::ModelCenterFixture;

namespace {

// The condition is checked before any event processing, so a true condition returns at once. Each
// round then processes events for up to 20 ms. The helper returns false once more than the limit
// (5000 ms by default) has elapsed.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Texts a user can read: labels, buttons, dropdown entries, tooltips and field
// contents that are not masked.
QStringList visibleTexts(QWidget* root) {
    // The lists are collected from labels, then buttons (text and tool tip), then dropdown
    // entries, then fields.
    QStringList texts;
    for (auto* label : root->findChildren<QLabel*>()) texts << label->text();
    for (auto* button : root->findChildren<QAbstractButton*>()) texts << button->text() << button->toolTip();
    for (auto* dropdown : root->findChildren<QComboBox*>()) {
        for (int i = 0; i < dropdown->count(); ++i) texts << dropdown->itemText(i);
    }
    for (auto* field : root->findChildren<QLineEdit*>()) {
        // A password field contributes only its displayText, which is its masked echo. A normal
        // field contributes both text and displayText. So a stored key shows up here only if it is
        // displayed unmasked.
        if (field->echoMode() == QLineEdit::Normal) texts << field->text();
        texts << field->displayText();
    }
    return texts;
}

// Only labels visible relative to root count, so labels hidden by a state change are ignored.
QStringList labelTexts(QWidget* root, const QString& objectName) {
    QApplication::processEvents();  // widgets added to a shown parent show from the event loop
    QStringList texts;
    for (auto* label : root->findChildren<QLabel*>(objectName)) {
        if (label->isVisibleTo(root)) texts << label->text();
    }
    return texts;
}

} // namespace

// window owns the page through Qt parenting, so replacing window deletes the previous page. open()
// sets both fields; a test that builds its own page must set them itself.
class ModelsPageTest : public ModelCenterFixture {
protected:
    // Shows the page in a window of its own and waits for the state to load.
    ModelsPage* open() {
        window = std::make_unique<QWidget>();
        window->resize(1080, 700);
        page = new ModelsPage(container, window.get());
        page->setGeometry(window->rect());
        window->show();
        // The preview card becoming visible signals a completed load. A failed load keeps the card
        // hidden, as AFailedLoadShowsOnlyItsReason shows, so that test builds its page without
        // open().
        EXPECT_TRUE(waitUntil([&] { return page->findChild<QWidget*>("modelPreviewCard")->isVisible(); }));
        return page;
    }

    // A missing name records a non-fatal failure that carries the name, and the lookup returns
    // nullptr.
    template <typename T = QWidget>
    T* find(const QString& name) const {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Tiles are matched by their modelRef property, and hidden tiles are skipped. A rebuilt
    // registry can leave invisible tiles behind.
    QWidget* tile(const QString& ref) const {
        QApplication::processEvents();  // tiles added to a shown card show from the event loop
        for (auto* tile : window->findChildren<QWidget*>("modelRegistryTile")) {
            if (tile->isVisibleTo(window.get()) && tile->property("modelRef") == ref) return tile;
        }
        ADD_FAILURE() << "no tile for " << ref.toStdString();
        return nullptr;
    }

    // QTest sends a real mouse press and release, so a disabled button ignores the click just as
    // it would for a user.
    void click(const QString& name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }

    // Picks a dropdown entry by its value as a user would.
    void choose(const QString& dropdownName, const QString& value) {
        auto* dropdown = find<QComboBox>(dropdownName);
        const int index = dropdown->findData(value);
        ASSERT_GE(index, 0) << value.toStdString();
        dropdown->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user choices.
        // Emitting it here reaches handlers connected to user selection.
        emit dropdown->activated(index);
    }

    ModelEditorDrawerLayer* drawer() const { return page->editorDrawer(); }

    // Returns the text of the last TransientNotice in findChildren order, or an empty string if
    // there is none.
    QString lastNotice() const {
        const auto notices = window->findChildren<zanthe::shared::TransientNotice*>();
        return notices.isEmpty() ? QString() : notices.back()->text();
    }

    bool waitForNotice(const QString& text) {
        return waitUntil([&] { return lastNotice() == text; });
    }

    std::unique_ptr<QWidget> window;
    ModelsPage* page = nullptr;
};

TEST_F(ModelsPageTest, TheModelsRouteShowsThisPage) {
    // The route table maps the models route to a factory. Its widget is created without a parent
    // and owned by the unique_ptr.
    const auto factory = zanthe::ui::pageTable().value(zanthe::app::routes::models);
    ASSERT_TRUE(factory);
    std::unique_ptr<QWidget> shown(factory(container, nullptr));
    EXPECT_NE(qobject_cast<ModelsPage*>(shown.get()), nullptr);
}

TEST_F(ModelsPageTest, AnEmptyRegistryShowsNothingToChooseFrom) {
    open();
    // With no models the primary dropdown is disabled and has no selection (index −1). Both
    // preview tiles show the "暂无" placeholder.
    EXPECT_FALSE(find<QComboBox>("modelPrimaryDropdown")->isEnabled());
    EXPECT_EQ(find<QComboBox>("modelPrimaryDropdown")->currentIndex(), -1);
    EXPECT_EQ(labelTexts(find("modelRegisteredTile"), "modelPreviewNone"), QStringList({"暂无"}));
    EXPECT_EQ(labelTexts(find("modelFallbackTile"), "modelPreviewNone"), QStringList({"暂无"}));
    EXPECT_TRUE(find("modelRegistryEmpty")->isVisible());
    EXPECT_EQ(find<QLabel>("modelRegistryEmpty")->text(), "还没有已注册模型。先新增一个模型。");
}

TEST_F(ModelsPageTest, AFailedLoadShowsOnlyItsReason) {
    // The seeded text is not valid JSON, so the load fails. Only the reason label is shown,
    // prefixed with "读取模型配置失败：".
    seed("[1, ");
    window = std::make_unique<QWidget>();
    page = new ModelsPage(container, window.get());
    window->show();
    ASSERT_TRUE(waitUntil([&] { return find<QLabel>("modelsLoadError")->isVisible(); }));
    EXPECT_TRUE(find<QLabel>("modelsLoadError")->text().startsWith("读取模型配置失败："));
    EXPECT_FALSE(find("modelPreviewCard")->isVisible());
}

// The seed covers these cases. The first model has the alias "main", so its label reads "main -
// provider/model". The second has an alias of spaces only, so its label shows the bare ref. The
// third has no api_key, so it reads as not ready. The fallback list keeps "gone/model" even though
// no model is registered under that ref.
TEST_F(ModelsPageTest, TilesPreviewAndChipsFollowTheStoredConfiguration) {
    seed(R"({
      "primary_model": "openai/gpt-5.4",
      "fallback_models": ["openai/gpt-5.4", "gone/model"],
      "models": [
        {"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-5.4", "alias": "main", "api_key": "k"},
        {"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-5-mini", "alias": "  ", "api_key": "k"},
        {"provider": "litellm", "auth_choice": "litellm-api-key", "model": "gpt-4o"}]})");
    open();

    auto* dropdown = find<QComboBox>("modelPrimaryDropdown");
    EXPECT_TRUE(dropdown->isEnabled());
    EXPECT_EQ(dropdown->currentText(), "main - openai/gpt-5.4");
    EXPECT_EQ(labelTexts(find("modelRegisteredTile"), "modelPreviewChip"),
              QStringList({"main - openai/gpt-5.4", "openai/gpt-5-mini", "litellm/gpt-4o"}));
    EXPECT_EQ(labelTexts(find("modelFallbackTile"), "modelPreviewChip"),
              QStringList({"main - openai/gpt-5.4", "gone/model"}));

    QWidget* primary = tile("openai/gpt-5.4");
    // The default model's tile shows default, fallback and ready chips. Its make-default button is
    // disabled, and its fallback button offers removal.
    EXPECT_EQ(labelTexts(primary, "modelStatusChip"), QStringList({"默认", "回退", "已就绪"}));
    EXPECT_FALSE(primary->findChild<QPushButton*>("modelPrimaryButton")->isEnabled());
    EXPECT_EQ(primary->findChild<QPushButton*>("modelFallbackButton")->text(), "移出回退");
    QWidget* litellm = tile("litellm/gpt-4o");
    EXPECT_EQ(labelTexts(litellm, "modelTileTitle"), QStringList({"litellm/gpt-4o"}));
    EXPECT_EQ(labelTexts(litellm, "modelStatusChip"), QStringList({"未就绪"}));
    EXPECT_EQ(labelTexts(litellm, "modelTileProviderValue"), QStringList({"LiteLLM"}));
    EXPECT_EQ(labelTexts(litellm, "modelTileAuthValue"), QStringList({"API Key"}));
    EXPECT_TRUE(litellm->findChild<QPushButton*>("modelPrimaryButton")->isEnabled());
    EXPECT_EQ(litellm->findChild<QPushButton*>("modelFallbackButton")->text(), "加入回退");
}

TEST_F(ModelsPageTest, PreviewTilesStandSideBySideFrom720Pixels) {
    open();
    auto* card = find("modelPreviewCard");
    auto* registered = find("modelRegisteredTile");
    auto* fallbacks = find("modelFallbackTile");
    // The window's width less the card's own: the card is 720, 719 and 1000 wide.
    const int around = window->width() - card->width();
    for (const auto& [width, sideBySide] : {std::pair{720, true}, std::pair{719, false}, std::pair{1000, true}}) {
        window->resize(width + around, window->height());
        page->setGeometry(window->rect());
        ASSERT_TRUE(waitUntil([&] { return card->width() == width; })) << card->width();
        // The layout is activated so that child positions reflect the new width before they are
        // read.
        card->layout()->activate();
        // At 720 and 1000 the two tiles share a row at equal widths. At 719 they stack.
        EXPECT_EQ(registered->y() == fallbacks->y(), sideBySide) << width;
        EXPECT_EQ(registered->x() < fallbacks->x(), sideBySide) << width;
        if (sideBySide) {
            EXPECT_EQ(registered->width(), fallbacks->width()) << width;
        }
    }
}

TEST_F(ModelsPageTest, TheEditorShowsWhatTheAuthChoiceNeeds) {
    open();
    click("modelAddButton");
    ASSERT_NE(drawer(), nullptr);
    EXPECT_EQ(find<QLabel>("modelEditorTitle")->text(), "新增模型");

    // Each case lists which parts of the editor the auth choice shows. The choice must be offered
    // for the chosen provider, or choose() fails on findData.
    struct Case {
        QString provider, choice;
        bool loginPanel, baseUrl, apiKey, keyHelp;
        QString keyHint;
    };
    const Case cases[] = {
        {"openai", "openai-codex", true, false, false, false, ""},
        {"openai", "openai-api-key", false, false, true, true, "也可以写入环境变量 OPENAI_API_KEY"},
        {"vllm", "vllm", false, true, true, false, "也可以写入环境变量 VLLM_API_KEY"},
        {"copilot", "copilot-proxy", false, true, false, false, ""},
        {"ollama", "ollama", false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.toStdString());
        choose("modelProviderDropdown", c.provider);
        choose("modelAuthChoiceDropdown", c.choice);
        EXPECT_EQ(find("modelLoginPanel")->isVisible(), c.loginPanel);
        EXPECT_EQ(find("modelBaseUrlField")->isVisible(), c.baseUrl);
        EXPECT_EQ(find("modelApiKeyField")->isVisible(), c.apiKey);
        EXPECT_EQ(find("modelApiKeyHelp")->isVisible(), c.keyHelp);
        // The key field always masks its input, and its placeholder names the provider's
        // environment variable.
        if (c.apiKey) {
            EXPECT_EQ(find<QLineEdit>("modelApiKeyField")->placeholderText(), c.keyHint);
            EXPECT_EQ(find<QLineEdit>("modelApiKeyField")->echoMode(), QLineEdit::Password);
        }
    }

    // The login panel's title and button text follow the provider.
    choose("modelProviderDropdown", "openai");
    EXPECT_EQ(find<QLabel>("modelLoginTitle")->text(), "先完成网页登录");
    EXPECT_EQ(find<QPushButton>("modelLoginButton")->text(), "去登录");
    choose("modelProviderDropdown", "anthropic");
    EXPECT_EQ(find<QLabel>("modelLoginTitle")->text(), "先准备登录令牌");
    EXPECT_EQ(find<QPushButton>("modelLoginButton")->text(), "去准备");

    // Without a runtime the login cannot start; the drawer stays open with the reason.
    click("modelLoginButton");
    EXPECT_TRUE(waitForNotice("启动认证流程失败：未找到可用的 Node 运行时。"));
    EXPECT_NE(drawer(), nullptr);
}

TEST_F(ModelsPageTest, SuggestionChipsAndTypingKeepFieldsAndStateInStep) {
    // Picking a provider fills the model field with that provider's default ref.
    open();
    click("modelAddButton");
    choose("modelProviderDropdown", "anthropic");
    auto* modelField = find<QLineEdit>("modelNameField");
    EXPECT_EQ(modelField->text(), "anthropic/claude-opus-4-6");

    for (auto* chip : window->findChildren<QPushButton*>("modelSuggestionChip")) {
        if (chip->text() == "anthropic/claude-sonnet-4-5") QTest::mouseClick(chip, Qt::LeftButton);
    }
    EXPECT_EQ(modelField->text(), "anthropic/claude-sonnet-4-5");
    // A chip click puts the cursor at the end and writes the ref into the state.
    EXPECT_EQ(modelField->cursorPosition(), modelField->text().size());
    EXPECT_EQ(now().model, "anthropic/claude-sonnet-4-5");

    // Typing in the middle of a field: the echo of the state leaves the cursor alone.
    auto* alias = find<QLineEdit>("modelAliasField");
    alias->setFocus();
    QTest::keyClicks(alias, "sonet");
    // "sonet" with the cursor at 3 becomes "sonnet" once "n" is inserted, leaving the cursor at 4.
    alias->setCursorPosition(3);
    QTest::keyClicks(alias, "n");
    EXPECT_EQ(now().alias, "sonnet");
    EXPECT_EQ(alias->cursorPosition(), 4);

    // A provider change keeps the alias and replaces the model in the field.
    choose("modelProviderDropdown", "ollama");
    EXPECT_EQ(alias->text(), "sonnet");
    EXPECT_EQ(modelField->text(), "ollama/glm-4.7-flash");
}

// The model field is cleared and given two spaces. Saving is refused, and the drawer keeps the
// field unchanged.
TEST_F(ModelsPageTest, SavingThroughTheDrawerWritesBothDocumentsAndClosesIt) {
    open();
    click("modelAddButton");
    choose("modelProviderDropdown", "openai");
    choose("modelAuthChoiceDropdown", "openai-api-key");
    auto* modelField = find<QLineEdit>("modelNameField");
    modelField->clear();
    QTest::keyClicks(modelField, "  ");
    click("modelSaveButton");
    EXPECT_TRUE(waitForNotice("请先填写主模型。"));
    ASSERT_NE(drawer(), nullptr) << "a refused save keeps the drawer and its input";
    EXPECT_EQ(modelField->text(), "  ");

    // The typing appends to the two spaces, giving "  gpt-5.4", yet the stored primary is
    // "openai/gpt-5.4". The saved ref is trimmed and prefixed with the chosen provider.
    QTest::keyClicks(modelField, "gpt-5.4");
    QTest::keyClicks(find<QLineEdit>("modelApiKeyField"), "sk-very-secret");
    click("modelSaveButton");
    EXPECT_TRUE(waitForNotice("模型已保存。"));
    EXPECT_TRUE(waitUntil([&] { return drawer() == nullptr; }));

    const auto model = zanthe::json::parseJson(inst.read("config/model.json"));
    EXPECT_EQ(model["primary_model"], "openai/gpt-5.4");
    EXPECT_EQ(model["models"][0]["api_key"], "sk-very-secret");
    // The save writes the model document and also the runtime's own config document.
    const QByteArray runtime = inst.read("config/openclaw.json");
    EXPECT_TRUE(runtime.contains("openai/gpt-5.4")) << runtime.toStdString();
    EXPECT_EQ(labelTexts(tile("openai/gpt-5.4"), "modelStatusChip"), QStringList({"默认", "已就绪"}));

    // Opened again for editing, the key stays masked, and is nowhere to read.
    QTest::mouseClick(tile("openai/gpt-5.4")->findChild<QPushButton*>("modelEditButton"), Qt::LeftButton);
    ASSERT_NE(drawer(), nullptr);
    EXPECT_EQ(find<QLabel>("modelEditorTitle")->text(), "编辑模型");
    EXPECT_EQ(find<QPushButton>("modelSaveButton")->text(), "保存当前模型");
    EXPECT_EQ(find<QLineEdit>("modelApiKeyField")->echoMode(), QLineEdit::Password);
    // The stored key's "secret" must not appear in any text a user can read, masked fields
    // included.
    for (const QString& text : visibleTexts(window.get())) {
        EXPECT_FALSE(text.contains("secret")) << text.toStdString();
    }

    // The close button leaves without saving.
    find<QLineEdit>("modelAliasField")->setText("unsaved");
    click("modelEditorCloseButton");
    EXPECT_TRUE(waitUntil([&] { return drawer() == nullptr; }));
    EXPECT_FALSE(inst.read("config/model.json").contains("unsaved"));
}

// Tile buttons and the primary dropdown save at once, each with its own notice, and need no
// drawer.
TEST_F(ModelsPageTest, RegistryAndPreviewActionsSaveAtOnce) {
    seed(R"({
      "primary_model": "openai/gpt-5.4",
      "models": [
        {"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-5.4", "api_key": "k"},
        {"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-5-mini", "api_key": "k"}]})");
    open();

    QTest::mouseClick(tile("openai/gpt-5-mini")->findChild<QPushButton*>("modelFallbackButton"), Qt::LeftButton);
    EXPECT_TRUE(waitForNotice("回退模型已更新。"));
    EXPECT_EQ(labelTexts(find("modelFallbackTile"), "modelPreviewChip"), QStringList({"openai/gpt-5-mini"}));

    choose("modelPrimaryDropdown", "openai/gpt-5-mini");
    EXPECT_TRUE(waitForNotice("默认模型已保存。"));
    EXPECT_EQ(zanthe::json::parseJson(inst.read("config/model.json"))["primary_model"], "openai/gpt-5-mini");
    EXPECT_FALSE(tile("openai/gpt-5-mini")->findChild<QPushButton*>("modelPrimaryButton")->isEnabled());

    // Deleting asks first; "取消" keeps the model.
    QTest::mouseClick(tile("openai/gpt-5.4")->findChild<QPushButton*>("modelDeleteButton"), Qt::LeftButton);
    QLabel* question = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (question = window->findChild<QLabel*>("confirmationMessage")) != nullptr; }));
    EXPECT_EQ(question->text(), QStringLiteral("确认删除这个模型？"));
    QTest::mouseClick(window->findChild<QPushButton*>("confirmationCancel"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !window->findChild<QWidget*>("confirmationDialog"); }));
    EXPECT_TRUE(inst.read("config/model.json").contains("gpt-5.4"));
    QTest::mouseClick(tile("openai/gpt-5.4")->findChild<QPushButton*>("modelDeleteButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<QPushButton*>("confirmationConfirm"); }));
    QTest::mouseClick(window->findChild<QPushButton*>("confirmationConfirm"), Qt::LeftButton);
    EXPECT_TRUE(waitForNotice("模型已删除。"));
    EXPECT_TRUE(waitUntil([&] {
        const auto tiles = window->findChildren<QWidget*>("modelRegistryTile");
        return std::count_if(tiles.begin(), tiles.end(), [&](QWidget* t) { return t->isVisibleTo(window.get()); }) == 1;
    }));
}

// Clicks on the layer close the drawer only outside the panel's rectangle. A click inside the
// panel, whether sent to the layer or to the drawer itself, leaves it open.
TEST_F(ModelsPageTest, TheDrawerClosesOnEscapeOrAClickBesideItButNotInsideIt) {
    open();
    click("modelAddButton");
    ModelEditorDrawerLayer* layer = drawer();
    ASSERT_NE(layer, nullptr);
    // The entrance is over once its animation is gone.
    ASSERT_TRUE(waitUntil([&] { return layer->findChildren<QAbstractAnimation*>().isEmpty(); }));
    const QRect panel = layer->drawer()->geometry();
    QTest::mouseClick(layer, Qt::LeftButton, {}, panel.center());
    QTest::mouseClick(layer->drawer(), Qt::LeftButton, {}, QPoint(panel.width() / 2, 30));
    EXPECT_EQ(drawer(), layer);
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(drawer(), nullptr);

    click("modelAddButton");
    ASSERT_NE(drawer(), nullptr);
    // Escape sent to a field inside the drawer closes it too.
    QTest::keyClick(find<QLineEdit>("modelAliasField"), Qt::Key_Escape);
    EXPECT_EQ(drawer(), nullptr);
}

// A folder stands where the model document should be, so the write fails. The page shows some
// notice other than the success text and leaves the tile's fallback button unchanged.
TEST_F(ModelsPageTest, AFailedWriteIsShownAndTheRegistryStaysAsItWas) {
    seed(R"({"models": [
        {"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-5.4", "api_key": "k"},
        {"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-5-mini", "api_key": "k"}]})");
    open();
    // A folder where the document should be: the write fails.
    QFile::remove(inst.path("config/model.json"));
    QDir().mkpath(inst.path("config/model.json"));

    QTest::mouseClick(tile("openai/gpt-5-mini")->findChild<QPushButton*>("modelFallbackButton"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !lastNotice().isEmpty(); }));
    EXPECT_NE(lastNotice(), "回退模型已更新。");
    EXPECT_EQ(tile("openai/gpt-5-mini")->findChild<QPushButton*>("modelFallbackButton")->text(), "加入回退");
}

TEST_F(ModelsPageTest, TheDrawerKeepsTheKeyboardAndEnterSaves) {
    open();
    // Tab handling needs an active window and a focus widget inside the drawer.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    click("modelAddButton");
    ModelEditorDrawerLayer* layer = drawer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(waitUntil([&] { return layer->drawer()->isAncestorOf(QApplication::focusWidget()); }));
    // Tab goes round the drawer's controls and never reaches the page behind it.
    for (int press = 0; press < 30; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(layer->drawer()->isAncestorOf(QApplication::focusWidget()))
            << "press " << press << " reached " << QApplication::focusWidget()->objectName().toStdString();
    }
    // Enter in a field saves like the button.
    choose("modelProviderDropdown", "openai");
    auto* model = find<QLineEdit>("modelNameField");
    model->setFocus();
    // Selecting all makes the typed ref replace the provider's default.
    model->selectAll();
    QTest::keyClicks(model, "openai/gpt-5.4");
    auto* key = find<QLineEdit>("modelApiKeyField");
    key->setFocus();
    QTest::keyClicks(key, "sk-typed-in");
    // Return in the key field saves. The wait ends when the typed key reaches the model document
    // and the drawer closes.
    QTest::keyClick(key, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return inst.read("config/model.json").contains("sk-typed-in"); }))
        << lastNotice().toStdString() << " model field: " << model->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return drawer() == nullptr; }));
}

// A model name of "openai/" plus 100 'm' characters is used as the primary, a fallback and a tile.
TEST_F(ModelsPageTest, LongModelNamesNeverWidenThePage) {
    const QString longName = QStringLiteral("openai/") + QString(100, QLatin1Char('m'));
    seed(QStringLiteral(R"({"primary_model": "%1", "fallback_models": ["%1"], "models": [
        {"provider": "openai", "auth_choice": "openai-api-key", "model": "%1", "api_key": "k"},
        {"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-5-mini", "api_key": "k"}]})")
             .arg(longName)
             .toUtf8());
    open();
    window->resize(900, 700);
    page->setGeometry(window->rect());
    QApplication::processEvents();
    // At a window width of 900 the page's minimum size hint must fit, and no visible label may
    // reach past the page's right edge.
    EXPECT_LE(page->minimumSizeHint().width(), 900);
    // Nothing reaches past the page's right edge; the long texts are cut and whole in a tool tip.
    for (auto* label : page->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(page)) continue;
        const QRect place(label->mapTo(page, QPoint(0, 0)), label->size());
        EXPECT_LE(place.right(), page->width()) << label->objectName().toStdString();
    }
    auto* title = tile(longName)->findChild<QLabel*>("modelTileTitle");
    ASSERT_NE(title, nullptr);
    // The tile title shows a shortened name and carries the full name in its tool tip.
    EXPECT_NE(title->text(), longName);
    EXPECT_EQ(title->toolTip(), longName);
    auto* dropdown = find<QComboBox>("modelPrimaryDropdown");
    EXPECT_LT(dropdown->sizeHint().width(), 600);
    // The quick switch marks the current model.
    const int current = dropdown->findData(longName);
    // The quick-switch dropdown marks the current model with a bold font through FontRole. The
    // other entry stays regular.
    EXPECT_TRUE(dropdown->itemData(current, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(dropdown->itemData(dropdown->findData("openai/gpt-5-mini"), Qt::FontRole).value<QFont>().bold());
}

TEST_F(ModelsPageTest, DropdownListsShowAtMostEightRows) {
    open();
    // The application's style sheet decides how a list pops up.
    window->setStyleSheet(zanthe::theme::buildStyleSheet(zanthe::theme::AppTheme::lightTheme()));
    click("modelAddButton");
    auto* providers = find<QComboBox>("modelProviderDropdown");
    ASSERT_GT(providers->count(), 8);
    providers->showPopup();
    QAbstractItemView* list = providers->view();
    ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
    const int row = list->sizeHintForRow(0);
    // The popup must be at most eight rows high (plus 2 px) and at least six rows, even though the
    // provider list has more than eight entries.
    EXPECT_LE(list->viewport()->height(), 8 * row + 2);
    EXPECT_GE(list->viewport()->height(), 6 * row);
    providers->hidePopup();
}
