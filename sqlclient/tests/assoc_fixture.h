// A private home and Talmoran directory for the association tests: HOME,
// TALMORANDIR and TALMORANZOZUDERE point into one temporary directory, and
// the settings the tests change are cleared before and after each test.
#ifndef VORLA_SQLCLIENT_TESTS_ASSOC_FIXTURE_H
#define VORLA_SQLCLIENT_TESTS_ASSOC_FIXTURE_H

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sqlclient/assoc/oslib_env.h"

class AssocDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/assocXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    dir_ = dir;
    saved_home_ = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    clear();
    setenv("HOME", dir_.c_str(), 1);
    setenv("TALMORANDIR", dir_.c_str(), 1);
    setenv("TALMORANZOZUDERE", table().c_str(), 1);
    cli_env_release();
  }
  void TearDown() override {
    clear();
    setenv("HOME", saved_home_.c_str(), 1);
    cli_env_release();
    std::filesystem::remove_all(dir_);
  }
  std::string table() const { return dir_ + "/zozudere"; }
  // Writes `text` into a file under the directory, with the given mode.
  std::string write(const std::string &name, const std::string &text, mode_t mode = 0600) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
    return path;
  }
  void set(const char *name, const char *value) {
    setenv(name, value, 1);
    cli_env_release();
  }
  std::string dir_;

 private:
  static void clear() {
    for (const char *name : {"TALMORANZOZUDERE", "TALMORANDIR", "ZADUVUREDERORO", "DBPATH",
                             "TALMORANNVCDBG", "TALMORANSHMBASE"})
      unsetenv(name);
  }
  std::string saved_home_;
};

#endif
