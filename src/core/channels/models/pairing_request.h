#pragma once

#include <QList>
#include <QString>

namespace zanthe::channels {

// One pending Telegram pairing request of the runtime's queue.
struct PairingRequest {
    // The pairing code; identifies the request in every operation.
    QString code;
    // The requester's Telegram user id.
    QString id;
    // The request's metadata as compact JSON text, empty when there is none.
    QString meta;
    // Creation time as the runtime wrote it.
    QString createdAt;

    bool operator==(const PairingRequest&) const = default;
};

using PairingRequests = QList<PairingRequest>;

} // namespace zanthe::channels
