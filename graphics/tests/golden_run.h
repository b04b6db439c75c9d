// Running the screenshot tools (xwd, ImageMagick's convert) from the
// golden-screenshot tests: one program, its standard input given, its
// standard output kept, under a time limit.
#ifndef VORLA_GRAPHICS_TESTS_GOLDEN_RUN_H
#define VORLA_GRAPHICS_TESTS_GOLDEN_RUN_H

#include <string>
#include <vector>

// How long one tool may take before it is killed.
constexpr int GOLDEN_RUN_TIMEOUT_MS = 30000;

// Runs argv[0] (looked up on PATH) with `input` on its standard input and
// its standard output in `output`. True when it exited with status 0
// within `timeout_ms`; otherwise false with `error` saying why (the tool's
// standard error, its exit status, or the timeout, after which it is
// killed).
bool golden_run(const std::vector<std::string> &argv, const std::string &input, std::string *output,
                std::string *error, int timeout_ms = GOLDEN_RUN_TIMEOUT_MS);

#endif
