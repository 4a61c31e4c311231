#pragma once

#include "core/state/container.h"
#include "features/shell/cached_picture.h"

#include <QWidget>

namespace zanthe::app {
class WindowManager;
}

namespace zanthe::shell {

class WindowTitleBar;

// The top band of the content surface: dragging it moves the window, a double
// click maximises or restores it. It shows the faint tagline, which ignores the
// mouse and fades out when too long. Object name: "windowDragBand".
class WindowDragBand : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 52;
    static inline const QString kTagline = QStringLiteral("让 OpenClaw 简单启动，强大运行");

    WindowDragBand(app::WindowManager& window, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    app::WindowManager& window_;
};

// The rounded panel on the right that shows the current page below its drag band,
// with the window buttons in its top-right corner. Object names: "contentSurface",
// "contentPageHost" (the page's parent).
class ContentSurface : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonsAreaWidth = 168;
    static constexpr int kRadius = 24;
    // Pages end this far above the panel's bottom edge: content scrolled past it is
    // cut there, where the rounded corners have not yet come in as far as the
    // pages' 10 px side margins.
    static constexpr int kPageBottomGap = 6;

    explicit ContentSurface(state::Container& container, QWidget* parent = nullptr);

    // Shows `page` (taking it over) in place of the previous one.
    void setPage(QWidget* page);
    QWidget* page() const { return page_; }
    // The widget pages are shown in (a page may be created there directly).
    QWidget* pageHost() const { return pageHost_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WindowDragBand* band_;
    WindowTitleBar* titleBar_;
    QWidget* pageHost_;
    QWidget* page_ = nullptr;
    CachedPicture background_;
};

} // namespace zanthe::shell
