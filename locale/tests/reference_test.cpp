// The library's reading of the generated locale objects against glibc's
// compilation of the same sources (a private LOCPATH made by localedef):
// every sequence of one to three bytes is measured, classified and
// case-mapped alike.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <sstream>
#include <string>
#include <vector>

#include "locale/charclass.h"
#include "locale/gl_errors.h"
#include "locale/mbwide.h"
#include "locale/tests/charset_fixture.h"

// glibc keeps the LOCPATH it split for the process's life.
extern "C" const char *__lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

constexpr int kIllegal = -1, kIncomplete = -2;

const struct {
  const char *name;
  uint16_t mask;
} kClasses[] = {
    {"upper", GL_CLASS_UPPER},   {"lower", GL_CLASS_LOWER}, {"alpha", GL_CLASS_ALPHA},
    {"digit", GL_CLASS_DIGIT},   {"space", GL_CLASS_SPACE}, {"cntrl", GL_CLASS_CNTRL},
    {"punct", GL_CLASS_PUNCT},   {"graph", GL_CLASS_GRAPH}, {"print", GL_CLASS_PRINT},
    {"xdigit", GL_CLASS_XDIGIT}, {"blank", GL_CLASS_BLANK},
};

struct Comparison {
  LocaleContext *ctx = nullptr;
  std::vector<std::string> differences;
  int sequences = 0;

  void differ(const unsigned char *bytes, int n, const std::string &what) {
    if (differences.size() >= 20) return;
    std::ostringstream out;
    out << std::hex;
    for (int i = 0; i < n; i++) out << int(bytes[i]) << ' ';
    differences.push_back(out.str() + what);
  }

  int glibc_length(const unsigned char *bytes, int n, wchar_t *wc) {
    mbstate_t state{};
    size_t r = mbrtowc(wc, reinterpret_cast<const char *>(bytes), n, &state);
    if (r == size_t(-1)) return kIllegal;
    if (r == size_t(-2)) return kIncomplete;
    return int(r);
  }

  int our_length(const unsigned char *bytes, int n) {
    ctx->error = 0;
    int32_t len = gl_mblen(ctx, reinterpret_cast<const char *>(bytes), n);
    if (len >= 0) return len;
    return ctx->error == GL_ERR_INCOMPLETE ? kIncomplete : kIllegal;
  }

  // glibc's case partner in the code set, packed as the library packs it;
  // the character itself when the partner has no form there.
  GlWchar glibc_partner(wchar_t wc, GlWchar ours, bool upper) {
    wint_t partner = upper ? towupper(wc) : towlower(wc);
    char out[MB_LEN_MAX];
    mbstate_t state{};
    size_t n = wcrtomb(out, wchar_t(partner), &state);
    if (n == size_t(-1) || n == 0) return ours;
    GlWchar packed = 0;
    for (size_t i = 0; i < n; i++) packed = packed << 8 | (unsigned char)out[i];
    return packed;
  }

  void compare_character(const unsigned char *bytes, int n, wchar_t wc) {
    GlWchar ours = 0;
    gl_mbtowc(ctx, &ours, reinterpret_cast<const char *>(bytes), n);
    for (const auto &k : kClasses) {
      bool theirs = iswctype(wint_t(wc), wctype(k.name)) != 0;
      if (theirs != (gl_wc_class_test(ctx, ours, k.mask) != 0)) differ(bytes, n, k.name);
    }
    if (gl_towupper(ctx, ours) != glibc_partner(wc, ours, true)) differ(bytes, n, "toupper");
    if (gl_towlower(ctx, ours) != glibc_partner(wc, ours, false)) differ(bytes, n, "tolower");
  }

  // glibc calls a byte that leads into no character incomplete where the
  // character table knows at once that nothing follows: the same verdict
  // when every longer sequence is illegal to glibc.
  bool glibc_dead_end(unsigned char *bytes, int n) {
    if (n == 3) return false;
    for (int b = 0; b < 256; b++) {
      bytes[n] = (unsigned char)b;
      wchar_t wc;
      int theirs = glibc_length(bytes, n + 1, &wc);
      if (theirs == kIncomplete ? !glibc_dead_end(bytes, n + 1) : theirs != kIllegal) return false;
    }
    return true;
  }

  // A single-byte code set makes every byte a character; one that glibc
  // rejects must be one without classes or case.
  bool classless_byte(const unsigned char *bytes) {
    GlWchar byte = bytes[0];
    return ctx->single_byte && gl_wc_class_test(ctx, byte, 0xFFFF) == 0 &&
           gl_towupper(ctx, byte) == byte && gl_towlower(ctx, byte) == byte;
  }

  // A sequence that both call complete or illegal decides every longer
  // sequence that begins with it, so only incomplete ones grow.
  void walk(unsigned char *bytes, int n) {
    sequences++;
    wchar_t wc = 0;
    int theirs = glibc_length(bytes, n, &wc);
    int ours = our_length(bytes, n);
    if (theirs == kIncomplete && ours == kIllegal && glibc_dead_end(bytes, n)) return;
    if (theirs == kIllegal && ours == 1 && classless_byte(bytes)) return;
    if (theirs != ours) {
      differ(bytes, n, "length " + std::to_string(ours) + " not " + std::to_string(theirs));
      return;
    }
    if (theirs > 0) compare_character(bytes, n, wc);
    if (theirs != kIncomplete || n == 3) return;
    for (int b = 0; b < 256; b++) {
      bytes[n] = (unsigned char)b;
      walk(bytes, n + 1);
    }
  }
};

void compare_with_glibc(const char *glibc_name, const char *object) {
  setenv("LOCPATH", VORLA_REFERENCE_LOCALES, 1);
  locale_t reference = newlocale(LC_CTYPE_MASK, glibc_name, locale_t(0));
  ASSERT_NE(reference, locale_t(0)) << glibc_name;
  std::string path = std::string(VORLA_BUILD_DATA_DIR) + "/lkq/lc11/" + object;
  auto generated = load_generated_ctype(path.c_str());
  ASSERT_NE(generated, nullptr) << path;
  locale_t previous = uselocale(reference);
  Comparison comparison;
  comparison.ctx = &generated->ctx;
  unsigned char bytes[3];
  for (int b = 0; b < 256; b++) {
    bytes[0] = (unsigned char)b;
    comparison.walk(bytes, 1);
  }
  uselocale(previous);
  freelocale(reference);
  for (const std::string &d : comparison.differences) ADD_FAILURE() << glibc_name << ": " << d;
  EXPECT_GE(comparison.sequences, 256);
}

TEST(ReferenceLocales, Latin1AgreesWithGlibc) {
  compare_with_glibc("en_US.ISO-8859-1", "en_us/0333.lco");
}

TEST(ReferenceLocales, EucJpAgreesWithGlibc) {
  compare_with_glibc("ja_JP.EUC-JP", "ja_jp/e007.lco");
}

TEST(ReferenceLocales, ThaiAgreesWithGlibc) {
  compare_with_glibc("th_TH.TIS-620", "th_th/e01d.lco");
}

}  // namespace
