// Start-up of the program against the local stand-ins, beside a bare JUCE program opening one
// empty window, measured from outside through the X server: process start to the login window
// mapped, login to the main window mapped (the program is started with QV_GUEST_LOGIN=1, so the
// login page's guest link is clicked by itself and the account service logs the guest in), then,
// once the window has been at rest for a while (60 s unless --rest-seconds says otherwise), its
// processor use (user and system time over wall time) and wake-ups per second (voluntary context
// switches of all threads, and of the message thread alone) over an idle span (10 s unless
// --idle-seconds says otherwise), and its memory at the end of that span: resident (VmRSS) and
// the peak since the launch (VmHWM).
//
// usage (run by startup_bench.sh, which lays out the run folder and starts the stand-ins):
//   startup_bench --program=PATH --bare=PATH --run=RUN_FOLDER [--rest-seconds=N] [--idle-seconds=N]
//                 [benchmark options]
// Needs an X display (DISPLAY).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string programPath, barePath, runFolder;
constexpr auto kLimit = 60s;
// From the window shown to the idle span: the start-up's after-work (the first replies, the
// landing pop-up, the pictures and texts first drawn) is over by then.
std::chrono::duration<double> restSpan = 60s;
std::chrono::duration<double> idleWindow = 10s;

struct Shown {
    int width = 0;
};

// A viewable top-level window of that window class, at least minimumWidth wide.
std::optional<Shown> findWindow(Display* display, const char* windowClass, int minimumWidth) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0)
        return std::nullopt;
    std::optional<Shown> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
            attributes.width < minimumWidth)
            continue;
        XClassHint hint{};
        if (XGetClassHint(display, children[i], &hint) != 0) {
            const auto named = [windowClass](const char* name) { return name != nullptr && std::strcmp(name, windowClass) == 0; };
            if (named(hint.res_class) || named(hint.res_name))
                found = Shown{attributes.width};
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

bool waitForWindow(Display* display, const char* windowClass, int minimumWidth, pid_t child) {
    const auto deadline = Clock::now() + kLimit;
    while (Clock::now() < deadline) {
        if (findWindow(display, windowClass, minimumWidth))
            return true;
        if (waitpid(child, nullptr, WNOHANG) == child)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

void waitUntilGone(Display* display, const char* windowClass) {
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline && findWindow(display, windowClass, 0))
        std::this_thread::sleep_for(5ms);
}

pid_t launch(const std::string& path, bool guestLogin) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(runFolder.c_str()) != 0)
            _exit(127);
        if (guestLogin)
            setenv("QV_GUEST_LOGIN", "1", 1);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

void end(pid_t child) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}

long statusField(const std::string& file, const char* key) {
    std::ifstream in(file);
    std::string line;
    const auto length = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, length, key) == 0)
            return std::strtol(line.c_str() + length, nullptr, 10);
    return 0;
}

struct Switches {
    long all = 0;
    long messageThread = 0;
};

Switches switchesOf(pid_t pid) {
    Switches s;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const auto status = tasks + "/" + entry->d_name + "/status";
            // A wake-up is a sleep ended: the voluntary switches (the involuntary ones are
            // preemptions, which a busy machine multiplies).
            const long n = statusField(status, "voluntary_ctxt_switches:");
            s.all += n;
            if (std::to_string(pid) == entry->d_name)
                s.messageThread = n;
        }
        closedir(dir);
    }
    return s;
}

// User plus system time of all the process's threads, in clock ticks (fields 14 and 15 of
// /proc/<pid>/stat, counted after the command name, which may hold spaces).
long processorTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    const char* at = stat.c_str() + nameEnd + 1;
    // Fields 3 to 13, then utime and stime.
    for (int field = 3; field <= 13; ++field) {
        while (*at == ' ')
            ++at;
        while (*at != ' ' && *at != '\0')
            ++at;
    }
    char* end = nullptr;
    const long user = std::strtol(at, &end, 10);
    return user + std::strtol(end, nullptr, 10);
}

struct Idle {
    double residentMb = 0;
    double peakMb = 0;
    double wakeups = 0;
    double messageWakeups = 0;
    double processorPercent = 0;
};

// Processor use and idle wake-ups of a program whose window is up, after its rest, and its memory
// at the end of them, added to sum.
void measureIdle(pid_t child, Idle& sum) {
    std::this_thread::sleep_for(restSpan);
    const auto before = switchesOf(child);
    const long ticksBefore = processorTicks(child);
    const auto start = Clock::now();
    std::this_thread::sleep_for(idleWindow);
    const auto after = switchesOf(child);
    const long ticksAfter = processorTicks(child);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    sum.wakeups += (after.all - before.all) / seconds;
    sum.messageWakeups += (after.messageThread - before.messageThread) / seconds;
    sum.processorPercent += 100.0 * (ticksAfter - ticksBefore) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    const std::string status = "/proc/" + std::to_string(child) + "/status";
    sum.residentMb += statusField(status, "VmRSS:") / 1024.0;
    sum.peakMb += statusField(status, "VmHWM:") / 1024.0;
}

void setCounters(benchmark::State& state, const Idle& sum) {
    const double n = static_cast<double>(state.iterations());
    state.counters["resident_MB"] = sum.residentMb / n;
    state.counters["peak_MB"] = sum.peakMb / n;
    state.counters["idle_cpu_percent"] = sum.processorPercent / n;
    state.counters["idle_wakeups_per_s"] = sum.wakeups / n;
    state.counters["idle_message_thread_wakeups_per_s"] = sum.messageWakeups / n;
}

// Reference: a bare JUCE program, process start to its empty window mapped.
void BM_BareJuceWindow(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    Idle idle;
    for (auto _ : state) {
        const auto start = Clock::now();
        const pid_t child = launch(barePath, false);
        if (!waitForWindow(display, "QvBareWindow", 0, child)) {
            end(child);
            state.SkipWithError("the bare window did not show");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        measureIdle(child, idle);
        end(child);
        waitUntilGone(display, "QvBareWindow");
    }
    if (state.iterations() > 0)
        setCounters(state, idle);
    XCloseDisplay(display);
}

// The program: process start to the login window (the iteration's time), then the guest login
// to the main window (login_to_main_s).
void BM_ProgramStartup(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    constexpr int mainWindowWidth = 1000;
    double toMain = 0;
    Idle idle;
    for (auto _ : state) {
        const auto start = Clock::now();
        const pid_t child = launch(programPath, true);
        if (!waitForWindow(display, "QvStock", 0, child)) {
            end(child);
            state.SkipWithError("the login window did not show");
            break;
        }
        const auto login = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(login - start).count());
        if (!waitForWindow(display, "QvStock", mainWindowWidth, child)) {
            end(child);
            state.SkipWithError("the main window did not show");
            break;
        }
        toMain += std::chrono::duration<double>(Clock::now() - login).count();
        measureIdle(child, idle);
        end(child);
        waitUntilGone(display, "QvStock");
    }
    if (state.iterations() > 0) {
        state.counters["login_to_main_s"] = toMain / static_cast<double>(state.iterations());
        setCounters(state, idle);
    }
    XCloseDisplay(display);
}

BENCHMARK(BM_BareJuceWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProgramStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Takes --program=, --bare=, --run=, --rest-seconds= and --idle-seconds= out of the arguments.
bool takeOption(char* argument, const char* name, std::string& value) {
    const auto length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0)
        return false;
    value = argument + length;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A window may go between listing it and reading it (the previous launch ending): the
    // error that brings is expected and must not end the benchmark.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    std::vector<char*> rest;
    std::string restSeconds, idleSeconds;
    for (int i = 0; i < argc; ++i)
        if (!takeOption(argv[i], "--program=", programPath) && !takeOption(argv[i], "--bare=", barePath) &&
            !takeOption(argv[i], "--run=", runFolder) && !takeOption(argv[i], "--rest-seconds=", restSeconds) &&
            !takeOption(argv[i], "--idle-seconds=", idleSeconds))
            rest.push_back(argv[i]);
    // A number of seconds, whole text read; the rest may be 0, the idle span not.
    const auto takeSeconds = [](const std::string& text, const char* option, double least,
                                std::chrono::duration<double>& into) {
        if (text.empty())
            return true;
        char* end = nullptr;
        const double seconds = std::strtod(text.c_str(), &end);
        if (*end != '\0' || !(seconds >= least)) {
            std::fprintf(stderr, "startup_bench: %s wants a number of seconds\n", option);
            return false;
        }
        into = std::chrono::duration<double>(seconds);
        return true;
    };
    if (!takeSeconds(restSeconds, "--rest-seconds", 0, restSpan) ||
        !takeSeconds(idleSeconds, "--idle-seconds", 0.001, idleWindow))
        return 2;
    if (programPath.empty() || barePath.empty() || runFolder.empty()) {
        std::fprintf(stderr, "usage: startup_bench --program=PATH --bare=PATH --run=RUN_FOLDER [--rest-seconds=N] "
                             "[--idle-seconds=N] [benchmark options]\n");
        return 2;
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
