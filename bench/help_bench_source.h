// The help source of the help benchmarks: 2,000 topics with 20,000
// cross-references and 2,000 command names, and the help file compiled
// from it.
#ifndef VORLA_BENCH_HELP_BENCH_SOURCE_H
#define VORLA_BENCH_HELP_BENCH_SOURCE_H

#include <string>

constexpr int kHelpBenchTopics = 2000;
constexpr int kHelpBenchReferences = 20000;

// The source text. Its cross-references name 2,000 keywords, a tenth of
// them with a sub-keyword; every topic sets a command name. With
// `last_topic_bytes` above 0 the last topic's body grows to about that
// size and holds the source's only "zeppelin".
std::string help_bench_source(int last_topic_bytes);
// Writes `text` to `path`; false when it could not be written whole.
bool help_bench_write(const std::string &path, const std::string &text);

#endif
