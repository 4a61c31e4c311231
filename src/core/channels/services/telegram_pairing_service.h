#pragma once

#include "core/channels/models/pairing_request.h"

#include <qcoro/qcorotask.h>

namespace zanthe::channels {

// The runtime's Telegram pairing queue: what is waiting, and the user's decision on
// one request. Failures throw; the user's messages are UserErrors.
class TelegramPairingService {
public:
    virtual ~TelegramPairingService() = default;

    // The pending requests that have not expired, in queue order. Writes nothing.
    virtual QCoro::Task<PairingRequests> listRequests() = 0;
    // Adds the requester to the account's allow-list and removes the request.
    virtual QCoro::Task<> approve(QString code) = 0;
    // Removes the request.
    virtual QCoro::Task<> reject(QString code) = 0;
};

} // namespace zanthe::channels
