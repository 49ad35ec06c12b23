/*
 * Checks how the advertising key is read from an environment value or a settings file and what is
 * reported when there is none. Each test writes its own text to a temporary file and passes the
 * environment value as an argument, null standing for an unset one, so the process environment
 * plays no part. The last test reads the file that the build installs.
 */
#include "app/AdsSettings.hpp"
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class AdsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side from sharing a file.
        file = std::filesystem::temp_directory_path() / ("okey-ads-" + std::to_string(getpid()) + ".conf");
    }
    void TearDown() override { std::filesystem::remove(file); }
    // Binary mode keeps the line endings as given, and the temporary stream closes at the end of
    // the statement, so the file is complete before it is read.
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::filesystem::path file;
};

struct KeyCase {
    const char* key;
    bool good;
};
// The bad keys with a space, an x or a capital also have nine characters, so the length alone
// cannot reject them.
const KeyCase kKeys[] = {
    {"0a1b2c3d4", true},   {"9f8e7d6c5", true},    {"0a1b2c3d", false}, {"0a1b2c3d4e", false},
    {"0A1B2C3D4", false},  {"0a1b2c3dG", false},   {"0a1b2c3dz", false}, {"", false},
    {"0a1b 2c3d", false},  {"0x1b2c3d4", false},
};

TEST_F(AdsSettingsTest, TheKeyIsNineLowercaseHexCharactersFromTheEnvironmentOrTheFile) {
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(std::string("key '") + c.key + "'");
        // The file holds a good key, so falling back to it from a bad environment value would be
        // noticed.
        Write("app_key = 111111111\n");
        AdsKeySetting fromEnvironment = ReadAdsAppKey(c.key, file);
        // Puts a comment, a blank line, indentation, trailing spaces and a carriage return around
        // the key, none of which may end up in it.
        Write(std::string("# the key\n\n  app_key=") + c.key + "  \r\n");
        AdsKeySetting fromFile = ReadAdsAppKey(nullptr, file);
        for (const AdsKeySetting& s : {fromEnvironment, fromFile}) {
            EXPECT_EQ(s.key.has_value(), c.good);
            if (c.good) {
                EXPECT_EQ(*s.key, c.key);
                EXPECT_TRUE(s.error.empty());
            } else {
                EXPECT_NE(s.error.find("not 9 lowercase hexadecimal characters"), std::string::npos) << s.error;
                // An empty key is left out because find locates an empty string in any text.
                if (*c.key) {
                    EXPECT_EQ(s.error.find(c.key), std::string::npos) << "the key is in the message";
                }
            }
        }
        if (!c.good) {
            EXPECT_NE(fromEnvironment.error.find("OKEY_ADS_APP_KEY"), std::string::npos);
        }
    }
}

TEST_F(AdsSettingsTest, WithoutAKeyInTheFileOrAReadableFileItSaysWhy) {
    std::filesystem::remove(file);
    AdsKeySetting missing = ReadAdsAppKey(nullptr, file);
    EXPECT_FALSE(missing.key);
    EXPECT_NE(missing.error.find("cannot be read"), std::string::npos) << missing.error;
    EXPECT_NE(missing.error.find(file.string()), std::string::npos) << missing.error;

    // app_key_old carries a well-formed value, so matching the name by its beginning alone would
    // wrongly yield a key.
    Write("# only comments\nother = 0a1b2c3d4\napp_key_old = 0a1b2c3d4\n");
    AdsKeySetting none = ReadAdsAppKey(nullptr, file);
    EXPECT_FALSE(none.key);
    EXPECT_NE(none.error.find("has no app_key line"), std::string::npos) << none.error;

    // A good key line follows the 100 KiB of filler, so the file must be refused for its size.
    Write(std::string(100 * 1024, '#') + "\napp_key = 0a1b2c3d4\n");
    AdsKeySetting huge = ReadAdsAppKey(nullptr, file);
    EXPECT_FALSE(huge.key);
    EXPECT_NE(huge.error.find("too large"), std::string::npos) << huge.error;

    // rfind with position 0 can match only at the start, which makes this a prefix test.
    for (const AdsKeySetting& s : {missing, none, huge})
        EXPECT_EQ(s.error.rfind("Advertising is off for this run: ", 0), 0u) << s.error;
}

TEST_F(AdsSettingsTest, TheEnvironmentTakesThePlaceOfTheFileEvenWhenItIsWrong) {
    Write("app_key = 0a1b2c3d4\n");
    EXPECT_EQ(ReadAdsAppKey("9f8e7d6c5", file).key, std::optional<std::string>("9f8e7d6c5"));
    EXPECT_FALSE(ReadAdsAppKey("9F8E7D6C5", file).key);
    EXPECT_EQ(ReadAdsAppKey(nullptr, file).key, std::optional<std::string>("0a1b2c3d4"));
}

TEST_F(AdsSettingsTest, TheBuildPutsTheSettingsFileWithAGoodKeyBesideThePrograms) {
    std::filesystem::path path = AdsSettingsPath();
    EXPECT_EQ(path.filename(), "okey-ads.conf");
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    AdsKeySetting s = ReadAdsAppKey(nullptr, path);
    EXPECT_TRUE(s.key) << s.error;
}

}  // namespace
