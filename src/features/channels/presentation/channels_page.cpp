/*
 * Shows the messaging-channels page: a stacked layout picks a busy bar, a load-error label or a
 * scrolling column with the WeChat and Telegram cards, going by the Telegram config cell. The
 * constructor wires button clicks to coroutine actions, and wires container cells' changed signals
 * to three render methods that read cells plus page flags (telegramEnabled_, telegramDirty_,
 * wechatBusy_) and push them onto widgets. The coroutine actions await a service, check a QPointer
 * to the page before touching it, and most then invalidate cells so fresh renders follow. WeChat
 * QR login runs in a shared controller whose eventToken lets the page react once per event.
 */
#include "features/channels/presentation/channels_page.h"

#include "features/shared/centred_box.h"
#include "app/theme/theme_roles.h"
#include "core/channels/providers/telegram_pairing_providers.h"
#include "core/channels/providers/wechat_login_controller.h"
#include "core/channels/providers/wechat_plugin_providers.h"
#include "core/channels/services/telegram_channel.h"
#include "core/config/providers/config_providers.h"
#include "core/async/signal_wait.h"
#include "core/errors/user_error.h"
#include "features/channels/presentation/channel_card_parts.h"
#include "features/channels/presentation/wechat_qr_dialog.h"
#include "features/pairing/presentation/pairing_drawer.h"
#include "features/pairing/presentation/pairing_management_panel.h"
#include "features/shared/confirmation_dialog.h"
#include "features/shared/page_content_layout.h"
#include "features/shared/transient_notice.h"
#include "features/workspace/presentation/platform_pills.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zanthe::channels {

namespace {

// Used twice: as the starting text of the Telegram hint label, and as the notice when the switch
// is turned on with an incomplete form.
const QString kTelegramIncomplete = QStringLiteral("启用 Telegram 时，请先填写 Bot Token 和管理员 ID。");

// Range 0..0 makes QProgressBar run its busy animation with no value; a width of 0 leaves the
// width to the layout, as in the WeChat progress box.
QProgressBar* indeterminateBar(int width, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    if (width > 0) {
        bar->setFixedWidth(width);
    }
    bar->setFixedHeight(4);
    return bar;
}

// Two fields side by side from 720 pixels, else stacked.
class FieldPair : public QWidget {
public:
    // Zero margins keep the two fields flush with the card body; the direction set here is
    // replaced on the first resize.
    explicit FieldPair(QWidget* parent) : QWidget(parent) {
        layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(16);
    }
    // Stretch 1 on both fields splits the row evenly when they sit side by side.
    void add(QWidget* field) { layout_->addWidget(field, 1); }

protected:
    // The base handler runs first, then the direction follows the new width: at 719 pixels the
    // fields stack, at 720 they sit side by side.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        layout_->setDirection(width() >= 720 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }

private:
    QBoxLayout* layout_;
};

// Returns a parentless layout with a leading stretch, so the buttons sit at the right in the given
// order; the caller's addLayout takes ownership.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    for (QPushButton* button : buttons) {
        row->addWidget(button);
    }
    return row;
}

// Wraps theme::makeButton and names the button so findChild can look it up by that name.
QPushButton* namedButton(const QString& text, theme::ButtonVariant variant, const char* name, QWidget* parent) {
    auto* button = theme::makeButton(text, variant, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Plain-text format keeps config and error text from being read as rich text; word wrap lets long
// messages break across lines.
QLabel* namedLabel(const QString& text, theme::TextStyle style, theme::TextTone tone, const char* name,
                   QWidget* parent) {
    auto* label = theme::makeLabel(text, style, tone, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Not installed wins over every other flag; next, connected with no QR on screen gives the
// connected headline; everything else asks for a scan. For example installed, connected and showQr
// true gives the scan headline, since a new code is being shown. enabled only chooses between two
// detail texts.
std::pair<QString, QString> ChannelsPage::wechatHeadline(bool installed, bool enabled, bool connected, bool showQr) {
    if (!installed) {
        return {QStringLiteral("先安装微信插件"),
                enabled ? QStringLiteral("当前已设为启用，但还没安装微信插件。请先完成安装，再继续扫码接入。")
                        : QStringLiteral("会调用 OpenClaw 插件安装命令，安装完成后再继续扫码接入。")};
    }
    if (connected && !showQr) {
        return {QStringLiteral("微信已接入"), QStringLiteral("微信已经完成接入，现在可以直接启用、停用或重新扫码。")};
    }
    return {QStringLiteral("插件已安装，下一步扫码"),
            enabled ? QStringLiteral("当前已设为启用，但还没完成扫码接入。点击“开始扫码”后，用微信直接扫码，页面会自动确认结果。")
                    : QStringLiteral("点击“开始扫码”后，会直接在应用内生成二维码。扫码完成后，页面会自动更新连接状态。")};
}

ChannelsPage::ChannelsPage(state::Container& container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("channelsPage"));
    // Stack order matters: index 0 is the busy bar, 1 the centred wrapper around failure_, 2 the
    // loaded frame; _render picks the failure page by index because failure_ is not itself a stack
    // widget.
    stack_ = new QStackedLayout(this);
    loading_ = shared::centred(indeterminateBar(160, nullptr), this);
    loading_->setObjectName(QStringLiteral("channelsLoading"));
    stack_->addWidget(loading_);
    failure_ = namedLabel(QString(), theme::TextStyle::bodyLarge, theme::TextTone::standard, "channelsLoadError", nullptr);
    failure_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(shared::centred(failure_, this));

    // Built in place, top-down: moving a finished tree into the page would walk it again.
    auto* frame = new shared::PageContentLayout(shared::PageContentWidth::fluid,
                                                shared::PageContentLayout::Scrolling::vertical, this);
    loaded_ = frame;
    stack_->addWidget(loaded_);
    QVBoxLayout* cards = frame->makeColumn();

    // WeChat.
    wechatLoading_ = shared::centred(indeterminateBar(160, nullptr), frame->content());
    wechatLoading_->setObjectName(QStringLiteral("wechatLoading"));
    wechatCard_ = new ExpandableChannelCard(QStringLiteral("chat_bubble"), QStringLiteral("微信"),
                                            QStringLiteral("安装微信插件后，按提示扫码即可完成接入。"), frame->content());
    wechatCard_->setObjectName(QStringLiteral("wechatConnectCard"));
    QWidget* wechatBody = wechatCard_->body();
    auto* wechatColumn = new QVBoxLayout(wechatBody);
    wechatColumn->setContentsMargins(0, 0, 0, 0);
    wechatColumn->setSpacing(14);
    auto* headlineBox = new QFrame(wechatBody);
    theme::setSurfaceRole(headlineBox, theme::SurfaceRole::hint);
    auto* headlineColumn = new QVBoxLayout(headlineBox);
    headlineColumn->setContentsMargins(16, 14, 16, 14);
    headlineColumn->setSpacing(6);
    wechatHeadline_ = namedLabel(QString(), theme::TextStyle::titleMedium, theme::TextTone::standard, "wechatHeadline",
                                 headlineBox);
    wechatDetail_ = namedLabel(QString(), theme::TextStyle::bodyMedium, theme::TextTone::secondary, "wechatDetail",
                               headlineBox);
    headlineColumn->addWidget(wechatHeadline_);
    headlineColumn->addWidget(wechatDetail_);
    wechatColumn->addWidget(headlineBox);
    // Holds a busy bar and the progress text; visible only while a progress message exists.
    wechatProgressBox_ = new QFrame(wechatBody);
    wechatProgressBox_->setObjectName(QStringLiteral("wechatProgressBox"));
    theme::setSurfaceRole(wechatProgressBox_, theme::SurfaceRole::tinted);
    auto* progressColumn = new QVBoxLayout(wechatProgressBox_);
    progressColumn->setContentsMargins(16, 12, 16, 12);
    progressColumn->setSpacing(8);
    // Width 0 lets this bar stretch across the box.
    progressColumn->addWidget(indeterminateBar(0, wechatProgressBox_));
    wechatProgress_ = namedLabel(QString(), theme::TextStyle::bodyMedium, theme::TextTone::standard, "wechatProgress",
                                 wechatProgressBox_);
    progressColumn->addWidget(wechatProgress_);
    wechatColumn->addWidget(wechatProgressBox_);
    wechatPrimary_ = namedButton(QStringLiteral("安装插件"), theme::ButtonVariant::filled, "wechatPrimary", wechatBody);
    wechatOpenQr_ = namedButton(QStringLiteral("打开二维码"), theme::ButtonVariant::outlined, "wechatOpenQr", wechatBody);
    wechatRefresh_ = namedButton(QStringLiteral("刷新状态"), theme::ButtonVariant::outlined, "wechatRefresh", wechatBody);
    wechatClear_ = namedButton(QStringLiteral("清空设置"), theme::ButtonVariant::text, "wechatClear", wechatBody);
    wechatColumn->addLayout(buttonRow({wechatPrimary_, wechatOpenQr_, wechatRefresh_, wechatClear_}));
    cards->addWidget(wechatLoading_);
    cards->addWidget(wechatCard_);

    // Telegram.
    telegramCard_ = new ExpandableChannelCard(QStringLiteral("send"), QStringLiteral("Telegram"),
                                              QStringLiteral("Bot Token、管理员设置以及配对审核都收在这里。"), frame->content());
    telegramCard_->setObjectName(QStringLiteral("telegramConfigCard"));
    QWidget* telegramBody = telegramCard_->body();
    auto* telegramColumn = new QVBoxLayout(telegramBody);
    telegramColumn->setContentsMargins(0, 0, 0, 0);
    telegramColumn->setSpacing(14);
    // Token and administrator fields share a FieldPair so they reflow with the card width.
    auto* fields = new FieldPair(telegramBody);
    tokenField_ = new ConfigField(QStringLiteral("Bot Token"), QStringLiteral("在 @BotFather 创建机器人后可以拿到这个 Token。"), true,
                                  fields);
    tokenField_->edit()->setObjectName(QStringLiteral("telegramToken"));
    tokenField_->revealButton()->setObjectName(QStringLiteral("telegramTokenReveal"));
    adminField_ = new ConfigField(QStringLiteral("管理员 ID"), QStringLiteral("只允许这个 Telegram 用户作为机器人管理员。"), false,
                                  fields);
    adminField_->edit()->setObjectName(QStringLiteral("telegramAdmin"));
    fields->add(tokenField_);
    fields->add(adminField_);
    telegramColumn->addWidget(fields);
    telegramSave_ = namedButton(QStringLiteral("保存 Telegram 配置"), theme::ButtonVariant::filled, "telegramSave", telegramBody);
    telegramPairing_ =
        namedButton(QStringLiteral("查看配对管理"), theme::ButtonVariant::outlined, "telegramPairing", telegramBody);
    telegramClear_ = namedButton(QStringLiteral("清空设置"), theme::ButtonVariant::text, "telegramClear", telegramBody);
    telegramColumn->addLayout(buttonRow({telegramSave_, telegramPairing_, telegramClear_}));
    // Starts with the incomplete-form text; _renderTelegram decides whether it shows.
    telegramHint_ = namedLabel(kTelegramIncomplete, theme::TextStyle::bodySmall, theme::TextTone::error, "telegramHint",
                               telegramBody);
    telegramColumn->addWidget(telegramHint_);
    cards->addWidget(telegramCard_);
    cards->addStretch(1);

    // textChanged fires both for typing and for setText in _loadTelegram; _markDirty tells them
    // apart through loadingForm_.
    connect(tokenField_->edit(), &QLineEdit::textChanged, this, &ChannelsPage::_markDirty);
    connect(adminField_->edit(), &QLineEdit::textChanged, this, &ChannelsPage::_markDirty);
    // The returned task is dropped; a QCoro task starts at once and carries on by itself after
    // each co_await.
    connect(telegramSave_, &QPushButton::clicked, this, [this] { _saveTelegram(); });
    connect(telegramClear_, &QPushButton::clicked, this, [this] { _clearTelegram(); });
    connect(telegramPairing_, &QPushButton::clicked, this, &ChannelsPage::_showPairingDrawer);
    // The switch only asks; its shown state comes back from telegramEnabled_ through
    // _renderTelegram.
    connect(telegramCard_->channelSwitch(), &workspace::CompactToggle::toggleRequested, this,
            [this](bool value) { _toggleTelegramEnabled(value); });
    // Expanding a card names it and collapsing clears the name, so at most one card is open.
    connect(telegramCard_, &ExpandableChannelCard::expansionRequested, this,
            [this](bool expanded) { _setExpanded(expanded ? QStringLiteral("telegram") : QString()); });

    // Chooses the action from the plugin status at click time: a settled read error shows that
    // error, an installed plugin starts login, and anything else, including a status still loading
    // with no value, starts an install.
    connect(wechatPrimary_, &QPushButton::clicked, this, [this] {
        const auto& status = container_.watch(wechatPluginStatusProvider);
        if (status.hasError() && !status.isLoading()) {
            shared::showTransientNotice(this, status.error().value_or(QString()));
        } else if (status.value() && status.value()->installed) {
            _startLogin();
        } else {
            _installPlugin();
        }
    });
    connect(wechatOpenQr_, &QPushButton::clicked, this, &ChannelsPage::_openQr);
    connect(wechatRefresh_, &QPushButton::clicked, this, [this] { _refreshWechat(); });
    connect(wechatClear_, &QPushButton::clicked, this, [this] { _clearWechat(); });
    connect(wechatCard_->channelSwitch(), &workspace::CompactToggle::toggleRequested, this,
            [this](bool value) { _toggleWechat(value); });
    connect(wechatCard_, &ExpandableChannelCard::expansionRequested, this,
            [this](bool expanded) { _setExpanded(expanded ? QStringLiteral("wechat") : QString()); });

    // A Telegram config change can reload the form, so it goes through _render; plugin status
    // touches only the WeChat card, and the snapshot only feeds the Telegram hint.
    connect(&container_.watch(telegramConfigProvider), &state::Cell::changed, this, &ChannelsPage::_render);
    connect(&container_.watch(wechatPluginStatusProvider), &state::Cell::changed, this, &ChannelsPage::_renderWechat);
    connect(&container_.watch(config::configSnapshotProvider), &state::Cell::changed, this,
            &ChannelsPage::_renderTelegram);
    // Starting from the controller's current token keeps an event from before the page existed
    // from being replayed as a notice or dialog.
    auto controller = container_.instance(wechatLoginControllerProvider);
    lastEventToken_ = controller->current().eventToken;
    connect(&controller->state(), &state::Cell::changed, this, &ChannelsPage::_onLoginState);
    // First paint from whatever the cells hold now.
    _render();
}

// drawer_ is parented to the window, not the page, so it is deleted here; a cleared QPointer gives
// nullptr and delete does nothing.
ChannelsPage::~ChannelsPage() {
    delete drawer_.data();
    delete qrDialog_.data();
}

WechatQrDialog* ChannelsPage::qrDialog() const {
    return qrDialog_;
}

pairing::PairingDrawerLayer* ChannelsPage::pairingDrawer() const {
    return drawer_;
}

void ChannelsPage::_showSnack(const QString& text) {
    shared::showTransientNotice(this, text);
}

// Picks the stack page from the Telegram config cell: a value shows the cards, a settled error
// shows the message, otherwise the busy bar. A loaded form with unsaved edits is not reloaded, so
// typed text survives an unrelated config refresh.
void ChannelsPage::_render() {
    const auto& cell = container_.watch(telegramConfigProvider);
    if (cell.value()) {
        if (!(telegramLoaded_ && telegramDirty_)) {
            _loadTelegram();
        }
        stack_->setCurrentWidget(loaded_);
        _renderTelegram();
        _renderWechat();
    } else if (cell.hasError() && !cell.isLoading()) {
        failure_->setText(QStringLiteral("读取 Telegram 配置失败：") + cell.error().value_or(QString()));
        // Index 1 is the centred wrapper around failure_.
        stack_->setCurrentIndex(1);
    } else {
        stack_->setCurrentWidget(loading_);
    }
}

// Precondition: the config cell has a value, since it is dereferenced. loadingForm_ wraps the
// setText calls so the textChanged they trigger does not mark the form dirty.
void ChannelsPage::_loadTelegram() {
    const config::TelegramConfig config = *container_.watch(telegramConfigProvider).value();
    loadingForm_ = true;
    telegramEnabled_ = config.enabled();
    tokenField_->edit()->setText(config.botToken());
    adminField_->edit()->setText(config.adminId());
    loadingForm_ = false;
    telegramLoaded_ = true;
    telegramDirty_ = false;
}

// Only the first user edit after a load re-renders, which locks the switch; later edits find the
// flag already set. Edits before any load are ignored.
void ChannelsPage::_markDirty() {
    if (loadingForm_) {
        return;
    }
    if (telegramLoaded_ && !telegramDirty_) {
        telegramDirty_ = true;
        _renderTelegram();
    }
}

// The switch is usable only with both fields non-blank after trimming and no unsaved edits; a
// token with a blank administrator ID, for example, leaves it disabled. Pairing needs the channel
// on.
void ChannelsPage::_renderTelegram() {
    const bool filled = !tokenField_->edit()->text().trimmed().isEmpty() && !adminField_->edit()->text().trimmed().isEmpty();
    telegramCard_->channelSwitch()->setOn(telegramEnabled_);
    telegramCard_->channelSwitch()->setEnabled(!telegramDirty_ && filled);
    telegramCard_->setStatus(telegramEnabled_ ? QStringLiteral("已启用") : QStringLiteral("未启用"));
    telegramCard_->setExpanded(expandedChannel_ == QStringLiteral("telegram"));
    telegramPairing_->setEnabled(telegramEnabled_);
    const auto& snapshot = container_.watch(config::configSnapshotProvider);
    // While the snapshot has no value this counts as no config, so the hint shows whenever the
    // switch is on.
    const bool hasConfig = snapshot.value() && snapshot.value()->hasTelegramConfig();
    telegramHint_->setVisible(!hasConfig && telegramEnabled_);
}

// Until the status cell holds a value or an error, the card is hidden behind the busy bar. After
// that, a read that failed with no earlier value falls back to a default-constructed status and
// hides login progress and the QR.
void ChannelsPage::_renderWechat() {
    const auto& cell = container_.watch(wechatPluginStatusProvider);
    const bool firstLoad = !cell.value() && !cell.hasError();
    wechatLoading_->setVisible(firstLoad);
    wechatCard_->setVisible(!firstLoad);
    if (firstLoad) {
        return;
    }
    const bool failed = cell.hasError() && !cell.value();
    const WechatPluginStatus status = failed ? WechatPluginStatus{} : cell.value().value_or(WechatPluginStatus{});
    const WechatLoginState& login = container_.instance(wechatLoginControllerProvider)->current();
    // The controller fetching a QR locks the buttons just as a page action does.
    const bool busy = wechatBusy_ || login.phase == WechatLoginPhase::loadingQr;
    // A busy page action decides alone: with no message, as in _toggleWechat, the progress box
    // hides.
    const std::optional<QString> progress = wechatBusy_ ? wechatBusyMessage_ : (failed ? std::nullopt : login.message);
    // A whitespace-only URL counts as no QR.
    const QString qr = failed ? QString() : login.qrUrl.value_or(QString()).trimmed();
    const bool showQr = !qr.isEmpty();

    // On needs installed, connected and enabled, while the switch can be used once installed and
    // connected, so enabling needs a finished scan first.
    const bool on = status.installed && status.connected && status.enabled;
    wechatCard_->channelSwitch()->setOn(on);
    wechatCard_->channelSwitch()->setEnabled(status.installed && status.connected && !busy);
    wechatCard_->setStatus(on ? QStringLiteral("已启用") : QStringLiteral("未启用"));
    wechatCard_->setExpanded(expandedChannel_ == QStringLiteral("wechat"));
    const auto [headline, detail] = wechatHeadline(status.installed, status.enabled, status.connected, showQr);
    wechatHeadline_->setText(headline);
    wechatDetail_->setText(detail);
    wechatProgressBox_->setVisible(progress.has_value());
    wechatProgress_->setText(progress.value_or(QString()));
    wechatPrimary_->setText(status.installed ? QStringLiteral("开始扫码") : QStringLiteral("安装插件"));
    wechatPrimary_->setEnabled(!busy);
    wechatOpenQr_->setVisible(showQr);
    wechatRefresh_->setEnabled(!busy);
    wechatClear_->setEnabled(!busy);
}

// Stores the choice so later renders keep it; an empty string collapses both cards.
void ChannelsPage::_setExpanded(const QString& channel) {
    expandedChannel_ = channel;
    telegramCard_->setExpanded(channel == QStringLiteral("telegram"));
    wechatCard_->setExpanded(channel == QStringLiteral("wechat"));
}

// Renders on every controller change, but the notice, QR dialog and expansion run once per new
// eventToken, so a repeated state with the same token does nothing more.
void ChannelsPage::_onLoginState() {
    const WechatLoginState state = container_.instance(wechatLoginControllerProvider)->current();
    _renderWechat();
    if (state.eventToken == lastEventToken_) {
        return;
    }
    lastEventToken_ = state.eventToken;
    if (state.toast && !state.toast->isEmpty()) {
        _showSnack(*state.toast);
    }
    if (state.openQrDialog && state.qrUrl && !state.qrUrl->isEmpty()) {
        _showWechatQrDialog(*state.qrUrl);
    }
    // Forgetting the last URL at the end of an attempt lets the same URL open the dialog again
    // next time.
    if (state.phase == WechatLoginPhase::connected || state.phase == WechatLoginPhase::failed) {
        lastShownQrUrl_.reset();
    }
    if (state.phase == WechatLoginPhase::qrReady || state.phase == WechatLoginPhase::scanned) {
        _setExpanded(QStringLiteral("wechat"));
    }
}

// Saves the form as typed with the current switch state. An exception becomes a refusal outcome so
// one path shows the message; self is checked after the await because the page may be gone by
// then.
QCoro::Task<> ChannelsPage::_saveTelegram() {
    QPointer<ChannelsPage> self(this);
    const config::TelegramConfig config(tokenField_->edit()->text(), adminField_->edit()->text(), telegramEnabled_);
    Outcome outcome;
    try {
        outcome = co_await saveTelegramChannel(container_.instance(config::configRepositoryProvider), config);
    } catch (const std::exception& error) {
        outcome = Outcome::refusal(QStringLiteral("保存失败：") + describeError(error));
    }
    if (!self) {
        co_return;
    }
    if (outcome.done) {
        // Clearing dirty before invalidating lets the config change reload the form from the saved
        // values; a refused save keeps dirty and the typed text.
        telegramDirty_ = false;
        container_.invalidate(config::configSnapshotProvider);
        container_.invalidate(telegramConfigProvider);
    }
    _renderTelegram();
    _showSnack(outcome.message);
}

// Builds the form with the old switch value; the requested value is sent alongside it.
QCoro::Task<> ChannelsPage::_toggleTelegramEnabled(bool value) {
    QPointer<ChannelsPage> self(this);
    const config::TelegramConfig form(tokenField_->edit()->text(), adminField_->edit()->text(), telegramEnabled_);
    // A truthy validateTelegram result is treated as a problem: the card opens, the form is marked
    // dirty, which locks the switch until a save, and nothing is written.
    if (value && validateTelegram(form.withEnabled(true))) {
        _setExpanded(QStringLiteral("telegram"));
        telegramDirty_ = true;
        _renderTelegram();
        _showSnack(kTelegramIncomplete);
        co_return;
    }
    // The switch flips before the write and goes back to previous if the write throws.
    const bool previous = telegramEnabled_;
    telegramEnabled_ = value;
    telegramDirty_ = false;
    _renderTelegram();
    std::optional<QString> failure;
    QString note;  // what a document kept aside leaves to tell, if anything
    try {
        note = (co_await switchTelegramChannel(container_.instance(config::configRepositoryProvider), form, value))
                   .message;
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        // The switch goes back to what is on disk.
        telegramEnabled_ = previous;
        _renderTelegram();
        _showSnack(QStringLiteral("保存失败：") + *failure);
        co_return;
    }
    container_.invalidate(config::configSnapshotProvider);
    container_.invalidate(telegramConfigProvider);
    // An empty message means nothing to report, so no notice shows.
    if (!note.isEmpty()) {
        _showSnack(note);
    }
}

// Anything but true from the dialog, such as a dismissal, cancels; self is checked after the
// dialog because the page may close while it waits.
QCoro::Task<> ChannelsPage::_clearTelegram() {
    QPointer<ChannelsPage> self(this);
    if (co_await shared::ConfirmationDialog::ask(this, QStringLiteral("确认清空 Telegram 配置？这会清除 Bot Token、管理员 ID 并停用 Telegram。")) != true
        || !self) {
        co_return;
    }
    Outcome outcome;
    try {
        outcome = co_await clearTelegramChannel(container_.instance(config::configRepositoryProvider));
    } catch (const std::exception& error) {
        outcome = Outcome::refusal(QStringLiteral("保存失败：") + describeError(error));
    }
    if (!self) {
        co_return;
    }
    // On success the fields are emptied under loadingForm_ so no dirty mark follows, and the
    // switch shows off at once without waiting for the reload.
    if (outcome.done) {
        container_.invalidate(config::configSnapshotProvider);
        container_.invalidate(telegramConfigProvider);
        loadingForm_ = true;
        telegramEnabled_ = false;
        tokenField_->edit()->clear();
        adminField_->edit()->clear();
        loadingForm_ = false;
        telegramDirty_ = false;
        _renderTelegram();
    }
    _showSnack(outcome.message);
}

// One drawer at a time, and only inside a top-level window, since the layer covers that window.
// Dismissal hides it, schedules deletion and clears drawer_, so the next click builds a fresh one.
void ChannelsPage::_showPairingDrawer() {
    if (drawer_ || !window()) {
        return;
    }
    auto* panel = new pairing::PairingManagementPanel(container_, std::nullopt, {}, false);
    auto* drawer = new pairing::PairingManagementDrawer(QStringLiteral("Telegram 配对管理"), panel);
    drawer_ = new pairing::PairingDrawerLayer(window(), drawer);
    connect(drawer_, &pairing::PairingDrawerLayer::dismissed, this, [this] {
        if (drawer_) {
            drawer_->hide();
            drawer_->deleteLater();
            drawer_.clear();
        }
    });
}

// Marks the card busy with a message the install callback keeps replacing; the callback checks
// self because it may run after the page is gone. Busy is cleared whether or not the install
// throws.
QCoro::Task<> ChannelsPage::_installPlugin() {
    QPointer<ChannelsPage> self(this);
    wechatBusy_ = true;
    wechatBusyMessage_ = QStringLiteral("正在安装微信插件...");
    // Forgetting the last URL lets the first QR after the install open its dialog.
    lastShownQrUrl_.reset();
    _renderWechat();
    _showSnack(QStringLiteral("已开始安装微信插件，请稍候。"));
    std::optional<QString> failure;
    config::KeptCopies kept;
    auto service = container_.instance(wechatPluginServiceProvider);
    try {
        kept = co_await service->installPlugin([self](const QString& text) {
            if (self) {
                self->wechatBusyMessage_ = text;
                self->_renderWechat();
            }
        });
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (!self) {
        co_return;
    }
    if (!failure) {
        container_.invalidate(wechatPluginStatusProvider);
        // The plug-in's channel section is written only once the plug-in is there.
        container_.invalidate(config::configSnapshotProvider);
    }
    wechatBusy_ = false;
    wechatBusyMessage_.reset();
    _renderWechat();
    _showSnack(failure ? *failure
                       : config::withKeptCopies(QStringLiteral("微信插件已安装，现在可以点“开始扫码”。"), kept));
}

// A settled read error gets no busy phase: its text is shown and a re-read is started. Otherwise
// the status is invalidated and awaited, then the controller syncs its QR with the fresh connected
// flag, but only if the page still exists.
QCoro::Task<> ChannelsPage::_refreshWechat() {
    QPointer<ChannelsPage> self(this);
    const auto& status = container_.watch(wechatPluginStatusProvider);
    if (status.hasError() && !status.isLoading()) {
        // A failed status read: the card only says why.
        _showSnack(status.error().value_or(QString()));
        container_.invalidate(wechatPluginStatusProvider);
        co_return;
    }
    wechatBusy_ = true;
    wechatBusyMessage_ = QStringLiteral("正在刷新微信接入状态...");
    _renderWechat();
    std::optional<QString> failure;
    try {
        container_.invalidate(wechatPluginStatusProvider);
        const WechatPluginStatus fresh = co_await container_.future(wechatPluginStatusProvider);
        if (self) {
            co_await container_.instance(wechatLoginControllerProvider)->syncCurrentQr(fresh.connected);
        }
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (!self) {
        co_return;
    }
    wechatBusy_ = false;
    wechatBusyMessage_.reset();
    _renderWechat();
    _showSnack(failure ? *failure : QStringLiteral("微信状态已刷新。"));
}

// Busy is set with no message, so only the buttons and switch lock. The status cell is invalidated
// even after a failure, so the switch returns to what the plugin reports.
QCoro::Task<> ChannelsPage::_toggleWechat(bool value) {
    QPointer<ChannelsPage> self(this);
    wechatBusy_ = true;
    _renderWechat();
    std::optional<QString> failure;
    config::KeptCopies kept;
    auto service = container_.instance(wechatPluginServiceProvider);
    try {
        kept = co_await service->setEnabled(value);
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (!self) {
        co_return;
    }
    container_.invalidate(wechatPluginStatusProvider);
    wechatBusy_ = false;
    _renderWechat();
    _showSnack(failure ? *failure
                       : config::withKeptCopies(value ? QStringLiteral("微信接入已启用。") : QStringLiteral("微信接入已停用。"),
                                                kept));
}

// Writes a disabled WeChat config straight to the repository with no busy phase; both cells reload
// whether or not the write threw.
QCoro::Task<> ChannelsPage::_clearWechat() {
    QPointer<ChannelsPage> self(this);
    if (co_await shared::ConfirmationDialog::ask(this, QStringLiteral("确认清空微信设置？这会停用微信接入。")) != true || !self) {
        co_return;
    }
    std::optional<QString> failure;
    config::KeptCopies kept;
    try {
        kept = co_await container_.instance(config::configRepositoryProvider)
                   ->saveWeixinConfig(config::WeixinConfig(false));
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (!self) {
        co_return;
    }
    container_.invalidate(wechatPluginStatusProvider);
    container_.invalidate(config::configSnapshotProvider);
    _showSnack(failure ? QStringLiteral("保存失败：") + *failure
                       : config::withKeptCopies(QStringLiteral("微信设置已清空。"), kept));
}

// Forgetting the last URL lets this attempt's first QR open its dialog even if the URL repeats;
// the controller's later states arrive through _onLoginState.
void ChannelsPage::_startLogin() {
    lastShownQrUrl_.reset();
    container_.instance(wechatLoginControllerProvider)->startLogin();
}

// force skips the check that keeps an already shown URL from opening again.
void ChannelsPage::_openQr() {
    const std::optional<QString> qr = container_.instance(wechatLoginControllerProvider)->current().qrUrl;
    if (qr && !qr->isEmpty()) {
        _showWechatQrDialog(*qr, true);
    } else {
        _showSnack(QStringLiteral("暂时还没读到微信二维码链接。"));
    }
}

// qrUrl is taken by value so it lives in the coroutine frame past the caller. Skips when a dialog
// is open, there is no window, or, unless forced, the URL was already shown: a controller event
// repeating the same URL opens nothing, while the open-QR button still does.
QCoro::Task<> ChannelsPage::_showWechatQrDialog(QString qrUrl, bool force) {
    QPointer<ChannelsPage> self(this);
    if (qrDialogOpen_ || !window() || (!force && lastShownQrUrl_ == qrUrl)) {
        co_return;
    }
    qrDialogOpen_ = true;
    lastShownQrUrl_ = qrUrl;
    qrDialog_ = new WechatQrDialog(qrUrl, this);
    connect(qrDialog_, &WechatQrDialog::copyRequested, this, [this](const QString& link) {
        QGuiApplication::clipboard()->setText(link);
        _showSnack(QStringLiteral("微信扫码链接已复制。"));
    });
    // The dialog is not deleted on close, so it is awaited through a QPointer that clears if it is
    // destroyed elsewhere, for example together with the page.
    QPointer<WechatQrDialog> dialog = qrDialog_;
    dialog->open();
    dialog->raise();
    // Visibility is checked before each wait, so a dialog already closed does not leave the loop
    // waiting for a finished signal that has passed.
    while (dialog && dialog->isVisible()) {
        co_await async::nextSignal(dialog.data(), &QDialog::finished);
    }
    if (dialog) {
        dialog->deleteLater();
    }
    // The flag lives on the page, so it is reset only if the page survived.
    if (self) {
        qrDialogOpen_ = false;
    }
}

} // namespace zanthe::channels
