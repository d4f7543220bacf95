// Preloaded into one child process of the fault suite: it numbers the file
// operations that touch one folder, logs them, and makes exactly one of them
// fail or kill the process. The suite learns the numbers from a clean run and
// replays the same run with a fault at each of them.
//
//   PELMORA_SHIM_DIR   the folder (absolute, no trailing slash) whose files count
//   PELMORA_SHIM_SKIP  a folder inside it whose files do not (optional): the web
//                      engine writes its profile from threads of its own, at
//                      moments that differ from run to run, and would shift
//                      the numbers of the program's own operations
//   PELMORA_SHIM_LOG   file to append the numbered operations to (optional)
//   PELMORA_SHIM_AT    the number of the operation to hit (optional)
//   PELMORA_SHIM_DO    what to do there: "kill" (SIGKILL before the operation),
//                      "killmid" (a write writes half its bytes, then SIGKILL),
//                      "short" (a write writes half its bytes and reports that;
//                      the next write to that file fails with ENOSPC), or an
//                      errno name ("ENOSPC", "EIO", ...): the operation fails
//
// Counted operations: create (open with O_CREAT), write, fsync (fsync and
// fdatasync), close, rename (rename, renameat, renameat2) and unlink (unlink,
// unlinkat). Other opens are logged with "-" in place of a number.

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr size_t pathMax = 4096;

char g_dir[pathMax];
size_t g_dirLength = 0;
char g_skip[pathMax];
size_t g_skipLength = 0;
int g_logFd = -1;
long g_at = 0;
int g_errno = 0;
enum class Action { None, Kill, KillMid, Short, Fail };
Action g_action = Action::None;
std::atomic<long> g_sequence{0};
std::atomic<bool> g_armed{false};
std::atomic<int> g_shortFd{-1};
std::atomic<bool> g_ready{false};

template <typename F> F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

ssize_t realWrite(int fd, const void *buffer, size_t count)
{
    static auto f = real<ssize_t (*)(int, const void *, size_t)>("write");
    return f(fd, buffer, count);
}

int errnoByName(const char *name)
{
    static const struct
    {
        const char *name;
        int value;
    } known[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},     {"EDQUOT", EDQUOT}, {"EROFS", EROFS},
                 {"EACCES", EACCES}, {"EPERM", EPERM}, {"EMFILE", EMFILE}, {"ENOMEM", ENOMEM},
                 {"EBUSY", EBUSY},   {"EINTR", EINTR}};
    for (const auto &k : known)
        if (std::strcmp(k.name, name) == 0)
            return k.value;
    return 0;
}

__attribute__((constructor)) void setUp()
{
    // Only this process is observed: children (the web engine's helpers) run plain.
    unsetenv("LD_PRELOAD");
    const char *dir = getenv("PELMORA_SHIM_DIR");
    if (!dir || !*dir || std::strlen(dir) >= pathMax)
        return;
    std::strcpy(g_dir, dir);
    g_dirLength = std::strlen(g_dir);
    while (g_dirLength > 1 && g_dir[g_dirLength - 1] == '/')
        g_dir[--g_dirLength] = 0;
    if (const char *skip = getenv("PELMORA_SHIM_SKIP"); skip && *skip) {
        const int length = snprintf(g_skip, sizeof g_skip, "%s/%s", g_dir, skip);
        if (length > 0 && size_t(length) < sizeof g_skip)
            g_skipLength = size_t(length);
    }
    if (const char *log = getenv("PELMORA_SHIM_LOG"))
        g_logFd = int(
            syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    const char *at = getenv("PELMORA_SHIM_AT");
    const char *action = getenv("PELMORA_SHIM_DO");
    if (at && action) {
        g_at = std::atol(at);
        if (std::strcmp(action, "kill") == 0)
            g_action = Action::Kill;
        else if (std::strcmp(action, "killmid") == 0)
            g_action = Action::KillMid;
        else if (std::strcmp(action, "short") == 0)
            g_action = Action::Short;
        else if ((g_errno = errnoByName(action)) != 0)
            g_action = Action::Fail;
        g_armed = g_action != Action::None && g_at > 0;
    }
    g_ready = true;
}

void logLine(const char *format, ...)
{
    if (g_logFd < 0)
        return;
    char line[2 * pathMax + 64];
    va_list args;
    va_start(args, format);
    const int length = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length > 0)
        realWrite(g_logFd, line, size_t(length) < sizeof line ? size_t(length) : sizeof line - 1);
}

bool under(const char *path, const char *folder, size_t length)
{
    return length > 0 && std::strncmp(path, folder, length) == 0 &&
           (path[length] == '/' || path[length] == 0);
}

bool inFolder(const char *path)
{
    return under(path, g_dir, g_dirLength) && !under(path, g_skip, g_skipLength);
}

// The absolute path that (dirfd, path) names, without resolving links.
bool absolutePath(int dirfd, const char *path, char *out)
{
    if (!path)
        return false;
    if (path[0] == '/') {
        snprintf(out, pathMax, "%s", path);
        return true;
    }
    char base[pathMax];
    if (dirfd == AT_FDCWD) {
        if (!getcwd(base, sizeof base))
            return false;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        const ssize_t n = readlink(link, base, sizeof base - 1);
        if (n <= 0)
            return false;
        base[n] = 0;
    }
    const int length = snprintf(out, pathMax, "%s/%s", base, path);
    return length > 0 && size_t(length) < pathMax;
}

bool fdPath(int fd, char *out)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, out, pathMax - 1);
    if (n <= 0)
        return false;
    out[n] = 0;
    return true;
}

enum class Verdict { Proceed, Fail, Half };

[[noreturn]] void die()
{
    kill(getpid(), SIGKILL);
    for (;;)
        pause();
}

// Numbers one operation and decides its fate.
Verdict step(const char *kind, const char *path, const char *path2 = nullptr)
{
    const long n = ++g_sequence;
    logLine("%ld %s %s%s%s\n", n, kind, path, path2 ? " " : "", path2 ? path2 : "");
    bool expected = true;
    if (n != g_at || !g_armed.compare_exchange_strong(expected, false))
        return Verdict::Proceed;
    const bool isWrite = std::strcmp(kind, "write") == 0;
    logLine("inject %s at %ld\n", getenv("PELMORA_SHIM_DO"), n);
    switch (g_action) {
    case Action::Kill:
        die();
    case Action::KillMid:
        if (!isWrite)
            die();
        return Verdict::Half;
    case Action::Short:
        return isWrite ? Verdict::Half : Verdict::Proceed;
    case Action::Fail:
        return Verdict::Fail;
    case Action::None:
        break;
    }
    return Verdict::Proceed;
}

bool observing()
{
    return g_ready && g_dirLength > 0;
}

// Shared by every open variant.
int observedOpen(int dirfd, const char *path, int flags, mode_t mode, bool viaAt)
{
    static auto realOpen = real<int (*)(const char *, int, ...)>("open");
    static auto realOpenat = real<int (*)(int, const char *, int, ...)>("openat");
    char full[pathMax];
    if (observing() && absolutePath(dirfd, path, full) && inFolder(full)) {
        if (flags & O_CREAT) {
            if (step("create", full) == Verdict::Fail) {
                errno = g_errno;
                return -1;
            }
        } else {
            logLine("- %s %s\n", (flags & O_ACCMODE) == O_RDONLY ? "open" : "openw", full);
        }
    }
    return viaAt ? realOpenat(dirfd, path, flags, mode) : realOpen(path, flags, mode);
}

mode_t modeArgument(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return observedOpen(AT_FDCWD, path, flags, mode, false);
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return observedOpen(AT_FDCWD, path, flags, mode, false);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return observedOpen(dirfd, path, flags, mode, true);
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return observedOpen(dirfd, path, flags, mode, true);
}

int __open_2(const char *path, int flags)
{
    return observedOpen(AT_FDCWD, path, flags, 0, false);
}

int __open64_2(const char *path, int flags)
{
    return observedOpen(AT_FDCWD, path, flags, 0, false);
}

int creat(const char *path, mode_t mode)
{
    return observedOpen(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode, false);
}

int creat64(const char *path, mode_t mode)
{
    return observedOpen(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode, false);
}

ssize_t write(int fd, const void *buffer, size_t count)
{
    char path[pathMax];
    if (!observing() || fd == g_logFd || !fdPath(fd, path) || !inFolder(path))
        return realWrite(fd, buffer, count);
    int shortFd = fd;
    if (g_shortFd.compare_exchange_strong(shortFd, -1)) {
        logLine("- write %s fails after a short write\n", path);
        errno = ENOSPC;
        return -1;
    }
    switch (step("write", path)) {
    case Verdict::Fail:
        errno = g_errno;
        return -1;
    case Verdict::Half: {
        const ssize_t written = realWrite(fd, buffer, count / 2);
        if (g_action == Action::KillMid)
            die();
        g_shortFd = fd;
        return written;
    }
    case Verdict::Proceed:
        break;
    }
    return realWrite(fd, buffer, count);
}

namespace {
int observedSync(int fd, const char *name)
{
    char path[pathMax];
    if (observing() && fdPath(fd, path) && inFolder(path) && step("fsync", path) == Verdict::Fail) {
        errno = g_errno;
        return -1;
    }
    static auto realFsync = real<int (*)(int)>("fsync");
    static auto realFdatasync = real<int (*)(int)>("fdatasync");
    return std::strcmp(name, "fsync") == 0 ? realFsync(fd) : realFdatasync(fd);
}

int observedRename(int fromDir, const char *from, int toDir, const char *to, unsigned flags,
                   int variant)
{
    char fullFrom[pathMax];
    char fullTo[pathMax];
    if (observing() && absolutePath(fromDir, from, fullFrom) && absolutePath(toDir, to, fullTo) &&
        (inFolder(fullFrom) || inFolder(fullTo)) &&
        step("rename", fullFrom, fullTo) == Verdict::Fail) {
        errno = g_errno;
        return -1;
    }
    static auto realRename = real<int (*)(const char *, const char *)>("rename");
    static auto realRenameat = real<int (*)(int, const char *, int, const char *)>("renameat");
    static auto realRenameat2 =
        real<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    if (variant == 0)
        return realRename(from, to);
    if (variant == 1)
        return realRenameat(fromDir, from, toDir, to);
    return realRenameat2(fromDir, from, toDir, to, flags);
}

int observedUnlink(int dirfd, const char *path, int flags, bool viaAt)
{
    char full[pathMax];
    if (observing() && absolutePath(dirfd, path, full) && inFolder(full) &&
        step("unlink", full) == Verdict::Fail) {
        errno = g_errno;
        return -1;
    }
    static auto realUnlink = real<int (*)(const char *)>("unlink");
    static auto realUnlinkat = real<int (*)(int, const char *, int)>("unlinkat");
    return viaAt ? realUnlinkat(dirfd, path, flags) : realUnlink(path);
}
} // namespace

int fsync(int fd)
{
    return observedSync(fd, "fsync");
}

int fdatasync(int fd)
{
    return observedSync(fd, "fdatasync");
}

int close(int fd)
{
    static auto realClose = real<int (*)(int)>("close");
    char path[pathMax];
    if (observing() && fd != g_logFd && fdPath(fd, path) && inFolder(path) &&
        step("close", path) == Verdict::Fail) {
        // Linux releases the descriptor even when close reports an error.
        realClose(fd);
        errno = g_errno;
        return -1;
    }
    return realClose(fd);
}

int rename(const char *from, const char *to)
{
    return observedRename(AT_FDCWD, from, AT_FDCWD, to, 0, 0);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    return observedRename(fromDir, from, toDir, to, 0, 1);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags)
{
    return observedRename(fromDir, from, toDir, to, flags, 2);
}

int unlink(const char *path)
{
    return observedUnlink(AT_FDCWD, path, 0, false);
}

int unlinkat(int dirfd, const char *path, int flags)
{
    return observedUnlink(dirfd, path, flags, true);
}

} // extern "C"
