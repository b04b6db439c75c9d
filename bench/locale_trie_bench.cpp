// Loading and walking a byte trie the size of EUC-JP's character table:
// ASCII, half-width kana after 0x8E, the two-byte plane A1A1 to FEFE and
// the three-byte plane 8FA1A1 to 8FFEFE, in the shared form the object
// generator writes. Every client start reads such tables.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "locale/trie.h"
#include "locale/trie_write.h"

namespace {

// Class masks as a locale gives them: a handful of distinct values.
uint16_t mask_for(uint32_t wide) { return static_cast<uint16_t>(0x100 | (wide % 5 == 0 ? 4 : 2)); }

void insert(ByteTrie *trie, std::vector<uint8_t> key) {
  uint32_t wide = 0;
  for (uint8_t byte : key) wide = wide << 8 | byte;
  uint16_t mask = mask_for(wide);
  gl_trie_insert(trie, key.data(), static_cast<int32_t>(key.size()), &mask);
}

ByteTrie *euc_jp_sized() {
  ByteTrie *trie = gl_trie_create(2, TRIE_MARK_ENDS, nullptr);
  for (uint8_t b = 0; b < 0x80; b++) insert(trie, {b});
  for (int kana = 0xA1; kana <= 0xDF; kana++) insert(trie, {0x8E, uint8_t(kana)});
  for (int first = 0xA1; first <= 0xFE; first++) {
    for (int second = 0xA1; second <= 0xFE; second++) {
      insert(trie, {uint8_t(first), uint8_t(second)});
      insert(trie, {0x8F, uint8_t(first), uint8_t(second)});
    }
  }
  return trie;
}

// The written trie, in a file of its own for the benchmark's life.
struct TrieFile {
  std::string path;
  TrieFile() {
    char name[] = "/tmp/lkqtrieXXXXXX";
    int fd = mkstemp(name);
    path = name;
    FILE *stream = fdopen(fd, "w");
    ByteTrie *trie = euc_jp_sized();
    gl_trie_write(stream, trie, 1, gl_trie_write_hex4);
    gl_trie_free(trie);
    fclose(stream);
  }
  ~TrieFile() { std::remove(path.c_str()); }
};

void BM_LocaleTrieLoadEucJp(benchmark::State &state) {
  static TrieFile file;
  for (auto _ : state) {
    FILE *stream = fopen(file.path.c_str(), "r");
    ByteTrie *trie = gl_trie_create(2, 0, nullptr);
    benchmark::DoNotOptimize(gl_trie_read(stream, trie, 4, gl_trie_read_hex4));
    gl_trie_free(trie);
    fclose(stream);
  }
}
BENCHMARK(BM_LocaleTrieLoadEucJp)->Unit(benchmark::kMicrosecond);

void BM_LocaleTrieWalkEucJp(benchmark::State &state) {
  ByteTrie *trie = euc_jp_sized();
  std::vector<uint8_t> text;
  for (int i = 0; i < 4096; i++) {
    text.insert(text.end(), {uint8_t(0xA1 + i % 94), uint8_t(0xA1 + i / 94 % 94), 'a'});
  }
  text.push_back(0);
  int32_t error = 0;
  for (auto _ : state) {
    size_t at = 0;
    while (text[at]) at += size_t(gl_trie_char_len(&text[at], trie, &error));
    benchmark::DoNotOptimize(at);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  gl_trie_free(trie);
}
BENCHMARK(BM_LocaleTrieWalkEucJp);

}  // namespace
