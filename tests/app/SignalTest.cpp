#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Where the output stream that the test does not watch goes.
enum class Elsewhere { File, Closed, Full, GonePipe, GonePipeWithSigpipeIgnored };

// The program, started with one of its output streams on a pipe and the signals at their
// defaults (a test runner may have started us with some of them ignored).
class Program {
public:
    Program(const std::vector<std::string>& args, const std::vector<std::string>& environment, int watchedStream,
            Elsewhere other = Elsewhere::File, const std::string& otherFile = "/dev/null") {
        int pipeEnds[2], gone[2] = {-1, -1};
        if (::pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
        const int otherStream = watchedStream == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        switch (other) {
            case Elsewhere::File:
                posix_spawn_file_actions_addopen(&files, otherStream, otherFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                break;
            case Elsewhere::Closed: posix_spawn_file_actions_addclose(&files, otherStream); break;
            case Elsewhere::Full: posix_spawn_file_actions_addopen(&files, otherStream, "/dev/full", O_WRONLY, 0); break;
            case Elsewhere::GonePipe:
            case Elsewhere::GonePipeWithSigpipeIgnored:
                // A reader that has already gone.
                if (::pipe(gone) != 0) throw std::runtime_error("no pipe");
                ::close(gone[0]);
                posix_spawn_file_actions_adddup2(&files, gone[1], otherStream);
                posix_spawn_file_actions_addclose(&files, gone[1]);
                break;
        }
        posix_spawn_file_actions_adddup2(&files, pipeEnds[1], watchedStream);
        posix_spawn_file_actions_addclose(&files, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&files, pipeEnds[1]);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
        // A signal ignored here stays ignored in the program, as under a shell that ignores it.
        const bool ignorePipe = other == Elsewhere::GonePipeWithSigpipeIgnored;
        if (!ignorePipe) sigaddset(&defaults, SIGPIPE);
        void (*pipeBefore)(int) = ignorePipe ? ::signal(SIGPIPE, SIG_IGN) : SIG_DFL;
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        std::vector<std::string> argStrings = {OKEY_PROGRAM};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<std::string> envStrings(environment);
        for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (auto& a : argStrings) argv.push_back(a.data());
        for (auto& e : envStrings) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        int spawned = posix_spawn(&pid_, OKEY_PROGRAM, &files, &attributes, argv.data(), envp.data());
        if (ignorePipe) ::signal(SIGPIPE, pipeBefore);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
        ::close(pipeEnds[1]);
        if (gone[1] >= 0) ::close(gone[1]);
        output_ = pipeEnds[0];
        if (spawned != 0) throw std::runtime_error(std::string("cannot start the program: ") + std::strerror(spawned));
    }
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(output_);
    }

    // Reads until a line holds the text (true), the output ends or the time runs out (false).
    bool ReadUntil(const std::string& text, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::size_t checked = 0;
        while (std::chrono::steady_clock::now() < end) {
            for (std::size_t nl; (nl = seen_.find('\n', checked)) != std::string::npos; checked = nl + 1)
                if (seen_.substr(checked, nl - checked).find(text) != std::string::npos) return true;
            if (!ReadSome(end)) return false;
        }
        return false;
    }
    // Reads the rest and waits for the end; the exit status, or -1 for an end by a signal.
    int Finish(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (ReadSome(end)) {}
        return WaitUntil(end);
    }
    // Waits for the end without reading: the exit status, -1 for an end by a signal, -2 for none.
    int WaitWithoutReading(std::chrono::seconds limit) { return WaitUntil(std::chrono::steady_clock::now() + limit); }
    int WaitUntil(std::chrono::steady_clock::time_point end) {
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(10000);
        }
        return -2;
    }
    // Shrinks the pipe and waits, reading nothing, until the program has filled it (true).
    bool FillThePipe(std::chrono::seconds limit) {
        const int size = ::fcntl(output_, F_SETPIPE_SZ, 4096);
        const auto end = std::chrono::steady_clock::now() + limit;
        for (int queued = 0; std::chrono::steady_clock::now() < end; ::usleep(10000))
            if (::ioctl(output_, FIONREAD, &queued) == 0 && size > 0 && queued >= size) return true;
        return false;
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    const std::string& output() const { return seen_; }

private:
    bool ReadSome(std::chrono::steady_clock::time_point end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{output_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    pid_t pid_ = 0;
    int output_ = -1;
    std::string seen_;
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Polls the file until it holds the text, or the time runs out.
bool FileHolds(const std::filesystem::path& file, const std::string& text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadAll(file).find(text) != std::string::npos) return true;
        ::usleep(20000);
    }
    return false;
}

std::string LastLine(const std::string& text) {
    if (text.empty() || text.back() != '\n') return "(the output does not end with a whole line)";
    const std::string body = text.substr(0, text.size() - 1);
    return body.substr(body.rfind('\n') + 1);  // from the start when there is one line only
}

class SignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("okey-signal-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        prefs = (dir / "prefs").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Seat 3 starts the hand (the one after the stored seat); the quit deletes the stored seat.
    void WriteStore() { std::ofstream(prefs) << "okey-store 1\ncurrentPlayerIndex=2\nwitness=5\n"; }
    std::string Store() { return ReadAll(prefs); }

    struct Case {
        const char* name;
        int signal;
    };
    static constexpr Case kCases[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

    std::filesystem::path dir;
    std::string prefs;
};

TEST_F(SignalTest, AQuitSignalEndsAHeadlessMatchLikeClosingTheWindow) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteStore();
        // The human's turns last an hour of game time, so the match is surely still on. Output
        // on a pipe comes in blocks; the log, far longer than the labels, shows the first soon.
        const auto labels = dir / "labels";
        Program game({"--headless", "--seed", "3", "--turn-timeout", "3600", "--prefs", prefs}, {}, STDERR_FILENO,
                     Elsewhere::File, labels.string());
        ASSERT_TRUE(game.ReadUntil("[info] Passing turn", std::chrono::seconds(60))) << game.output();
        game.Signal(c.signal);
        EXPECT_EQ(game.Finish(std::chrono::seconds(60)), 128 + c.signal);
        const std::string printed = ReadAll(labels);
        EXPECT_TRUE(std::regex_match(LastLine(printed), std::regex("[A-Za-z0-9]+: .+"))) << LastLine(printed);
        EXPECT_EQ(printed.find("Line1:"), std::string::npos) << "the match was not over";
        EXPECT_TRUE(std::regex_match(LastLine(game.output()), std::regex("\\[(info|warning|error)\\] .+")))
            << LastLine(game.output());
        EXPECT_EQ(Store(), "okey-store 1\nwitness=5\n");
    }
}

TEST_F(SignalTest, AQuitSignalEndsARunWhoseOutputNobodyReads) {
    struct Blocked {
        const char* name;
        int signal;
        int stream;
    };
    const Blocked cases[] = {{"SIGINT, stdout", SIGINT, STDOUT_FILENO},
                             {"SIGTERM, stdout", SIGTERM, STDOUT_FILENO},
                             {"SIGHUP, stdout", SIGHUP, STDOUT_FILENO},
                             {"SIGTERM, stderr", SIGTERM, STDERR_FILENO}};
    for (const Blocked& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore();
        Program game({"--headless", "--matches", "100000", "--turn-timeout", "0.5", "--prefs", prefs}, {}, c.stream);
        ASSERT_TRUE(game.FillThePipe(std::chrono::seconds(60)));
        ::usleep(100000);  // let its next write block
        game.Signal(c.signal);
        // A generous limit: this checks that the run ends, not how fast.
        EXPECT_EQ(game.WaitWithoutReading(std::chrono::seconds(20)), 128 + c.signal);
        EXPECT_EQ(Store(), "okey-store 1\nwitness=5\n");
    }
}

TEST_F(SignalTest, OutputThatCannotBeWrittenEndsTheRunAsAQuitDoes) {
    struct Unwritable {
        const char* name;
        Elsewhere stdoutTo;
        int exitStatus;
        const char* message;  // on stderr; none when the reader has gone
    };
    const Unwritable cases[] = {
        {"reader gone", Elsewhere::GonePipe, 141, nullptr},
        {"reader gone, SIGPIPE ignored", Elsewhere::GonePipeWithSigpipeIgnored, 141, nullptr},
        {"stdout closed", Elsewhere::Closed, 1, "okey: cannot write to standard output: Bad file descriptor"},
        {"device full", Elsewhere::Full, 1, "okey: cannot write to standard output: No space left on device"},
    };
    for (const Unwritable& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore();
        // Far more matches than the limit allows: only the failed write can end the run in time.
        Program game({"--headless", "--matches", "100000", "--turn-timeout", "0.5", "--prefs", prefs}, {}, STDERR_FILENO,
                     c.stdoutTo);
        EXPECT_EQ(game.Finish(std::chrono::seconds(20)), c.exitStatus);
        std::vector<std::string> messages;
        std::istringstream lines(game.output());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("okey: ", 0) == 0) messages.push_back(line);
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(Store(), "okey-store 1\nwitness=5\n");
    }
}

#ifdef OKEY_HAS_WINDOW
TEST_F(SignalTest, AQuitSignalEndsAWindowMatchLikeClosingTheWindow) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteStore();
        // The window writes its development log to a file beside the store.
        const auto log = dir / "okey.log";
        std::filesystem::remove(log);
        Program game({"--seed", "3", "--turn-timeout", "3600", "--prefs", prefs},
                     {"SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=software"}, STDERR_FILENO);
        ASSERT_TRUE(FileHolds(log, "[info] Draw from mid", std::chrono::seconds(60))) << game.output();
        game.Signal(c.signal);
        EXPECT_EQ(game.Finish(std::chrono::seconds(60)), 128 + c.signal) << game.output();
        EXPECT_TRUE(std::regex_match(LastLine(ReadAll(log)), std::regex("\\[(info|warning|error)\\] .+")))
            << LastLine(ReadAll(log));
        EXPECT_EQ(game.output().back(), '\n') << "the terminal's lines are whole too";
        EXPECT_EQ(Store(), "okey-store 1\nwitness=5\n");
    }
}
#endif

}  // namespace
