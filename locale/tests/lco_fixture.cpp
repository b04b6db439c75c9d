/*
 * Supplies the loader tests with object texts from the build's data folder, with helpers that edit
 * or compose their sections, and with a private environment. That environment is one map shared by
 * the whole file, installed and removed by LocaleEnvironment, so two of them must not overlap.
 * Several helpers check their input with test expectations and belong inside a running test.
 */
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

// The pointer leads into the map and holds until the variable is set again or the map is cleared.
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

// `text` with the body of section `name` replaced.
std::string with_section(const std::string &text, const std::string &name,
                         const std::string &body) {
  std::string marker = "### " + name + "\n";
  size_t start = text.find(marker);
  EXPECT_NE(start, std::string::npos);
  start += marker.size();
  // The next "### " ends the body, wherever it stands, so a body must not contain that text
  // itself.
  size_t end = text.find("### ", start);
  if (end == std::string::npos) end = text.size();
  return text.substr(0, start) + body + text.substr(end);
}

// The two bytes "ab" become "2 6162"; an empty text is the count 0 alone.
std::string hex_text(const std::string &bytes) {
  if (bytes.empty()) return "0\n";
  std::string text = std::to_string(bytes.size()) + " ";
  // Unsigned, so a byte from 0x80 up gives two digits and not a sign-extended number.
  for (unsigned char b : bytes) {
    char pair[3];
    snprintf(pair, sizeof pair, "%02x", b);
    text += pair;
  }
  return text + "\n";
}

// texts(2, "d") gives "2 6430" and "2 6431", for d0 and d1. A count of zero or less gives nothing.
std::string texts(int count, const std::string &bytes) {
  std::string out;
  for (int i = 0; i < count; i++) out += hex_text(bytes + std::to_string(i));
  return out;
}

// A time section: `abmon` and `mon` month names, the eras and digits given.
std::string time_body(int abmon, int mon, const std::string &eras, const std::string &digits) {
  // The order is the file format's. Both counts are written as given, even a negative one.
  return "gregorian\n" + texts(7, "ad") + texts(7, "day") + std::to_string(abmon) + "\n" +
         texts(abmon, "am") + std::to_string(mon) + "\n" + texts(mon, "mon") + texts(6, "f") +
         eras + texts(3, "e") + digits;
}
