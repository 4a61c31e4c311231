#pragma once

#include "core/state/container.h"

#include <QList>
#include <QWidget>

namespace zanthe::shell {

class NavTile;

// The left column, 208 pixels wide: brand panel, the scrollable list of entries,
// and the theme mode toggle at the bottom. Object name: "shellSidebar".
class ShellSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 208;

    explicit ShellSidebar(state::Container& container, QWidget* parent = nullptr);

    // Selects the tile whose route equals `path` exactly (none when no tile does).
    void setCurrentPath(const QString& path);
    const QList<NavTile*>& tiles() const { return tiles_; }

private:
    QList<NavTile*> tiles_;
};

} // namespace zanthe::shell
