#pragma once

#include "core/channels/models/wechat_login.h"

#include <QObject>

namespace zanthe::channels {

// The broadcast of login events: every listener connected at the moment of an
// event gets it (queued, never inside the publisher); nothing is kept for later
// listeners. Once closed it publishes nothing.
class WechatLoginEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void publish(const WechatLoginEvent& event) {
        if (!closed_) {
            emit loginEvent(event);
        }
    }
    void close() { closed_ = true; }
    bool isClosed() const { return closed_; }

signals:
    void loginEvent(const zanthe::channels::WechatLoginEvent& event);

private:
    bool closed_ = false;
};

} // namespace zanthe::channels
