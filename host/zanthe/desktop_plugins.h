#pragma once

#include "app/host/host_plugins.h"

// The package-information plug-in: the version this executable was built as.
class BundlePackageInfo : public zanthe::app::PackageInfo {
public:
    QString version() const override;
};

// The screen-information plug-in: the displays and the cursor, from the system.
class DesktopScreenInfo : public zanthe::app::ScreenInfo {
public:
    QList<zanthe::app::DisplayInfo> displays() const override;
    QPoint cursorPosition() const override;
};
