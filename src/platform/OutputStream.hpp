#pragma once
#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>

// The program's own text output on a file descriptor. Where it is not a terminal, lines gather in
// a buffer written out when it fills, at Flush and at the end, so a pipe or a file costs a few
// system calls a match; a terminal gets each line at once. Every live stream is flushed before
// std::terminate aborts the process.
//
// Writes wait for a slow reader, but once a quit has been asked for they wait only a short grace
// in all and then drop what is left, so a reader that has stopped cannot keep the program from
// quitting. The first failed write is kept and what follows is dropped: the run is to end on it.
class OutputStream {
public:
    explicit OutputStream(int fd);
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // Writes the parts and a newline as one line.
    void WriteLine(std::initializer_list<std::string_view> parts);
    void Flush();
    // The errno of the first write that failed, or 0.
    int error() const { return error_; }

    // Gives standard input, output and error a descriptor when the program was started with one
    // of them closed, so no file the program opens takes its place: writes to it then fail
    // (EBADF) as on a closed descriptor, instead of landing in that file.
    static void ReserveStandardStreams();

private:
    bool WaitUntilWritable();
    static void FlushAllThenTerminate();

    int fd_;
    bool lineAtOnce_;
    std::string pending_;
    int error_ = 0;
    bool abandoned_ = false;  // a quit's grace ran out with the reader stuck
    std::chrono::steady_clock::time_point quitDeadline_{};
    OutputStream* next_ = nullptr;  // the live streams, for a flush before an abort
};
