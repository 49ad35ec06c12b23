/*
 * Parses the command line and plays with or without a window; a refused command line prints its
 * reason and the usage to standard error and exits with 2, while help goes to standard output with
 * 0.
 */
#include <cstdio>
#include "app/CommandLine.hpp"
#include "app/HeadlessRun.hpp"
#include "app/WindowRun.hpp"
#include "platform/OutputStream.hpp"

int main(int argc, char** argv) {
    OutputStream::ReserveStandardStreams();
    ParseResult parsed = ParseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "okey: %s\n%s", parsed.error.c_str(), UsageText());
        return 2;
    }
    const Options& options = *parsed.options;
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    return options.headless ? RunHeadless(options, stdout) : RunWindow(options);
}
