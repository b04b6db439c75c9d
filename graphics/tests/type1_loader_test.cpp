// The font program loader: its forms, keys, value readers and the error
// code of every damaged font.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "foundation/tests/mem_sweep.h"
#include "graphics/tests/type1_fixture.h"
#include "testsupport/fuzz_rounds.h"

namespace {

using namespace t1test;

// A font with one square glyph "a".
HandFont square_font() {
  HandFont h;
  // The charstring opens with sidebearing 0 and advance 500. `box` then draws 300 units right, 300
  // up and 300 left, and its closepath supplies the fourth side. Encoded, that is 18 bytes, or 22
  // once sealed with the four leading bytes.
  Charstring c;
  c.n(0).n(500).op(13);
  box(c, 100, 0, 400, 300).op(14);
  h.glyph("a", c);
  return h;
}

// The outcome of one load, held by value so that a test can look at it after the font and its file
// are gone.
struct Loaded {
  int result;
  T1GlueErrors errors;
};

Loaded load_bytes(const Bytes &data, const std::string &name, Type1Font *copy = nullptr) {
  FontFile f(data, name);
  int result = f.load();
  if (copy != nullptr && f.font() != nullptr) *copy = *f.font();
  // The error record is copied into the result while `f` still exists; closing the font and
  // removing its file follow in the destructor.
  return {result, t1glue_errors()};
}

// Compares contents rather than addresses, since two loaded fonts own separate arrays. The counts
// are checked here, before the loops, so that one index is valid in both fonts. `priv` is compared
// as raw bytes, so a new field in it is covered without a change here.
bool same_font(const Type1Font &a, const Type1Font &b) {
  if (memcmp(a.matrix, b.matrix, sizeof a.matrix) != 0 || strcmp(a.full_name, b.full_name) != 0 ||
      strcmp(a.font_name, b.font_name) != 0 || memcmp(a.bbox, b.bbox, sizeof a.bbox) != 0 ||
      memcmp(&a.priv, &b.priv, sizeof a.priv) != 0 || a.len_iv != b.len_iv ||
      a.subr_count != b.subr_count || a.charstring_count != b.charstring_count)
    return false;
  for (int i = 0; i < 256; i++)
    if (strcmp(a.encoding[i], b.encoding[i]) != 0) return false;
  // The length test comes first in the condition, so memcmp runs only when both subroutines have
  // the same size and cannot read past the shorter one.
  for (int i = 0; i < a.subr_count; i++)
    if (a.subrs[i].length != b.subrs[i].length ||
        memcmp(a.subrs[i].data, b.subrs[i].data, a.subrs[i].length) != 0)
      return false;
  for (int i = 0; i < a.charstring_count; i++) {
    const Type1CharString &x = a.charstrings[i], &y = b.charstrings[i];
    if (strcmp(x.name, y.name) != 0 || x.length != y.length ||
        memcmp(x.data, y.data, x.length) != 0)
      return false;
  }
  return true;
}

TEST(Type1Loader, TheThreeFormsOfAFontLoadToEqualRecords) {
  // The order in which readdir returns the names does not matter, as each font is checked on its
  // own.
  std::vector<std::string> names;
  if (DIR *dir = opendir(kUrw)) {
    while (dirent *e = readdir(dir))
      if (strstr(e->d_name, ".t1") != nullptr) names.push_back(e->d_name);
    closedir(dir);
  }
  // A directory that cannot be opened leaves the list empty and fails here, instead of letting the
  // loop below pass without having looked at a font.
  ASSERT_EQ(names.size(), 35u);
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    Bytes text = read_file(std::string(kUrw) + name);
    ASSERT_FALSE(text.empty());
    // All three records are alive at once, and the name is the only part of the temporary path
    // that differs between them. With equal names they would overwrite one another's file and then
    // compare a form with itself.
    FontFile plain(text, "plain");
    FontFile hex(to_hex(text), "hex");
    FontFile binary(to_segments(text), "binary");
    ASSERT_EQ(plain.load(), 1);
    ASSERT_EQ(hex.load(), 1) << t1glue_errors().last;
    ASSERT_EQ(binary.load(), 1);
    // Lower bounds that keep the comparison meaningful: two loads that had both dropped their
    // glyphs or subroutines would otherwise count as equal.
    EXPECT_GT(plain.font()->charstring_count, 100);
    EXPECT_GT(plain.font()->subr_count, 4);
    EXPECT_TRUE(same_font(*plain.font(), *hex.font()));
    EXPECT_TRUE(same_font(*plain.font(), *binary.font()));
  }
}

TEST(Type1Loader, AHandMadeFontLoadsInEveryForm) {
  Bytes text = square_font().file();
  for (const Bytes &form : {text, to_hex(text), to_segments(text)}) {
    // One name serves all three forms because each record removes its file at the end of its
    // round, before the next one is written.
    FontFile f(form, "hand");
    ASSERT_EQ(f.load(), 1) << t1glue_errors().last;
    const Type1Font &font = *f.font();
    EXPECT_STREQ(font.font_name, "Hand");
    EXPECT_EQ(font.bbox[1], -200);
    EXPECT_EQ(font.matrix[0], 0.001f);
    // The fixture writes /BlueValues [-10 0 700 710], hence four values with 700 at index 2.
    EXPECT_EQ(font.priv.blue_count, 4);
    EXPECT_EQ(font.priv.blue_values[2], 700);
    EXPECT_EQ(font.charstring_count, 1);
    // The fixture names StandardEncoding, which has "a" at code 97.
    EXPECT_STREQ(font.encoding[97], "a");
    // At 20 pixels an em the 300-unit square is 300 * 20 / 1000 = 6 pixels wide, large enough to
    // leave ink whichever way its edges are rounded.
    EXPECT_GT(render(f, "a", 20).ink(), 0);
  }
}

// What the loader keeps of the keys.
TEST(Type1Loader, KeysAreReadAsTheyAreWritten) {
  struct Case {
    const char *what;
    std::string clear;         // replaces the clear-text keys
    std::string private_keys;  // added to the Private dictionary
    // A plain function pointer, so the checks in the table are lambdas without captures and see
    // nothing but the loaded font.
    void (*check)(const Type1Font &);
  };
  const std::string usual = HandFont().clear_keys;
  // Each entry loads successfully and checks what was kept. In the radix entry 8#777 is 7 * 64 + 7
  // * 8 + 7 = 511. The glyph there is still sealed with four leading bytes, so that font is only
  // good for reading its keys, not for rendering.
  const Case cases[] = {
      {"a key in a comment is unseen", "% /FontBBox {1 2 3 4}\n" + usual, "%/lenIV 7\n",
       [](const Type1Font &f) {
         // The values come from the usual keys and the default: 0 rather than the commented 1, and
         // 4 rather than the commented 7.
         EXPECT_EQ(f.bbox[0], 0);
         EXPECT_EQ(f.len_iv, 4);
       }},
      {"braces touching the key", "/FontMatrix [0.001 0 0 0.001 0 0] def /FontBBox{-5 -6 7 8}def\n",
       "",
       [](const Type1Font &f) {
         // This clear part has no Encoding key at all, and the font must load without one.
         EXPECT_EQ(f.bbox[0], -5);
         EXPECT_EQ(f.bbox[3], 8);
       }},
      {"a second FontBBox and keys after Private are ignored", usual + "/FontBBox {9 9 9 9} def\n",
       "/FontBBox {1 1 1 1} def /FontName /Other def /FullName (Other) def /UniqueID 77 def\n"
       "/FontMatrix [1 0 0 1 0 0] def /Encoding StandardEncoding def\n",
       [](const Type1Font &f) {
         // The first FontBBox stands, so the right edge is 1000 and not 9. The name, matrix and
         // unique id written inside Private leave no trace either; the full name stays empty
         // because the clear part gives none.
         EXPECT_EQ(f.bbox[2], 1000);
         EXPECT_STREQ(f.font_name, "Hand");
         EXPECT_STREQ(f.full_name, "");
         EXPECT_EQ(f.priv.unique_id, 0);
         EXPECT_EQ(f.matrix[0], 0.001f);
       }},
      {"a radix number", usual, "/lenIV 8#777 def\n",
       [](const Type1Font &f) { EXPECT_EQ(f.len_iv, 511); }},
      {"Private values", usual,
       "/BlueScale 0.039625 def /BlueShift 7 def /BlueFuzz 0 def /StdHW [50] def /StdVW [85] def "
       "/StemSnapH [50 60] def /StemSnapV [85 95 105] def /ForceBold true def "
       "/OtherBlues [-200 -190] def /FamilyBlues [1 2] def /FamilyOtherBlues [3 4] def "
       "/LanguageGroup 1 def\n",
       [](const Type1Font &f) {
         EXPECT_FLOAT_EQ(f.priv.blue_scale, 0.039625f);
         EXPECT_EQ(f.priv.blue_shift, 7);
         // An explicit 0 has to stay 0. It differs from the -1 which the defaults entry expects
         // when the key is absent.
         EXPECT_EQ(f.priv.blue_fuzz, 0);
         EXPECT_EQ(f.priv.std_hw, 50);
         EXPECT_EQ(f.priv.std_vw, 85);
         EXPECT_EQ(f.priv.snap_h_count, 2);
         EXPECT_EQ(f.priv.snap_v[2], 105);
         EXPECT_EQ(f.priv.force_bold, 1);
         EXPECT_EQ(f.priv.other_blues[0], -200);
         EXPECT_EQ(f.priv.family_count, 2);
         EXPECT_EQ(f.priv.family_other_count, 2);
         EXPECT_EQ(f.priv.language_group, 1);
       }},
      {"defaults", usual, "",
       [](const Type1Font &f) {
         // -1 marks a key that the font did not give, so that later code can tell it from a
         // written value. lenIV has a real default instead, 4.
         EXPECT_EQ(f.priv.blue_scale, -1);
         EXPECT_EQ(f.priv.blue_shift, -1);
         EXPECT_EQ(f.priv.blue_fuzz, -1);
         EXPECT_EQ(f.len_iv, 4);
       }},
      {"FullName after one space", usual + "/FullName (Hand (Bold) Regular) readonly def\n", "",
       [](const Type1Font &f) { EXPECT_STREQ(f.full_name, "Hand (Bold) Regular"); }},
      {"an Encoding of its own",
       usual + "/Encoding 256 array 0 1 255 {1 index exch /.notdef put} for\n"
               "dup 65 /Alpha put dup 66 /Beta put readonly def\n",
       "",
       [](const Type1Font &f) {
         // The usual keys already contain an Encoding, so this array is the second one, and it is
         // the one that counts. FontBBox behaves the other way round: there the first is kept.
         EXPECT_STREQ(f.encoding[65], "Alpha");
         EXPECT_STREQ(f.encoding[66], "Beta");
         // A comparison of addresses, not of text: a code without an entry of its own points to
         // the shared `type1_notdef`.
         EXPECT_EQ(f.encoding[67], type1_notdef);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HandFont h = square_font();
    // The clear keys are replaced whole, while the private ones are appended after the fixture's
    // BlueValues.
    h.clear_keys = c.clear;
    h.private_keys += c.private_keys;
    FontFile f(h.file(), "keys");
    ASSERT_EQ(f.load(), 1) << t1glue_errors().last;
    c.check(*f.font());
  }
}

TEST(Type1Loader, TheCurrentFontTakesAnEncodingOfItsOwn) {
  FontFile f(square_font().file(), "encoding");
  ASSERT_EQ(f.load(), 1);
  const double matrix[6] = {12, 0, 0, 12, 0, 0};
  // The encoding calls below take no font argument. They act on the current font, and setting the
  // transform is what makes this record current.
  ASSERT_EQ(t1glue_set_transform(1, matrix, &f.record), 1);
  EXPECT_EQ(type1_set_encoding(nullptr), 1);
  EXPECT_EQ(type1_font_encoding(), type1_standard_encoding);
  const char *names[256];
  // Every slot needs a name before the call, since the array is handed over as 256 pointers and
  // starts out uninitialized.
  for (const char *&name : names) name = ".notdef";
  names[66] = "a";
  ASSERT_EQ(type1_set_encoding(names), 1);
  const char **encoding = type1_font_encoding();
  EXPECT_STREQ(encoding[66], "a");
  EXPECT_NE(encoding[66], names[66]);  // a copy
  // ".notdef" is not copied like the other names but replaced by the shared pointer, so it can be
  // recognized by address.
  EXPECT_EQ(encoding[65], type1_notdef);
  EXPECT_EQ(t1glue_encoding_name(66), std::string("a"));
}

TEST(Type1Loader, LenIvMinusOneIsKeptAndSkipsNoByte) {
  HandFont h;
  // Must be set before `glyph` is called, because the charstring is sealed at that moment. The
  // /lenIV key has to say the same. A negative value drops only the leading bytes; the data is
  // still encrypted with 4330.
  h.len_iv = -1;
  h.private_keys += "/lenIV -1 def\n";
  Charstring c;
  c.n(0).n(500).op(13);
  box(c, 100, 0, 400, 300).op(14);
  h.glyph("a", c);
  FontFile f(h.file(), "leniv");
  ASSERT_EQ(f.load(), 1);
  EXPECT_EQ(f.font()->len_iv, -1);
  // Rendering shows that reading starts at the first byte. The opening 0, 500 and hsbw take 1 + 2
  // + 1 = 4 bytes, so skipping the usual four would lose precisely the glyph's start.
  EXPECT_GT(render(f, "a", 20).ink(), 0);
}

TEST(Type1Loader, LongTokensAreCutAndReportedPerCharacter) {
  HandFont h = square_font();
  h.private_keys += std::string(150, 'x') + "\n";
  h.glyph(std::string(40, 'g'), Charstring().n(0).n(500).op(13).op(14));
  FontFile f(h.file(), "long");
  ASSERT_EQ(f.load(), 1);
  // The token of 150 characters is 50 over its limit of 100, and the name of 40 is 9 over the 31
  // that are kept. Each dropped character counts as one error, yet the load succeeds.
  EXPECT_EQ(t1glue_errors().count, 50 + 9);
  EXPECT_EQ(t1glue_errors().last, 4049);
  EXPECT_EQ(f.font()->charstrings[1].name, std::string(31, 'g'));
}

// A token holds 100 characters: the 101st is the first one reported.
TEST(Type1Loader, TokensOfAHundredCharactersAreWhole) {
  // Pairs of a token's length and the reports expected for it, the characters beyond 100.
  for (const auto &[length, reports] : {std::pair{99, 0}, {100, 0}, {101, 1}, {102, 2}}) {
    HandFont h = square_font();
    h.private_keys += std::string(size_t(length), 'x') + "\n";
    FontFile f(h.file(), "token");
    ASSERT_EQ(f.load(), 1) << length;
    EXPECT_EQ(t1glue_errors().count, reports) << length;
    if (reports > 0) {
      EXPECT_EQ(t1glue_errors().last, 4049) << length;
    }
  }
}

// Every damaged font fails with its own code.
TEST(Type1Loader, DamagedFontsFailWithTheirCode) {
  struct Case {
    const char *what;
    std::string clear, private_keys;
    int code;
  };
  const std::string usual = HandFont().clear_keys;
  // The array entries are each one number too long: the limits are 14 for BlueValues and
  // FamilyBlues, 10 for the two Other arrays and 12 for the snaps. FontMatrix has separate codes
  // for too few and too many numbers. FullName needs exactly one space before its string. The
  // Subrs count of 40000 would fit an unsigned 16-bit number but not a signed one, which ends at
  // 32767.
  const Case cases[] = {
      {"radix digit beyond the base", usual, "/lenIV 16#G def\n", 4038},
      {"StdHW of two numbers", usual, "/StdHW [50 60] def\n", 4026},
      {"StdVW of no number", usual, "/StdVW [] def\n", 4027},
      {"FullName touching the key", usual + "/FullName(Hand) def\n", "", 4021},
      {"FullName after two spaces", usual + "/FullName  (Hand) def\n", "", 4021},
      {"FontBBox without brace", "/FontBBox 0 0 1 1 def\n", "", 4045},
      {"FontBBox third number", "/FontBBox {0 0 x 1} def\n", "", 4015},
      {"FontMatrix of five", "/FontMatrix [1 0 0 1 0] def\n", "", 4047},
      {"FontMatrix of seven", "/FontMatrix [1 0 0 1 0 0 0] def\n", "", 4017},
      {"fifteen BlueValues", usual, "/BlueValues [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15] def\n",
       4009},
      {"eleven OtherBlues", usual, "/OtherBlues [1 2 3 4 5 6 7 8 9 10 11] def\n", 4023},
      {"thirteen StemSnapV", usual, "/StemSnapV [1 2 3 4 5 6 7 8 9 10 11 12 13] def\n", 4029},
      {"thirteen StemSnapH", usual, "/StemSnapH [1 2 3 4 5 6 7 8 9 10 11 12 13] def\n", 4028},
      {"fifteen FamilyBlues", usual, "/FamilyBlues [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15] def\n",
       4011},
      {"eleven FamilyOtherBlues", usual, "/FamilyOtherBlues [1 2 3 4 5 6 7 8 9 10 11] def\n", 4012},
      {"a bad BlueShift", usual, "/BlueShift x def\n", 4008},
      {"a bad BlueFuzz", usual, "/BlueFuzz x def\n", 4006},
      {"a bad LanguageGroup", usual, "/LanguageGroup x def\n", 4022},
      {"a bad ForceBold", usual, "/ForceBold maybe def\n", 4020},
      {"a bad BlueScale", usual, "/BlueScale x def\n", 4007},
      {"an Encoding code of 256", usual + "/Encoding 256 array dup 256 /a put readonly def\n", "",
       4010},
      {"an Encoding code of -1", usual + "/Encoding 256 array dup -1 /a put readonly def\n", "",
       4010},
      {"an Encoding entry without /", usual + "/Encoding 256 array dup 65 a put readonly def\n", "",
       4004},
      {"a negative Subrs count", usual, "/Subrs -1 array\n", 4041},
      {"a Subrs count beyond 16 bits", usual, "/Subrs 40000 array\n", 4041},
      {"a Subrs index out of range", usual, "/Subrs 1 array\ndup 1 1 RD x NP\n", 4043},
      {"a negative subroutine length", usual, "/Subrs 1 array\ndup 0 -3 RD x NP\n", 4030},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HandFont h = square_font();
    h.clear_keys = c.clear;
    h.private_keys += c.private_keys;
    Loaded l = load_bytes(h.file(), "damaged");
    EXPECT_EQ(l.result, 0);
    EXPECT_EQ(l.errors.last, c.code);
  }
}

// Arrays of the Private dictionary hold up to their size: filled to the last
// place they load, and every value is kept.
TEST(Type1Loader, PrivateArraysFilledToTheirSizeLoad) {
  // `numbers(3)` gives "[1 2 3]", so the value at index i is i + 1. It needs n of at least 1,
  // since the closing bracket is written with the last number.
  auto numbers = [](int n) {
    std::string s = "[";
    for (int i = 1; i <= n; i++) s += std::to_string(i) + (i < n ? " " : "]");
    return s;
  };
  HandFont h = square_font();
  // The fixture has already written a BlueValues of four numbers. The count of 14 expected below
  // shows that the second key replaces the first and does not add to it.
  h.private_keys += "/BlueValues " + numbers(14) + " def\n/OtherBlues " + numbers(10) +
                    " def\n/FamilyBlues " + numbers(14) + " def\n/FamilyOtherBlues " + numbers(10) +
                    " def\n/StemSnapH " + numbers(12) + " def\n/StemSnapV " + numbers(12) +
                    " def\n";
  FontFile f(h.file(), "full");
  ASSERT_EQ(f.load(), 1);
  const Type1Private &p = f.font()->priv;
  EXPECT_EQ(p.blue_count, 14);
  EXPECT_EQ(p.other_count, 10);
  EXPECT_EQ(p.family_count, 14);
  EXPECT_EQ(p.family_other_count, 10);
  EXPECT_EQ(p.snap_h_count, 12);
  EXPECT_EQ(p.snap_v_count, 12);
  // The last slot of an array of n holds n, which shows that the final number was stored and not
  // merely counted.
  EXPECT_EQ(p.blue_values[13], 14);
  EXPECT_EQ(p.family_other_blues[9], 10);
  EXPECT_EQ(p.snap_v[11], 12.0);
}

TEST(Type1Loader, DamagedCharStringsFailWithTheirCode) {
  // A replacement of the first match in the plain text of the Private part, made before
  // encryption. Edits run in order, each on the result of the one before.
  struct Edit {
    std::string from, to;  // in the Private part; "#" is the length of "a"
  };
  struct Case {
    const char *what;
    std::vector<Edit> edits;
    int code;
  };
  // With the sealed length of 22, "/a #" stands for "/a 22". The length of 300 is more than all
  // that follows it in the file, trailer included. A count of 0 is itself accepted as a number but
  // leaves no room for the font's one glyph.
  const Case cases[] = {
      {"a negative count", {{"/CharStrings 1 dict", "/CharStrings -5 dict"}}, 4040},
      {"a count beyond 16 bits", {{"/CharStrings 1 dict", "/CharStrings 50000 dict"}}, 4040},
      {"an entry beyond the count", {{"/CharStrings 1 dict", "/CharStrings 0 dict"}}, 4040},
      {"a negative length", {{"/a #", "/a -#"}}, 4034},
      {"data cut short", {{"/a #", "/a 300"}}, 4033},
      {"no end", {{"end\nend\n", ""}}, 4005},
      {"no closefile", {{"mark currentfile closefile\n", ""}}, 4046},
      {"closefile only before the CharStrings",
       {{"mark currentfile closefile\n", ""}, {"2 index /CharStrings", "closefile /CharStrings"}},
       4046},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HandFont h = square_font();
    std::string p = h.private_part(), length = std::to_string(h.glyphs[0].second.size());
    // The edit is taken by value because its "#" is filled in below, while the table is const.
    for (Edit e : c.edits) {
      for (std::string *text : {&e.from, &e.to})
        if (size_t hash = text->find('#'); hash != std::string::npos)
          text->replace(hash, 1, length);
      size_t at = p.find(e.from);
      // Guards against an edit that no longer matches after a change to the fixture; `replace`
      // would throw on npos.
      ASSERT_NE(at, std::string::npos);
      p.replace(at, e.from.size(), e.to);
    }
    // Put together as `HandFont::file` does it, but from the edited text. The glyph data inside
    // was sealed earlier with its own key and is not encrypted anew by the edits.
    Bytes file = h.clear_part() + encrypt(p, 55665) + HandFont::trailer();
    Loaded l = load_bytes(file, "charstrings");
    EXPECT_EQ(l.result, 0);
    EXPECT_EQ(l.errors.last, c.code);
  }
}

// A font cut right after the "/" of a key fails with its own code, and
// one cut inside the key's value with the key's.
TEST(Type1Loader, AFontCutAfterAKeysSlashFails) {
  const HandFont h = square_font();
  const std::string p = h.private_part();
  const size_t slash = p.find("/BlueValues");
  ASSERT_NE(slash, std::string::npos);
  const struct {
    // The number of plain bytes of the Private part that remain. The first case ends on the slash
    // itself, the second inside the array after its first number.
    size_t keep;
    int code;
  } cases[] = {{slash + 1, 4039}, {slash + std::strlen("/BlueValues [-10"), 4009}};
  for (const auto &c : cases) {
    // The cipher works byte by byte from the front, so encrypting a shortened text gives the same
    // bytes as cutting the encrypted one. No trailer follows: the file ends at the cut.
    Loaded l = load_bytes(h.clear_part() + encrypt(p.substr(0, c.keep), 55665), "cut");
    EXPECT_EQ(l.result, 0) << c.keep;
    EXPECT_EQ(l.errors.last, c.code) << c.keep;
  }
}

TEST(Type1Loader, WhatIsNoFontFails) {
  struct Case {
    Bytes data;
    int code;
  };
  // The first three do not get past the file's opening: a wrong first character, a segment header
  // broken off, and an end marker with no segment before it. The last two end at eexec, one with
  // nothing after it and one with two bytes, fewer than the four that lead an encrypted part.
  const Case cases[] = {
      {"x!PS-AdobeFont", 4054},
      {Bytes("\x80\x01\x02", 3), 4054},
      {Bytes("\x80\x03", 2), 4054},
      {"%!PS-AdobeFont-1.0\n/FontName /X def\ncurrentfile eexec\n", 4037},
      {"%!PS-AdobeFont-1.0\n/FontName /X def\ncurrentfile eexec\nab", 4031},
  };
  for (const Case &c : cases) {
    Loaded l = load_bytes(c.data, "nofont");
    EXPECT_EQ(l.result, 0);
    EXPECT_EQ(l.errors.last, c.code);
  }
}

// Cut anywhere, or with random bytes after eexec, a font fails with a
// code and stays inside its arrays (the sanitizers watch). Longer runs:
// VORLA_FUZZ_ROUNDS.
TEST(Type1Loader, MutatedFontsFailCleanly) {
  const int rounds = fuzz_rounds(40);
  Bytes text = square_font().file();
  HandFont big = square_font();
  // Gives the second font a Subrs array, which the first lacks, so that cuts and changed bytes
  // also reach the reading of subroutines.
  big.subr(Charstring().n(3).n(0).op(1).op(11));
  Bytes second = big.file();
  // A fixed seed, so that a failing round comes up again when the test is repeated with the same C
  // library.
  srand(48);
  for (int i = 0; i < rounds; i++) {
    const Bytes &base = i % 2 ? text : second;
    // The length stays below `eexec_end`, so at least the last encrypted byte and the whole
    // trailer are missing.
    Bytes cut = base.substr(0, static_cast<size_t>(rand()) % eexec_end(base));
    Loaded l = load_bytes(cut, "cut");
    EXPECT_EQ(l.result, 0);
    EXPECT_NE(l.errors.last, 0);
    Bytes mutated = base;
    size_t from = eexec_start(base);
    // Changes one to eight bytes, all in the encrypted part. The key for the next byte is computed
    // from the encrypted one, so a change also disturbs the decryption of what comes after it.
    for (int n = 0; n < 1 + i % 8; n++)
      mutated[from + static_cast<size_t>(rand()) % (eexec_end(base) - from)] =
          static_cast<char>(rand());
    FontFile f(i % 3 == 0 ? to_segments(mutated) : mutated, "mutated");
    // Both outcomes are allowed, as a changed font may still be well formed. A load that fails has
    // to leave an error code, and one that succeeds has to survive rendering, also of .notdef,
    // which the base fonts do not define.
    if (f.load()) {
      for (const char *name : {"a", ".notdef"}) render(f, name, 30);
    } else {
      EXPECT_NE(t1glue_errors().last, 0);
    }
  }
}

// A real font with bytes of its subroutines and charstrings changed: the
// glyphs that still load render or fail, inside their arrays.
TEST(Type1Loader, MutatedRealFontsRenderOrFailCleanly) {
  // A real font costs about four times a small one a round.
  const int rounds = fuzz_rounds(24) / 4;
  Bytes text = read_file(std::string(kUrw) + "NimbusSans-Regular.t1");
  ASSERT_FALSE(text.empty());
  size_t from = eexec_start(text) + 4000, span = eexec_end(text) - from;  // past the Private keys
  srand(4048);
  for (int i = 0; i < rounds; i++) {
    Bytes mutated = text;
    for (int n = 0; n < 40; n++)
      mutated[from + static_cast<size_t>(rand()) % span] = static_cast<char>(rand());
    FontFile f(mutated, "real");
    // A refused font is a valid result here; its file is still removed by the destructor.
    if (!f.load()) continue;
    // Every third glyph keeps the run short, and each of those goes through all four run modes.
    for (int g = 0; g < f.font()->charstring_count; g += 3)
      for (int mode : {0, 1, 2, 3}) render(f, f.font()->charstrings[g].name, 40, mode);
  }
}

}  // namespace

namespace {

// Memory running out anywhere in a load fails the load, and leaves
// nothing behind (the leak checker sees what is left when the tests end).
TEST(Type1Loader, FailedAllocationsFailTheLoad) {
  FontFile f(square_font().file(), "sweep");
  for (bool persistent : {false, true}) {
    const long runs = mem_sweep(
        persistent, [&] { t1glue_close_font(&f.record); }, [&] { return f.load(); },
        [](int result) { EXPECT_EQ(result, 0); });
    // Makes sure that the sweep reached several allocations, since a sweep that failed none would
    // satisfy the check above.
    EXPECT_GT(runs, 5);
  }
  // After all those failures the same record must still be able to load.
  EXPECT_EQ(f.load(), 1);
}

}  // namespace

namespace {

// Each allocation of a load failing in turn: the code of the failed load
// names what could not be had, an Encoding of the font's own among them.
TEST(Type1Loader, MemoryRunningOutGivesTheCodeOfWhatWasMissing) {
  HandFont h = square_font();
  // The standard encoding needs no table or names of its own, and the square font has no
  // subroutines. The own Encoding here and the one subroutine below bring in the allocations
  // behind 4051, 4052 and 4003. FontBBox is left out, which does not stop the load.
  h.clear_keys =
      "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
      "/Encoding 256 array dup 97 /a put dup 98 /b put readonly def\n";
  h.subr(Charstring().op(11));
  FontFile f(h.file(), "own-encoding");
  // A set, because several allocations share a code, such as those for the two names of the
  // Encoding. Comparing it whole catches a missing code as well as an unexpected one.
  std::set<int> codes;
  mem_sweep(
      false, [&] { t1glue_close_font(&f.record); }, [&] { return f.load(); },
      [&](int result) {
        EXPECT_EQ(result, 0);
        codes.insert(t1glue_errors().last);
      });
  // 4000: the font record; 4051: the Encoding table; 4052: an entry's name;
  // 4002: a glyph; 4003: Subrs.
  EXPECT_EQ(codes, (std::set<int>{4000, 4002, 4003, 4051, 4052}));
  ASSERT_EQ(f.load(), 1);
  EXPECT_STREQ(f.font()->encoding[98], "b");
}

// The current font's Encoding set by names: memory running out at the
// table or at any copy fails with 4051 and leaves the Encoding it had.
TEST(Type1Loader, AnEncodingThatCannotBeHadLeavesTheOldOne) {
  FontFile f(square_font().file(), "set-encoding");
  ASSERT_EQ(f.load(), 1);
  const double matrix[6] = {12, 0, 0, 12, 0, 0};
  ASSERT_EQ(t1glue_set_transform(1, matrix, &f.record), 1);
  const char *names[256];
  for (const char *&name : names) name = ".notdef";
  // Three names that are not .notdef, so three copies to make. They need not be glyphs of the
  // font, which has only "a".
  names[65] = "a";
  names[66] = "b";
  names[200] = "c";
  const long runs = mem_sweep(
      false, [] { t1glue_clear_errors(); }, [&] { return type1_set_encoding(names); },
      [](int result) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(t1glue_errors().last, 4051);
        // The address must still be that of the standard table, so a half-filled new table is
        // never put in place.
        EXPECT_EQ(type1_font_encoding(), type1_standard_encoding);
      });
  // The other 253 entries are .notdef and share one string, so they cost no allocation.
  EXPECT_EQ(runs, 4);  // the table and three names
  // No further call is made after the sweep: the new Encoding comes from its last run, in which
  // nothing failed.
  EXPECT_STREQ(type1_font_encoding()[200], "c");
}

}  // namespace
