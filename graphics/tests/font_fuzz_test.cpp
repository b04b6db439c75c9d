// AFM texts and X font names mutated at random: the readers must neither
// crash nor read or write out of bounds (the sanitizers watch). Runs a
// fraction of a second; VORLA_FUZZ_SECONDS runs it longer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/afm.h"
#include "graphics/tests/font_test_support.h"
#include "graphics/xlfd.h"

namespace {

// An unset, non-numeric, zero or negative value gives half a second, since atof returns 0 for text
// it cannot read.
double fuzz_seconds() {
  const char *text = std::getenv("VORLA_FUZZ_SECONDS");
  double seconds = text != nullptr ? std::atof(text) : 0;
  return seconds > 0 ? seconds : 0.5;
}

// Pieces that steer mutations into the parser's paths.
const char *const kTokens[] = {"FontName ",
                               "EncodingScheme AdobeStandardEncoding",
                               "C ",
                               "WX ",
                               "W ",
                               "N ",
                               ";",
                               "\n",
                               "StartCharMetrics",
                               "EndCharMetrics",
                               "FontBBox ",
                               "-32769",
                               "99999999999",
                               "-1",
                               "300",
                               "CapHeight "};

// Makes one to eight edits, each on the result of the one before. An edit can leave the text
// empty; the loop then ends, because a position modulo a length of zero is undefined.
std::string mutate(std::string text, std::mt19937 &random) {
  int edits = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < edits && !text.empty(); i++) {
    size_t at = random() % text.size();
    switch (random() % 5) {
      case 0:
        text[at] = static_cast<char>(random() % 256);
        break;
      case 1:
        text.erase(at, random() % 40);
        break;
      case 2:
        text.insert(at, kTokens[random() % std::size(kTokens)]);
        break;
      case 3:
        text.resize(at);
        break;
      default:
        text.insert(at, std::string(random() % 600, static_cast<char>('0' + random() % 10)));
    }
  }
  return text;
}

TEST(FontFuzz, AfmParseSurvivesMutatedFiles) {
  std::string seed = font_test_read(std::string(kUrwFontDir) + "/NimbusSans-Regular.afm");
  ASSERT_FALSE(seed.empty());
  // A short seed keeps each round cheap: the head and some metrics lines.
  size_t metrics = seed.find("StartCharMetrics");
  ASSERT_NE(metrics, std::string::npos);
  // substr stops at the end of a shorter file. The end marker is added back because the cut can
  // fall before the file's own, even in the middle of a line.
  seed = seed.substr(0, metrics + 1500) + "\nEndCharMetrics\n";
  std::mt19937 random(14);
  auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(fuzz_seconds());
  int rounds = 0;
  // Goes on until the time is up and 200 rounds are done, so a slow machine still covers that
  // many.
  while (std::chrono::steady_clock::now() < stop || rounds < 200) {
    std::string text = mutate(seed, random);
    afm_free(afm_parse(text.c_str(), nullptr));
    rounds++;
  }
}

TEST(FontFuzz, XlfdFieldStaysInsideItsDestination) {
  std::mt19937 random(7);
  auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(fuzz_seconds() / 2);
  int rounds = 0;
  while (std::chrono::steady_clock::now() < stop || rounds < 1000) {
    std::string name(random() % 300, '\0');
    // About a third of the characters are dashes, which split an X font name into fields. The rest
    // run from 1 to 255, without a zero that would end the name early.
    for (char &c : name) c = random() % 3 == 0 ? '-' : static_cast<char>(1 + random() % 255);
    size_t size = random() % 40;
    // Exactly as large as the size passed on, so that a write one byte too far leaves the vector.
    // Size 0 still gets one byte, which keeps data() a real pointer.
    std::vector<char> out(size == 0 ? 1 : size);
    // Field numbers run from -2 to 17, past both ends of the 14 fields of a full name.
    size_t n = xlfd_field(name.c_str(), out.data(), size, static_cast<int>(random() % 20) - 2);
    if (size > 0) {
      EXPECT_EQ(n, strlen(out.data()));
    }
    EXPECT_LT(n, size == 0 ? 1 : size);
    rounds++;
  }
}

}  // namespace
