#pragma once

#include <functional>

class QWidget;

namespace zanthe::theme {

// Changes the look of `window` by running `apply` and cross-fading from a picture
// of the old look to the new one over `durationMs`. A hidden window changes at once.
void crossFadeThemeChange(QWidget* window, int durationMs, const std::function<void()>& apply);

} // namespace zanthe::theme
