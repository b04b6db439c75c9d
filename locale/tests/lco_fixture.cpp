#include "locale/tests/lco_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "locale/os_services.h"

namespace {

std::map<std::string, std::string> variables;

char *private_getenv(const char *name) {
  auto found = variables.find(name);
  return found == variables.end() ? nullptr : found->second.data();
}

}  // namespace

std::string generated_lkq_dir() { return std::string(VORLA_BUILD_DATA_DIR) + "/lkq"; }

std::string generated_object(const std::string &relative) {
  std::ifstream file(generated_lkq_dir() + "/lc11/" + relative);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_FALSE(text.str().empty()) << relative;
  return text.str();
}

std::string replaced(std::string text, const std::string &from, const std::string &to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TempFolder::TempFolder() {
  char name[] = "/tmp/lkqobjXXXXXX";
  path_ = mkdtemp(name) ? name : "";
  EXPECT_FALSE(path_.empty());
}

TempFolder::~TempFolder() { std::filesystem::remove_all(path_); }

std::string TempFolder::write(const std::string &name, const std::string &text) const {
  std::string file = path_ + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file) << text;
  return file;
}

LocaleEnvironment::LocaleEnvironment() {
  variables.clear();
  variables["TALMORANDIR"] = VORLA_BUILD_DATA_DIR;
  gl_set_os_service(nullptr, GL_SVC_GETENV, reinterpret_cast<GlServiceFn>(private_getenv));
}

LocaleEnvironment::~LocaleEnvironment() {
  gl_set_os_service(nullptr, GL_SVC_GETENV, nullptr);
  variables.clear();
}

void LocaleEnvironment::set(const std::string &name, const std::string &value) {
  variables[name] = value;
}
