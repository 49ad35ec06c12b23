#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include "platform/Engine.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/headless/HeadlessBackend.hpp"

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("okey-store-" + std::to_string(getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "prefs").string();
        engine.log().SetSink([this](LogLevel level, const std::string& m) {
            if (level == LogLevel::Warning) warnings.push_back(m);
        });
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void WriteFile(const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string ReadFile() { return ReadFile(path); }
    static std::string ReadFile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The names in a folder, sorted.
    static std::vector<std::string> Entries(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    HeadlessBackend backend;
    Engine engine{backend, EngineConfig{}};
    std::filesystem::path dir;
    std::string path;
    std::vector<std::string> warnings;
};

TEST_F(KeyValueStoreTest, RoundTripsThroughItsFile) {
    KeyValueStore store;
    store.Open(path);
    EXPECT_EQ(store.GetInt("currentPlayerIndex", -1), -1);
    store.SetInt("currentPlayerIndex", 3);
    store.SetInt("other", -12);
    ASSERT_TRUE(store.Save());
    KeyValueStore again;
    again.Open(path);
    EXPECT_EQ(again.GetInt("currentPlayerIndex", -1), 3);
    EXPECT_EQ(again.GetInt("other", 0), -12);
    again.DeleteKey("currentPlayerIndex");
    ASSERT_TRUE(again.Save());
    KeyValueStore third;
    third.Open(path);
    EXPECT_FALSE(third.HasKey("currentPlayerIndex"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(KeyValueStoreTest, MissingFileIsAFirstRunWithoutWarning) {
    KeyValueStore store;
    store.Open((dir / "absent").string());
    EXPECT_EQ(store.GetInt("k", 5), 5);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(KeyValueStoreTest, ReadsWhatItCanAndSetsAsideWhatItCannot) {
    const std::string big = "okey-store 1\na=1\n" + std::string(KeyValueStore::kMaxFileBytes, '\n');
    struct Case {
        const char* what;
        std::string content;
        std::string after;  // the file a save writes next, with the keys the store kept
        bool setAside;
        std::size_t warnings;
    };
    const Case cases[] = {
        {"a whole store", "okey-store 1\na=1\ncurrentPlayerIndex=2\n", "okey-store 1\na=1\ncurrentPlayerIndex=2\n", false, 0},
        {"blank lines", "okey-store 1\n\na=1\n\n", "okey-store 1\na=1\n", false, 0},
        {"a bad value: only that key is absent", "okey-store 1\na=1\ncurrentPlayerIndex=abc\nz=-4\n",
         "okey-store 1\na=1\nz=-4\n", false, 1},
        {"a value out of range", "okey-store 1\ncurrentPlayerIndex=99999999999\nb=2\n", "okey-store 1\nb=2\n", false, 1},
        {"a value cut off inside its line", "okey-store 1\nb=2\ncurrentPlayerIndex=", "okey-store 1\nb=2\n", false, 1},
        {"a last line without its newline may be cut off", "okey-store 1\nb=2\ncurrentPlayerIndex=3",
         "okey-store 1\nb=2\n", false, 1},
        {"garbage", "\x7f\x45\x4c\x46\x02\x01\x01garbage\n", "okey-store 1\n", true, 1},
        {"no header", "currentPlayerIndex=3\n", "okey-store 1\n", true, 1},
        {"truncated to nothing", "", "okey-store 1\n", true, 1},
        {"lines that are no KEY=NUMBER: the readable keys stay", "okey-store 1\na=1\nbad key=1\n=3\nnonsense\n",
         "okey-store 1\na=1\n", true, 1},
        {"over 1 MB", big, "okey-store 1\n", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path + ".corrupt");
        warnings.clear();
        WriteFile(c.content);
        KeyValueStore store;
        store.Open(path);
        EXPECT_EQ(warnings.size(), c.warnings);
        EXPECT_EQ(std::filesystem::exists(path + ".corrupt"), c.setAside);
        if (c.setAside) {
            EXPECT_EQ(ReadFile(path + ".corrupt"), c.content) << "set aside as it was";
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(path + ".corrupt"), std::string::npos) << warnings[0];
        }
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadFile(), c.after);
        EXPECT_EQ(warnings.size(), c.warnings) << "the save itself warns of nothing";
    }
}

TEST_F(KeyValueStoreTest, AFileSetAsideEarlierIsNotReplaced) {
    WriteFile("first garbage\n");
    KeyValueStore().Open(path);
    WriteFile("second garbage\n");
    KeyValueStore store;
    store.Open(path);
    EXPECT_EQ(ReadFile(path + ".corrupt"), "first garbage\n");
    EXPECT_EQ(ReadFile(path + ".corrupt.1"), "second garbage\n");
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(KeyValueStoreTest, UnreadableFileReadsAsEmptyWithOneWarning) {
    std::filesystem::create_directories(path);  // a folder where the file should be
    KeyValueStore store;
    store.Open(path);
    EXPECT_EQ(store.GetInt("k", 1), 1);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(KeyValueStoreTest, SaveKeepsThePermissionsAndMakesANewFileTheOwnersOnly) {
    auto permissions = [this] { return std::filesystem::status(path).permissions() & std::filesystem::perms::all; };
    const mode_t umaskBefore = ::umask(0);  // even an open umask gives others nothing
    KeyValueStore store;
    store.Open(path);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ::umask(umaskBefore);

    ::chmod(path.c_str(), 0640);
    store.SetInt("a", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(ReadFile(), "okey-store 1\na=2\n");
}

TEST_F(KeyValueStoreTest, SaveThroughASymbolicLinkReplacesItsTarget) {
    const auto target = dir / "elsewhere" / "real-prefs";
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::create_symlink(std::filesystem::path("elsewhere") / "real-prefs", path);
    // The target does not exist yet: the first save makes it.
    KeyValueStore store;
    store.Open(path);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("b", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadFile(target.string()), "okey-store 1\na=1\nb=2\n");
    KeyValueStore again;
    again.Open(path);
    EXPECT_EQ(again.GetInt("b", 0), 2);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"elsewhere", "prefs"}));
    EXPECT_EQ(Entries(target.parent_path()), (std::vector<std::string>{"real-prefs"}));
}

TEST_F(KeyValueStoreTest, TheTemporaryFileHasANameOfItsOwnAndNeverOutlivesASave) {
    // Whatever lies under an obvious temporary name is not ours to touch.
    std::filesystem::create_directories(path + ".tmp");
    KeyValueStore store;
    store.Open(path);
    for (int k = 0; k < 40; ++k) store.SetInt("key" + std::to_string(k), k);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"prefs", "prefs.tmp"}));
    const std::string saved = ReadFile();

    // A disk that fills up while writing: the old file stays whole and no temporary is left.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    store.SetInt("a", 2);
    const bool savedWhileFull = store.Save();
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(savedWhileFull);
    EXPECT_EQ(ReadFile(), saved);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"prefs", "prefs.tmp"}));

    // A rename that fails: a folder holding a file now stands where the file was.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    std::ofstream(path + "/inside") << "x";
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"prefs", "prefs.tmp"}));
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(KeyValueStoreTest, SaveMakesTheStateFolder) {
    KeyValueStore store;
    store.Open((dir / "deep" / "er" / "prefs").string());
    store.SetInt("a", 4);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(std::filesystem::exists(dir / "deep" / "er" / "prefs"));
}

}  // namespace

namespace {

TEST_F(KeyValueStoreTest, AnyLineItCannotReadCountsAgainstTheFile) {
    struct Case {
        const char* what;
        std::string content;
        std::string after;
        bool setAside;
    };
    const Case cases[] = {
        {"a number followed by more: only that key is absent", "okey-store 1\na=1\ncurrentPlayerIndex=3x\n",
         "okey-store 1\na=1\n", false},
        {"a single line that is no KEY=NUMBER: set aside, the readable keys stay", "okey-store 1\na=1\nnonsense\n",
         "okey-store 1\na=1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path + ".corrupt");
        warnings.clear();
        WriteFile(c.content);
        KeyValueStore store;
        store.Open(path);
        EXPECT_EQ(warnings.size(), 1u);
        EXPECT_EQ(std::filesystem::exists(path + ".corrupt"), c.setAside);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadFile(), c.after);
    }
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeSetAsideIsNeverReplaced) {
    // Every name the file could be set aside under is taken.
    std::ofstream(path + ".corrupt") << "older\n";
    for (int n = 1; n < 1000; ++n) std::ofstream(path + ".corrupt." + std::to_string(n)) << "older\n";
    WriteFile("not a store\n");
    KeyValueStore store;
    store.Open(path);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot be set aside"), std::string::npos) << warnings[0];
    EXPECT_EQ(store.GetInt("currentPlayerIndex", -1), -1);
    store.SetInt("currentPlayerIndex", 2);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadFile(), "not a store\n");
    EXPECT_EQ(ReadFile(path + ".corrupt.999"), "older\n");
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(KeyValueStoreTest, ASaveThatCannotStartSaysSo) {
    // A plain file stands where the state folder should be.
    std::ofstream(dir / "state") << "x";
    KeyValueStore store;
    store.Open((dir / "state" / "prefs").string());
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(ReadFile((dir / "state").string()), "x");
}

}  // namespace
