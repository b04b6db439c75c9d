// Locale objects for the loader and context tests: the generated objects
// as texts, edited copies of them in a private folder, and a private
// environment for the library's variables.
#ifndef VORLA_LOCALE_TESTS_LCO_FIXTURE_H
#define VORLA_LOCALE_TESTS_LCO_FIXTURE_H

#include <map>
#include <string>

#include "locale/locale_context.h"

// A new context, freed when the test ends.
struct Context {
  LocaleContext *ctx = nullptr;
  Context() { gl_new_context(&ctx); }
  ~Context() { gl_free_context(ctx); }
  Context(const Context &) = delete;
  Context &operator=(const Context &) = delete;
  LocaleContext *operator->() const { return ctx; }
};

// The generated tree (lkq/ under the build's data folder).
std::string generated_lkq_dir();
// The text of a generated object, relative to lkq/lc11/.
std::string generated_object(const std::string &relative);
// `text` with the first `from` replaced by `to`; the test fails when there
// is none.
std::string replaced(std::string text, const std::string &from, const std::string &to);

// `text` with the body of section `name` replaced.
std::string with_section(const std::string &text, const std::string &name, const std::string &body);
// A counted string token of `bytes`.
std::string hex_text(const std::string &bytes);
// `count` string tokens: `bytes` followed by 0, 1, 2...
std::string texts(int count, const std::string &bytes);
// A time section body with `abmon` and `mon` month names ("am0"...,
// "mon0"...), day names "ad0"... and "day0"..., the six texts "f0" to
// "f5", the era list `eras`, the era formats "e0" to "e2" and the digit
// list `digits`.
std::string time_body(int abmon, int mon, const std::string &eras = "0\n",
                      const std::string &digits = "0\n");

// A private folder, removed with what it holds.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;
  const std::string &path() const { return path_; }
  // Writes `text` to the folder's file `name`; returns its path.
  std::string write(const std::string &name, const std::string &text) const;

 private:
  std::string path_;
};

// The library's environment while it lives: these variables only, with
// TALMORANDIR naming the build's data folder (so the generated registry
// and objects are found) unless set otherwise.
class LocaleEnvironment {
 public:
  LocaleEnvironment();
  ~LocaleEnvironment();
  LocaleEnvironment(const LocaleEnvironment &) = delete;
  LocaleEnvironment &operator=(const LocaleEnvironment &) = delete;
  void set(const std::string &name, const std::string &value);
};

#endif
