#pragma once

namespace zanthe::runtime {

// The runtime actions a user can ask for; at most one is pending at a time.
enum class RuntimeAction { start, stop, restart };

} // namespace zanthe::runtime
