#pragma once

#include <QString>

#include <optional>

namespace zanthe::project {

// The installation root and every path derived from it. Getters only join path
// segments; none of them touches the disk except nodeExecutable().
class ProjectPaths {
public:
    ProjectPaths() = default;
    explicit ProjectPaths(QString root) : root_(std::move(root)) {}

    const QString& root() const { return root_; }

    QString configDir() const;
    QString stateDir() const;
    QString workspaceDir() const;
    QString logsDir() const;
    QString openClawDir() const;
    QString openClawEntry() const;
    QString openClawPackageJson() const;
    // Named after the runtime's configuration format; the file is plain JSON.
    QString openClawJson5() const;
    QString openClawLog() const;
    QString modelConfig() const;
    QString telegramConfig() const;
    QString weixinConfig() const;
    QString feishuConfig() const;
    QString nodeMacExecutable() const;
    QString nodeWindowsExecutable() const;

    // The portable Node that exists on disk (macOS layout first), tested anew on
    // every call.
    std::optional<QString> nodeExecutable() const;

    // `root` joined with the given segments.
    QString join(std::initializer_list<QString> segments) const;

    bool operator==(const ProjectPaths&) const = default;

private:
    QString root_;
};

} // namespace zanthe::project
