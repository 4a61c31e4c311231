#pragma once

#include <cerrno>
#include <cstddef>

#include <unistd.h>

namespace zanthe::platform {

// Writes all of `size` bytes to `fd`, resuming after interrupted and partial
// writes. Yields 0, or the error that stopped it (ENOSPC when nothing more would
// go in).
inline int writeFully(int fd, const char* data, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : ENOSPC;
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace zanthe::platform
