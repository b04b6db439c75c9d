// The help benchmarks' source text, made by a fixed random sequence.
#include "bench/help_bench_source.h"

#include <cstdio>
#include <random>

namespace {

// One topic: a heading, a paragraph of cross-references and a command.
std::string topic(int t, std::mt19937 *rng) {
  static const char *headings[] = {"``HC", "``HS", "``H1", "``H2"};
  std::string text =
      std::string(headings[t % 4]) + " Topic " + std::to_string(t) + "\n``ST Text of the topic";
  for (int r = 0; r < kHelpBenchReferences / kHelpBenchTopics; r++) {
    const unsigned keyword = (*rng)() % kHelpBenchTopics;
    text += " and BX``Keyword " + std::to_string(keyword);
    if (keyword % 10 == 0) text += ",Sub " + std::to_string((*rng)() % 3);
    text += ";see " + std::to_string(keyword) + "``EX";
  }
  return text + ".\n``RD SET COMMAND TO Command " + std::to_string(kHelpBenchTopics - t) + "\n";
}

// Paragraphs of ordinary words until the body holds about `bytes`; each
// styled paragraph adds its text, two paragraph ends and the blank
// paragraph between it and the next.
std::string long_body(int bytes) {
  std::string text;
  int body = 400;  // the references' paragraph
  for (int p = 0; body + 200 < bytes; p++) {
    const std::string line = "``ST Line " + std::to_string(p) +
                             " of the long topic, with words enough to wrap more than once "
                             "in a window of ordinary width.\n";
    text += line;
    body += int(line.size()) - 6 + 4;
  }
  return text + "``ST The zeppelin lands here.\n";
}

}  // namespace

std::string help_bench_source(int last_topic_bytes) {
  std::mt19937 rng(50);
  std::string source = "Beginhelp\n";
  for (int t = 0; t < kHelpBenchTopics; t++) source += topic(t, &rng);
  if (last_topic_bytes > 0) source += long_body(last_topic_bytes);
  return source + "Endhelp\n";
}

bool help_bench_write(const std::string &path, const std::string &text) {
  FILE *file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  const bool whole = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && whole;
}
