// Starts the program and the empty Qt window alternately as whole processes and reports
// the median wall time from spawn to exit, the median of the pairs' time ratios and the
// median peak memory (max RSS) of each.
//
//   bench_startup <runs> <folder> <program> <empty window>
//
// The program gets <folder> as its argument; both inherit the environment (QT_QPA_PLATFORM,
// DISPLAY). Output is one "key=value" line per figure, for scripts/bench to tabulate.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Sample
{
    double milliseconds = 0;
    long maxRssKb = 0;
};

Sample runOnce(const std::vector<std::string> &command)
{
    std::vector<char *> argv;
    for (const std::string &arg : command)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    // Qt's warnings on stderr would only add terminal output to the measured time.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[0], std::strerror(spawned));
        std::exit(2);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("wait4");
        std::exit(2);
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d); run it by hand to see its messages\n", argv[0], status);
        std::exit(2);
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <runs> <folder> <program> <empty window>\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::vector<std::string> program = {argv[3], argv[2]};
    const std::vector<std::string> bare = {argv[4]};

    // A few unmeasured starts bring both into the file cache.
    for (int i = 0; i < 3; ++i) {
        runOnce(program);
        runOnce(bare);
    }

    std::vector<double> programTimes, bareTimes, pairRatios;
    std::vector<long> programRss, bareRss;
    for (int i = 0; i < runs; ++i) {
        // Alternate which one goes first, so that neither always inherits the other's state.
        Sample p, b;
        if (i % 2 == 0) {
            p = runOnce(program);
            b = runOnce(bare);
        } else {
            b = runOnce(bare);
            p = runOnce(program);
        }
        programTimes.push_back(p.milliseconds);
        bareTimes.push_back(b.milliseconds);
        pairRatios.push_back(p.milliseconds / b.milliseconds);
        programRss.push_back(p.maxRssKb);
        bareRss.push_back(b.maxRssKb);
    }

    const double programMedian = median(programTimes);
    const double bareMedian = median(bareTimes);
    std::printf("runs=%d\n", runs);
    std::printf("program_ms=%.1f\n", programMedian);
    std::printf("bare_ms=%.1f\n", bareMedian);
    // Each pair ran back to back, so the median of the pairs' ratios is the least disturbed
    // by load that comes and goes during the run.
    std::printf("ratio=%.3f\n", median(pairRatios));
    std::printf("ratio_of_medians=%.3f\n", programMedian / bareMedian);
    std::printf("program_rss_kb=%ld\n", median(programRss));
    std::printf("bare_rss_kb=%ld\n", median(bareRss));
    std::printf("rss_diff_kb=%ld\n", median(programRss) - median(bareRss));
    return 0;
}
