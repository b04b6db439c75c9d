// Test support for script files: a temporary directory, whole files as
// byte vectors, script files laid out field by field (independently of the
// writer under test), and an in-memory document reader and writer.
#ifndef VORLA_SCRIPT_TESTS_SCRIPT_FILE_FIXTURE_H
#define VORLA_SCRIPT_TESTS_SCRIPT_FILE_FIXTURE_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "script/tests/script_fixture.h"

inline std::vector<uint8_t> read_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The header forms of the layout.
enum TestHeaderForm { HEADER_168, HEADER_76, HEADER_88 };

// What a script file holds besides its code.
struct TestFileParts {
  std::string signature;  // 12 characters, or empty for the embedded form
  bool charset_word = false;
  uint32_t charset = 0;
  TestHeaderForm form = HEADER_168;
  uint16_t header_flags = 0;
  std::string source;  // without its NUL; empty: no source
  std::vector<uint8_t> settings;
  std::vector<uint8_t> named_table;  // entries, without the length word
  int32_t named_count = 0;
};

// A script file (or embedded body) laid out field by field.
inline std::vector<uint8_t> layout_script(const TestCode &t, const TestFileParts &p) {
  std::vector<uint8_t> b;
  push_text(&b, p.signature);
  if (p.charset_word) push_u32(&b, p.charset);
  int32_t source_length = p.source.empty() ? 0 : static_cast<int32_t>(p.source.size() + 1);
  push_u32(&b, static_cast<uint32_t>(source_length));
  push_u32(&b, static_cast<uint32_t>(t.bytes.size()));
  push_u32(&b, static_cast<uint32_t>(t.extern_names_offset));
  push_u32(&b, static_cast<uint32_t>(t.references_offset));
  push_u32(&b, static_cast<uint32_t>(t.symbols_offset));
  uint16_t counts[5] = {t.globals, t.procedures, t.symbols, t.references, t.externs};
  if (p.form == HEADER_76) {
    for (int k = 0; k < 11; k++) push_u32(&b, static_cast<uint32_t>(t.handlers[k]));
    for (uint16_t c : counts) push_u16(&b, c);
    push_u16(&b, 0);
  } else {
    push_u32(&b, static_cast<uint32_t>(t.globals_init_offset));
    push_u32(&b, static_cast<uint32_t>(p.settings.size()));
    int kinds = p.form == HEADER_88 ? 11 : SCRIPT_HANDLER_KINDS;
    for (int k = 0; k < kinds; k++) push_u32(&b, static_cast<uint32_t>(t.handlers[k]));
    if (p.form == HEADER_88) {
      push_u32(&b, 0xdeadbeef);  // ignored
    } else {
      push_u32(&b, static_cast<uint32_t>(p.named_count));
      push_u32(&b, 0x01020304);  // the reserved word
    }
    for (uint16_t c : counts) push_u16(&b, c);
    push_u16(&b, p.header_flags);
  }
  b.insert(b.end(), t.bytes.begin(), t.bytes.end());
  if (!p.source.empty()) {
    push_text(&b, p.source);
    b.push_back(0);
  }
  b.insert(b.end(), p.settings.begin(), p.settings.end());
  if (p.named_count > 0) {
    push_u16(&b, static_cast<uint16_t>(p.named_table.size()));
    b.insert(b.end(), p.named_table.begin(), p.named_table.end());
  }
  return b;
}

// A named-event table entry.
inline void push_named_entry(std::vector<uint8_t> *table, const std::string &name,
                             uint32_t offset) {
  table->push_back(static_cast<uint8_t>(name.size()));
  push_text(table, name);
  push_u32(table, offset);
}

// The in-memory document stream of the embedded form.
struct MemoryStream {
  std::vector<uint8_t> bytes;
  size_t position = 0;
};
inline MemoryStream memory_stream;

inline int memory_reader(void *destination, int32_t length) {
  MemoryStream &m = memory_stream;
  if (length < 0 || static_cast<size_t>(length) > m.bytes.size() - m.position) return 0;
  std::memcpy(destination, m.bytes.data() + m.position, static_cast<size_t>(length));
  m.position += static_cast<size_t>(length);
  return 1;
}

inline int memory_writer(const void *data, int32_t length) {
  const auto *p = static_cast<const uint8_t *>(data);
  memory_stream.bytes.insert(memory_stream.bytes.end(), p, p + length);
  return 1;
}

// A fixture with a fresh temporary directory, removed at the end.
class ScriptFileTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    char pattern[] = "/tmp/vorla-script-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    memory_stream = MemoryStream{};
    script_write_begin(SCRIPT_VERSION_CURRENT);
  }
  void TearDown() override {
    ScriptTest::TearDown();
    script_write_end(0);
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  const LenString *pname(const std::string &name) { return to_pstr(path(name), name_buf_); }

  std::string dir_;
  LenString name_buf_[PSTR_MAX_LEN + 2];
};

#endif
