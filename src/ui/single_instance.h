#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace zanthe::ui {

// One Zanthe per installation: two windows must never drive one runtime. The first
// start takes a lock file in the installation and listens on a local socket named
// after the installation; a later start finds the lock taken, asks the first one
// through the socket to show its window, and ends. A lock left by a process that
// was killed is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString installationRoot, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the installation; false when another Zanthe holds it.
    bool claim();
    // From a later start: asks the holder to show its window. False when it did not
    // answer within `timeoutMs`.
    QCoro::Task<bool> askHolderToShow(int timeoutMs = 2000);

    // The lock file and the socket name of an installation.
    static QString lockPath(const QString& installationRoot);
    static QString socketName(const QString& installationRoot);

signals:
    // A later start asked this one to show its window.
    void showRequested();

private:
    void _onConnection();

    QString root_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

} // namespace zanthe::ui
