#pragma once

// While one lives, SIGINT, SIGTERM and SIGHUP only ask the application to quit: the run loop
// sees the request between frames and ends the way closing the window does. The handler does
// not restart an interrupted system call, so a write stuck on a reader that has stopped reading
// gives up and the request is seen. A second signal while the first is being handled ends the
// process at once. A signal that was ignored when this was made (a run under nohup) stays
// ignored. SIGPIPE is ignored meanwhile, so a reader that has gone shows as a failed write the
// run can end on, not as a sudden death. The previous handlers come back with its end.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signal that asked to quit, or 0.
    static int Received();
    // The conventional exit status of a process ended by that signal.
    static int ExitStatus(int signal) { return 128 + signal; }
};
