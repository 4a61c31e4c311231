#include "core/logs/log_follower.h"
#include "core/logs/log_tail.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zanthe::logs;

namespace {

class LogFile {
public:
    LogFile() : path_(dir_.filePath(QStringLiteral("openclaw.log"))) {}
    const QString& path() const { return path_; }

    void append(const QByteArray& bytes) const {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }
    void overwrite(const QByteArray& bytes) const {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

QByteArray numbered(int from, int to) {
    QByteArray bytes;
    for (int i = from; i <= to; ++i) {
        bytes += "line " + QByteArray::number(i) + '\n';
    }
    return bytes;
}

QStringList numberedLines(int from, int to) { return QString::fromLatin1(numbered(from, to)).trimmed().split('\n'); }

} // namespace

TEST(LogTail, ReadsTheLastLinesWhateverTheTerminators) {
    LogFile log;
    EXPECT_TRUE(readLogTail(log.path(), 10).lines.isEmpty());
    log.append(numbered(1, 500));
    const LogTail tail = readLogTail(log.path(), 3);
    EXPECT_EQ(tail.lines, (QStringList{"line 498", "line 499", "line 500"}));
    EXPECT_EQ(tail.endOffset, QFile(log.path()).size());
    EXPECT_EQ(readLogTail(log.path(), 1000).lines.size(), 500);

    log.append("crlf\r\nlone cr\runfinished");
    EXPECT_EQ(readLogTail(log.path(), 3).lines, (QStringList{"crlf", "lone cr", "unfinished"}));
    log.overwrite("only\n\n\nblank lines kept\n");
    EXPECT_EQ(readLogTail(log.path(), 10).lines, (QStringList{"only", "", "", "blank lines kept"}));
}

TEST(LogTail, OneGigabyteLogCostsOnlyItsEnd) {
    LogFile log;
    {
        QFile file(log.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(1) << 30));  // sparse: reads as zero bytes
    }
    log.append(numbered(1, 300));
    const LogTail tail = readLogTail(log.path(), 200);
    ASSERT_EQ(tail.lines.size(), 200);
    EXPECT_EQ(tail.lines.front(), QStringLiteral("line 101"));
    EXPECT_EQ(tail.lines.back(), QStringLiteral("line 300"));
    // A last line longer than the read limit is dropped rather than read whole.
    EXPECT_TRUE(readLogTail(log.path(), 500, 4096).lines.size() < 500);
}

TEST(LogFacts, CountErrorsOfTheLastRunAndShowTheNewest) {
    LogFile log;
    EXPECT_FALSE(readLogFacts(log.path()).exists);
    log.append("12:00:00 [gateway] starting...\n"
               "Error: old run failure\n"
               "\x1B[90m12:01:00\x1B[39m [gateway] starting...\n"
               "\x1B[31mmodel call failed\x1B[39m\n"
               "ok line\n"
               "TypeError: newest\n"
               "    at f (a.js:1:1)\n"
               "after\n");
    const LogFacts facts = readLogFacts(log.path());
    EXPECT_TRUE(facts.exists);
    EXPECT_EQ(facts.size, QFile(log.path()).size());
    EXPECT_TRUE(facts.lastModified.isValid());
    EXPECT_EQ(facts.lastRunErrorCount, 2);
    EXPECT_EQ(facts.newestError, (QStringList{"TypeError: newest", "    at f (a.js:1:1)"}));
    log.append("12:02:00 [gateway] starting...\nclean\n");
    EXPECT_EQ(readLogFacts(log.path()).lastRunErrorCount, 0);
    EXPECT_TRUE(readLogFacts(log.path()).newestError.isEmpty());
}

TEST(LogFollower, ReportsAppendedLinesTruncationAndReplacement) {
    LogFile log;
    log.append(numbered(1, 10));
    LogFollower follower(log.path(), 5);
    QSignalSpy restarted(&follower, &LogFollower::restarted);
    QSignalSpy appended(&follower, &LogFollower::appended);
    follower.start(20);
    ASSERT_EQ(restarted.size(), 1);
    EXPECT_EQ(restarted.at(0).at(0).toStringList(), numberedLines(6, 10));

    // A line written in two pieces is reported once, whole.
    log.append("half");
    log.append(" and half\nnext\n");
    ASSERT_TRUE(appended.wait(2000));
    QStringList seen = appended.takeFirst().at(0).toStringList();
    while (seen.size() < 2 && appended.wait(2000)) {
        seen += appended.takeFirst().at(0).toStringList();
    }
    EXPECT_EQ(seen, (QStringList{"half and half", "next"}));

    // Truncated: followed from its new start.
    log.overwrite("fresh 1\n");
    ASSERT_TRUE(restarted.wait(2000));
    EXPECT_EQ(restarted.last().at(0).toStringList(), (QStringList{"fresh 1"}));

    // Replaced by another file (rotation), even one of the same size.
    const QString moved = log.path() + QStringLiteral(".old");
    ASSERT_TRUE(QFile::rename(log.path(), moved));
    log.append("fresh 2\n");
    ASSERT_TRUE(restarted.wait(2000));
    EXPECT_EQ(restarted.last().at(0).toStringList(), (QStringList{"fresh 2"}));

    // A flood between two looks keeps only the newest lines.
    log.append(numbered(1, 1000));
    ASSERT_TRUE(appended.wait(2000));
    EXPECT_EQ(appended.last().at(0).toStringList(), numberedLines(996, 1000));
}
