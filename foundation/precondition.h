// Preconditions: the channel for programming errors. A precondition is
// what a function's contract asks of its caller (a record that exists, an
// index within its table); when one fails, the caller has a bug. That is
// neither damaged input (a reader checks that and posts its numbered
// error) nor a formula error (an ordinary value), so it never goes through
// this macro, and this macro never stands for such a check.
//
//   PRECONDITION(window != nullptr, 0);   // in a function that gives int
//   PRECONDITION(index < count);          // in a function that gives void
//
// In the test build (assertions on, no NDEBUG) a failed precondition
// prints the condition and its place and aborts, so the test that reached
// it fails where the bug is. In a release it returns the value given (the
// failure answer the function's contract already has) and posts nothing:
// the user goes on with the operation refused.
#ifndef VORLA_FOUNDATION_PRECONDITION_H
#define VORLA_FOUNDATION_PRECONDITION_H

// Prints "precondition failed: <condition>" with the file and line to
// standard error and aborts. Only the test build calls it.
[[noreturn]] void precondition_abort(const char *condition, const char *file, int line);

#ifdef NDEBUG
#define PRECONDITION_BROKEN(condition) ((void)0)
#else
#define PRECONDITION_BROKEN(condition) precondition_abort(condition, __FILE__, __LINE__)
#endif

#define PRECONDITION(condition, ...)   \
  do {                                 \
    if (!(condition)) [[unlikely]] {   \
      PRECONDITION_BROKEN(#condition); \
      return __VA_ARGS__;              \
    }                                  \
  } while (0)

#endif
