#include "ui/single_instance.h"

#include "core/async/signal_wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace zanthe::ui {

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");

} // namespace

SingleInstance::SingleInstance(QString installationRoot, QObject* parent)
    : QObject(parent), root_(std::move(installationRoot)) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::_onConnection);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath(const QString& installationRoot) {
    return QDir(installationRoot).filePath(QStringLiteral(".zanthe-instance.lock"));
}

QString SingleInstance::socketName(const QString& installationRoot) {
    // Socket names are short and may not hold a path: a digest of the cleaned root.
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(QDir(installationRoot).absolutePath()).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    return QStringLiteral("zanthe-") + QString::fromLatin1(digest);
}

bool SingleInstance::claim() {
    lock_ = std::make_unique<QLockFile>(lockPath(root_));
    // Never stale by age, only when its process is gone.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    // A socket left by a killed holder would refuse to listen again.
    QLocalServer::removeServer(socketName(root_));
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(socketName(root_));
    return true;
}

QCoro::Task<bool> SingleInstance::askHolderToShow(int timeoutMs) {
    // The holder may be starting and not yet listening: try again for a while.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QLocalSocket socket;
        socket.connectToServer(socketName(root_));
        while (socket.state() == QLocalSocket::ConnectingState) {
            co_await async::nextSignal(&socket, &QLocalSocket::stateChanged);
        }
        if (socket.state() == QLocalSocket::ConnectedState) {
            socket.write(kShowRequest);
            while (socket.bytesToWrite() > 0 && socket.state() == QLocalSocket::ConnectedState) {
                co_await async::nextSignal(&socket, &QLocalSocket::bytesWritten);
            }
            socket.disconnectFromServer();
            co_return true;
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    }
    co_return false;
}

void SingleInstance::_onConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // The asking start writes and leaves at once: its request may already be
        // waiting, or arrive together with the disconnection.
        auto read = [this, socket] {
            if (socket->readAll().contains(kShowRequest.trimmed())) {
                emit showRequested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        connect(socket, &QLocalSocket::disconnected, this, [socket, read] {
            read();
            socket->deleteLater();
        });
        read();
    }
}

} // namespace zanthe::ui
