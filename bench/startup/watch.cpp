// Starts a program and watches it from outside, through the X server and
// /proc, the way a user would see it:
//   shown     - a window of the program's process became viewable,
//   completed - a viewable window of it has the expected page title, alone
//               or followed by " - " and the browser's name (the programs
//               built here set it once their first navigation completed),
// both in milliseconds from just before exec, and at each of them how long the
// program's main thread has run on a CPU and waited for one. With --sample-ms it also sums
// the proportional set size (Pss in /proc/<pid>/smaps_rollup) of the process
// and all its descendants (the engine's helper processes) at that interval.
// After --settle-ms past completion it asks the window manager to close the
// window, as the close box does, and waits for the process to end.
// Prints one line of JSON.
//
//   bench_startup_watch --title T [--sample-ms N] [--settle-ms N]
//                       [--timeout-ms N] -- program [args...]

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Windows may vanish between an event and a query about them.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

std::optional<long> windowPid(Display *display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        pid = *reinterpret_cast<long *>(data);
    if (data)
        XFree(data);
    return pid;
}

std::string windowTitle(Display *display, Window window)
{
    static const Atom nameAtom = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, nameAtom, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<char *>(data), count);
    if (data)
        XFree(data);
    return title;
}

// The page's title alone (the programs built here), or followed by the
// browser's name ("Title - Chromium").
bool titleShowsPage(const std::string &windowTitle, const std::string &pageTitle)
{
    return windowTitle == pageTitle || windowTitle.rfind(pageTitle + " - ", 0) == 0;
}

bool isViewable(Display *display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable && !attributes.override_redirect;
}

// ---- main thread -------------------------------------------------------------------------

// How long the program's main thread has run on a CPU, and waited for one
// while ready to run, in milliseconds so far (the scheduler's own count). On
// this toolkit the main thread is also the engine's UI thread: its time on a
// CPU is the work on the path to the first page, and its wait is what other
// load on the machine added to it.
struct MainThreadTime
{
    double cpuMs = 0;
    double waitMs = 0;
};

std::optional<MainThreadTime> mainThreadTime(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/schedstat");
    unsigned long long cpuNs = 0, waitNs = 0;
    if (!(stat >> cpuNs >> waitNs))
        return std::nullopt;
    return MainThreadTime{cpuNs / 1e6, waitNs / 1e6};
}

// ---- memory ------------------------------------------------------------------------------

std::vector<int> processTree(int root)
{
    std::multimap<int, int> children;
    if (DIR *proc = opendir("/proc")) {
        while (dirent *entry = readdir(proc)) {
            const int pid = std::atoi(entry->d_name);
            if (pid <= 0)
                continue;
            std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
            std::string line;
            if (!std::getline(stat, line))
                continue;
            // The command name may hold spaces and brackets: the fields
            // start after the last ')'.
            const auto close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream fields(line.substr(close + 2));
            char state = 0;
            int ppid = 0;
            fields >> state >> ppid;
            children.emplace(ppid, pid);
        }
        closedir(proc);
    }
    std::vector<int> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

long pssKb(int pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0;
    while (rollup >> key) {
        if (key == "Pss:") {
            rollup >> value;
            return value;
        }
        rollup.ignore(1 << 20, '\n');
    }
    return 0;
}

// The resident pages of the whole tree, each physical page counted once
// however many of the tree's processes map it. Unlike Pss this does not
// depend on other programs on the machine that map the same libraries (Pss
// divides a shared page among all of them). Needs the page frame numbers in
// /proc/<pid>/pagemap, which only a privileged reader gets; 0 otherwise.
long footprintKb(const std::vector<int> &tree)
{
    std::unordered_set<std::uint64_t> frames;
    std::vector<std::uint64_t> entries;
    for (int pid : tree) {
        const std::string dir = "/proc/" + std::to_string(pid);
        std::ifstream smaps(dir + "/smaps");
        const int pagemap = ::open((dir + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC);
        if (!smaps || pagemap < 0) {
            if (pagemap >= 0)
                ::close(pagemap);
            continue;
        }
        std::string line;
        std::uint64_t start = 0, end = 0;
        while (std::getline(smaps, line)) {
            // A mapping's header: "start-end perms ..."; then its fields.
            const auto dash = line.find('-');
            const auto space = line.find(' ');
            if (dash != std::string::npos && space != std::string::npos && dash < space &&
                std::isxdigit(static_cast<unsigned char>(line[0]))) {
                start = std::stoull(line.substr(0, dash), nullptr, 16);
                end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
                continue;
            }
            if (line.rfind("Rss:", 0) != 0 || std::atol(line.c_str() + 4) == 0)
                continue;
            entries.resize((end - start) / 4096);
            const ssize_t got = ::pread(pagemap, entries.data(), entries.size() * 8,
                                        static_cast<off_t>(start / 4096 * 8));
            for (ssize_t i = 0; i < got / 8; ++i) {
                const std::uint64_t frame = entries[i] & ((1ULL << 55) - 1);
                if ((entries[i] >> 63) & 1 && frame != 0)
                    frames.insert(frame);
            }
        }
        ::close(pagemap);
    }
    return static_cast<long>(frames.size() * 4);
}

struct Memory
{
    long peakKb = 0;
    long atCompletionKb = 0;
    long lastKb = 0;
    std::size_t mostProcesses = 0;
    int samples = 0;

    void sample(int pid)
    {
        const std::vector<int> tree = processTree(pid);
        long total = 0;
        for (int p : tree)
            total += pssKb(p);
        lastKb = total;
        peakKb = std::max(peakKb, total);
        mostProcesses = std::max(mostProcesses, tree.size());
        ++samples;
    }
};

void closeRequest(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[1] = 2; // a pager's request, as a user's
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

int usage()
{
    std::fprintf(stderr, "usage: bench_startup_watch --title T [--sample-ms N] [--settle-ms N] "
                         "[--timeout-ms N] -- program [args...]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    std::string title;
    int sampleMs = 0, settleMs = 0, timeoutMs = 60000;
    int arg = 1;
    for (; arg < argc; ++arg) {
        const std::string a = argv[arg];
        if (a == "--")
            break;
        if (arg + 1 >= argc)
            return usage();
        if (a == "--title")
            title = argv[++arg];
        else if (a == "--sample-ms")
            sampleMs = std::atoi(argv[++arg]);
        else if (a == "--settle-ms")
            settleMs = std::atoi(argv[++arg]);
        else if (a == "--timeout-ms")
            timeoutMs = std::atoi(argv[++arg]);
        else
            return usage();
    }
    if (arg + 1 >= argc || title.empty())
        return usage();
    char **command = argv + arg + 1;

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_startup_watch: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        std::perror("exec");
        _exit(127);
    }
    if (child < 0)
        return 2;

    std::optional<double> shown, completed;
    std::optional<MainThreadTime> mainAtShown, mainAtCompletion;
    Window mainWindow = 0;
    std::set<Window> watched;
    Memory memory;
    double nextSample = 0;
    bool closeSent = false;
    std::optional<int> exitStatus;
    double closeSentAt = 0;
    double closeTook = 0;
    long footprint = 0;

    // The program may run under a wrapper (strace, perf): a window of any
    // process in the tree counts.
    const auto ours = [&](Window window) {
        const std::optional<long> pid = windowPid(display, window);
        if (!pid)
            return false;
        if (*pid == child)
            return true;
        const std::vector<int> tree = processTree(child);
        return std::find(tree.begin(), tree.end(), *pid) != tree.end();
    };

    // Checks a window of the program: mapped (shown) and titled (completed).
    const auto check = [&](Window window) {
        if (!ours(window))
            return;
        if (!shown && isViewable(display, window)) {
            shown = msSince(start);
            mainAtShown = mainThreadTime(child);
            mainWindow = window;
        }
        // A window that gains an OpenGL child after it is shown is made anew:
        // the title may come on another window than the first one shown.
        if (shown && !completed && isViewable(display, window) &&
            titleShowsPage(windowTitle(display, window), title)) {
            completed = msSince(start);
            mainAtCompletion = mainThreadTime(child);
            mainWindow = window;
            if (sampleMs > 0) {
                memory.sample(child);
                memory.atCompletionKb = memory.lastKb;
            }
        }
    };

    const int fd = ConnectionNumber(display);
    while (!exitStatus) {
        const double now = msSince(start);
        if (now > timeoutMs + (closeSent ? 30000 : 0))
            break;
        if (sampleMs > 0 && now >= nextSample && !closeSent) {
            memory.sample(child);
            nextSample = now + sampleMs;
        }
        if (completed && !closeSent && now >= *completed + settleMs) {
            if (sampleMs > 0)
                footprint = footprintKb(processTree(child));
            closeRequest(display, mainWindow);
            closeSent = true;
            closeSentAt = now;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            closeTook = msSince(start) - closeSentAt;
            break;
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            Window window = 0;
            switch (event.type) {
            case CreateNotify:
                window = event.xcreatewindow.window;
                if (event.xcreatewindow.parent == root && !event.xcreatewindow.override_redirect &&
                    watched.insert(window).second) {
                    XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask);
                    XSync(display, False);
                    check(window); // it may have changed before the selection took
                }
                break;
            case MapNotify:
                // A window is viewable only once the window manager's frame
                // around it is mapped too: any map may be the one.
                if (!completed) {
                    for (Window w : watched)
                        check(w);
                }
                break;
            case PropertyNotify:
                window = event.xproperty.window;
                if (watched.count(window))
                    check(window);
                break;
            default:
                break;
            }
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, sampleMs > 0 ? std::min(sampleMs, 5) : 5);
    }
    if (!exitStatus) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }

    const auto number = [](const std::optional<double> &v) {
        char text[32];
        if (!v)
            return std::string("null");
        std::snprintf(text, sizeof text, "%.1f", *v);
        return std::string(text);
    };
    // The start on the monotonic clock lets the caller place its own marks
    // (a request reaching its server, a time in the program's log) on the run.
    const long long startNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    std::printf("{\"start_ns\": %lld, \"shown_ms\": %s, \"completed_ms\": %s, \"exit\": %s, "
                "\"close_ms\": %.1f",
                startNs, number(shown).c_str(), number(completed).c_str(),
                exitStatus ? std::to_string(*exitStatus).c_str() : "null", closeTook);
    const auto cpu = [](const std::optional<MainThreadTime> &t) {
        return t ? std::optional<double>(t->cpuMs) : std::nullopt;
    };
    const auto wait = [](const std::optional<MainThreadTime> &t) {
        return t ? std::optional<double>(t->waitMs) : std::nullopt;
    };
    std::printf(", \"main_cpu_shown_ms\": %s, \"main_wait_shown_ms\": %s"
                ", \"main_cpu_completed_ms\": %s, \"main_wait_completed_ms\": %s",
                number(cpu(mainAtShown)).c_str(), number(wait(mainAtShown)).c_str(),
                number(cpu(mainAtCompletion)).c_str(), number(wait(mainAtCompletion)).c_str());
    if (sampleMs > 0)
        std::printf(
            ", \"pss_peak_kb\": %ld, \"pss_at_completion_kb\": %ld, \"pss_settled_kb\": %ld,"
            " \"processes\": %zu, \"samples\": %d, \"footprint_settled_kb\": %ld",
            memory.peakKb, memory.atCompletionKb, memory.lastKb, memory.mostProcesses,
            memory.samples, footprint);
    std::printf("}\n");
    XCloseDisplay(display);
    return exitStatus == 0 ? 0 : 1;
}
