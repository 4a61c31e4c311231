#pragma once

#include <QString>
#include <stdexcept>

namespace zanthe {

// A failure meant for the user: carries a one-line Chinese message that pages show
// as it stands (usually after a fixed prefix such as "启动认证流程失败：").
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// A failure of the file system (no permission, disk full, a file where a folder
// should be). Its text names the path and the system's reason.
class FileSystemError : public std::runtime_error {
public:
    explicit FileSystemError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// The text to show for any caught exception: a user error's own message, the
// description of anything else.
QString describeError(const std::exception& error);

} // namespace zanthe
