/*
 * Checks that opening the log refuses a symbolic link, replaces the previous log and creates a
 * file only its owner can read and write. Every test works in a fresh directory of its own, which
 * is removed afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include "app/LogFile.hpp"

namespace {

namespace fs = std::filesystem;

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep parallel runs and different tests apart.
        dir = fs::temp_directory_path() /
              ("okey-logfile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        log = dir / "okey.log";
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string ReadAll(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir, log;
};

TEST_F(LogFileTest, NeverWritesThroughASymbolicLink) {
    struct Case {
        const char* what;
        bool targetExists;
    };
    // The second link points at nothing, where opening it for writing could create the target.
    for (const Case c : {Case{"a link to a file", true}, Case{"a link to nothing yet", false}}) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, since create_symlink fails on an existing path.
        fs::remove(log);
        fs::remove(dir / "target");
        if (c.targetExists) std::ofstream(dir / "target") << "precious\n";
        // A relative target is resolved from the link's own directory, so this means dir /
        // "target".
        fs::create_symlink("target", log);
        LogFile file;
        std::string why;
        EXPECT_FALSE(file.Open(log.string(), why));
        EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
        // Writing after a refused Open must have no effect on the target.
        file.Write(LogLevel::Info, "a line");
        EXPECT_TRUE(fs::is_symlink(log));
        EXPECT_EQ(fs::exists(dir / "target"), c.targetExists);
        // ReadAll gives an empty string for a missing file, so one comparison serves both cases.
        EXPECT_EQ(ReadAll(dir / "target"), c.targetExists ? "precious\n" : "");
    }
}

TEST_F(LogFileTest, ReplacesTheLogOfTheLastRunAndMakesANewOneTheOwnersOnly) {
    // A umask of 0 masks nothing, so the narrow permissions checked below must come from Open
    // itself.
    const mode_t umaskBefore = ::umask(0);
    {
        LogFile file;
        std::string why;
        ASSERT_TRUE(file.Open(log.string(), why)) << why;
        file.Write(LogLevel::Info, "the first run wrote a longer line");
    }
    ::umask(umaskBefore);
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    LogFile file;
    std::string why;
    ASSERT_TRUE(file.Open(log.string(), why)) << why;
    // Shorter than the first run's line, so any old text not cut off would remain visible behind
    // it.
    file.Write(LogLevel::Info, "second run");
    EXPECT_EQ(ReadAll(log), "[info] second run\n");
}

}  // namespace
