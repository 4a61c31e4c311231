#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

namespace zanthe::ui {

// The sizes of the application icon in the desktop's hicolor theme.
QList<int> applicationIconSizes();

// The brand panel's logo alone on a transparent square of `size` pixels.
QImage renderApplicationIcon(int size);

// The window's icon: the logo at every hicolor size.
QIcon applicationIcon();

} // namespace zanthe::ui
