#pragma once

#include <QFile>
#include <QString>
#include <QTest>

#include <functional>

namespace zanthe::testing {

// The whole text of a file, or empty when it cannot be read.
inline QString readTextFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Waits until the file at `path` holds text that `accept` takes, reading it afresh
// each time: a file that exists is not yet a file that holds what its writer meant.
inline bool waitForFileContent(const QString& path, const std::function<bool(const QString&)>& accept,
                               int milliseconds = 5000) {
    return QTest::qWaitFor([&] { return accept(readTextFile(path)); }, milliseconds);
}

} // namespace zanthe::testing
