#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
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
    std::string ReadFile() {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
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

TEST_F(KeyValueStoreTest, DamagedFilesReadAsEmptyWithOneWarning) {
    const std::string cases[] = {
        "okey-store 1\ncurrentPlayerIndex=3",      // cut off before its newline
        "okey-store 1\ncurrentPlayerIndex=",       // cut off inside a line
        "okey-store 1\ncurrentPlayerIndex=3x\n",   // not a number
        "okey-store 1\ncurrentPlayerIndex=99999999999\n",  // out of range
        "okey-store 1\n=3\n",                      // no key
        "\x7f\x45\x4c\x46\x02\x01\x01garbage\n",   // not a store at all
        "okey-store 1\nbad key=1\n",               // a key with a blank
        "",                                        // truncated to nothing
    };
    for (const std::string& text : cases) {
        warnings.clear();
        WriteFile(text);
        KeyValueStore store;
        store.Open(path);
        EXPECT_EQ(store.GetInt("currentPlayerIndex", -7), -7) << text;
        EXPECT_EQ(warnings.size(), 1u) << text;
    }
}

TEST_F(KeyValueStoreTest, UnreadableFileReadsAsEmptyWithOneWarning) {
    std::filesystem::create_directories(path);  // a folder where the file should be
    KeyValueStore store;
    store.Open(path);
    EXPECT_EQ(store.GetInt("k", 1), 1);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(KeyValueStoreTest, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
    KeyValueStore store;
    store.Open(path);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    std::string before = ReadFile();
    // A temporary that cannot be written: the old file stays as it was.
    std::filesystem::create_directories(path + ".tmp");
    store.SetInt("a", 2);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadFile(), before);
    std::filesystem::remove_all(path + ".tmp");
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    KeyValueStore again;
    again.Open(path);
    EXPECT_EQ(again.GetInt("a", 0), 2);
}

TEST_F(KeyValueStoreTest, SaveMakesTheStateFolder) {
    KeyValueStore store;
    store.Open((dir / "deep" / "er" / "prefs").string());
    store.SetInt("a", 4);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(std::filesystem::exists(dir / "deep" / "er" / "prefs"));
}

}  // namespace
