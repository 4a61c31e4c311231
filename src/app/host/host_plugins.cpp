#include "app/host/host_plugins.h"

namespace zanthe::app {

namespace {

class BuildPackageInfo : public PackageInfo {
public:
    QString version() const override { return QStringLiteral(ZANTHE_VERSION); }
};

// Stands in when no host registered its screens: no display is known.
class NoScreenInfo : public ScreenInfo {
public:
    QList<DisplayInfo> displays() const override { return {}; }
    QPoint cursorPosition() const override { return {}; }
};

// Stands in when no host registered a window: remembers what it was told.
class DetachedWindowManager : public WindowManager {
public:
    void setContent(QWidget*) override {}
    void setTitleBarStyle(TitleBarStyle, bool) override {}
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}
    bool isMaximized() const override { return maximized_; }
    void maximize() override {
        maximized_ = true;
        // Emits like a real window, so listeners of maximized and unmaximized still run with no
        // window present.
        emit maximized();
    }
    void unmaximize() override {
        maximized_ = false;
        emit unmaximized();
    }
    bool isMinimized() const override { return false; }
    void minimize() override {}
    void restore() override {}
    QSize size() const override { return size_; }
    void setSize(QSize size) override { size_ = size; }
    void setMinimumSize(QSize) override {}
    QPoint position() const override { return position_; }
    void setPosition(QPoint topLeft) override { position_ = topLeft; }
    void setBackgroundColor(QColor) override {}
    void show() override {}
    void focus() override {}
    void close() override {}
    void startDragging() override {}

private:
    bool maximized_ = false;
    QSize size_;
    QPoint position_;
};

HostPlugins& registered() {
    // A function-local static is built on first use, whatever order other files' initialisers run
    // in.
    static HostPlugins plugins;
    return plugins;
}

} // namespace

void registerHostPlugins(HostPlugins plugins) {
    registered() = std::move(plugins);
}

const state::Provider<PackageInfo> packageInfoProvider{
    {"packageInfoProvider"}, [](state::Container&) -> std::shared_ptr<PackageInfo> {
        // The record is read each time a factory runs. An object already handed out stays as it
        // was after a later registration.
        if (registered().packageInfo) {
            return registered().packageInfo;
        }
        return std::make_shared<BuildPackageInfo>();
    }};

const state::Provider<ScreenInfo> screenInfoProvider{
    {"screenInfoProvider"}, [](state::Container&) -> std::shared_ptr<ScreenInfo> {
        if (registered().screenInfo) {
            return registered().screenInfo;
        }
        return std::make_shared<NoScreenInfo>();
    }};

const state::Provider<WindowManager> windowManagerProvider{
    {"windowManagerProvider"}, [](state::Container&) -> std::shared_ptr<WindowManager> {
        if (registered().windowManager) {
            return registered().windowManager;
        }
        return std::make_shared<DetachedWindowManager>();
    }};

} // namespace zanthe::app
