/*
 * Buffers lines and writes them to a descriptor in small pieces, polling before each so that a
 * stuck reader cannot hold up a quit. WriteLine gathers text and Flush drains it, with
 * WaitUntilWritable deciding between waiting on and giving up. After a failed write or an expired
 * grace the stream discards its text for good. Live streams form a linked list, which the
 * terminate hook walks to flush them.
 */
#include "platform/OutputStream.hpp"
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include "platform/QuitSignals.hpp"

namespace {
constexpr std::size_t kCapacity = 16 * 1024;
// What a pipe that poll reports writable takes without blocking.
constexpr std::size_t kChunk = PIPE_BUF;
// A wait is cut into slices, so a quit signal that lands just before one is seen within a slice.
constexpr int kSliceMs = 50;
constexpr auto kQuitGrace = std::chrono::milliseconds(250);

OutputStream* liveStreams = nullptr;
bool terminateHooked = false;
std::terminate_handler previousTerminate = nullptr;
}  // namespace

OutputStream::OutputStream(int fd) : fd_(fd), lineAtOnce_(::isatty(fd) == 1) {
    if (!terminateHooked) {
        // Hooked once for the process, by the first stream; a second hook would record this
        // handler as its own predecessor and recurse.
        previousTerminate = std::set_terminate(FlushAllThenTerminate);
        terminateHooked = true;
    }
    next_ = liveStreams;
    liveStreams = this;
}

OutputStream::~OutputStream() {
    Flush();
    // Walks the links themselves, so the head and a middle entry are unlinked the same way.
    for (OutputStream** s = &liveStreams; *s; s = &(*s)->next_)
        if (*s == this) {
            *s = next_;
            break;
        }
}

void OutputStream::FlushAllThenTerminate() {
    for (OutputStream* s = liveStreams; s; s = s->next_) s->Flush();
    if (previousTerminate) previousTerminate();
    // A terminate handler must not return, so this covers a previous one that does, or none.
    std::abort();
}

void OutputStream::WriteLine(std::initializer_list<std::string_view> parts) {
    if (error_ || abandoned_) return;
    for (std::string_view part : parts) pending_.append(part);
    pending_.push_back('\n');
    if (lineAtOnce_ || pending_.size() >= kCapacity) Flush();
}

void OutputStream::Flush() {
    std::size_t written = 0;
    while (written < pending_.size() && !error_ && !abandoned_) {
        if (!WaitUntilWritable()) {
            abandoned_ = true;
            break;
        }
        // Poll promises room for a small write only; a bigger one could block past the grace.
        const std::size_t chunk = std::min(pending_.size() - written, kChunk);
        const ssize_t n = ::write(fd_, pending_.data() + written, chunk);
        // A short write just moves the offset, and the loop sends the rest.
        if (n > 0) written += static_cast<std::size_t>(n);
        else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        else error_ = n < 0 ? errno : EIO;
    }
    pending_.clear();  // written, or never to be
}

bool OutputStream::WaitUntilWritable() {
    while (true) {
        int slice = kSliceMs;
        if (QuitSignals::Received()) {
            const auto now = std::chrono::steady_clock::now();
            // Set once and kept across flushes, so the grace is shared by all later waits of this
            // stream.
            if (quitDeadline_ == std::chrono::steady_clock::time_point{}) quitDeadline_ = now + kQuitGrace;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(quitDeadline_ - now).count();
            // With 120 ms left the slice is 50, with 30 left it is 30, and past the deadline it is
            // 0: one last poll without waiting.
            slice = static_cast<int>(std::clamp<long long>(left, 0, kSliceMs));
        }
        pollfd p{fd_, POLLOUT, 0};
        const int ready = ::poll(&p, 1, slice);
        // Ready, or in a state (closed, broken, failing) that the write itself reports.
        if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
        if (ready == 0 && slice == 0) return false;
    }
}

void OutputStream::ReserveStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // Going upwards from 0 means the lower descriptors are already taken when open picks the
        // lowest free one.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Opened read-only: the lowest free descriptor, which is this one.
        const int reserved = ::open("/dev/null", O_RDONLY);
        if (reserved != fd && reserved >= 0) ::close(reserved);
    }
}
