// Starts programs in turns on an X server and measures, for each start, the time from
// spawning the process to the first painted frame of its window: the first damage the X
// server reports on a mapped top-level window of the new client. The process is ended right
// after that frame; its peak memory (max RSS) is taken from the ended process.
//
//   bench_startup [--cold] [--timeout=<seconds>] <runs> <X server pid> <name> <command> [<name> <command>]...
//
// Each command is a program path or name (looked up in PATH) without arguments. Two
// unmeasured starts of each program come first, unless --cold; a program that shows no frame
// within the timeout (20 s unless given) counts as failed. Before each
// start the X server must be idle: no CPU time used for a while after the previous client
// went away, so that cleaning up after one client is not counted against the next.
// Output is one "key=value" line per figure, for scripts/bench to tabulate: medians,
// quartiles and the median of the per-round ratios to the first two programs.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// A program that shows no frame in this time counts as failed.
std::chrono::seconds frameTimeout(20);

struct Program {
    std::string name;
    std::string command;
    std::vector<double> milliseconds;
    std::vector<long> maxRssKb;
    int failures = 0;
};

class Display {
public:
    Display()
    {
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn)) {
            std::fprintf(stderr, "cannot connect to the X server (DISPLAY)\n");
            std::exit(2);
        }
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_conn, &xcb_damage_id);
        if (!damage || !damage->present) {
            std::fprintf(stderr, "the X server has no DAMAGE extension\n");
            std::exit(2);
        }
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_conn, xcb_damage_query_version(m_conn, 1, 1), nullptr));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    ~Display() { xcb_disconnect(m_conn); }

    // A round trip: every request sent so far has been handled.
    void sync() { free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr)); }

    // Forgets the windows of earlier clients and drops pending events.
    void reset()
    {
        sync();
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_conn))
            free(event);
        for (const auto &[window, state] : m_windows)
            xcb_damage_destroy(m_conn, state.damage);
        m_windows.clear();
        xcb_flush(m_conn);
    }

    // Waits for the first damage on a mapped top-level window created since the last reset.
    std::optional<Clock::time_point> waitForFrame(Clock::time_point deadline)
    {
        while (Clock::now() < deadline) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_conn);
            if (!event) {
                if (xcb_connection_has_error(m_conn))
                    return std::nullopt;
                pollfd fd{ xcb_get_file_descriptor(m_conn), POLLIN, 0 };
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                poll(&fd, 1, int(std::max<long long>(1, left.count())));
                continue;
            }
            const auto at = Clock::now();
            const bool frame = handle(event);
            free(event);
            if (frame)
                return at;
        }
        return std::nullopt;
    }

private:
    struct WindowState {
        xcb_damage_damage_t damage = 0;
        bool mapped = false;
    };

    // True for the damage that makes the first frame.
    bool handle(const xcb_generic_event_t *event)
    {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *created = reinterpret_cast<const xcb_create_notify_event_t *>(event);
            if (created->parent != m_root)
                return false;
            // Watched from creation on: the client cannot paint before it maps the window
            // and sees it exposed, and that takes longer than this request.
            WindowState state;
            state.damage = xcb_generate_id(m_conn);
            xcb_damage_create(m_conn, state.damage, created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(m_conn);
            m_windows[created->window] = state;
        } else if (type == XCB_MAP_NOTIFY) {
            const auto *mapped = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            if (auto it = m_windows.find(mapped->window); it != m_windows.end())
                it->second.mapped = true;
        } else if (type == m_damageEvent) {
            const auto *damage = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
            auto it = m_windows.find(damage->drawable);
            if (it == m_windows.end())
                return false;
            if (it->second.mapped)
                return true;
            // Drawing into a window that is not shown yet is no frame; report the next one.
            xcb_damage_subtract(m_conn, it->second.damage, XCB_NONE, XCB_NONE);
            xcb_flush(m_conn);
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto *destroyed = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
            m_windows.erase(destroyed->window);
        }
        return false;
    }

    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    std::map<xcb_window_t, WindowState> m_windows;
};

// CPU time (user and system, in clock ticks) the process has used so far.
long long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t end = line.rfind(')');
    if (end == std::string::npos)
        return -1;
    // Fields after the name: state is field 3, utime 14, stime 15.
    std::vector<std::string> fields;
    size_t pos = end + 2;
    while (pos < line.size() && fields.size() < 13) {
        const size_t next = line.find(' ', pos);
        fields.push_back(line.substr(pos, next - pos));
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    if (fields.size() < 13)
        return -1;
    return std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str());
}

// Waits until the X server has used no CPU time for 100 ms (at most 3 s), after a pause of
// at least 150 ms.
void waitUntilIdle(pid_t server)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    long long before = cpuTicks(server);
    int quiet = 0;
    while (quiet < 2 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const long long now = cpuTicks(server);
        quiet = now == before ? quiet + 1 : 0;
        before = now;
    }
}

// One start: spawn, first frame, end. Returns false when no frame came.
bool runOnce(Display &display, Program &program)
{
    display.reset();
    std::vector<char *> argv = { const_cast<char *>(program.command.c_str()), nullptr };
    // The programs' messages would only add terminal output to the measured time.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A process group of its own, so that helpers it starts end with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[0], std::strerror(spawned));
        std::exit(2);
    }
    const std::optional<Clock::time_point> frame = display.waitForFrame(start + frameTimeout);

    kill(-pid, SIGTERM);
    int status = 0;
    rusage usage{};
    for (int i = 0; i < 200 && wait4(pid, &status, WNOHANG, &usage) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (wait4(pid, &status, WNOHANG, &usage) == 0) {
        kill(-pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
    }
    kill(-pid, SIGKILL); // whatever of its group is left

    if (!frame) {
        ++program.failures;
        return false;
    }
    program.milliseconds.push_back(std::chrono::duration<double, std::milli>(*frame - start).count());
    program.maxRssKb.push_back(usage.ru_maxrss);
    return true;
}

template <typename T> T quantile(std::vector<T> values, double q)
{
    std::sort(values.begin(), values.end());
    const double position = q * double(values.size() - 1);
    const size_t low = size_t(position);
    const size_t high = std::min(low + 1, values.size() - 1);
    return T(values[low] + (values[high] - values[low]) * (position - double(low)));
}

} // namespace

int main(int argc, char *argv[])
{
    const char *const self = argv[0];
    bool warmUp = true;
    for (; argc > 1 && std::strncmp(argv[1], "--", 2) == 0; --argc, ++argv) {
        if (std::strcmp(argv[1], "--cold") == 0)
            warmUp = false;
        else if (std::strncmp(argv[1], "--timeout=", 10) == 0)
            frameTimeout = std::chrono::seconds(std::max(1, std::atoi(argv[1] + 10)));
        else
            argc = 0; // unknown option: usage
    }
    if (argc < 5 || (argc - 3) % 2 != 0) {
        std::fprintf(stderr,
            "usage: %s [--cold] [--timeout=<seconds>] <runs> <X server pid> <name> <command> [<name> <command>]...\n",
            self);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const pid_t server = pid_t(std::atoi(argv[2]));
    std::vector<Program> programs;
    for (int i = 3; i + 1 < argc; i += 2)
        programs.push_back({ argv[i], argv[i + 1], {}, {}, 0 });

    Display display;
    // Two unmeasured starts each bring the programs and their libraries into the file cache.
    for (int i = 0; warmUp && i < 2; ++i) {
        for (Program &program : programs) {
            waitUntilIdle(server);
            Program warmup = program;
            runOnce(display, warmup);
        }
    }

    // Rounds in turn, each starting with another program, so that none always follows the same.
    std::vector<std::vector<double>> rounds;
    for (int round = 0; round < runs; ++round) {
        std::vector<double> times(programs.size(), -1);
        for (size_t k = 0; k < programs.size(); ++k) {
            const size_t i = (k + size_t(round)) % programs.size();
            waitUntilIdle(server);
            if (runOnce(display, programs[i]))
                times[i] = programs[i].milliseconds.back();
        }
        rounds.push_back(times);
    }

    std::printf("runs=%d\n", runs);
    for (size_t i = 0; i < programs.size(); ++i) {
        const Program &p = programs[i];
        const std::string &n = p.name;
        std::printf("%s.failures=%d\n", n.c_str(), p.failures);
        if (p.milliseconds.empty())
            continue;
        std::printf("%s.ms=%.1f\n", n.c_str(), quantile(p.milliseconds, 0.5));
        std::printf("%s.q1_ms=%.1f\n", n.c_str(), quantile(p.milliseconds, 0.25));
        std::printf("%s.q3_ms=%.1f\n", n.c_str(), quantile(p.milliseconds, 0.75));
        std::printf("%s.rss_kb=%ld\n", n.c_str(), quantile(p.maxRssKb, 0.5));
        // Ratios within a round are the least disturbed by load that comes and goes.
        for (size_t base = 0; base < std::min<size_t>(2, programs.size()); ++base) {
            if (base == i)
                continue;
            std::vector<double> ratios;
            for (const auto &times : rounds) {
                if (times[i] > 0 && times[base] > 0)
                    ratios.push_back(times[i] / times[base]);
            }
            if (!ratios.empty())
                std::printf("%s.ratio_%s=%.3f\n", n.c_str(), programs[base].name.c_str(), quantile(ratios, 0.5));
        }
    }
    return 0;
}
