#pragma once

#include "core/state/container.h"

namespace zanthe::app {

// The look the user chose in the sidebar. It lives for one run only: every start
// begins dark and nothing is stored.
enum class ThemeMode { dark, light };

extern const state::StateProvider<ThemeMode> themeModeProvider;

} // namespace zanthe::app
