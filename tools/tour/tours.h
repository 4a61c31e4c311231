#pragma once

// Runs that drive the real window for review and measurement instead of a user.

#include <qcoro/qcorotask.h>

#include <QString>

namespace zanthe::ui {
class ZantheApp;
}

// Renders every route in the dark and the light look, the close confirmation, focus
// rings around a few controls and a transient notice,
// to PNG files in `dir` (<route>-<dark|light>.png). Yields the exit code.
QCoro::Task<int> renderScreenshots(zanthe::ui::ZantheApp* root, QString dir);

// Visits every route `rounds` times, timing each switch up to its painted frame,
// then prints the figures and the resident memory. Yields the exit code.
QCoro::Task<int> measurePageSwitches(zanthe::ui::ZantheApp* root, int rounds);

// Shows the logs page for `seconds` (following the runtime's log) and measures how
// late a 10 ms timer fires meanwhile, then times switches away from the page and back
// while it follows. Prints the figures. Yields the exit code.
QCoro::Task<int> measureWhileFollowing(zanthe::ui::ZantheApp* root, int seconds);

// Prints the wall-clock time of the first painted frame of `root`
// ("first-frame-epoch-ms N") and then quits when `quit` is set.
void reportFirstFrame(zanthe::ui::ZantheApp* root, bool quit);
