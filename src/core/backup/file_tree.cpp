/*
 * Removes, copies and moves file trees with POSIX calls on paths in the file system's native
 * encoding. Entries are examined with lstat, so links are copied and deleted as links and never
 * followed. Each failure throws FileSystemError naming the operation, the path and the system's
 * error text. The async variants run the same functions through runOnWorkerThread, off the event
 * loop's thread, and rethrow a failure when the task is resumed.
 */
#include "core/backup/file_tree.h"

#include "core/async/worker_thread.h"
#include "core/errors/user_error.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <functional>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zanthe::backup {

namespace {

using Path = std::string;

Path native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A default argument is evaluated at the call, so `errno` is read only when fail() is called; a
// caller that runs close() first must save errno beforehand and pass it in.
[[noreturn]] void fail(const char* what, const Path& path, int error = errno) {
    throw FileSystemError(QStringLiteral("%1 %2: %3")
                              .arg(QString::fromLatin1(what), QFile::decodeName(path.c_str()),
                                   QString::fromLocal8Bit(std::strerror(error))));
}

// The names in a folder, without "." and "..".
std::vector<Path> entries(const Path& dir) {
    // readdir returns entries in no particular order; a null result ends the loop.
    DIR* handle = ::opendir(dir.c_str());
    if (!handle) {
        fail("cannot list", dir);
    }
    std::vector<Path> names;
    while (dirent* entry = ::readdir(handle)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
            names.emplace_back(name);
        }
    }
    ::closedir(handle);
    return names;
}

// A missing path gives false; any other lstat error throws. A link is described as a link, not as
// its target.
bool lstatOf(const Path& path, struct stat& info) {
    if (::lstat(path.c_str(), &info) == 0) {
        return true;
    }
    if (errno == ENOENT) {
        return false;
    }
    fail("cannot read", path);
}

// A missing path counts as already removed. A non-directory, including a link to a folder, is
// unlinked, which leaves the link's target untouched.
void removeNative(const Path& path) {
    struct stat info {};
    if (!lstatOf(path, info)) {
        return;
    }
    if (!S_ISDIR(info.st_mode)) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            fail("cannot delete", path);
        }
        return;
    }
    // A folder without write or search permission could not be emptied.
    if ((info.st_mode & S_IRWXU) != S_IRWXU) {
        ::chmod(path.c_str(), info.st_mode | S_IRWXU);
    }
    // Recurses once per folder level, so the stack depth follows the depth of the tree.
    for (const Path& name : entries(path)) {
        removeNative(path + '/' + name);
    }
    // ENOENT is tolerated in case the folder disappeared while it was being emptied.
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT) {
        fail("cannot delete", path);
    }
}

// O_NOFOLLOW on both ends refuses a link at either path, and O_EXCL refuses an existing target.
// Owner write is added at creation so a read-only source, for example 0444, can still be written;
// fchmod sets the exact mode afterwards.
void copyFile(const Path& source, const Path& target, mode_t mode) {
    const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        fail("cannot read", source);
    }
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode | S_IWUSR);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        fail("cannot create", target, error);
    }
    bool ok = true;
#ifdef __linux__
    // The kernel copies without the data passing through this process.
    for (;;) {
        // At most 1 GiB per call; with null offsets both file positions advance, and a result of 0
        // means the end of the source.
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (copied > 0) {
            continue;
        }
        if (copied == 0) {
            break;
        }
        // These errors mean the call is unsupported for this pair of files; the copy then
        // continues with read and write from the current positions. Any other error fails the
        // copy.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
            ok = false;
        }
        break;
    }
    // copy_file_range refused (another file system): fall back from where it stopped.
#endif
    if (ok) {
        // One 1 MiB buffer per thread, reused across files, since copies may run on several worker
        // threads at once.
        static thread_local std::vector<char> buffer(1 << 20);
        for (;;) {
            const ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got == 0) {
                break;
            }
            if (got < 0) {
                ok = false;
                break;
            }
            // A write may take fewer bytes than asked, so the rest of the chunk is written in
            // further calls.
            for (ssize_t done = 0; done < got;) {
                const ssize_t written = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
                if (written < 0) {
                    ok = false;
                    break;
                }
                done += written;
            }
            if (!ok) {
                break;
            }
        }
    }
    // Saved before close() can change it. If fchmod or close fails afterwards, the saved value is
    // reported, or EIO when it is zero.
    const int error = errno;
    ::close(in);
    if (ok && ::fchmod(out, mode) != 0) {
        ok = false;
    }
    if (::close(out) != 0) {
        ok = false;
    }
    if (!ok) {
        fail("cannot copy", source, error ? error : EIO);
    }
}

void copyNative(const Path& source, const Path& target) {
    struct stat info {};
    if (!lstatOf(source, info)) {
        fail("cannot read", source, ENOENT);
    }
    // Keeps the permission bits together with the setuid, setgid and sticky bits.
    const mode_t mode = info.st_mode & 07777;
    if (S_ISLNK(info.st_mode)) {
        // st_size of a link is the length of its target text, for example 12, which gives 13
        // bytes. A size of 0 gets 256 bytes. readlink does not terminate the text with a null, so
        // `length` delimits it.
        std::vector<char> buffer(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = ::readlink(source.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            fail("cannot read", source);
        }
        const std::string linked(buffer.data(), static_cast<size_t>(length));
        if (::symlink(linked.c_str(), target.c_str()) != 0) {
            fail("cannot create", target);
        }
    } else if (S_ISDIR(info.st_mode)) {
        // Created owner-only and writable so the copies can be placed in it.
        if (::mkdir(target.c_str(), S_IRWXU) != 0) {
            fail("cannot create", target);
        }
        for (const Path& name : entries(source)) {
            copyNative(source + '/' + name, target + '/' + name);
        }
        // The folder's own mode last, so that a read-only folder could be filled.
        if (::chmod(target.c_str(), mode) != 0) {
            fail("cannot set the mode of", target);
        }
    } else if (S_ISREG(info.st_mode)) {
        copyFile(source, target, mode);
    }
    // Sockets, pipes and devices are not part of an installation: skipped.
}

bool existsNative(const Path& path) {
    struct stat info {};
    return lstatOf(path, info);
}

} // namespace

// Uses lstat: the answer describes the path itself, never what a link points to.
bool isSymbolicLink(const QString& path) {
    struct stat info {};
    return ::lstat(native(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool isRealDirectory(const QString& path) {
    struct stat info {};
    return ::lstat(native(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void removeTree(const QString& path) { removeNative(native(path)); }

// Refuses any existing target, including a dangling link, with EEXIST.
void copyTree(const QString& source, const QString& target) {
    const Path to = native(target);
    if (existsNative(to)) {
        fail("cannot create", to, EEXIST);
    }
    copyNative(native(source), to);
}

// Unlike copyTree, replaces an existing target: the copy is built at ".partial", the old target is
// removed, and the copy is renamed into place.
void copyTreeAtomically(const QString& source, const QString& target) {
    const Path to = native(target);
    const Path partial = to + ".partial";
    removeNative(partial);
    copyNative(native(source), partial);
    removeNative(to);
    if (::rename(partial.c_str(), to.c_str()) != 0) {
        fail("cannot rename", partial);
    }
}

// A plain rename within one file system. EXDEV (different file systems) falls back to copying and
// then deleting the source; any other rename error throws.
void moveTree(const QString& source, const QString& target) {
    const Path from = native(source);
    const Path to = native(target);
    if (existsNative(to)) {
        fail("cannot move to", to, EEXIST);
    }
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return;
    }
    if (errno != EXDEV) {
        fail("cannot move", from);
    }
    copyNative(from, to);
    removeNative(from);
}

// The work is a named value, never a temporary inside the co_await expression:
// GCC 12 destroys such a temporary twice.
QCoro::Task<> removeTreeAsync(QString path) {
    // The lambda holds its own copy of the path, so the worker thread uses no string shared with
    // the caller.
    std::function<void()> work = [path] { removeTree(path); };
    co_await async::runOnWorkerThread(std::move(work));
}

QCoro::Task<> copyTreeAsync(QString source, QString target) {
    std::function<void()> work = [source, target] { copyTree(source, target); };
    co_await async::runOnWorkerThread(std::move(work));
}

QCoro::Task<> copyTreeAtomicallyAsync(QString source, QString target) {
    std::function<void()> work = [source, target] { copyTreeAtomically(source, target); };
    co_await async::runOnWorkerThread(std::move(work));
}

QCoro::Task<> moveTreeAsync(QString source, QString target) {
    std::function<void()> work = [source, target] { moveTree(source, target); };
    co_await async::runOnWorkerThread(std::move(work));
}

} // namespace zanthe::backup
