// The compiled help file: writing then reading gives the same tables, both
// signatures load alike, and cut, altered and random files are refused
// with message 301 without being read outside.
#include "help/help_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "help/tests/help_test_files.h"

namespace {

// The end of a run is start + length, one past its last byte. A nonzero `white` sets all three
// colour bytes to 255, which the title test looks for after reading.
HelpRun run(int start, int length, uint8_t style = 0, uint8_t white = 0) {
  const uint8_t c = white ? 255 : 0;
  return HelpRun{{c, c, c, HELP_COLOUR_KIND}, 10, 1, style, static_cast<int16_t>(start),
                 static_cast<int16_t>(length)};
}

// Three topics with every kind of table entry.
struct SmallSource {
  // Each text spells out its closing 0x7F, and the lengths in `topics` count it: this title is 8
  // bytes, all covered by run(0, 8).
  const uint8_t title0[8] = {'O', 'n', 'e', ' ', 0, ' ', 0, 0x7F};
  const uint8_t body0[12] = {' ', 0, 'b', 'o', 'l', 'd', ' ', 'x', ' ', 0, ' ', 0x7F};
  const uint8_t title1[6] = {'T', 'w', 'o', ' ', 0, 0x7F};
  const uint8_t body1[5] = {' ', 0, 'y', 0, 0x7F};
  HelpRun title0_runs[1] = {run(0, 8)};
  // The runs leave a gap: the bold run ends at 2 + 4 = 6 and the next starts at 7, so byte 6, the
  // blank after "bold", has no run. The last ends at 7 + 5 = 12, the length of the body.
  HelpRun body0_runs[3] = {run(0, 2), run(2, 4, HELP_STYLE_BOLD), run(7, 5)};
  HelpRun title1_runs[2] = {run(0, 3, 0, 1), run(3, 3)};
  HelpRun body1_runs[1] = {run(0, 5)};
  // The first byte is the length, so four characters take five elements.
  LenString related_name[5] = {4, 'S', 'e', 'e', '!'};
  HelpWriteRelated related[2] = {{related_name, 1}, {related_name, 2}};
  // The third topic reuses the second's title, the first's body and the last related entry, so the
  // file holds 2 + 0 + 1 = 3 related entries. The pointers lead into this same object; a copy of a
  // SmallSource would still point at the one it was copied from.
  HelpWriteTopic topics[3] = {
      {title0, 8, title0_runs, 1, body0, 12, body0_runs, 3, 1, related, 2},
      {title1, 6, title1_runs, 2, body1, 5, body1_runs, 1, 2, nullptr, 0},
      {title1, 6, title1_runs, 2, body0, 12, body0_runs, 3, 3, related + 1, 1},
  };
  // Each pair is a topic index and a position. The last pair serves both Size and Zebra, so three
  // pairs here become four references in the file.
  HelpKeywordRef refs[3] = {{1, 0}, {0, 2}, {2, 7}};
  HelpWriteKeyword subs[2] = {{"Outline", refs + 1, 1, nullptr, 0},
                              {"Size", refs + 2, 1, nullptr, 0}};
  HelpWriteKeyword keywords[2] = {{"Fonts", refs, 1, subs, 2}, {"Zebra", refs + 2, 1, nullptr, 0}};
  LenString name_a[4] = {3, 'A', 'b', 'c'};
  LenString name_b[3] = {2, 'Q', 'r'};
  HelpWriteName names[2] = {{name_a, 0}, {name_b, 2}};
  LenString font0[6] = {5, 'H', 'e', 'l', 'v', 'e'};
  LenString font1[6] = {5, 'T', 'i', 'm', 'e', 's'};
  LenString font2[5] = {4, 'C', 'o', 'u', 'r'};
  const LenString *fonts[3] = {font0, font1, font2};
  HelpWriteSource source{fonts, 3, topics, 3, keywords, 2, names, 2};
};

class HelpFileTest : public ::testing::Test {
 protected:
  // Each test starts from a valid file, on disk at path_ and in memory as bytes_. The pending code
  // is cleared last so that a code found later comes from the test's own calls.
  void SetUp() override {
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
    path_ = help_test_temp_path("file");
    ASSERT_TRUE(help_test_write(path_, &small_.source));
    bytes_ = help_test_slurp(path_);
    pending_error.pending_code = 0;
  }
  void TearDown() override {
    help_file_free(&file_);
    std::remove(path_.c_str());
    pending_error.pending_code = 0;
  }
  // Reads `bytes` as a help file: 1, or 0 with the error left.
  int read_bytes(const std::vector<uint8_t> &bytes) {
    // The bytes replace the file at path_, so a stream opened there afterwards sees what was just
    // read. The tables of the previous call are freed first, which lets a test call this in a
    // loop.
    help_test_spill(path_, bytes);
    help_file_free(&file_);
    pending_error.pending_code = 0;
    return read_help_file(&file_, help_test_pstr(path_));
  }

  SmallSource small_;
  std::string path_;
  std::vector<uint8_t> bytes_;
  HelpFile file_{};
};

TEST_F(HelpFileTest, WritingThenReadingGivesTheSameTables) {
  ASSERT_EQ(read_bytes(bytes_), 1);
  // The mutation test counts on this start: it takes bytes 12 to 123 as the header words.
  EXPECT_EQ(file_.words[HELP_W_FONT_START], 124);
  EXPECT_EQ(file_.words[HELP_W_FONT_COUNT], 3);
  EXPECT_EQ(file_.topic_count, 3);
  EXPECT_EQ(file_.words[HELP_W_RELATED_COUNT], 3);
  EXPECT_EQ(file_.ref_count, 4);  // Fonts and Zebra's own, then Outline's and Size's
  EXPECT_EQ(file_.keyword_count, 2);
  EXPECT_EQ(file_.subkeyword_count, 2);
  // Two keywords and two subkeywords, counted together.
  EXPECT_EQ(file_.flat_keyword_count, 4);
  EXPECT_EQ(file_.file_size, static_cast<int32_t>(bytes_.size()));
  EXPECT_EQ(file_.words[HELP_W_BODY_END] + file_.words[HELP_W_TITLE_SIZE], file_.file_size);
  // The literal is split because a hex escape takes in every hex digit after it: the C of "Cour"
  // would otherwise become part of the number. Five bytes are the length and four letters.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(file_.font_names[2]), 5),
            "\x04"
            "Cour");
  EXPECT_STREQ(help_file_keyword_name(&file_, &file_.keywords[0]), "Fonts");
  const HelpKeywordEntry *subs = help_file_entry_subs(&file_, &file_.keywords[0]);
  ASSERT_EQ(file_.keywords[0].sub_count, 2);
  EXPECT_STREQ(help_file_keyword_name(&file_, &subs[1]), "Size");
  // Outline was given refs + 1, the pair {0, 2}, so its position is 2; Zebra was given refs + 2,
  // the pair {2, 7}, so its topic is 2.
  EXPECT_EQ(help_file_entry_refs(&file_, &subs[0])->position, 2);
  EXPECT_EQ(help_file_entry_refs(&file_, &file_.keywords[1])->topic, 2);
  EXPECT_EQ(file_.names[1].topic, 2);
  EXPECT_EQ(help_file_topic_name(&file_, &file_.names[1])[0], 2);
  EXPECT_EQ(file_.topics[1].title_run_count, 2);
  EXPECT_EQ(file_.topics[2].related_count, 1);
  EXPECT_EQ(file_.topics[2].level, 3);
}

// Outline levels run from 1 to 6: a topic at either end loads, one past
// either end is refused.
TEST_F(HelpFileTest, TopicLevelsRunFromOneToSix) {
  const struct {
    uint8_t level;
    int loads;
  } cases[] = {{1, 1}, {6, 1}, {0, 0}, {7, 0}};
  for (const auto &c : cases) {
    // `source` points at this array, so the next write picks up the new level. The writer accepts
    // 0 and 7 as well; the refusal has to come from reading.
    small_.topics[1].level = c.level;
    ASSERT_TRUE(help_test_write(path_, &small_.source));
    EXPECT_EQ(read_bytes(help_test_slurp(path_)), c.loads) << int(c.level);
  }
}

TEST_F(HelpFileTest, ATopicIsReadFromItsRecordAlone) {
  ASSERT_EQ(read_bytes(bytes_), 1);
  StreamRecord stream{};
  // Bodies and related lists are fetched through an open stream, while a title needs only the
  // loaded file.
  ASSERT_EQ(stream_init(&stream, help_test_pstr(path_), 0, STREAM_MODE_READ), IO_OK);
  ASSERT_EQ(stream_open(&stream), IO_OK);
  HelpTopicText body{}, title{};
  HelpRelatedList related{};
  ASSERT_EQ(help_file_load_body(&file_, &stream, 2, &body), 1);
  EXPECT_EQ(body.length, 12);
  EXPECT_EQ(std::memcmp(body.text, small_.body0, 12), 0);
  EXPECT_EQ(body.run_count, 3);
  // The start counts from the beginning of the body, not of the file, and the gap before it
  // survives.
  EXPECT_EQ(body.runs[2].start, 7);
  ASSERT_EQ(help_file_load_title(&file_, 1, &title), 1);
  EXPECT_EQ(title.length, 6);
  EXPECT_EQ(title.runs[0].colour[0], 255);
  ASSERT_EQ(help_file_load_related(&file_, &stream, 0, &related), 1);
  ASSERT_EQ(related.count, 2);
  EXPECT_EQ(related.entries[1].topic, 2);
  EXPECT_EQ(related.names[1][0], 4);
  EXPECT_EQ(related.names[1][4], '!');
  help_topic_text_free(&body);
  help_topic_text_free(&title);
  help_related_list_free(&related);
  stream_dispose(&stream);
}

TEST_F(HelpFileTest, TheOlderSignatureLoadsAlike) {
  std::vector<uint8_t> old = bytes_;
  std::memcpy(old.data(), HELP_SIGNATURE_OLD, HELP_SIGNATURE_SIZE);
  ASSERT_EQ(read_bytes(old), 1);
  EXPECT_EQ(file_.topic_count, 3);
  EXPECT_EQ(file_.keyword_count, 2);
}

TEST_F(HelpFileTest, AnyOtherSignatureByteIsRefused) {
  for (int i = 0; i < HELP_SIGNATURE_SIZE; i++) {
    std::vector<uint8_t> bad = bytes_;
    // Flipping one bit guarantees a changed byte, and the fresh copy keeps every other byte right,
    // so one wrong byte must be enough.
    bad[i] ^= 0x20;
    EXPECT_EQ(read_bytes(bad), 0) << i;
    EXPECT_EQ(pending_error.pending_code, ERR_HELP_DAMAGED) << i;
  }
}

TEST_F(HelpFileTest, AFileCutAnywhereIsRefused) {
  // Size 0 is included: an empty file counts as damaged, not as one that can't be opened. The full
  // size is left out because it loads.
  for (size_t size = 0; size < bytes_.size(); size++) {
    std::vector<uint8_t> cut(bytes_.begin(), bytes_.begin() + static_cast<long>(size));
    EXPECT_EQ(read_bytes(cut), 0) << size;
    EXPECT_EQ(pending_error.pending_code, ERR_HELP_DAMAGED) << size;
  }
}

TEST_F(HelpFileTest, AMissingFileGives300) {
  std::remove(path_.c_str());
  pending_error.pending_code = 0;
  EXPECT_EQ(read_help_file(&file_, help_test_pstr(path_ + ".none")), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_HELP_OPEN);
}

// A loaded file's topics all load, or are refused with 301: nothing is
// read outside the file (the sanitizers watch).
void load_every_topic(const HelpFile &file, const std::string &path) {
  // A failed ASSERT leaves only this helper, not the test that called it.
  StreamRecord stream{};
  ASSERT_EQ(stream_init(&stream, help_test_pstr(path), 0, STREAM_MODE_READ), IO_OK);
  ASSERT_EQ(stream_open(&stream), IO_OK);
  for (int32_t t = 0; t < file.topic_count; t++) {
    HelpTopicText text{};
    HelpRelatedList related{};
    // Cleared before each load, so that a code left by an earlier topic can't pass for this one's.
    pending_error.pending_code = 0;
    if (!help_file_load_body(&file, &stream, t, &text)) {
      EXPECT_EQ(pending_error.pending_code, ERR_HELP_DAMAGED);
    }
    help_topic_text_free(&text);
    // Unlike bodies and related lists, titles may not fail here: once a file has loaded, every
    // title in it must load too.
    EXPECT_EQ(help_file_load_title(&file, t, &text), 1);
    help_topic_text_free(&text);
    pending_error.pending_code = 0;
    if (!help_file_load_related(&file, &stream, t, &related)) {
      EXPECT_EQ(pending_error.pending_code, ERR_HELP_DAMAGED);
    }
    help_related_list_free(&related);
  }
  stream_dispose(&stream);
}

TEST_F(HelpFileTest, MutatedFilesLoadOrAreRefused) {
  // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
  std::mt19937 random(50);
  for (int round = 0; round < 600; round++) {
    std::vector<uint8_t> mutated = bytes_;
    if (round % 3 == 0) std::memcpy(mutated.data(), HELP_SIGNATURE_OLD, HELP_SIGNATURE_SIZE);
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; c++) {
      // On even rounds a position from 124 up is folded into 12 to 123: 300 becomes 12 + 300 % 112
      // = 88. Lower positions stay, so the signature can still be hit.
      const size_t at = random() % mutated.size();
      // Header words and counts are the likeliest to lead a reader astray.
      mutated[round % 2 == 0 && at >= 124 ? 12 + at % 112 : at] = static_cast<uint8_t>(random());
    }
    // Both outcomes are accepted, since a change may be harmless or even write the byte that was
    // there. A file that loads must then survive having all its topics fetched.
    if (read_bytes(mutated)) {
      load_every_topic(file_, path_);
    } else {
      EXPECT_EQ(pending_error.pending_code, ERR_HELP_DAMAGED) << round;
    }
  }
}

TEST_F(HelpFileTest, RandomBytesAreRefused) {
  std::mt19937 random(7);
  for (int round = 0; round < 100; round++) {
    std::vector<uint8_t> noise(random() % 400);
    for (uint8_t &b : noise) b = static_cast<uint8_t>(random());
    // With a good signature in front, the refusal must come from the checks behind it. Noise
    // shorter than 12 bytes is left alone, as the copy would run past its end.
    if (noise.size() >= 12 && round % 2 == 0) std::memcpy(noise.data(), HELP_SIGNATURE, 12);
    EXPECT_EQ(read_bytes(noise), 0);
    EXPECT_EQ(pending_error.pending_code, ERR_HELP_DAMAGED);
  }
}

TEST_F(HelpFileTest, ContentsPastTheFormatWriteNothing) {
  // The count is one more than a byte holds. This topic's related list is null, so the count has
  // to be turned down before any entry is read.
  small_.topics[1].related_count = 256;
  const std::string path = path_ + ".big";
  EXPECT_FALSE(help_test_write(path, &small_.source));
  // The stream is created before the contents are written, so a refused write can still leave a
  // file behind.
  std::remove(path.c_str());
}

}  // namespace
