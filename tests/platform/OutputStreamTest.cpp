/*
 * Checks when OutputStream hands text to its descriptor: at each line for a pseudo-terminal, at
 * Flush for a pipe, and on std::terminate for lines still waiting. Text is written through one end
 * and drained from the other with Read, so its arrival is seen from outside the stream.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cstdlib>
#include <exception>
#include <string>
#include "platform/OutputStream.hpp"

namespace {

// What the reading end holds once something has come or the wait is over.
std::string Read(int fd, int waitMs) {
    std::string text;
    char buffer[4096];
    // The first poll waits up to waitMs; once text has come the timeout is 0, so the loop takes
    // what is there and stops.
    for (pollfd p{fd, POLLIN, 0}; ::poll(&p, 1, text.empty() ? waitMs : 0) > 0 && (p.revents & POLLIN);) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

TEST(OutputStreamTest, ATerminalSeesEachLineAtOnceAndAPipeAtTheFlush) {
    // A terminal: a pseudo-terminal, read from its far side.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    struct Case {
        const char* name;
        int writeEnd, readEnd;
        bool atOnce;
    };
    const Case cases[] = {{"terminal", terminal, master, true}, {"pipe", pipeEnds[1], pipeEnds[0], false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputStream out(c.writeEnd);
        out.WriteLine({"Name1: ", "İpek"});
        // A terminal passes its bytes on a moment later; a pipe holds them as soon as written.
        const std::string before = Read(c.readEnd, c.atOnce ? 5000 : 0);
        out.Flush();
        const std::string after = before + Read(c.readEnd, before.empty() ? 5000 : 0);
        EXPECT_EQ(before.empty(), !c.atOnce) << before;
        // Searches without the newline, since a terminal may turn it into a carriage return and
        // newline.
        EXPECT_NE(after.find("Name1: İpek"), std::string::npos) << after;
        EXPECT_EQ(out.error(), 0);
    }
    for (int fd : {terminal, master, pipeEnds[0], pipeEnds[1]}) ::close(fd);
}

TEST(OutputStreamTest, AnAbortStillWritesTheLinesWaiting) {
    char path[] = "/tmp/okey-output-XXXXXX";
    const int file = ::mkstemp(path);
    ASSERT_GE(file, 0);
    // The statement runs in a child process, so its abort leaves this one alive to look at the
    // file.
    EXPECT_DEATH(
        {
            OutputStream out(file);
            out.WriteLine({"Line1: ", "Senin Puanın: 12"});
            std::terminate();
        },
        "");
    std::string text(256, '\0');
    // pread from offset 0 does not depend on where the writing left the file position, and a
    // failed read (-1) is clamped to an empty text.
    text.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::pread(file, text.data(), text.size(), 0))));
    EXPECT_EQ(text, "Line1: Senin Puanın: 12\n");
    ::close(file);
    ::unlink(path);
}

}  // namespace
