#include "ui/single_instance.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace zanthe;
namespace zt = zanthe::testing;

TEST(SingleInstance, ALaterStartFindsTheInstallationTakenAndAsksTheFirstToShow) {
    zt::TempInstallation installation;
    ui::SingleInstance first(installation.root());
    ASSERT_TRUE(first.claim());
    QSignalSpy shown(&first, &ui::SingleInstance::showRequested);

    ui::SingleInstance later(installation.root());
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(zt::await(later.askHolderToShow()));
    // The request may have been read while the later start was still talking.
    EXPECT_TRUE(shown.count() > 0 || shown.wait(2000));

    // Another installation is another Zanthe.
    zt::TempInstallation other;
    ui::SingleInstance elsewhere(other.root());
    EXPECT_TRUE(elsewhere.claim());
    EXPECT_NE(ui::SingleInstance::socketName(other.root()), ui::SingleInstance::socketName(installation.root()));
}

TEST(SingleInstance, ALockLeftByAKilledProcessDoesNotBlock) {
    zt::TempInstallation installation;
    // A lock file naming a process that has ended, as a killed Zanthe leaves it.
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(ended.waitForFinished(5000));
    const qint64 deadPid = ended.processId() > 0 ? ended.processId() : 999999;
    QFile lock(ui::SingleInstance::lockPath(installation.root()));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadPid) + "\nzanthe\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    ui::SingleInstance next(installation.root());
    EXPECT_TRUE(next.claim());
    // The one that took it over now answers later starts.
    ui::SingleInstance asking(installation.root());
    EXPECT_FALSE(asking.claim());
    EXPECT_TRUE(zt::await(asking.askHolderToShow(300)));
}
