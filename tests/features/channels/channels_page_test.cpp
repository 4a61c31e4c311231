/*
 * Tests the channels page, which holds the Telegram and WeChat cards, inside a page harness whose
 * container swaps the WeChat plugin service for an in-memory fake. The fixture builds a top-level
 * window, places the page in it, and waits until both cards are visible before any test acts.
 * Notices are read from that window. The Telegram tests drive the form, the switch and failing
 * saves, checking telegram.json. The WeChat tests publish login events straight onto the fake's
 * event object and count QR dialogs under the window. The remaining tests cover the headline
 * table, long untrusted error text, card separators after a theme switch and the pairing drawer.
 */
#include "features/channels/presentation/channel_card_parts.h"
#include "features/channels/presentation/channels_page.h"
#include "features/channels/presentation/wechat_qr_dialog.h"
#include "features/pairing/presentation/pairing_drawer.h"
#include "features/workspace/presentation/platform_pills.h"

#include "app/theme/app_theme.h"
#include "app/theme/shell_palette.h"

#include "core/channels/providers/wechat_login_controller.h"
#include "core/channels/services/wechat_login_events.h"
#include "support/ui/page_harness.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zanthe;
using namespace zanthe::testing;

namespace {

// A WeChat service whose status and login the test sets; events are published by
// the test.
class FakeWechatService : public channels::WechatPluginService {
public:
    // Returned by each detectStatus call. With all three flags true, the page shows the headline
    // 微信已接入.
    channels::WechatPluginStatus status{true, true, true};
    // What readLatestLoginQrUrl returns; empty unless a test sets it.
    std::optional<QString> latestQr;
    // When set, launchLogin throws a UserError with this text.
    std::optional<QString> launchFailure;
    // Counts every launchLogin call, including the ones that throw.
    int launches = 0;
    // Owned by the fake; watchLoginEvents hands out its address, so publish reaches whatever the
    // page subscribed to it.
    channels::WechatLoginEvents events;

    QCoro::Task<channels::WechatPluginStatus> detectStatus() override { co_return channels::WechatPluginStatus(status); }
    QCoro::Task<config::KeptCopies> installPlugin(std::function<void(const QString&)>) override { co_return {}; }
    // Records the new flag, so the next detectStatus reports the switch's result.
    QCoro::Task<config::KeptCopies> setEnabled(bool enabled) override {
        status.enabled = enabled;
        co_return {};
    }
    QCoro::Task<channels::WechatLoginStartResult> launchLogin() override {
        ++launches;
        if (launchFailure) {
            throw UserError(*launchFailure);
        }
        co_return channels::WechatLoginStartResult{};
    }
    std::optional<QString> readLatestLoginQrUrl() override { return latestQr; }
    channels::WechatLoginEvents* watchLoginEvents() override { return &events; }
};

class ChannelsPageTest : public ::testing::Test {
protected:
    PageHarness harness;
    std::shared_ptr<FakeWechatService> wechat = std::make_shared<FakeWechatService>();
    std::unique_ptr<QWidget> window;
    channels::ChannelsPage* page = nullptr;

    ChannelsPageTest() {
        // The override must be in place before show() builds the page, so the page resolves the
        // fake rather than the real service.
        harness.container.overrideProvider(channels::wechatPluginServiceProvider,
                                           std::static_pointer_cast<channels::WechatPluginService>(wechat));
    }

    void show() {
        window = std::make_unique<QWidget>();
        window->resize(1100, 900);
        // The window owns the page as its parent; `page` stays valid only while `window` lives.
        page = new channels::ChannelsPage(harness.container, window.get());
        page->resize(1100, 900);
        window->show();
        ASSERT_TRUE(waitFor([&] {
            return page->findChild<QLineEdit*>("telegramToken")->isVisible() || page->telegramCard()->isVisible();
        }));
        ASSERT_TRUE(waitFor([&] { return page->wechatCard()->isVisible(); }));
    }
    QLineEdit* edit(const char* name) const { return page->findChild<QLineEdit*>(name); }
    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(name); }
    QString label(const char* name) const { return page->findChild<QLabel*>(name)->text(); }
    workspace::CompactToggle* telegramSwitch() const { return page->telegramCard()->channelSwitch(); }
    void waitForNotice(const QString& expected) {
        ASSERT_TRUE(waitFor([&] { return noticeText(window.get()) == expected; }))
            << noticeText(window.get()).toStdString();
    }
    void publish(const channels::WechatLoginEvent& event) { wechat->events.publish(event); }
    // Counts QR dialogs among the window's descendants, so a closed dialog drops the count only
    // once it has been deleted.
    int dialogs() const { return static_cast<int>(window->findChildren<channels::WechatQrDialog*>().size()); }
};

TEST_F(ChannelsPageTest, TelegramFormFollowsTheDirtyAndFilledRules) {
    show();
    EXPECT_TRUE(edit("telegramToken")->text().isEmpty());
    EXPECT_FALSE(telegramSwitch()->isOn());
    EXPECT_FALSE(telegramSwitch()->isEnabled());
    EXPECT_FALSE(button("telegramPairing")->isEnabled());
    // The token shows dots until the eye button is pressed.
    EXPECT_EQ(edit("telegramToken")->echoMode(), QLineEdit::Password);
    button("telegramTokenReveal")->click();
    EXPECT_EQ(edit("telegramToken")->echoMode(), QLineEdit::Normal);

    // The surrounding spaces test trimming: the saved bot_token is "123:abc".
    edit("telegramToken")->setText("  123:abc  ");
    edit("telegramAdmin")->setText("42");
    // Filling both fields is not enough: the switch is enabled only after a successful save.
    EXPECT_FALSE(telegramSwitch()->isEnabled());
    button("telegramSave")->click();
    waitForNotice("Telegram 配置已保存。");
    EXPECT_EQ(harness.readConfig("telegram.json")["bot_token"], "123:abc");
    ASSERT_TRUE(waitFor([&] { return telegramSwitch()->isEnabled(); }));

    // Emits the request signal directly, the same way a click on the switch would.
    telegramSwitch()->toggleRequested(true);
    ASSERT_TRUE(waitFor([&] { return harness.readConfig("telegram.json")["enabled"] == true; }));
    EXPECT_TRUE(waitFor([&] { return button("telegramPairing")->isEnabled(); }));
}

TEST_F(ChannelsPageTest, SwitchingOnHalfFilledAndFailedSavesSayWhy) {
    // Only the token is filled, so switching on must be refused with a reason and the card opened
    // for editing.
    harness.writeConfig("telegram.json", R"({"enabled": false, "bot_token": "t", "admin_id": ""})");
    show();
    telegramSwitch()->toggleRequested(true);
    waitForNotice("启用 Telegram 时，请先填写 Bot Token 和管理员 ID。");
    EXPECT_FALSE(telegramSwitch()->isOn());
    EXPECT_EQ(harness.readConfig("telegram.json")["enabled"], false);
    EXPECT_TRUE(page->telegramCard()->isExpanded());

    // The runtime configuration cannot be written: the save fails and says so.
    edit("telegramAdmin")->setText("7");
    // A directory at the path of openclaw.json makes writing that file fail, which fails the save.
    QDir().mkpath(harness.installation.path("config/openclaw.json"));
    button("telegramSave")->click();
    ASSERT_TRUE(waitFor([&] { return noticeText(window.get()).startsWith("保存失败："); }));
    // A failed switch goes back.
    telegramSwitch()->toggleRequested(true);
    ASSERT_TRUE(waitFor([&] { return noticeText(window.get()).startsWith("保存失败："); }));
    EXPECT_TRUE(waitFor([&] { return !telegramSwitch()->isOn(); }));
}

TEST_F(ChannelsPageTest, WechatHeadlineTable) {
    using channels::ChannelsPage;
    // wechatHeadline maps four flags to a (title, description) pair; these rows pin a few of those
    // results.
    EXPECT_EQ(ChannelsPage::wechatHeadline(false, true, false, false).second,
              "当前已设为启用，但还没安装微信插件。请先完成安装，再继续扫码接入。");
    EXPECT_EQ(ChannelsPage::wechatHeadline(false, false, true, true).first, "先安装微信插件");
    EXPECT_EQ(ChannelsPage::wechatHeadline(true, true, true, false).first, "微信已接入");
    EXPECT_EQ(ChannelsPage::wechatHeadline(true, true, true, true).first, "插件已安装，下一步扫码");
    EXPECT_EQ(ChannelsPage::wechatHeadline(true, false, false, false).second,
              "点击“开始扫码”后，会直接在应用内生成二维码。扫码完成后，页面会自动更新连接状态。");
}

TEST_F(ChannelsPageTest, TheQrDialogOpensOncePerEvent) {
    show();
    EXPECT_EQ(label("wechatHeadline"), "微信已接入");
    EXPECT_TRUE(page->wechatCard()->channelSwitch()->isOn());

    button("wechatPrimary")->click();
    ASSERT_TRUE(waitFor([&] { return wechat->launches == 1; }));
    publish(channels::WechatLoginEvent::started("https://qr/1"));
    ASSERT_TRUE(waitFor([&] { return dialogs() == 1; }));
    waitForNotice("微信二维码已准备好。");
    // Once a login has started, the headline moves from "connected" to the scan step.
    EXPECT_EQ(label("wechatHeadline"), "插件已安装，下一步扫码");
    EXPECT_FALSE(page->qrDialog()->codeView()->modules().isEmpty());
    page->qrDialog()->findChild<QPushButton*>("wechatQrCopy")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "https://qr/1");

    // A new code while the dialog is open: only the notice.
    publish(channels::WechatLoginEvent::qrUpdated("https://qr/2"));
    waitForNotice("微信二维码已更新，请扫描新的二维码。");
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(page->qrDialog()->qrUrl(), "https://qr/1");
    page->qrDialog()->findChild<QPushButton*>("wechatQrClose")->click();
    ASSERT_TRUE(waitFor([&] { return dialogs() == 0; }));

    // The same content again opens nothing; "打开二维码" does.
    publish(channels::WechatLoginEvent::qrUpdated("https://qr/1"));
    waitForNotice("微信二维码已更新，请扫描新的二维码。");
    EXPECT_EQ(dialogs(), 0);
    button("wechatOpenQr")->click();
    ASSERT_TRUE(waitFor([&] { return dialogs() == 1; }));
    page->qrDialog()->reject();
    ASSERT_TRUE(waitFor([&] { return dialogs() == 0; }));

    // After a failure the next login's first code opens again, even when equal.
    publish(channels::WechatLoginEvent::failed(std::nullopt));
    waitForNotice("微信扫码超时，请重试。");
    publish(channels::WechatLoginEvent::started("https://qr/1"));
    EXPECT_TRUE(waitFor([&] { return dialogs() == 1; }));
}

TEST_F(ChannelsPageTest, LoginFailuresAndUntrustedTextArePlainNotices) {
    // The markup must appear as literal text, and the 400 extra characters must be cut so the
    // notice stays at or under 300 characters.
    wechat->launchFailure = QStringLiteral("<b>HTTP 500</b> ") + QString(400, QLatin1Char('x'));
    show();
    button("wechatPrimary")->click();
    ASSERT_TRUE(waitFor([&] { return !noticeText(window.get()).isEmpty(); }));
    const auto* notice = window->findChild<QLabel*>("transientNoticeText");
    EXPECT_EQ(notice->textFormat(), Qt::PlainText);
    EXPECT_TRUE(notice->text().startsWith("<b>HTTP 500</b>"));
    EXPECT_LE(notice->text().size(), 300);
    // The failed launch also leaves the shared login controller in the failed phase.
    EXPECT_EQ(harness.container.instance(channels::wechatLoginControllerProvider)->current().phase,
              channels::WechatLoginPhase::failed);
}

TEST_F(ChannelsPageTest, CardSeparatorsFollowAThemeSwitch) {
    // Starting dark and switching to light checks that the separator repaints on a theme change,
    // not just that it was painted once.
    theme::AppTheme::install(theme::AppTheme::darkTheme());
    show();
    page->telegramCard()->setExpanded(true);
    auto* line = page->telegramCard()->findChild<QWidget*>("channelCardSeparator");
    ASSERT_TRUE(waitFor([&] { return line->isVisible() && line->width() > 10; }));
    // The light look's line colour is opaque, so the painted pixel is exactly it.
    theme::AppTheme::install(theme::AppTheme::lightTheme());
    const QColor painted = line->grab().toImage().pixelColor(line->width() / 2, 0);
    // Dark goes back in before the check, so a failing expectation does not leave the light theme
    // installed.
    theme::AppTheme::install(theme::AppTheme::darkTheme());
    EXPECT_EQ(painted, theme::ShellPalette::light().cardBorder);
}

TEST_F(ChannelsPageTest, PairingDrawerHasNoWayBack) {
    harness.writeConfig("telegram.json", R"({"enabled": true, "bot_token": "t", "admin_id": "1"})");
    show();
    ASSERT_TRUE(waitFor([&] { return button("telegramPairing")->isEnabled(); }));
    button("telegramPairing")->click();
    ASSERT_TRUE(waitFor([&] { return page->pairingDrawer() != nullptr; }));
    // The drawer opened from the Telegram card offers no extra action, only the queue panel, and
    // closing it removes it.
    EXPECT_EQ(page->pairingDrawer()->findChild<QPushButton*>("pairingExtraAction"), nullptr);
    EXPECT_NE(page->pairingDrawer()->findChild<QWidget*>("pairingQueuePanel"), nullptr);
    page->pairingDrawer()->findChild<QPushButton*>("pairingDrawerClose")->click();
    EXPECT_TRUE(waitFor([&] { return page->pairingDrawer() == nullptr; }));
}

} // namespace
