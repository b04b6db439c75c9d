// The script reader against random and mutated files, through the file
// and through the embedded form: every input must be loaded or refused
// without a crash, an overrun or a leak, and whatever loads must link and
// write back with its size predicted exactly.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "script/script_file.h"
#include "script/tests/script_file_fixture.h"

namespace {

using ScriptFileFuzz = ScriptFileTest;

// Sound inputs to start mutating from.
std::vector<std::vector<uint8_t>> corpus() {
  std::vector<std::vector<uint8_t>> all;
  TestFileParts current;
  current.signature = "VRLAVLSC0300";
  current.charset_word = true;
  current.header_flags = SCRIPT_HDR_SETTINGS;
  current.source = "line one\rline two";
  current.settings = {1, 2, 3};
  push_named_entry(&current.named_table, "tick", SAMPLE_ALPHA);
  current.named_count = 1;
  all.push_back(layout_script(sample_code(false), current));

  TestFileParts v3 = current;
  v3.signature = "VRLAVLSC0200";
  v3.named_count = 0;
  v3.named_table.clear();
  all.push_back(layout_script(sample_code(false), v3));

  for (const char *signature : {"VRLAVLSC0110", "VRLAVLSC01b1", "VRLARTSC0110"}) {
    TestFileParts old;
    old.signature = signature;
    old.form = HEADER_76;
    old.source = "old";
    all.push_back(layout_script(sample_code(true), old));
  }
  std::string text = "x = 1\r\ny = 2\n";
  all.emplace_back(text.begin(), text.end());
  return all;
}

// Values that hostile headers like to hold.
int32_t awkward_value(std::mt19937 &rng) {
  static const int32_t values[] = {0, 1, -1, 2, 3, 7, 8, 11, 12, 23, 255, 256, 65535, 65536,
                                   INT32_MAX, INT32_MIN, INT32_MAX - 1, 168, 32768, -168};
  return values[rng() % (sizeof values / sizeof values[0])];
}

std::vector<uint8_t> mutate(std::vector<uint8_t> bytes, std::mt19937 &rng) {
  int changes = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < changes; i++) {
    switch (rng() % 6) {
      case 0:  // flip bits of a byte
        if (!bytes.empty()) bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
        break;
      case 1:  // a header-sized field anywhere in the first 200 bytes
        if (bytes.size() >= 4) {
          size_t at = rng() % std::min<size_t>(bytes.size() - 3, 200);
          le_put_u32(bytes.data() + at, static_cast<uint32_t>(awkward_value(rng)));
        }
        break;
      case 2:  // a 16-bit count
        if (bytes.size() >= 2) {
          size_t at = rng() % std::min<size_t>(bytes.size() - 1, 200);
          le_put_u16(bytes.data() + at, static_cast<uint16_t>(awkward_value(rng)));
        }
        break;
      case 3:  // cut short
        if (!bytes.empty()) bytes.erase(bytes.begin() + static_cast<long>(rng() % bytes.size()), bytes.end());
        break;
      case 4:  // random bytes in the code
        if (bytes.size() > 200) {
          size_t at = 184 + rng() % (bytes.size() - 184);
          bytes[at] = static_cast<uint8_t>(rng());
        }
        break;
      default:  // bytes inserted
        bytes.insert(bytes.begin() + static_cast<long>(rng() % (bytes.size() + 1)),
                     static_cast<uint8_t>(rng()));
        break;
    }
  }
  return bytes;
}

std::vector<uint8_t> random_file(std::mt19937 &rng) {
  std::vector<uint8_t> bytes(rng() % 400);
  for (uint8_t &b : bytes) b = static_cast<uint8_t>(rng());
  if (rng() % 2 && bytes.size() >= 12) std::memcpy(bytes.data(), "VRLAVLSC0300", 12);
  return bytes;
}

// The embedded form of the script at the current target, or empty when
// it cannot be written.
std::vector<uint8_t> embedded_bytes(ScriptObject *s) {
  memory_stream = MemoryStream{};
  int32_t size = script_file_size(s);
  if (!script_write_embedded(s, memory_writer)) return {};
  EXPECT_EQ(static_cast<size_t>(size), memory_stream.bytes.size());
  return memory_stream.bytes;
}

// Links what loaded (without running its globals' code: mutated code is
// not to be run), checks that the writer's size is its byte count at
// several targets, and that the current form reads back and writes again
// byte for byte.
void exercise(ScriptObject *s) {
  s->globals_init_offset = 0;
  if (s->code_length > 0) script_link(s);
  for (int target : {5, 2, 10}) {
    script_write_begin(target);
    embedded_bytes(s);
  }
  std::vector<uint8_t> first = embedded_bytes(s);
  memory_stream.position = 0;
  ScriptObject *back = script_load(nullptr, SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_NO_COMPILE, nullptr,
                                   memory_reader, nullptr, 10, 0, nullptr);
  if (!first.empty()) {
    ASSERT_NE(back, nullptr) << pending_error.pending_code;
    EXPECT_EQ(embedded_bytes(back), first);
  }
  script_release(&back);
  script_write_end(0);
}

TEST_F(ScriptFileFuzz, RandomAndMutatedFilesNeverCrash) {
  std::mt19937 rng(20261212);
  std::vector<std::vector<uint8_t>> seeds = corpus();
  const uint32_t options = SCRIPT_LOAD_LIST | SCRIPT_LOAD_TAKE_USE | SCRIPT_LOAD_NO_COMPILE;
  int loaded = 0;
  for (int iteration = 0; iteration < 3000; iteration++) {
    std::vector<uint8_t> bytes =
        rng() % 8 == 0 ? random_file(rng) : mutate(seeds[rng() % seeds.size()], rng);
    write_bytes(path("f.vsc"), bytes);
    clear_error();
    ScriptObject *s =
        script_load(pname("f.vsc"), options, nullptr, nullptr, nullptr, 10, 0, nullptr);
    if (s != nullptr) {
      loaded++;
      exercise(s);
      script_release(&s);
    }
    ASSERT_EQ(script_list, nullptr) << iteration;

    // The body as a document would embed it, read at some format version.
    memory_stream = MemoryStream{};
    size_t skip = bytes.size() >= 16 && bytes[8] == '0' && bytes[9] >= '2' ? 16 : 12;
    if (bytes.size() > skip) memory_stream.bytes.assign(bytes.begin() + static_cast<long>(skip), bytes.end());
    static const int versions[] = {10, 3, 2, 1};
    clear_error();
    s = script_load(nullptr, SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_TAKE_USE | SCRIPT_LOAD_NO_COMPILE,
                    nullptr, memory_reader, nullptr, versions[rng() % 4], 0, nullptr);
    if (s != nullptr) {
      exercise(s);
      script_release(&s);
    }
    named_event_clear_all();
  }
  // The mutations leave enough files intact for the load path to be run.
  EXPECT_GT(loaded, 100);
}

}  // namespace
