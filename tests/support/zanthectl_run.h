#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zanthe::testing {

// The outcome of one zanthectl run; exitCode is -1 when it crashed or hung.
struct CtlRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built zanthectl with these words and waits for it (at most 30 s).
inline CtlRun runZanthectl(const QStringList& words) {
    QProcess process;
    process.start(QStringLiteral(ZANTHE_BINARY_DIR "/zanthectl"), words);
    if (!process.waitForFinished(30000)) {
        process.kill();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace zanthe::testing
