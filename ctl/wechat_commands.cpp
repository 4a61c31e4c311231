// zanthectl wechat login (dispatched by the wechat command): starts a WeChat QR login, prints the QR content on one line
// and draws the code with block characters, then prints each event's message as it
// comes. Exit 0 once connected, 1 when the attempt fails.

#include "wechat_login_command.h"

#include "core/async/signal_wait.h"
#include "core/channels/providers/wechat_plugin_providers.h"
#include "core/channels/services/wechat_login_events.h"

#include <qrencode.h>

#include <deque>

namespace zanthe::ctl {

namespace {

// Two module rows per text line; light modules are drawn, so the code reads on a dark
// terminal, with a quiet zone of two modules.
void drawQr(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QRcode* code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_L);
    if (!code) {
        return;
    }
    const int margin = 2;
    const int size = code->width + 2 * margin;
    auto dark = [&](int x, int y) {
        x -= margin;
        y -= margin;
        return x >= 0 && y >= 0 && x < code->width && y < code->width && (code->data[y * code->width + x] & 1);
    };
    for (int y = 0; y < size; y += 2) {
        QString line;
        for (int x = 0; x < size; ++x) {
            const bool top = !dark(x, y);
            const bool bottom = y + 1 < size ? !dark(x, y + 1) : false;
            line += top && bottom ? QChar(0x2588) : top ? QChar(0x2580) : bottom ? QChar(0x2584) : QChar(' ');
        }
        printOut(line);
    }
    QRcode_free(code);
}

} // namespace

QCoro::Task<int> runWechatLogin(CtlInvocation invocation) {
    if (invocation.arguments != QStringList{QStringLiteral("login")}) {
        printErr(QStringLiteral("usage: zanthectl wechat login"));
        co_return 2;
    }
    auto service = invocation.container->instance(channels::wechatPluginServiceProvider);
    state::Cell arrived;
    std::deque<channels::WechatLoginEvent> events;
    QObject::connect(service->watchLoginEvents(), &channels::WechatLoginEvents::loginEvent, &arrived,
                     [&](const channels::WechatLoginEvent& event) {
                         events.push_back(event);
                         emit arrived.changed();
                     },
                     Qt::QueuedConnection);
    co_await service->launchLogin();
    if (const auto qr = service->readLatestLoginQrUrl()) {
        printOut(*qr);
        drawQr(*qr);
    }
    while (true) {
        while (events.empty()) {
            co_await async::nextSignal(&arrived, &state::Cell::changed);
        }
        const channels::WechatLoginEvent event = events.front();
        events.pop_front();
        switch (event.stage) {
        case channels::WechatLoginStage::started:
            break;
        case channels::WechatLoginStage::qrUpdated:
            printOut(QStringLiteral("微信二维码已更新，请扫描新的二维码。"));
            printOut(event.qrUrl.value_or(QString()));
            drawQr(event.qrUrl.value_or(QString()));
            break;
        case channels::WechatLoginStage::scanned:
            printOut(event.message.value_or(QString()));
            break;
        case channels::WechatLoginStage::connected:
            printOut(event.message.value_or(QStringLiteral("微信已连接成功。")));
            co_return 0;
        case channels::WechatLoginStage::failed:
            printErr(event.message.value_or(QStringLiteral("微信扫码超时，请重试。")));
            co_return 1;
        }
    }
}

} // namespace zanthe::ctl
