#pragma once

#include <functional>

class QWidget;

namespace zanthe::shared {

// Runs `work` once, in the event loop turn after `widget` is first painted (at the
// latest 50 ms from now, for a widget that is not painted): work a page does not
// need for its first frame (content below the first screen) stays out of the page
// switch. Nothing runs if `widget` is destroyed before.
void afterFirstFrame(QWidget* widget, std::function<void()> work);

} // namespace zanthe::shared
