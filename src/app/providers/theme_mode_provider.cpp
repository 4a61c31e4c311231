/*
 * Declares the theme-mode state, whose factory always starts it at dark.
 */
#include "app/providers/theme_mode_provider.h"

namespace zanthe::app {

const state::StateProvider<ThemeMode> themeModeProvider{{"themeModeProvider"},
                                                        [](state::Container&) { return ThemeMode::dark; }};

} // namespace zanthe::app
