#pragma once
#include "app/CommandLine.hpp"

// Opens the window and plays until it is closed; returns the process exit code.
int RunWindow(const Options& options);
