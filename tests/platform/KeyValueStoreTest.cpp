/*
 * Drives a key-value store against real files: each fixture test plants some state on disk, opens
 * a store on it, changes and saves it, then compares the file's bytes, the folder listing and the
 * warnings. The store reads its file in Open, answers from memory and goes back to the disk in
 * Save, so persistence is checked by opening a second store on the same path. Warnings arrive
 * through the engine's log sink, which the fixture connects before a test body runs. The heavier
 * tests add signals, file size limits, locks and forked processes to interrupt a save or to set
 * several against each other.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include "platform/Engine.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/headless/HeadlessBackend.hpp"

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    // The process id and the test name make the folder unique, so test processes running side by
    // side do not share one. It is emptied first because a process id can come round again after a
    // run that never reached TearDown.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("okey-store-" + std::to_string(getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "prefs").string();
        // Only warnings are collected and other levels are dropped, so an empty list says nothing
        // about errors or plain notes. A test that expects exactly one warning counts those of
        // Open and Save together unless it clears the list between them.
        engine.log().SetSink([this](LogLevel level, const std::string& m) {
            if (level == LogLevel::Warning) warnings.push_back(m);
        });
    }
    // gtest runs this after a failed ASSERT too. The forked children leave through _exit and so
    // skip it, otherwise a child would delete the folder its parent is still using.
    void TearDown() override { std::filesystem::remove_all(dir); }
    void WriteFile(const std::string& text) {
        // The unnamed stream dies at the end of the statement, which flushes and closes the file
        // before a store opens it.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string ReadFile() { return ReadFile(path); }
    // A file that cannot be opened reads as an empty string, just like an empty file, so an
    // expected empty result would not prove that the file exists.
    static std::string ReadFile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The names in a folder, sorted.
    static std::vector<std::string> Entries(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        // The iterator gives names in no set order, hence the sort. Comparing the whole listing
        // with a literal also catches stray files that a check for one name would miss.
        for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Must stay above the engine, which is constructed from it: members are built in the order
    // they are declared and destroyed in reverse.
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
    // A second store has nothing in memory, so the values it returns can only have come from the
    // file.
    KeyValueStore again;
    again.Open(path);
    EXPECT_EQ(again.GetInt("currentPlayerIndex", -1), 3);
    EXPECT_EQ(again.GetInt("other", 0), -12);
    // The deletion reaches the file with the next Save, which is why a third store is needed to
    // see that the key is gone.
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
    // The header and a=1 take 17 bytes, so the text is 17 bytes over the limit. The padding is
    // blank lines, which are accepted in a small file, so size is the only ground for refusing
    // this one, and a=1 is not kept.
    const std::string big = "okey-store 1\na=1\n" + std::string(KeyValueStore::kMaxFileBytes, '\n');
    // Damage comes in two degrees. A bad value costs its own key and one warning, and the file
    // stays where it is; a bad header, a line that is no pair, or too large a file moves the whole
    // file aside, also with one warning.
    struct Case {
        const char* what;
        std::string content;
        std::string after;  // the file a save writes next, with the keys the store kept
        bool setAside;
        std::size_t warnings;
    };
    // A last line without a newline is dropped even when its number parses: currentPlayerIndex=3
    // could be the start of 31. 99999999999 is above 2147483647, the top of a 32-bit int, so that
    // key is dropped while b=2 on the line after it is still read.
    const Case cases[] = {
        {"a whole store", "okey-store 1\na=1\ncurrentPlayerIndex=2\n", "okey-store 1\na=1\ncurrentPlayerIndex=2\n", false, 0},
        {"blank lines", "okey-store 1\n\na=1\n\n", "okey-store 1\na=1\n", false, 0},
        {"a bad value: only that key is absent", "okey-store 1\na=1\ncurrentPlayerIndex=abc\nz=-4\n",
         "okey-store 1\na=1\nz=-4\n", false, 1},
        {"a value out of range", "okey-store 1\ncurrentPlayerIndex=99999999999\nb=2\n", "okey-store 1\nb=2\n", false, 1},
        {"a value cut off inside its line", "okey-store 1\nb=2\ncurrentPlayerIndex=", "okey-store 1\nb=2\n", false, 1},
        {"a last line without its newline may be cut off", "okey-store 1\nb=2\ncurrentPlayerIndex=3",
         "okey-store 1\nb=2\n", false, 1},
        {"a number followed by more: only that key is absent", "okey-store 1\na=1\ncurrentPlayerIndex=3x\n",
         "okey-store 1\na=1\n", false, 1},
        {"garbage", "\x7f\x45\x4c\x46\x02\x01\x01garbage\n", "okey-store 1\n", true, 1},
        {"no header", "currentPlayerIndex=3\n", "okey-store 1\n", true, 1},
        {"truncated to nothing", "", "okey-store 1\n", true, 1},
        {"lines that are no KEY=NUMBER: the readable keys stay", "okey-store 1\na=1\nbad key=1\n=3\nnonsense\n",
         "okey-store 1\na=1\n", true, 1},
        {"a single line that is no KEY=NUMBER: set aside, the readable keys stay", "okey-store 1\na=1\nnonsense\n",
         "okey-store 1\na=1\n", true, 1},
        {"over 1 MB", big, "okey-store 1\n", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left by the case before would hold this name, push the next one to a numbered
        // name and make the existence check below pass for the wrong reason.
        std::filesystem::remove(path + ".corrupt");
        warnings.clear();
        WriteFile(c.content);
        KeyValueStore store;
        store.Open(path);
        EXPECT_EQ(warnings.size(), c.warnings);
        EXPECT_EQ(std::filesystem::exists(path + ".corrupt"), c.setAside);
        if (c.setAside) {
            EXPECT_EQ(ReadFile(path + ".corrupt"), c.content) << "set aside as it was";
            // ASSERT rather than EXPECT, because the next line indexes the first warning and must
            // not run on an empty list.
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(path + ".corrupt"), std::string::npos) << warnings[0];
        }
        // Nothing was set since Open, yet the save still writes the file out afresh: the
        // blank-line case comes back without its blank lines. That makes the file a picture of
        // what the store kept.
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadFile(), c.after);
        EXPECT_EQ(warnings.size(), c.warnings) << "the save itself warns of nothing";
    }
}

TEST_F(KeyValueStoreTest, AFileSetAsideEarlierIsNotReplaced) {
    WriteFile("first garbage\n");
    // Open alone moves the bad file aside, no Save needed, so a temporary store is enough. That
    // frees the path for the second file, which finds the plain name taken and goes to .corrupt.1.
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
    // Unlike a missing file, which is silent, something that exists but cannot be read as a file
    // is worth a warning.
    KeyValueStore store;
    store.Open(path);
    EXPECT_EQ(store.GetInt("k", 1), 1);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(KeyValueStoreTest, SaveKeepsThePermissionsAndMakesANewFileTheOwnersOnly) {
    // Looks the path up at each call, so it sees the file that the latest save put there. The mask
    // keeps the nine read, write and execute bits and drops set-user-id, set-group-id and sticky.
    auto permissions = [this] { return std::filesystem::status(path).permissions() & std::filesystem::perms::all; };
    // With a umask of 0 nothing is filtered from the mode a file is created with, so the 0600
    // expected below has to be asked for by the store itself. The umask belongs to the whole
    // process, so the old one is put back.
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
    // The mode set by hand differs from the 0600 of a new file, so this shows that a save over an
    // existing file carries its mode along.
    EXPECT_EQ(permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(ReadFile(), "okey-store 1\na=2\n");
}

TEST_F(KeyValueStoreTest, SaveThroughASymbolicLinkReplacesItsTarget) {
    // The link text is relative, so it resolves against the folder that holds the link and not
    // against the working directory. Link and target lie in different folders, which shows where
    // the save does its work.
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
    // Both folders are listed because a temporary file could be left beside the link or beside its
    // target.
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"elsewhere", "prefs"}));
    EXPECT_EQ(Entries(target.parent_path()), (std::vector<std::string>{"real-prefs"}));
}

TEST_F(KeyValueStoreTest, TheTemporaryFileHasANameOfItsOwnAndNeverOutlivesASave) {
    // Whatever lies under an obvious temporary name is not ours to touch.
    std::filesystem::create_directories(path + ".tmp");
    KeyValueStore store;
    store.Open(path);
    // Forty keys make a file of 353 bytes: 13 for the header, 70 for key0 to key9 and 270 for the
    // rest. It has to be well over the 64 byte limit set further down, so that the write there
    // breaks off partway.
    for (int k = 0; k < 40; ++k) store.SetInt("key" + std::to_string(k), k);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"prefs", "prefs.tmp"}));
    const std::string saved = ReadFile();

    // A disk that fills up while writing: the old file stays whole and no temporary is left.
    std::signal(SIGXFSZ, SIG_IGN);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, much as it would on a full disk.
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    rlimit small = before;
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    store.SetInt("a", 2);
    // The result is kept and checked only once the limit is lifted, because the limit holds for
    // every regular file this process writes, including a log that the test output may be sent to.
    const bool savedWhileFull = store.Save();
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(savedWhileFull);
    EXPECT_EQ(ReadFile(), saved);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"prefs", "prefs.tmp"}));

    // A folder holding a file now stands where the file was: it is not replaced.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    std::ofstream(path + "/inside") << "x";
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"prefs", "prefs.tmp"}));
    // One warning for the full disk and one for the folder in the way; the successful first save
    // added none.
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(KeyValueStoreTest, SaveMakesTheStateFolder) {
    KeyValueStore store;
    // Two levels are missing, so making just the last folder would not be enough.
    store.Open((dir / "deep" / "er" / "prefs").string());
    store.SetInt("a", 4);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(std::filesystem::exists(dir / "deep" / "er" / "prefs"));
}

// Whatever stands at the path and is not a regular file stays as it was, however often the store saves.
TEST_F(KeyValueStoreTest, APathThatIsNotARegularFileIsNeverReplaced) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing. That is why the path and the folder are passed in.
        void (*make)(const std::string& path, const fs::path& dir);
        bool beforeOpen;  // there at the start, or put there between the start and the save
        fs::file_type stays;  // what the path itself still is afterwards
    };
    const Case cases[] = {
        {"a pipe", [](const std::string& p, const fs::path&) { ::mkfifo(p.c_str(), 0600); }, true, fs::file_type::fifo},
        {"a folder", [](const std::string& p, const fs::path&) { fs::create_directory(p); }, true,
         fs::file_type::directory},
        {"a link to a pipe",
         [](const std::string& p, const fs::path& d) {
             ::mkfifo((d / "pipe").c_str(), 0600);
             fs::create_symlink("pipe", p);
         },
         true, fs::file_type::symlink},
        {"a loop of links",
         [](const std::string& p, const fs::path& d) {
             // The path leads to loop and loop leads back to the path, so following the links
             // never arrives at a file.
             fs::create_symlink("loop", p);
             fs::create_symlink("prefs", d / "loop");
         },
         true, fs::file_type::symlink},
        {"a pipe put there after the start", [](const std::string& p, const fs::path&) { ::mkfifo(p.c_str(), 0600); },
         false, fs::file_type::fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the case before made but keeps the folder itself, since the path lies in
        // it.
        for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        warnings.clear();
        if (c.beforeOpen) c.make(path, dir);
        const std::vector<std::string> before = Entries(dir);
        // Asked before anything is opened. For the pipe that comes later the path is still free at
        // this point, so the answer is yes although the saves will fail.
        EXPECT_EQ(KeyValueStore::CanKeepOnDisk(path), !c.beforeOpen);
        KeyValueStore store;
        // An ordinary blocking open of a pipe for reading waits for a writer, and none ever comes
        // here. A store that opened the path without regard to its kind would hang the test
        // instead of failing it.
        store.Open(path);
        if (!c.beforeOpen) c.make(path, dir);
        store.SetInt("a", 7);
        EXPECT_FALSE(store.Save());
        EXPECT_FALSE(store.Save()) << "the quit saves twice";
        // symlink_status looks at the path itself. With status, a link to a pipe would show as a
        // pipe, and a link that had been replaced could go unnoticed.
        EXPECT_EQ(fs::symlink_status(path).type(), c.stays);
        EXPECT_EQ(Entries(dir), c.beforeOpen ? before : std::vector<std::string>{"prefs"}) << "nothing beside it";
        EXPECT_EQ(store.GetInt("a", 0), 7) << "kept in memory";
        // One warning for Open and both saves together, whether the obstacle is met at the start
        // or at the first save.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("kept in memory"), std::string::npos) << warnings[0];
    }
    // A link whose target is yet to be made is no obstacle: the first save makes it.
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    fs::create_symlink("real", path);
    // The link exists but its target does not, so a check that simply took a failed lookup for an
    // obstacle would refuse it. The empty path names no place at all and is refused.
    EXPECT_TRUE(KeyValueStore::CanKeepOnDisk(path));
    EXPECT_FALSE(KeyValueStore::CanKeepOnDisk(""));
}

TEST_F(KeyValueStoreTest, ASaveRemovesOnlyTheTemporaryFilesKilledSavesOfThisStoreLeft) {
    namespace fs = std::filesystem;
    // Leaves a store that breaks off inside a value, as an interrupted write would. The full path
    // is returned for the callers that lock the file, change its owner or read it back.
    auto make = [this](const std::string& name) {
        std::ofstream(dir / name) << "okey-store 1\nhalf=";
        return (dir / name).string();
    };
    make("prefs.tmp.AbC123");  // a save killed midway: nobody holds its lock
    make("prefs.tmp.zz0099");
    // The live temporary file of another save of this store, locked by its writer.
    const int live = ::open(make("prefs.tmp.Live01").c_str(), O_RDONLY | O_CLOEXEC);
    // A flock lock belongs to one opening of the file, so a second open by the store conflicts
    // with it even within this same process. It is held until the end of the test.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    // Names that are not the store's own temporaries, and files that are not plain files of ours.
    for (const char* name : {"prefs.tmp.abc", "prefs.tmp.ABCDEFG", "prefs.tmp.AB-DEF", "other.tmp.ABCDEF", "prefs.tmp",
                             "prefs.corrupt"})
        make(name);
    ::mkfifo((dir / "prefs.tmp.Fifo01").c_str(), 0600);
    const std::string target = make("elsewhere");
    fs::create_symlink("elsewhere", dir / "prefs.tmp.Link01");
    // Only the two unlocked leftovers are missing from this list. A name counts as the store's own
    // with exactly six letters or digits after prefs.tmp., so three characters, seven characters
    // and one with a hyphen all stay. The pipe and the link have fitting names but are not plain
    // files.
    std::vector<std::string> expected = {"elsewhere",         "other.tmp.ABCDEF", "prefs",           "prefs.corrupt",
                                         "prefs.tmp",         "prefs.tmp.AB-DEF", "prefs.tmp.ABCDEFG", "prefs.tmp.Fifo01",
                                         "prefs.tmp.Link01", "prefs.tmp.Live01", "prefs.tmp.abc"};
    // Giving a file away takes root, so for other users the condition stops at its first half and
    // the file is not even made.
    if (::geteuid() == 0 && ::chown(make("prefs.tmp.Other1").c_str(), 65534, 65534) == 0)
        expected.push_back("prefs.tmp.Other1");  // another user's
    std::sort(expected.begin(), expected.end());

    KeyValueStore store;
    store.Open(path);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Entries(dir), expected);
    // Neither the link nor the file it points to may be harmed by the clearing.
    EXPECT_EQ(ReadFile(target), "okey-store 1\nhalf=");
    EXPECT_TRUE(warnings.empty());
    ::close(live);
}

// Saves killed midway, then saves of several processes at once: the store stays whole and no
// temporary file is left over.
TEST_F(KeyValueStoreTest, KilledAndConcurrentSavesLeaveAWholeStoreAndNoTemporaryFiles) {
    // Large, so that a save lasts long enough to be killed in the middle.
    KeyValueStore big;
    big.Open(path);
    for (int k = 0; k < 20000; ++k) big.SetInt("key" + std::to_string(k), 0);
    ASSERT_TRUE(big.Save());
    // A process that saves again and again (for ever when rounds is negative), the first and the
    // last key alike in each save, and tells `saved` of each one.
    auto saveAgainAndAgain = [this](int stamp, int rounds, int saved) {
        // A fresh store in the child reads the file as the last completed save left it. The child
        // leaves through _exit, with status 0 only if each of its saves succeeded.
        KeyValueStore store;
        store.Open(path);
        bool all = true;
        // Compares with != so that -1 is never reached while counting up from 0: such a child
        // saves until it is killed. With 15 it stops after rounds 0 to 14.
        for (int round = 0; round != rounds; ++round) {
            store.SetInt("key0", stamp + round);
            store.SetInt("key19999", stamp + round);
            all = store.Save() && all;
            if (saved >= 0) (void)!::write(saved, "s", 1);
        }
        ::_exit(all ? 0 : 1);
    };
    auto whole = [this] {
        // The two defaults differ, so a store that lost both keys counts as broken instead of
        // comparing equal. The key in the middle guards against a file with its inside missing.
        KeyValueStore reader;
        reader.Open(path);
        return reader.GetInt("key0", -1) == reader.GetInt("key19999", -2) && reader.HasKey("key10000");
    };
    // The kill comes later by 150 microseconds in each run, from 0 up to 2850 in the last, so that
    // it lands at different stages of a save.
    for (int run = 0; run < 20; ++run) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never comes back from this call. The parent then closes its own writing end,
        // so that a child that died early gives an end of file below and not an endless wait.
        if (child == 0) saveAgainAndAgain(1000 * run, -1, pipeEnds[1]);
        ::close(pipeEnds[1]);
        char byte = 0;
        EXPECT_EQ(::read(pipeEnds[0], &byte, 1), 1);  // one save done, the next under way
        ::usleep(static_cast<useconds_t>(150 * run));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(pipeEnds[0]);
        EXPECT_TRUE(whole()) << "run " << run;
    }
    std::vector<pid_t> savers;
    // Saver 2 writes 2000 to 2014 and saver 3 writes 3000 to 3014, so no two savers share a stamp.
    // A file mixed from two saves would show different numbers in its first and last key.
    for (int i = 0; i < 8; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveAgainAndAgain(1000 * i, 15, -1);
        savers.push_back(child);
    }
    for (pid_t child : savers) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed: its temporary file was taken";
    }
    // The killed runs may have left temporary files behind; the later saves have to clear those
    // without taking the live ones of their rivals.
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"prefs"});
    EXPECT_TRUE(whole());
    EXPECT_TRUE(warnings.empty());
}

// Run by a user who may not make the folder (root would override the permissions).
TEST_F(KeyValueStoreTest, AFolderThatCannotBeMadeIsReportedOnceWithItsCause) {
    // Mode 0555 lets anyone enter this folder but not create in it. The folder around it gets 0755
    // so that the child, which may run as another user, can still reach it.
    const auto locked = dir / "locked";
    std::filesystem::create_directories(locked);
    ::chmod(locked.c_str(), 0555);
    ::chmod(dir.c_str(), 0755);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Giving up root cannot be undone, so it is done in a child and the test process keeps its
    // rights.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. Status 2
        // makes the parent's check fail if the rights could not be dropped.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        KeyValueStore store;
        store.Open((locked / "okey" / "prefs").string());
        store.SetInt("a", 1);
        store.Save();
        store.Save();
        std::string all;
        // The child fills its own copy of the list, which the parent cannot see, so the text goes
        // through the pipe. One newline per warning lets the parent count them.
        for (const std::string& w : warnings) all += w + "\n";
        (void)!::write(pipeEnds[1], all.data(), all.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string told;
    char buffer[1024];
    // Reads until the child has exited and the pipe is at its end, and only then waits for it. The
    // other way round, a child blocked on a full pipe would never finish.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("Permission denied"), std::string::npos) << told;
    EXPECT_NE(told.find((locked / "okey").string()), std::string::npos) << told;
}

TEST(KeyValueStoreDefaultPathTest, FollowsTheStateFolderRulesAndHasNoneWithoutAHome) {
    struct Case {
        const char* what;
        // Unset and set to an empty text are different inputs: nullopt removes the variable, while
        // "" leaves it there with nothing in it.
        std::optional<std::string> state, home;
        std::string path;
    };
    const Case cases[] = {
        {"the state folder", "/s", "/h", "/s/okey/prefs"},
        {"a relative state folder is ignored", "rel", "/h", "/h/.local/state/okey/prefs"},
        {"an empty state folder is ignored", "", "/h", "/h/.local/state/okey/prefs"},
        {"no state folder", std::nullopt, "/h", "/h/.local/state/okey/prefs"},
        {"neither", std::nullopt, std::nullopt, ""},
        {"a relative state folder and no home", "rel", std::nullopt, ""},
    };
    // Copies the value, because the pointer from getenv may no longer hold once the environment is
    // changed.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* name, const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    };
    // The environment is shared by all tests in the process. Both values are put back at the end,
    // and a variable that was unset becomes unset again.
    const auto state = saved("XDG_STATE_HOME"), home = saved("HOME");
    HeadlessBackend backend;
    Engine engine{backend, EngineConfig{}};
    std::vector<std::string> warnings;
    engine.log().SetSink([&](LogLevel, const std::string& m) { warnings.push_back(m); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        put("XDG_STATE_HOME", c.state);
        put("HOME", c.home);
        EXPECT_EQ(KeyValueStore::DefaultPath(), c.path);
        // Falling back from an unusable state folder to the home folder is silent; only the lack
        // of both gives a warning.
        EXPECT_EQ(warnings.size(), c.path.empty() ? 1u : 0u);
    }
    put("XDG_STATE_HOME", state);
    put("HOME", home);
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeSetAsideIsNeverReplaced) {
    // Every name the file could be set aside under is taken.
    std::ofstream(path + ".corrupt") << "older\n";
    // Together with the plain .corrupt this takes 1000 names, the last being .corrupt.999. One
    // free name among them would let the store move the file and the test would prove nothing.
    for (int n = 1; n < 1000; ++n) std::ofstream(path + ".corrupt." + std::to_string(n)) << "older\n";
    WriteFile("not a store\n");
    KeyValueStore store;
    store.Open(path);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot be set aside"), std::string::npos) << warnings[0];
    EXPECT_EQ(store.GetInt("currentPlayerIndex", -1), -1);
    store.SetInt("currentPlayerIndex", 2);
    // The unreadable file is still the only copy of its content, so the save has to fail rather
    // than write over it.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadFile(), "not a store\n");
    EXPECT_EQ(ReadFile(path + ".corrupt.999"), "older\n");
    EXPECT_EQ(warnings.size(), 1u);  // the warning at the read said so; the save does not repeat it
}

TEST_F(KeyValueStoreTest, ASaveThatCannotStartSaysSo) {
    // A plain file stands where the state folder should be.
    std::ofstream(dir / "state") << "x";
    KeyValueStore store;
    store.Open((dir / "state" / "prefs").string());
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Save());
    // Open and the failed save together give one warning, so the failure is neither silent nor
    // told twice.
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(ReadFile((dir / "state").string()), "x");
}

}  // namespace
