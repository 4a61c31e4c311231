/*
 * Drives the updates page, its backup drawer, the version dialog and the startup update prompt
 * against a scripted update service, and checks each card's text, busy state and buttons.
 * FakeUpdateService is put in place through the harness's provider override. Its answers come from
 * its public fields, and it records runtime and launcher installs, the runtime rollback and
 * restores in `calls`. UpdatesHarness installs that override in its constructor, so it must exist
 * before open() builds the page on the shared window. open() then waits until the manifest
 * provider has stopped loading. dialog() and confirm() search the window's children, because the
 * dialogs are expected on the window rather than on the page.
 */
#include "core/channels/providers/telegram_pairing_providers.h"
#include "core/updates/providers/update_providers.h"
#include "features/shared/confirmation_dialog.h"
#include "features/shell/app_shell_page.h"
#include "features/updates/presentation/backup_drawer.h"
#include "features/updates/presentation/maintenance_action_card.h"
#include "features/updates/presentation/startup_update_prompt.h"
#include "features/updates/presentation/update_info_dialog.h"
#include "features/updates/presentation/updates_page.h"
#include "app/router/app_router.h"
#include "support/qt_printers.h"
#include "support/ui/page_harness.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zanthe;
using zanthe::testing::noticeText;
using zanthe::testing::waitFor;

namespace {

// An update service that answers as the test says and records what it was asked.
class FakeUpdateService : public updates::UpdateService {
public:
    // Each check returns a fresh copy of this value. Setting it to std::nullopt makes
    // checkForUpdates throw UserError carrying manifestFailure, which is how the failed-check
    // cases are made.
    std::optional<updates::UpdateManifest> manifest = updates::UpdateManifest{};
    QString manifestFailure = QStringLiteral("HTTP 500: down");
    QString appVersion = QStringLiteral("1.0.0");
    QString runtimeVersion = QStringLiteral("2026.4.20");
    // Returned by hasRuntimeRollback. It is left false in these tests, and the runtime card's
    // secondary button is expected to stay disabled.
    bool runtimeRollback = false;
    // Shared by the backup methods: createConfigBackup prepends to it, listConfigBackups returns a
    // copy, and delete and clear edit it. The drawer therefore sees the effect of its own actions.
    QList<backup::BackupEntry> backups;
    // Entries read "runtime <url>", "launcher <url>", "rollback runtime" or "restore <path>".
    // Tests compare the list exactly, or check that it is empty to prove that nothing was
    // installed or restored.
    QStringList calls;
    // While set, the runtime install waits until `release` changes.
    bool holdInstall = false;
    // Its changed signal wakes a held runtime install. The loop checks holdInstall again after
    // each signal, so a test must clear the flag before emitting, or the install waits again.
    state::Cell release;

    // The throw happens inside the coroutine, so the error reaches whoever awaits the task rather
    // than the caller that creates it.
    QCoro::Task<updates::UpdateManifest> checkForUpdates() override {
        if (!manifest) {
            throw UserError(manifestFailure);
        }
        co_return updates::UpdateManifest(*manifest);
    }
    QCoro::Task<QString> readLocalAppVersion() override { co_return QString(appVersion); }
    QCoro::Task<QString> readLocalRuntimeVersion() override { co_return QString(runtimeVersion); }
    // The fixed download line is reported at once, so tests can wait for it as the card's busy
    // text. While holdInstall is set, the install then parks on release, and the replacing step is
    // reported only after it is let go.
    QCoro::Task<> downloadAndInstallRuntime(QString url, QString, updates::ProgressCallback onProgress) override {
        calls << "runtime " + url;
        onProgress(QStringLiteral("正在下载：1.50 / 30.00 MB (5%)"));
        while (holdInstall) {
            co_await async::nextSignal(&release, &state::Cell::changed);
        }
        onProgress(QStringLiteral("正在替换运行时..."));
    }
    QCoro::Task<> rollbackRuntime(updates::ProgressCallback) override {
        calls << "rollback runtime";
        co_return;
    }
    QCoro::Task<bool> hasRuntimeRollback() override { co_return bool(runtimeRollback); }
    // The URL is recorded first and the install then always fails, so a launcher install never
    // completes in these tests.
    QCoro::Task<> downloadAndInstallLauncher(QString url, QString, updates::ProgressCallback) override {
        calls << "launcher " + url;
        throw UserError(QStringLiteral("更新包中未找到应用文件。"));
    }
    QCoro::Task<> rollbackLauncher(updates::ProgressCallback) override { co_return; }
    QCoro::Task<bool> hasLauncherRollback() override { co_return false; }
    // Every backup gets the same fixed path and time. Prepending keeps the newest first, and the
    // card shows this time to the minute while a drawer row shows it to the second.
    QCoro::Task<backup::BackupEntry> createConfigBackup() override {
        backup::BackupEntry entry{QStringLiteral("/b/2025-03-07T09-05-31"), QDateTime(QDate(2025, 3, 7), QTime(9, 5, 31))};
        backups.prepend(entry);
        co_return entry;
    }
    QCoro::Task<QList<backup::BackupEntry>> listConfigBackups() override { co_return QList<backup::BackupEntry>(backups); }
    QCoro::Task<config::KeptCopies> restoreConfigBackup(QString path) override {
        calls << "restore " + path;
        co_return {};
    }
    QCoro::Task<> deleteConfigBackup(QString path) override {
        // Removes every entry whose path matches; an unknown path leaves the list unchanged.
        backups.removeIf([&](const backup::BackupEntry& entry) { return entry.path == path; });
        co_return;
    }
    QCoro::Task<> clearAllBackups() override {
        backups.clear();
        co_return;
    }
};

// Builds a manifest with the given versions and gives the same notes to both launcher and runtime.
// An empty runtimeUrl gives a runtime release with no download address, which VersionDialogs uses
// for the case where no package is available.
updates::UpdateManifest manifestWith(const char* launcher, const char* runtime, const char* runtimeUrl = "",
                                     const char* notes = "") {
    updates::UpdateManifest manifest;
    manifest.launcher.version = QString::fromUtf8(launcher);
    manifest.launcher.releaseNotes = QString::fromUtf8(notes);
    manifest.runtime.version = QString::fromUtf8(runtime);
    manifest.runtime.url = QString::fromUtf8(runtimeUrl);
    manifest.runtime.releaseNotes = QString::fromUtf8(notes);
    return manifest;
}

// Adds the fake service, a fixed-size host window and the page built on it to the common page
// harness.
struct UpdatesHarness : zanthe::testing::PageHarness {
    std::shared_ptr<FakeUpdateService> service = std::make_shared<FakeUpdateService>();
    QWidget window;
    updates::UpdatesPage* page = nullptr;

    UpdatesHarness() {
        // Installed here rather than in open(), so the page and its providers resolve the fake
        // from the start.
        container.overrideProvider(updates::updateServiceProvider,
                                   std::static_pointer_cast<updates::UpdateService>(service));
        // The version dialog is expected to cover this whole rectangle, and its panel width is
        // checked against kMaxWidth within it.
        window.resize(1100, 800);
    }

    // Can be called again after the page has been deleted, as the leaving test does; it replaces
    // the page pointer with a new page on the same container.
    void open() {
        page = new updates::UpdatesPage(container, &window);
        page->resize(window.size());
        page->show();
        window.show();
        // Waits only for the manifest; the local versions and the backups may still be loading, so
        // tests wait again for the values they read.
        EXPECT_TRUE(waitFor([&] { return !container.watch(updates::updateManifestProvider).isLoading(); }));
    }

    // Returns the first visible dialog. Dialogs that have been answered and hidden are skipped, so
    // nullptr means that none is showing.
    updates::UpdateInfoDialog* dialog() {
        for (auto* found : window.findChildren<updates::UpdateInfoDialog*>()) {
            if (found->isVisible()) {
                return found;
            }
        }
        return nullptr;
    }

    // Waits for the version dialog and presses one of its buttons.
    void answerDialog(const char* button) {
        // A failed ASSERT returns from this helper only; the calling test goes on and fails at its
        // own next check.
        ASSERT_TRUE(waitFor([&] { return dialog() != nullptr; }));
        // The button is looked up by object name, such as updateInfoConfirm or updateInfoClose.
        auto* pressed = dialog()->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(pressed, nullptr) << button;
        pressed->click();
    }

    void confirm() {
        shared::ConfirmationDialog* asked = nullptr;
        // The assignment inside the predicate keeps the dialog found by the last poll, so the
        // click below goes to the one that was seen to be visible.
        ASSERT_TRUE(waitFor([&] { return (asked = window.findChild<shared::ConfirmationDialog*>()) && asked->isVisible(); }));
        asked->findChild<QPushButton*>(QStringLiteral("confirmationConfirm"))->click();
    }
};

} // namespace

TEST(UpdatesPage, CardsShowTheUpdateState) {
    const struct {
        const char* name;
        std::optional<updates::UpdateManifest> manifest;
        const char* runtimeVersion;
        const char* launcherStatus;
        const char* runtimeStatus;
        const char* runtimeShown;
    } cases[] = {
        {"current", manifestWith("1.0.0", "2026.4.20"), "2026.4.20", "已是最新版本", "已是最新版本", "2026.4.20"},
        {"newer", manifestWith("1.0.1", "2026.5.1"), "2026.4.20", "发现新版本: 1.0.1", "发现新版本: 2026.5.1", "2026.4.20"},
        {"no runtime", manifestWith("1.0.0", "2026.5.1"), "", "已是最新版本", "--", "--"},
        // A failed check is not "up to date" in either column.
        {"failed", std::nullopt, "2026.4.20", "检查更新失败，请检查网络连接。", "检查更新失败，请检查网络连接。", "2026.4.20"},
    };
    // Each case gets a fresh harness, so no state carries over between the current, newer,
    // no-runtime and failed cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdatesHarness harness;
        harness.service->manifest = c.manifest;
        // An empty local runtime version is the "no runtime" case. The card then shows "--" as
        // both its status and its version, even though the manifest offers a newer runtime.
        harness.service->runtimeVersion = QString::fromUtf8(c.runtimeVersion);
        harness.open();
        // The runtime card's status is the value waited on. On timeout, the last value seen is
        // printed.
        ASSERT_TRUE(waitFor([&] { return harness.page->runtimeCard()->firstValue() == QString::fromUtf8(c.runtimeStatus); }))
            << harness.page->runtimeCard()->firstValue().toStdString();
        EXPECT_EQ(harness.page->launcherCard()->firstValue(), QString::fromUtf8(c.launcherStatus));
        EXPECT_EQ(harness.page->launcherCard()->secondValue(), "1.0.0");
        EXPECT_EQ(harness.page->runtimeCard()->secondValue(), QString::fromUtf8(c.runtimeShown));
        // The check button stays enabled in every case, including a failed check, so a new check
        // can be started.
        EXPECT_TRUE(harness.page->runtimeCard()->primaryButton()->isEnabled());
        EXPECT_FALSE(harness.page->runtimeCard()->secondaryButton()->isEnabled());  // no rollback set
    }
}

TEST(UpdatesPage, BackupCardMakesABackupAndTheDrawerListsAndDeletesIt) {
    UpdatesHarness harness;
    harness.open();
    auto* card = harness.page->backupCard();
    // The empty-state pill text is expected before any backup exists.
    ASSERT_TRUE(waitFor([&] { return card->secondValue() == "暂无备份"; }));
    card->primaryButton()->click();
    // The notice is awaited before the card is read, because the card's latest-backup value is
    // expected to have refreshed by then.
    ASSERT_TRUE(waitFor([&] { return noticeText(&harness.window) == "配置已备份。"; }));
    EXPECT_EQ(card->secondValue(), "2025-03-07 09:05");
    EXPECT_FALSE(card->isBusy());

    card->secondaryButton()->click();
    updates::BackupDrawerLayer* drawer = harness.page->backupDrawer();
    ASSERT_NE(drawer, nullptr);
    // The drawer fills its list asynchronously, so its row label appears only after the listing
    // returns.
    ASSERT_TRUE(waitFor([&] { return drawer->findChild<QLabel*>("backupRowTime") != nullptr; }));
    EXPECT_EQ(drawer->findChild<QLabel*>("backupDrawerTitle")->text(), "选择要恢复的备份");
    EXPECT_EQ(drawer->findChild<QLabel*>("backupRowTime")->text(), "2025-03-07 09:05:31");

    // Restore asks first and then reports; the Telegram form's configuration is read
    // again (here the restore is faked, so the file changes beside it).
    auto& telegram = harness.container.watch(channels::telegramConfigProvider);
    ASSERT_TRUE(waitFor([&] { return telegram.hasValue(); }));
    // The file is written only after the Telegram configuration has loaded. The token can then
    // read "restored" only if the configuration is read again after the restore.
    harness.installation.write("config/telegram.json", R"({"enabled": true, "bot_token": "restored", "admin_id": "1"})");
    drawer->findChild<QPushButton*>("backupRestore")->click();
    harness.confirm();
    ASSERT_TRUE(waitFor([&] { return noticeText(&harness.window) == "配置已从备份恢复。"; }));
    // Only the restore is logged, because createConfigBackup records nothing in calls.
    EXPECT_EQ(harness.service->calls, QStringList({"restore /b/2025-03-07T09-05-31"}));
    EXPECT_TRUE(waitFor([&] { return telegram.hasValue() && telegram.value()->botToken() == "restored"; }));

    // Deleting the last one empties the list and the card's pill.
    drawer->findChild<QPushButton*>("backupDelete")->click();
    harness.confirm();
    ASSERT_TRUE(waitFor([&] {
        auto* empty = drawer->findChild<QLabel*>("backupListEmpty");
        return empty && empty->isVisible();
    }));
    EXPECT_TRUE(waitFor([&] { return card->secondValue() == "暂无备份"; }));

    // It sits on the window's drawer layer: its close button, a click outside it and
    // Esc each close it.
    for (const char* way : {"close", "outside", "escape"}) {
        SCOPED_TRACE(way);
        card->secondaryButton()->click();
        // A QPointer turns null when the layer is destroyed. The page is expected to forget the
        // drawer at once, while the widget itself may be deleted later, hence the wait.
        QPointer<updates::BackupDrawerLayer> layer = harness.page->backupDrawer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->parentWidget(), &harness.window);
        if (QByteArray(way) == "close") {
            layer->findChild<QPushButton*>("backupDrawerClose")->click();
        } else if (QByteArray(way) == "outside") {
            // Clicks near the layer's left edge at mid-height, a point the test treats as lying
            // outside the drawer.
            QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(4, layer->height() / 2));
        } else {
            QTest::keyClick(layer, Qt::Key_Escape);
        }
        EXPECT_EQ(harness.page->backupDrawer(), nullptr);
        EXPECT_TRUE(waitFor([&] { return layer.isNull(); }));
    }
}

TEST(UpdatesPage, OneBusyStateForBothUpdateCards) {
    UpdatesHarness harness;
    // A download address lets the install go ahead, and holdInstall keeps it in progress while
    // both cards are checked.
    harness.service->manifest = manifestWith("1.0.0", "2026.5.1", "https://x/r.zip");
    harness.service->holdInstall = true;
    // The runtime is running at the start, so the update is expected to stop it once and to start
    // it again when done.
    harness.controller->status = zanthe::testing::runningRuntime();
    harness.open();
    harness.page->runtimeCard()->primaryButton()->click();
    harness.answerDialog("updateInfoConfirm");

    // The runtime card shows the progress; the launcher card is held too.
    ASSERT_TRUE(waitFor([&] { return harness.page->runtimeCard()->busyText() == "正在下载：1.50 / 30.00 MB (5%)"; }));
    EXPECT_EQ(harness.controller->stopCalls, 1);
    // The launcher card is held as well, but only the runtime card shows the progress text.
    EXPECT_FALSE(harness.page->launcherCard()->primaryButton()->isEnabled());
    EXPECT_FALSE(harness.page->runtimeCard()->primaryButton()->isEnabled());
    EXPECT_TRUE(harness.page->launcherCard()->busyText().isEmpty());

    // The flag is cleared before the signal is emitted; the order matters because the fake's loop
    // checks the flag again after each signal.
    harness.service->holdInstall = false;
    emit harness.service->release.changed();
    ASSERT_TRUE(waitFor([&] { return noticeText(&harness.window) == "运行时更新完成，微信插件已同步更新。"; }));
    // It ran before, so it runs again afterwards.
    EXPECT_EQ(harness.controller->startCalls, 1);
    EXPECT_FALSE(harness.page->runtimeCard()->isBusy());
    EXPECT_TRUE(harness.page->launcherCard()->primaryButton()->isEnabled());
}

TEST(UpdatesPage, VersionDialogs) {
    UpdatesHarness harness;
    // The notes contain markup and a newline. The dialog must show them word for word as plain
    // text, not render the bold tag.
    harness.service->manifest = manifestWith("1.0.0", "2026.5.1", "", "<b>修复</b>\n第二行");
    harness.open();

    // Same launcher version: no update, only "关闭".
    harness.page->launcherCard()->primaryButton()->click();
    ASSERT_TRUE(waitFor([&] { return harness.dialog() != nullptr; }));
    EXPECT_NE(harness.dialog()->findChild<QLabel*>("updateInfoUpToDate"), nullptr);
    EXPECT_EQ(harness.dialog()->findChild<QPushButton*>("updateInfoConfirm"), nullptr);
    auto* notes = harness.dialog()->findChild<QLabel*>("updateInfoNotes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->textFormat(), Qt::PlainText);
    EXPECT_EQ(notes->text(), "<b>修复</b>\n第二行");
    harness.answerDialog("updateInfoClose");

    // A runtime release without an archive stops nothing.
    harness.controller->status = zanthe::testing::runningRuntime();
    harness.page->runtimeCard()->primaryButton()->click();
    harness.answerDialog("updateInfoConfirm");
    ASSERT_TRUE(waitFor([&] { return noticeText(&harness.window) == "当前平台暂无可用的更新包。"; }));
    EXPECT_EQ(harness.controller->stopCalls, 0);
    EXPECT_TRUE(harness.service->calls.isEmpty());

    // A click outside the dialog (on the dimmed window) closes it without an answer,
    // which is no; a click inside the panel does not.
    harness.service->manifest = manifestWith("1.0.0", "2026.5.1", "https://x/r.zip");
    harness.page->runtimeCard()->primaryButton()->click();
    ASSERT_TRUE(waitFor([&] { return harness.dialog() != nullptr; }));
    updates::UpdateInfoDialog* shown = harness.dialog();
    // The dialog covers the window as a dimmed overlay, and its visible panel is capped at
    // kMaxWidth.
    EXPECT_EQ(shown->geometry(), harness.window.rect());
    EXPECT_LE(shown->panel()->width(), updates::UpdateInfoDialog::kMaxWidth);
    // A point 8 pixels inside the panel's top-left corner counts as inside, so the dialog must
    // stay open.
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->panel()->geometry().topLeft() + QPoint(8, 8));
    EXPECT_EQ(harness.dialog(), shown);
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(waitFor([&] { return harness.dialog() == nullptr && harness.page->runtimeCard()->primaryButton()->isEnabled(); }));
    // Flushes queued work, so any install started by the dismissal would already show in calls or
    // in the stop count.
    QApplication::processEvents();
    EXPECT_TRUE(harness.service->calls.isEmpty());
    EXPECT_EQ(harness.controller->stopCalls, 0);
}

TEST(UpdatesPage, FailedCheckShowsTheReasonAndNoDialog) {
    UpdatesHarness harness;
    harness.service->manifest = std::nullopt;
    harness.open();
    harness.page->runtimeCard()->primaryButton()->click();
    // The notice joins the general failure text and the service's own message with a single space.
    ASSERT_TRUE(waitFor([&] { return noticeText(&harness.window) == "检查更新失败，请检查网络连接。 HTTP 500: down"; }));
    EXPECT_EQ(harness.dialog(), nullptr);
}

TEST(UpdatesPage, LeavingDuringARuntimeUpdateKeepsTheProgress) {
    UpdatesHarness harness;
    harness.service->manifest = manifestWith("1.0.0", "2026.5.1", "https://x/r.zip");
    harness.service->holdInstall = true;
    harness.open();
    harness.page->runtimeCard()->primaryButton()->click();
    harness.answerDialog("updateInfoConfirm");
    ASSERT_TRUE(waitFor([&] { return harness.page->runtimeCard()->isBusy(); }));
    // The install is still held when the page is destroyed. The page that open() builds next must
    // show the same progress text, so the progress is kept outside the page.
    delete harness.page;

    harness.open();  // back on the page
    EXPECT_EQ(harness.page->runtimeCard()->busyText(), "正在下载：1.50 / 30.00 MB (5%)");
    harness.service->holdInstall = false;
    emit harness.service->release.changed();
    // Letting the install finish must also clear the busy state on the new page.
    ASSERT_TRUE(waitFor([&] { return !harness.page->runtimeCard()->isBusy(); }));
}

TEST(StartupUpdatePrompt, OpensOnceWhenTheLauncherVersionDiffers) {
    // The same flow runs once with a newer launcher version and once with an equal one.
    for (const bool differs : {true, false}) {
        SCOPED_TRACE(differs);
        UpdatesHarness harness;
        harness.service->manifest = manifestWith(differs ? "1.0.1" : "1.0.0", "2026.4.20");
        auto* shell = new shell::AppShellPage(harness.container, {}, &harness.window);
        // The prompt is parented to the shell, which Qt then owns along with the shell's window.
        new updates::StartupUpdatePrompt(harness.container, shell);
        harness.window.show();
        // promptHandled becomes true once the prompt has made its decision, whether or not it
        // shows a dialog.
        ASSERT_TRUE(waitFor([&] { return shell->promptHandled(); }));
        // With equal versions, pending events are flushed and no dialog may appear.
        if (!differs) {
            QApplication::processEvents();
            EXPECT_EQ(harness.dialog(), nullptr);
            continue;
        }
        // "立即更新" goes to the updates page; there is no launcher package here.
        harness.answerDialog("updateInfoConfirm");
        // Confirming only navigates to the updates page. calls stays empty, so no launcher install
        // was started from the prompt.
        ASSERT_TRUE(waitFor([&] { return harness.container.read(app::appRouterProvider).currentPath() == "/updates"; }));
        QApplication::processEvents();
        EXPECT_TRUE(harness.service->calls.isEmpty());
        // A new manifest does not ask again.
        harness.container.invalidate(updates::updateManifestProvider);
        ASSERT_TRUE(waitFor([&] { return !harness.container.watch(updates::updateManifestProvider).isLoading(); }));
        QApplication::processEvents();
        EXPECT_EQ(harness.dialog(), nullptr);
    }
}

TEST(StartupUpdatePrompt, AFailedCheckLeavesItForALaterOne) {
    UpdatesHarness harness;
    harness.service->manifest = std::nullopt;
    auto* shell = new shell::AppShellPage(harness.container, {}, &harness.window);
    new updates::StartupUpdatePrompt(harness.container, shell);
    harness.window.show();
    // After a failed check, promptHandled stays false, so the prompt is still waiting.
    ASSERT_TRUE(waitFor([&] { return harness.container.watch(updates::updateManifestProvider).hasError(); }));
    EXPECT_FALSE(shell->promptHandled());
    // A later successful manifest with a newer launcher then opens the dialog; the empty runtime
    // version plays no part here.
    harness.service->manifest = manifestWith("1.0.1", "");
    harness.container.invalidate(updates::updateManifestProvider);
    ASSERT_TRUE(waitFor([&] { return harness.dialog() != nullptr; }));
    harness.answerDialog("updateInfoClose");
}
