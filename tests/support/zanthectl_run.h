#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

namespace zanthe::testing {

// What a zanthectl run printed and how it ended (-1: it crashed or did not end).
struct CtlRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built zanthectl with these words and extra environment variables, turning
// the event loop meanwhile so that servers inside the test process can answer.
inline CtlRun runZanthectl(const QStringList& words, const QProcessEnvironment& extra = QProcessEnvironment()) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : extra.keys()) {
        environment.insert(name, extra.value(name));
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZANTHE_BINARY_DIR "/zanthectl"), words);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// `zanthectl --root ROOT WORDS...`.
inline CtlRun runZanthectl(const QString& root, const QStringList& words,
                           const QProcessEnvironment& extra = QProcessEnvironment()) {
    return runZanthectl(QStringList{QStringLiteral("--root"), root} + words, extra);
}

} // namespace zanthe::testing
