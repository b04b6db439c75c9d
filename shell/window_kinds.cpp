/*
 * Walks the registry with win_next, which null starts, until win_kind matches; reaching the end of
 * the walk gives null.
 */
#include "shell/window_kinds.h"

#include "shell/window_registry.h"

namespace {
WindowRecord *first_from(WindowRecord *window, int kind) {
  while (window != nullptr && win_kind(window) != kind) window = win_next(window);
  return window;
}
}  // namespace

WindowRecord *first_window_of_kind(int kind) { return first_from(win_next(nullptr), kind); }
WindowRecord *next_window_of_kind(WindowRecord *window, int kind) {
  return first_from(win_next(window), kind);
}
