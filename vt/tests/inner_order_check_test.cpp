// tools/check-layers on the own order of a folder's subfolders, the order
// the chart library keeps: run on a scratch tree of one folder, x, ordered
// "a < b c", with a file at its top and a subfolder left out of the order.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct OrderCase {
  const char *name;
  const char *file;    // the including file, under the scratch tree
  const char *header;  // the header it includes
  const char *listed;  // a line of tools/layers-exceptions-x.txt, or ""
  bool passes;
  const char *says;  // a part of what the check prints, or ""
};

const OrderCase kOrderCases[] = {
    {"down", "x/b/f.cpp", "x/a/low.h", "", true, ""},
    {"within a rank", "x/b/f.cpp", "x/c/side.h", "", true, ""},
    {"from the top", "x/f.cpp", "x/b/high.h", "", true, ""},
    {"from outside the order", "x/extra/f.cpp", "x/f.h", "", true, ""},
    {"into outside the order", "x/a/f.cpp", "x/extra/loose.h", "", true, ""},
    {"up", "x/a/f.cpp", "x/b/high.h", "", false, "x/b/ is above x/a/f.cpp in the order of x/"},
    {"up to the top", "x/c/f.cpp", "x/f.h", "", false, "x/ is above x/c/f.cpp"},
    {"up and listed", "x/a/f.cpp", "x/b/high.h", "x/a/f.cpp x/b/high.h b", true, ""},
    {"listed but down", "x/b/f.cpp", "x/a/low.h", "x/b/f.cpp x/a/low.h a", false,
     "strike off x/b/f.cpp x/a/low.h"},
};

// A failing case is named by its name.
void PrintTo(const OrderCase &c, std::ostream *out) { *out << c.name; }

void order_write(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string order_read(const fs::path &path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

class InnerOrderCheckTest : public ::testing::TestWithParam<OrderCase> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vtorderXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    top_ = pattern;
    const fs::path tools = fs::path(VORLA_SOURCE_DIR) / "tools";
    fs::create_directories(top_ / "tools");
    for (const char *script : {"check-layers", "layers-table.awk", "only-shrinks", "compare-base"})
      fs::copy_file(tools / script, top_ / "tools" / script);
    order_write(top_ / "tools/layers.txt", "# lowest first\nx\nx: a < b c\n");
    for (const char *list : {"", "-model", "-windows"})
      order_write(top_ / "tools" / (std::string("layers-exceptions") + list + ".txt"), "");
    for (const char *header : {"x/a/low.h", "x/b/high.h", "x/c/side.h", "x/f.h", "x/extra/loose.h"})
      order_write(top_ / header, "\n");
  }
  void TearDown() override { fs::remove_all(top_); }

  // Runs the check; its exit status, and what it prints in *output.
  int check(std::string *output) {
    const fs::path printed = top_ / "printed.txt";
    const std::string command =
        "bash " + (top_ / "tools/check-layers").string() + " >" + printed.string() + " 2>&1";
    const int status = std::system(command.c_str());
    *output = order_read(printed);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path top_;
};

TEST_P(InnerOrderCheckTest, AnIncludeMustGoDownTheOrderOrBeListed) {
  const OrderCase &c = GetParam();
  order_write(top_ / c.file, std::string("#include \"") + c.header + "\"\n");
  std::string list = "reason a x/a\nreason b x/b\n";
  if (*c.listed != '\0') list += std::string(c.listed) + "\n";
  order_write(top_ / "tools/layers-exceptions-x.txt", list);
  std::string output;
  const int status = check(&output);
  EXPECT_EQ(status == 0, c.passes) << output;
  EXPECT_NE(output.find(c.says), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Cases, InnerOrderCheckTest, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase> &info) {
                           std::string name = info.param.name;
                           for (char &ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

}  // namespace
