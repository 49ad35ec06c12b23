#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

// The built program, run as a process of its own: what a match costs from the outside.
namespace {

std::filesystem::path Program() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "okey";
    return error || !std::filesystem::exists(program) ? std::filesystem::path{} : program;
}

std::string PrefsPath() {
    return (std::filesystem::temp_directory_path() / ("okey-bench-prefs-" + std::to_string(getpid()))).string();
}

// In a child: stdout and stderr on the given descriptor, then the program plays the benchmarks'
// matches (seed 3, the human timing out after 0.5 s).
[[noreturn]] void ExecMatches(const std::string& program, const std::string& prefs, int output, int matches = 1) {
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    if (output > STDERR_FILENO) close(output);
    const std::string count = std::to_string(matches);
    execl(program.c_str(), "okey", "--headless", "--seed", "3", "--turn-timeout", "0.5", "--matches", count.c_str(),
          "--prefs", prefs.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// The largest resident size of a process, from its own memory map (kB).
long PeakResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

// Whole matches as the program plays them through a pipe, its stdout and stderr read by this
// process as `okey ... 2>&1 | cat` would: the program's CPU time per match, output and its share
// of the start-up included, to set beside WholeMatch, which plays a match in-process without
// output. The argument is the number of matches the process plays; with one, the start-up
// (loading the window backend's shared libraries) is most of the difference.
static void WholeMatchProcess(benchmark::State& state) {
    const int matches = static_cast<int>(state.range(0));
    const auto program = Program();
    if (program.empty()) {
        state.SkipWithError("the okey program is not beside the benchmarks");
        return;
    }
    const std::string prefs = PrefsPath();
    for (auto _ : state) {
        int ends[2];
        if (pipe(ends) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            ExecMatches(program, prefs, ends[1], matches);
        }
        close(ends[1]);
        char buffer[65536];
        while (read(ends[0], buffer, sizeof buffer) > 0) {}
        close(ends[0]);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the match did not end normally");
            return;
        }
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
        state.SetIterationTime((seconds(usage.ru_utime) + seconds(usage.ru_stime)) / matches);
    }
    std::error_code error;
    std::filesystem::remove(prefs, error);
}
BENCHMARK(WholeMatchProcess)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// The peak memory of a whole headless match, the program's own. The kernel's figure for a child
// (ru_maxrss) also counts the copy of this process that fork made before the exec, so the child
// is traced instead and its high-water mark read from its own map just before it exits.
static void MatchPeakMemory(benchmark::State& state) {
    const auto program = Program();
    if (program.empty()) {
        state.SkipWithError("the okey program is not beside the benchmarks");
        return;
    }
    const std::string prefs = PrefsPath();
    long peakKiB = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            ExecMatches(program, prefs, open("/dev/null", O_WRONLY));
        }
        int status = 0;
        waitpid(child, &status, 0);  // stopped at the exec
        if (!WIFSTOPPED(status) || ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT) != 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            state.SkipWithError("the program cannot be traced here");
            return;
        }
        long childPeak = -1;
        int passOn = 0;
        while (ptrace(PTRACE_CONT, child, nullptr, passOn) == 0 && waitpid(child, &status, 0) == child &&
               WIFSTOPPED(status)) {
            passOn = 0;
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) childPeak = PeakResidentKiB(child);
            else passOn = WSTOPSIG(status);  // a signal of its own: deliver it
        }
        if (WIFSTOPPED(status)) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || childPeak < 0) {
            state.SkipWithError("the match did not end normally");
            return;
        }
        peakKiB = std::max(peakKiB, childPeak);
    }
    std::error_code error;
    std::filesystem::remove(prefs, error);
    state.counters["peak_KiB"] = static_cast<double>(peakKiB);
}
BENCHMARK(MatchPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
