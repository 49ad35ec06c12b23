#pragma once
#include <cstdio>
#include "app/CommandLine.hpp"

// Plays the requested matches without a window; returns the process exit code.
int RunHeadless(const Options& options, std::FILE* out);
