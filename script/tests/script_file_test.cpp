/*
 * Builds script files and embedded bodies byte by byte, loads them, and checks what the loader
 * keeps, converts or refuses and what the saver writes back. The expected bytes come from
 * layout_script and not from the saver, so a mistake that reader and writer share still shows.
 * Files live in the fixture's temporary directory. Embedded bodies pass through the one
 * memory_stream, where the writer appends and the reader advances the position, so a test that
 * uses it twice has to reset it. A script is bound to a file before it is written there, and
 * script_write_begin chooses the version that later writes aim at.
 */
#include "script/script_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/messages.h"
#include "script/script_tables.h"
#include "script/tests/script_file_fixture.h"

namespace {

// Reads without compiling: these tests look at what the reader made.
constexpr uint32_t READ_ONLY = SCRIPT_LOAD_TAKE_USE | SCRIPT_LOAD_NO_COMPILE;

// The sample without globals' initialisation, so linking runs nothing.
TestCode quiet_code(bool old) {
  TestCode t = sample_code(old);
  // Just the header's offset changes; the code bytes still contain the initialisation, so they can
  // be compared with the full sample.
  t.globals_init_offset = 0;
  return t;
}

// A current-version file with everything a file can hold.
TestFileParts current_parts() {
  TestFileParts p;
  // Twelve characters, followed by the four-byte character set word: together the 16 bytes that
  // stand before the header and that the embedded form lacks.
  p.signature = "VRLAVLSC0300";
  p.charset_word = true;
  // The word has to equal the one in force, because the round trip expects the saver to put the
  // same four bytes back.
  p.charset = charset_id;
  p.header_flags = SCRIPT_HDR_SETTINGS;
  // 22 characters without the NUL; layout_script adds it and stores the length 23.
  p.source = "first line\rsecond line";
  p.settings = {1, 2, 3, 4, 5};
  // An entry is a length byte, the name and a four-byte offset, here 1 + 4 + 4 = 9 bytes, so the
  // table is 18 bytes long. The count below has to match the number of entries.
  push_named_entry(&p.named_table, "tick", SAMPLE_ALPHA);
  push_named_entry(&p.named_table, "tock", SAMPLE_BETA);
  p.named_count = 2;
  return p;
}

std::vector<uint8_t> code_of(const ScriptObject *s) {
  return std::vector<uint8_t>(s->code, s->code + s->code_length);
}

TEST_F(ScriptFileTest, CurrentVersionReadsAndWritesBackIdentically) {
  TestCode t = quiet_code(false);
  std::vector<uint8_t> original = layout_script(t, current_parts());
  write_bytes(path("a.vsc"), original);
  ScriptObject *s =
      script_load(pname("a.vsc"), SCRIPT_LOAD_TAKE_USE, nullptr, nullptr, nullptr, 10, 0, nullptr);
  ASSERT_NE(s, nullptr) << pending();
  EXPECT_EQ(s->version, SCRIPT_VERSION_CURRENT);
  EXPECT_EQ(s->text_form, 0);
  EXPECT_EQ(code_of(s), t.bytes);
  EXPECT_STREQ(s->source, "first line\rsecond line");
  EXPECT_EQ(s->settings_length, 5);
  EXPECT_EQ(s->handler_offsets[9], SAMPLE_BETA);
  // The reserved word has no other check on it, but it must be carried through or the file written
  // below would differ from the original.
  EXPECT_EQ(s->reserved, 0x01020304);
  EXPECT_EQ(s->named_handler_count, 2);
  EXPECT_TRUE(s->flags & SCRIPT_LINKED);
  EXPECT_EQ(from_pstr(script_name(s)), "a.vsc");

  // Bound to a second name, so the original stays untouched and the bytes read back are the
  // saver's own.
  ASSERT_EQ(script_bind_file(pname("b.vsc"), s, SCRIPT_BIND_CREATE), 1);
  ASSERT_EQ(script_write_file(s, 0), 1) << pending();
  EXPECT_EQ(read_bytes(path("b.vsc")), original);

  // The embedded form is the same body without signature and word.
  EXPECT_EQ(script_file_size(s), static_cast<int32_t>(original.size() - 16));
  ASSERT_EQ(script_write_embedded(s, memory_writer), 1);
  EXPECT_EQ(memory_stream.bytes, std::vector<uint8_t>(original.begin() + 16, original.end()));
  script_release(&s);

  // The writer leaves the stream's position at 0, so this load begins with the first byte written.
  ScriptObject *embedded = script_load(nullptr, READ_ONLY | SCRIPT_LOAD_NO_NAME, nullptr,
                                       memory_reader, nullptr, 10, 0, nullptr);
  ASSERT_NE(embedded, nullptr) << pending();
  EXPECT_EQ(code_of(embedded), t.bytes);
  // The reader has to stop exactly at the end of the body; leaving bytes or taking more would put
  // whatever follows in a document out of step.
  EXPECT_EQ(memory_stream.position, memory_stream.bytes.size());
  script_release(&embedded);
}

TEST_F(ScriptFileTest, ShortFileIsPlainText) {
  // Three bytes cannot hold a twelve-character signature, so the loader has to fall back to plain
  // text instead of failing on a short read.
  write_bytes(path("short.txt"), {'x', '=', '1'});
  ScriptObject *s =
      script_load(pname("short.txt"), READ_ONLY, nullptr, nullptr, nullptr, 10, 0, nullptr);
  ASSERT_NE(s, nullptr) << pending();
  EXPECT_EQ(s->text_form, 1);
  EXPECT_EQ(s->version, SCRIPT_VERSION_SOURCE);
  EXPECT_STREQ(s->source, "x=1");
  // The length counts the NUL: three characters and one.
  EXPECT_EQ(s->source_length, 4);
  script_release(&s);
}

TEST_F(ScriptFileTest, TextLineEndsBecomeCarriageReturns) {
  // One line end of each kind. The pair \r\n has to become a single \r, not two, or an empty line
  // would appear.
  std::string text = "one\r\ntwo\nthree\r";
  write_bytes(path("lines.txt"), std::vector<uint8_t>(text.begin(), text.end()));
  ScriptObject *s =
      script_load(pname("lines.txt"), READ_ONLY, nullptr, nullptr, nullptr, 10, 0, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->source, "one\rtwo\rthree\r");

  // Saved as text again, with the line ends as configured.
  ASSERT_EQ(script_bind_file(pname("out.txt"), s, SCRIPT_BIND_CREATE), 1);
  // With this flag the write puts out the source alone, without signature, header or code.
  s->header_flags |= SCRIPT_HDR_TEXT_ONLY;
  ASSERT_EQ(script_write_file(s, 0), 1) << pending();
  std::vector<uint8_t> saved = read_bytes(path("out.txt"));
  EXPECT_EQ(std::string(saved.begin(), saved.end()), "one\ntwo\nthree\n");
  script_release(&s);
}

// Rows: the text of a plain file and the error expected (0: loads).
struct TextCase {
  std::string text;
  int error;
};

// Each line takes two bytes; `after` adds a last line without a line end.
std::string lines(int n, const std::string &after = "") {
  std::string text;
  for (int i = 0; i < n; i++) text += "x\n";
  return text + after;
}

// Found by the test library through the type; it prints the size, since the text itself can be as
// long as the line limit allows.
void PrintTo(const TextCase &c, std::ostream *out) {
  *out << c.text.size() << " bytes, error " << c.error;
}

class PlainTextTest : public ScriptFileTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PlainTextTest, RefusesWhatCannotBeKeptWhole) {
  const TextCase &c = GetParam();
  write_bytes(path("t.txt"), std::vector<uint8_t>(c.text.begin(), c.text.end()));
  // Listing is asked for so that a refused load has a list entry it could wrongly leave behind.
  ScriptObject *s = script_load(pname("t.txt"), READ_ONLY | SCRIPT_LOAD_LIST, nullptr, nullptr,
                                nullptr, 10, 0, nullptr);
  EXPECT_EQ(pending(), c.error);
  EXPECT_EQ(s == nullptr, c.error != 0);
  if (s == nullptr) {
    EXPECT_EQ(script_list, nullptr);  // nothing left behind
  } else {
    // Holds because none of the rows contains \r\n, which would shrink by a byte; the empty text
    // has length 1, the NUL.
    EXPECT_EQ(s->source_length, static_cast<int32_t>(c.text.size() + 1));
  }
}

// The explicit length 3 keeps the NUL inside the first text, which a plain literal would cut off.
// The limit itself loads; a further line is refused whether it is a bare "y" or ends properly.
INSTANTIATE_TEST_SUITE_P(
    ScriptFileRows, PlainTextTest,
    ::testing::Values(TextCase{std::string("a\0b", 3), ERR_FILE_MALFORMED}, TextCase{"", 0},
                      TextCase{lines(SCRIPT_TEXT_MAX_LINES), 0},
                      TextCase{lines(SCRIPT_TEXT_MAX_LINES, "y"), ERR_SCRIPT_TEXT_TOO_LONG},
                      TextCase{lines(SCRIPT_TEXT_MAX_LINES + 1), ERR_SCRIPT_TEXT_TOO_LONG}));

TEST_F(ScriptFileTest, LoadingOneNameTwiceFails) {
  TestFileParts parts = current_parts();
  write_bytes(path("twice.vsc"), layout_script(quiet_code(false), parts));
  uint32_t options = SCRIPT_LOAD_LIST | SCRIPT_LOAD_NO_COMPILE;
  ScriptObject *first =
      script_load(pname("twice.vsc"), options, nullptr, nullptr, nullptr, 10, 0, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(script_list, first);
  EXPECT_EQ(script_load(pname("twice.vsc"), options, nullptr, nullptr, nullptr, 10, 0, nullptr),
            nullptr);
  EXPECT_EQ(pending(), ERR_SCRIPT_ALREADY_LOADED);
  EXPECT_EQ(script_list, first);
  // The refused second script must not stay chained behind the first one either.
  EXPECT_EQ(first->next, nullptr);
}

TEST_F(ScriptFileTest, EmptyNameNeedsTheOption) {
  EXPECT_EQ(script_load(nullptr, READ_ONLY, "x", nullptr, nullptr, 10, 0, nullptr), nullptr);
  EXPECT_EQ(pending(), ERR_SCRIPT_EMPTY_NAME);
  clear_error();
  ScriptObject *s = script_load(nullptr, READ_ONLY | SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_LIST, "x",
                                nullptr, nullptr, 10, 0, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->version, SCRIPT_VERSION_SOURCE);
  // A listed script without a name is named by message 951 and its serial.
  std::string name = from_pstr(script_name(s));
  // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
  EXPECT_EQ(name.rfind(from_pstr(msg_lookup(MSG_SCRIPT_UNNAMED)), 0), 0u) << name;
  // Compares as many last characters as the serial has digits: for serial 12, the last two.
  EXPECT_EQ(name.substr(name.size() - std::to_string(s->serial).size()), std::to_string(s->serial));
}

TEST_F(ScriptFileTest, CallersBufferAndTextAreUsedInPlace) {
  // Left uninitialised, so the loader has to set up the record itself and cannot count on zeros.
  ScriptObject record;
  char text[] = "in place";
  ScriptObject *s =
      script_load(nullptr, SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_NO_COMPILE | SCRIPT_LOAD_IN_BUFFER,
                  text, nullptr, &record, 10, 0, nullptr);
  ASSERT_EQ(s, &record);
  // Compares addresses, not characters: the script has to use the caller's array. Since that array
  // is on the stack, the release below must not free it.
  EXPECT_EQ(s->source, text);
  script_release(&s);
  EXPECT_EQ(s, &record);  // the caller's record stays
}

// Fixtures of older versions, made by the recipes below (see data/README).
struct FixtureRecipe {
  const char *file;
  std::function<std::vector<uint8_t>()> make;
};

std::vector<uint8_t> make_v2() {
  TestCode t = quiet_code(true);
  // Index 10 is the last of the eleven handlers the 76-byte header has room for, so a reader that
  // stops one short is noticed.
  t.handlers[10] = SAMPLE_ALPHA;
  TestFileParts p;
  p.signature = "VRLAVLSC0110";
  p.form = HEADER_76;
  p.source = "old source";
  return layout_script(t, p);
}

std::vector<uint8_t> make_v1() {
  TestFileParts p;
  // This signature reads as SCRIPT_VERSION_SOURCE although the file carries code.
  p.signature = "VRLAVLSC01b1";
  p.form = HEADER_76;
  p.source = "oldest source";
  return layout_script(quiet_code(true), p);
}

std::vector<uint8_t> make_v3_old_code() {
  TestFileParts p;
  p.signature = "VRLAVLSC0200";
  p.charset_word = true;
  // The flag, not the signature, says that the code is of the old kind; the loader is expected to
  // report SCRIPT_VERSION_OLD and to drop both flags.
  p.header_flags = SCRIPT_HDR_OLD_CODE | SCRIPT_HDR_IN_DEBUGGER;
  p.source = "old code in a newer file";
  return layout_script(quiet_code(true), p);
}

std::vector<uint8_t> make_v3() {
  TestFileParts p;
  p.signature = "VRLAVLSC0200";
  p.charset_word = true;
  p.header_flags = SCRIPT_HDR_SETTINGS;
  p.source = "version three";
  p.settings = {9, 8, 7};
  return layout_script(quiet_code(false), p);
}

std::vector<uint8_t> make_runtime() {
  TestFileParts p;
  p.signature = "VRLARTSC0110";
  p.form = HEADER_76;
  p.source = "runtime";
  return layout_script(quiet_code(true), p);
}

std::vector<uint8_t> make_runtime_conversion() {
  TestFileParts p;
  p.signature = "VRLARTSC0110";
  // The signature is the same as in make_runtime, so the bytes do not say which header follows;
  // the reader goes by script_conversion_on. The longer form is 20 + 8 + 44 + 4 + 12 = 88 bytes.
  p.form = HEADER_88;
  p.source = "runtime converted";
  return layout_script(quiet_code(true), p);
}

// With the source left empty its stored length is 0, which a load with conversion on has to
// refuse.
std::vector<uint8_t> make_runtime_no_source() {
  TestFileParts p;
  p.signature = "VRLARTSC0110";
  p.form = HEADER_88;
  return layout_script(quiet_code(true), p);
}

// A new row needs its file in the data directory, made by one run with the environment variable
// set.
const FixtureRecipe recipes[] = {
    {"v0110.vsc", make_v2},
    {"v01b1.vsc", make_v1},
    {"v0200_oldcode.vsc", make_v3_old_code},
    {"v0200.vsc", make_v3},
    {"rt0110.vsc", make_runtime},
    {"rt0110_88.vsc", make_runtime_conversion},
    {"rt0110_88_nosource.vsc", make_runtime_no_source},
};

std::string fixture_path(const char *file) { return std::string(VORLA_TEST_DATA_DIR) + "/" + file; }

// The checked-in fixtures are exactly what their recipes make; with
// VORLA_WRITE_SCRIPT_FIXTURES set the recipes write them.
TEST(ScriptFileFixtures, MatchTheirRecipes) {
  for (const FixtureRecipe &r : recipes) {
    if (std::getenv("VORLA_WRITE_SCRIPT_FIXTURES") != nullptr) {
      write_bytes(fixture_path(r.file), r.make());
    }
    // In a writing run this reads back what was just written.
    EXPECT_EQ(read_bytes(fixture_path(r.file)), r.make()) << r.file;
  }
}

class OldFileTest : public ScriptFileTest {
 protected:
  ScriptObject *load_fixture(const char *file, uint32_t options = READ_ONLY) {
    LenString name[PSTR_MAX_LEN + 2];
    return script_load(to_pstr(fixture_path(file), name), options | SCRIPT_LOAD_CLOSE_UNHELD,
                       nullptr, nullptr, nullptr, 10, 0, nullptr);
  }
  void TearDown() override {
    // The switch is global and a failed assertion leaves a test early, so it is reset here; left
    // on, later tests would read "rt0110.vsc" with the wrong header length.
    script_conversion_on = 0;
    ScriptFileTest::TearDown();
  }
};

TEST_F(OldFileTest, VersionTwoHasNoLaterHandlers) {
  // Loads without the no-compile option, because the linked flag and the converted reference are
  // checked below.
  ScriptObject *s = load_fixture("v0110.vsc", SCRIPT_LOAD_TAKE_USE);
  ASSERT_NE(s, nullptr) << pending();
  EXPECT_EQ(s->version, SCRIPT_VERSION_OLD);
  EXPECT_EQ(s->handler_offsets[9], SAMPLE_BETA);
  EXPECT_EQ(s->handler_offsets[10], SAMPLE_ALPHA);
  // The old header stores eleven handlers, so the others have to be zeroed and not filled from the
  // counts that follow in the file.
  for (int k = 11; k < SCRIPT_HANDLER_KINDS; k++) EXPECT_EQ(s->handler_offsets[k], 0) << k;
  EXPECT_EQ(s->header_flags, 0);
  EXPECT_STREQ(s->source, "old source");
  EXPECT_TRUE(s->flags & SCRIPT_LINKED);
  EXPECT_EQ(s->references[0].reference[0], 8);  // converted: attribute byte added
  script_release(&s);
}

TEST_F(OldFileTest, SignaturesGiveTheirVersions) {
  struct Row {
    const char *file;
    int version;
  } rows[] = {{"v01b1.vsc", SCRIPT_VERSION_SOURCE},
              {"v0200_oldcode.vsc", SCRIPT_VERSION_OLD},
              {"v0200.vsc", 3},
              {"rt0110.vsc", SCRIPT_VERSION_OLD}};
  for (const Row &row : rows) {
    ScriptObject *s = load_fixture(row.file);
    ASSERT_NE(s, nullptr) << row.file << " " << pending();
    EXPECT_EQ(s->version, row.version) << row.file;
    EXPECT_EQ(s->header_flags & (SCRIPT_HDR_OLD_CODE | SCRIPT_HDR_IN_DEBUGGER), 0) << row.file;
    // A length of 1 would be the NUL alone, so more than 1 means that some text was read.
    EXPECT_EQ(s->source_length > 1, true) << row.file;
    script_release(&s);
  }
}

TEST_F(OldFileTest, RuntimeFormWithConversionReadsTheLongerHeader) {
  // Has to be set before the load, as it decides how the header is read.
  script_conversion_on = 1;
  ScriptObject *s = load_fixture("rt0110_88.vsc");
  ASSERT_NE(s, nullptr) << pending();
  EXPECT_STREQ(s->source, "runtime converted");
  // The counts lie behind the longer header's extra words, so a right count shows that those
  // words, the ignored one included, were stepped over.
  EXPECT_EQ(s->procedure_count, 2);
  EXPECT_EQ(s->globals_init_offset, 0);
  script_release(&s);
  EXPECT_EQ(load_fixture("rt0110_88_nosource.vsc"), nullptr);
  EXPECT_EQ(pending(), ERR_SCRIPT_RUNTIME_NO_SOURCE);
}

TEST_F(OldFileTest, OldCodeIsSavedInTheNewerHeader) {
  ScriptObject *s = load_fixture("v0110.vsc", SCRIPT_LOAD_TAKE_USE);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(script_bind_file(pname("again.vsc"), s, SCRIPT_BIND_CREATE), 1);
  ASSERT_EQ(script_write_file(s, 0), 1) << pending();
  script_release(&s);
  std::vector<uint8_t> saved = read_bytes(path("again.vsc"));
  ASSERT_GE(saved.size(), 12u);
  // The signature is newer than the one the script was loaded from, yet the reload below has to
  // report old code again, as for the "v0200_oldcode.vsc" fixture.
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + 12), "VRLAVLSC0200");
  s = script_load(pname("again.vsc"), SCRIPT_LOAD_TAKE_USE, nullptr, nullptr, nullptr, 10, 0,
                  nullptr);
  ASSERT_NE(s, nullptr) << pending();
  EXPECT_EQ(s->version, SCRIPT_VERSION_OLD);
  // The converted references must not leak into the code part: the saved bytes are still those of
  // the old sample.
  EXPECT_EQ(code_of(s), quiet_code(true).bytes);
  EXPECT_EQ(s->handler_offsets[10], SAMPLE_ALPHA);
  script_release(&s);
}

// A version-10 script with settings and a named handler.
ScriptObject *rich_script() {
  TestCode t = quiet_code(false);
  ScriptObject *s = new_test_script(t, SCRIPT_VERSION_CURRENT, "", "text of it");
  uint8_t settings[4] = {1, 2, 3, 4};
  // The array ends with this function, so the script gets a block of its own; the length beside it
  // has to agree.
  mem_dup_block(settings, reinterpret_cast<void **>(&s->settings), 4);
  s->settings_length = 4;
  s->header_flags = SCRIPT_HDR_SETTINGS | SCRIPT_HDR_PRINT_SETTINGS;
  named_event_add_handler_by_name(pstr_temp("tick"), s, SAMPLE_BETA);
  // Has to match the handlers registered under event names, here the one for "tick", because the
  // count goes into the header and the entries into the table.
  s->named_handler_count = 1;
  return s;
}

TEST_F(ScriptFileTest, SizeEqualsBytesWrittenAtEveryTarget) {
  ScriptObject *s = rich_script();
  for (int target : {10, 9, 5, 3, 2, 1}) {
    script_write_begin(target);
    // The writer appends, so without a fresh stream the second target would be measured together
    // with the first.
    memory_stream = MemoryStream{};
    int32_t size = script_file_size(s);
    ASSERT_EQ(script_write_embedded(s, memory_writer), 1) << target;
    EXPECT_EQ(static_cast<size_t>(size), memory_stream.bytes.size()) << target;
  }
  script_write_end(0);
  script_release(&s);
  EXPECT_EQ(script_file_size(nullptr), 0);
}

TEST_F(ScriptFileTest, SettingsGoOutOnlyWithTheirFlag) {
  ScriptObject *s = rich_script();
  // The settings block stays attached to the script; just its announcement is removed.
  s->header_flags = 0;  // a block the header does not announce
  ASSERT_EQ(script_write_embedded(s, memory_writer), 1);
  // Offset 24 comes after five length and offset words, 20 bytes, and the word for the globals'
  // code.
  EXPECT_EQ(le_get_u32(memory_stream.bytes.data() + 24), 0u);  // settings length
  ScriptObject *back = script_load(nullptr, READ_ONLY | SCRIPT_LOAD_NO_NAME, nullptr, memory_reader,
                                   nullptr, 10, 0, nullptr);
  ASSERT_NE(back, nullptr) << pending();
  // If the length were 0 but the block still written, its bytes would be taken for the named
  // table; reading to the exact end rules that out.
  EXPECT_EQ(memory_stream.position, memory_stream.bytes.size());
  EXPECT_EQ(back->named_handler_count, 1);
  script_release(&back);
  script_release(&s);
}

TEST_F(ScriptFileTest, OldTargetGetsStubAndShortHeader) {
  ScriptObject *s = rich_script();
  // Code of the current version cannot be stored for this target, so the saver puts a small
  // program in its place that shows a message, and keeps the source.
  script_write_begin(2);
  ASSERT_EQ(script_write_embedded(s, memory_writer), 1);
  EXPECT_EQ(script_save_notes, SCRIPT_NOTE_REPLACED | SCRIPT_NOTE_OLD_1_2);
  const std::vector<uint8_t> &b = memory_stream.bytes;
  const LenString *text = msg_lookup(MSG_SCRIPT_STUB_TEXT);
  // Six bytes come before the text, the last of them its length, and one ends the run. For a text
  // of 20 characters the stub has 27 bytes: the length at index 5, the text at 6 to 25 and the end
  // at 26.
  int32_t stub = text[0] + 7;
  ASSERT_EQ(b.size(), static_cast<size_t>(SCRIPT_HEADER_OLD + stub + s->source_length));
  EXPECT_EQ(le_get_u32(b.data()), static_cast<uint32_t>(s->source_length));
  EXPECT_EQ(le_get_u32(b.data() + 4), static_cast<uint32_t>(stub));
  // Apart from the two lengths the header is zero: the stub has no tables, handlers or counts.
  for (size_t i = 8; i < SCRIPT_HEADER_OLD; i++) EXPECT_EQ(b[i], 0) << i;  // the short form
  const uint8_t *code = b.data() + SCRIPT_HEADER_OLD;
  EXPECT_EQ(code[0], OP_LONG_STATEMENT);
  EXPECT_EQ(code[3], 35);  // the message box
  EXPECT_EQ(code[5], text[0]);
  EXPECT_EQ(code[stub - 1], OP_END_RUN);

  // What an old document holds reads back as a runnable stub.
  memory_stream.position = 0;
  // Passes 2 where the other loads pass 10, since an embedded body has no signature to show that
  // it uses the short header.
  ScriptObject *back = script_load(nullptr, READ_ONLY | SCRIPT_LOAD_NO_NAME, nullptr, memory_reader,
                                   nullptr, 2, 0, nullptr);
  ASSERT_NE(back, nullptr) << pending();
  EXPECT_EQ(back->code_length, stub);
  EXPECT_STREQ(back->source, "text of it");
  script_release(&back);
  script_write_end(1);
  EXPECT_EQ(script_save_notes, 0);
  EXPECT_EQ(script_save_version, SCRIPT_VERSION_CURRENT);
  script_release(&s);
}

TEST_F(ScriptFileTest, NamedTableOverItsLimitCannotBeSaved) {
  ScriptObject *s = rich_script();
  // The names have 26 or 27 characters, so with five more bytes an entry and the nine of "tick"
  // the table comes to 1919 bytes, more than the saver accepts.
  for (int i = 0; i < 60; i++) {
    named_event_add_handler_by_name(pstr_temp("a rather long event name " + std::to_string(i)), s,
                                    SAMPLE_ALPHA);
  }
  // The 60 added here and the one from rich_script.
  s->named_handler_count = 61;
  EXPECT_EQ(script_write_embedded(s, memory_writer), 0);
  ASSERT_EQ(script_bind_file(pname("big.vsc"), s, SCRIPT_BIND_CREATE), 1);
  EXPECT_EQ(script_write_file(s, 0), 0);
  script_release(&s);
}

TEST_F(ScriptFileTest, BindingRefusesANameAnotherScriptHas) {
  ScriptObject *listed = new_test_script(quiet_code(false), 10);
  ASSERT_EQ(script_bind_file(pname("same.vsc"), listed, 0), 1);
  // The script is put in the list after it is bound, and it has to be there for the second binding
  // to find its name taken.
  script_list_push(listed);
  ScriptObject *other = new_test_script(quiet_code(false), 10);
  // The same name in capitals: names are compared without regard to case.
  EXPECT_EQ(script_bind_file(pname("SAME.vsc"), other, 0), 0);
  EXPECT_EQ(pending(), ERR_SCRIPT_ALREADY_LOADED);
  script_release(&other);
}

// Rows: a change to a sound file and what it breaks.
struct Damage {
  const char *what;
  // Changes a sound file in place and may also shorten it.
  std::function<void(std::vector<uint8_t> *)> apply;
};

// Offsets in a current-version file: 16 bytes before the header.
constexpr size_t H = 16;

// Takes a signed value, so rows can store negative lengths; the position counts from the start of
// the file, so rows add H themselves.
void put32(std::vector<uint8_t> *b, size_t at, int32_t v) {
  le_put_u32(b->data() + at, static_cast<uint32_t>(v));
}
void put16(std::vector<uint8_t> *b, size_t at, uint16_t v) { le_put_u16(b->data() + at, v); }

// Positions after H follow the 168-byte header: lengths and table offsets from 0, the globals'
// code at 20, the settings length at 24, handler k at 28 + 4 * k, the named count at 148, the five
// counts from 156, and the code itself from 168. Handler 3 is thus at 40. The rows store values
// that have the right size but contradict the rest of the file, or cut the file short.
const Damage damages[] = {
    {"negative source length", [](auto *b) { put32(b, H + 0, -5); }},
    {"code longer than the file", [](auto *b) { put32(b, H + 4, 0x7fffff00); }},
    {"negative code length", [](auto *b) { put32(b, H + 4, -1); }},
    {"extern table past the code", [](auto *b) { put32(b, H + 8, 5000); }},
    {"symbol table at a negative offset", [](auto *b) { put32(b, H + 16, -3); }},
    {"symbols inside the code part", [](auto *b) { put32(b, H + 16, 2); }},
    {"globals' code inside an instruction", [](auto *b) { put32(b, H + 20, 11); }},
    {"handler inside an instruction", [](auto *b) { put32(b, H + 28 + 4 * 3, 2); }},
    {"handler not at an entry", [](auto *b) { put32(b, H + 28 + 4 * 3, SAMPLE_INIT); }},
    {"negative settings length", [](auto *b) { put32(b, H + 24, -8); }},
    {"named count without its table", [](auto *b) { put32(b, H + 148, 3); }},
    {"too many symbols", [](auto *b) { put16(b, H + 160, 200); }},
    {"more procedures than the table has", [](auto *b) { put16(b, H + 158, 3); }},
    {"fewer globals than indexes", [](auto *b) { put16(b, H + 156, 0); }},
    {"reference to a missing extern", [](auto *b) { put16(b, H + 164, 0); }},
    {"code not ending its run", [](auto *b) { (*b)[H + 168 + SAMPLE_INIT + 12] = OP_RETURN; }},
    {"jump out of the code",
     [](auto *b) {
       (*b)[H + 168 + 4] = OP_JUMP;  // over Alpha's return and the next entry
     }},
    {"store into a missing global", [](auto *b) { (*b)[H + 168 + SAMPLE_INIT + 11] = 9; }},
    {"truncated in the source", [](auto *b) { b->erase(b->end() - 40, b->end()); }},
    {"truncated in the header", [](auto *b) { b->erase(b->begin() + H + 60, b->end()); }},
};

void PrintTo(const Damage &d, std::ostream *out) { *out << d.what; }

class DamagedFileTest : public ScriptFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsRefusedLeavingNothing) {
  // Uses the full sample and not quiet_code, as some rows damage the globals' initialisation,
  // which has to be present and announced.
  std::vector<uint8_t> bytes = layout_script(sample_code(false), current_parts());
  GetParam().apply(&bytes);
  write_bytes(path("bad.vsc"), bytes);
  // Compiling is not switched off and listing is asked for, so the load goes as far as it can and
  // has a list entry to clean up.
  ScriptObject *s = script_load(pname("bad.vsc"), SCRIPT_LOAD_LIST | SCRIPT_LOAD_TAKE_USE, nullptr,
                                nullptr, nullptr, 10, 0, nullptr);
  EXPECT_EQ(s, nullptr) << GetParam().what;
  EXPECT_NE(pending(), 0) << GetParam().what;
  EXPECT_EQ(script_list, nullptr);
  // The same bytes embedded in a document are refused too.
  clear_error();
  // Dropping the first 16 bytes turns the file into its embedded form; the minimum keeps the start
  // inside the vector should a row leave fewer bytes than that.
  memory_stream.bytes.assign(bytes.begin() + static_cast<long>(std::min(bytes.size(), H)),
                             bytes.end());
  s = script_load(nullptr, SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_TAKE_USE, nullptr, memory_reader,
                  nullptr, 10, 0, nullptr);
  EXPECT_EQ(s, nullptr) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(ScriptFileRows, DamagedFileTest, ::testing::ValuesIn(damages));

}  // namespace
