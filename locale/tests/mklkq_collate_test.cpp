// The generator's reader of LC_COLLATE sources: copies, conditions,
// reorderings and the choice of the Latin section's directions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data/tools/lkq/collate_source.h"

namespace {

// Holds sources in a fresh directory and removes the whole tree when the test ends, so the loader
// can find copied files by name.
struct SourceDir {
  std::string path;
  SourceDir() {
    // A writable array, because mkdtemp replaces the X's in place.
    char name[] = "/tmp/vorla_collate_src_XXXXXX";
    path = mkdtemp(name);
  }
  ~SourceDir() { std::system(("rm -rf " + path).c_str()); }
  void write(const std::string &name, const std::string &text) const {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load.
    std::ofstream(path + "/" + name) << text;
  }
};

std::vector<std::string> names(const lkq::CollateRules &rules) {
  std::vector<std::string> out;
  for (const auto &entry : rules.order) out.push_back(entry.name);
  return out;
}

TEST(MklkqCollate, CopiesConditionsAndReorderings) {
  SourceDir dir;
  dir.write("common",
            "comment_char %\nescape_char /\nLC_COLLATE\n"
            "collating-symbol <MIN>\n<MIN>\n<CAP>\n"
            "collating-element <c-h> from \"<U0063><U0068>\"\n"
            "order_start <SPECIAL>;forward;backward\n<U0020> IGNORE;IGNORE\norder_end\n"
            "ifdef BACK\norder_start <LATIN>;forward;backward;forward,position\nelse\n"
            "order_start <LATIN>;forward;forward;forward,position\nendif\n"
            "<U0061> <S0061>;<BASE>;<MIN> % a\n"
            "<U00E6> \"<S0061><S0065>\";\"<BASE><VRNT1>\";/\n <MIN>\n"
            "<U4E00> <U4E00>;IGNORE\n.. ..;IGNORE\n<c-h> <S0063>;<BASE>;<MIN>\norder_end\n"
            "END LC_COLLATE\n");
  // BACK is defined before the copy so that the ifdef inside common sees it and takes the backward
  // branch.
  dir.write("top",
            "comment_char %\nLC_COLLATE\ndefine BACK\ncopy \"common\"\n"
            "reorder-after <MIN>\n<CAP>\nreorder-end\nEND LC_COLLATE\n");
  lkq::CollateRules rules;
  std::string error;
  ASSERT_TRUE(lkq::collate_rules_load(dir.path, "top", rules, error)) << error;
  // <CAP> appears once though it is listed in common and again under reorder-after, so reordering
  // moves an entry and does not add one. The ellipsis line gives no entry.
  EXPECT_EQ(names(rules), (std::vector<std::string>{"<MIN>", "<CAP>", "<U0020>", "<U0061>",
                                                    "<U00E6>", "<U4E00>", "<c-h>"}));
  ASSERT_EQ(rules.levels.size(), 3u);
  // A backward level is 2 and a forward one 1, as the second load below shows.
  EXPECT_EQ(rules.levels[1].direction, 2);
  EXPECT_TRUE(rules.levels[2].position);
  // Entry 4 is <U00E6>. Its quoted weights split into several names, and its third weight stands
  // on the continuation line.
  const lkq::CollateEntry &ae = rules.order[4];
  ASSERT_EQ(ae.weights.size(), 3u);
  EXPECT_EQ(ae.weights[0].names, (std::vector<std::string>{"<S0061>", "<S0065>"}));
  EXPECT_EQ(ae.weights[2].names, (std::vector<std::string>{"<MIN>"}));
  EXPECT_TRUE(rules.order[2].weights[0].ignore);
  EXPECT_EQ(rules.elements.at("<c-h>"), (std::vector<std::string>{"<U0063>", "<U0068>"}));
  // without the definition the Latin section runs forward
  dir.write("plain", "LC_COLLATE\ncopy \"common\"\nEND LC_COLLATE\n");
  // The same rules object is loaded again, so the old levels must be replaced. Level 2 is now
  // forward although the <SPECIAL> section still says backward: the Latin section decides.
  ASSERT_TRUE(lkq::collate_rules_load(dir.path, "plain", rules, error)) << error;
  EXPECT_EQ(rules.levels[1].direction, 1);
  EXPECT_EQ(names(rules)[1], "<CAP>");
}

TEST(MklkqCollate, BadSourcesAreReported) {
  SourceDir dir;
  // A source that copies itself would never end, so the loader has to stop at a nesting limit and
  // say so.
  dir.write("loop", "LC_COLLATE\ncopy \"loop\"\nEND LC_COLLATE\n");
  dir.write("anchor", "LC_COLLATE\nreorder-after <NONE>\n<A>\nEND LC_COLLATE\n");
  lkq::CollateRules rules;
  std::string error;
  EXPECT_FALSE(lkq::collate_rules_load(dir.path, "loop", rules, error));
  EXPECT_NE(error.find("too deep"), std::string::npos) << error;
  EXPECT_FALSE(lkq::collate_rules_load(dir.path, "anchor", rules, error));
  // The message must name the anchor that is not in the order.
  EXPECT_NE(error.find("<NONE>"), std::string::npos) << error;
  EXPECT_FALSE(lkq::collate_rules_load(dir.path, "missing", rules, error));
}

}  // namespace
