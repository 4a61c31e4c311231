/*
 * Declares the channels page widget: public accessors expose the two cards, the QR dialog and the
 * pairing drawer, while the private render, load and action methods coordinate through the flags
 * below.
 */
#pragma once

#include "core/state/container.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;

namespace zanthe::pairing {
class PairingDrawerLayer;
}

namespace zanthe::channels {

class ConfigField;
class ExpandableChannelCard;
class WechatQrDialog;
struct WechatLoginState;

// The channels page ("/channels"): the WeChat card (plug-in install, QR login,
// switch) and the Telegram card (token, administrator, switch, pairing drawer).
// Saves write through at once; the runtime is never restarted from here.
class ChannelsPage : public QWidget {
    Q_OBJECT
public:
    explicit ChannelsPage(state::Container& container, QWidget* parent = nullptr);
    ~ChannelsPage() override;

    ExpandableChannelCard* wechatCard() const { return wechatCard_; }
    ExpandableChannelCard* telegramCard() const { return telegramCard_; }
    WechatQrDialog* qrDialog() const;
    pairing::PairingDrawerLayer* pairingDrawer() const;

    // The WeChat headline and detail for a plug-in status and whether a QR code is
    // current.
    static std::pair<QString, QString> wechatHeadline(bool installed, bool enabled, bool connected, bool showQr);

private:
    void _render();
    void _renderTelegram();
    void _renderWechat();
    void _loadTelegram();
    void _markDirty();
    void _setExpanded(const QString& channel);
    void _onLoginState();
    void _showSnack(const QString& text);

    QCoro::Task<> _saveTelegram();
    QCoro::Task<> _toggleTelegramEnabled(bool value);
    QCoro::Task<> _clearTelegram();
    void _showPairingDrawer();

    QCoro::Task<> _installPlugin();
    QCoro::Task<> _refreshWechat();
    QCoro::Task<> _toggleWechat(bool value);
    QCoro::Task<> _clearWechat();
    QCoro::Task<> _showWechatQrDialog(QString qrUrl, bool force = false);
    void _startLogin();
    void _openQr();

    state::Container& container_;
    QStackedLayout* stack_;
    QWidget* loading_;
    QLabel* failure_;
    QWidget* loaded_;

    ExpandableChannelCard* telegramCard_;
    ConfigField* tokenField_;
    ConfigField* adminField_;
    QPushButton* telegramSave_;
    QPushButton* telegramPairing_;
    QPushButton* telegramClear_;
    QLabel* telegramHint_;

    ExpandableChannelCard* wechatCard_;
    QWidget* wechatLoading_;
    QLabel* wechatHeadline_;
    QLabel* wechatDetail_;
    QWidget* wechatProgressBox_;
    QLabel* wechatProgress_;
    QPushButton* wechatPrimary_;
    QPushButton* wechatOpenQr_;
    QPushButton* wechatRefresh_;
    QPushButton* wechatClear_;

    // Switch state shown on the Telegram card and sent with saves; set ahead of the write when
    // toggling and restored if it throws.
    bool telegramEnabled_ = false;
    bool telegramLoaded_ = false;
    // True once the user edits after a load; blocks form reloads in _render and locks the switch.
    bool telegramDirty_ = false;
    // Set only while code writes the fields, so the resulting textChanged is not taken as an edit.
    bool loadingForm_ = false;
    // Set during a WeChat page action; locks the buttons and the switch.
    bool wechatBusy_ = false;
    // Progress text for that action; whether it holds a value decides if the progress box shows.
    std::optional<QString> wechatBusyMessage_;
    // URL of the last QR dialog opened; an equal URL does not reopen it unless forced.
    std::optional<QString> lastShownQrUrl_;
    // True while a QR dialog is shown, keeping it to one.
    bool qrDialogOpen_ = false;
    // Name of the open card, "wechat" or "telegram", or empty for none.
    QString expandedChannel_;
    // Last login eventToken handled, so each event acts once.
    int lastEventToken_ = 0;
    QPointer<WechatQrDialog> qrDialog_;
    // Drawer layer parented to the window; cleared on dismissal.
    QPointer<pairing::PairingDrawerLayer> drawer_;
};

} // namespace zanthe::channels
