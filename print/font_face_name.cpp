#include "print/font_face_name.h"

#include <cstring>
#include <initializer_list>

#include "graphics/font_list.h"
#include "print/pairlist.h"

namespace {

const unsigned char kHelvetica[] = "\x09Helvetica";

enum { kBold = 1, kItalic = 2 };

bool contains(const LenString *face, const char *word) {
  LenString needle[PSTR_MAX_LEN + 2];
  return pstr_find(face, c_to_pstr(word, needle)) != 0;
}

void append(LenString *dst, const char *text) {
  LenString piece[PSTR_MAX_LEN + 2];
  pstr_append(dst, c_to_pstr(text, piece));
}

void copy(LenString *dst, const LenString *src) { memcpy(dst, src, src[0] + 1u); }

// The first known face; "Helvetica" when none is known.
const LenString *first_face() {
  return xfont_name_pairs != nullptr ? xfont_name_pairs->name : kHelvetica;
}

// The last known face tried, as the font set spells it.
struct FaceSearch {
  LenString result[PSTR_MAX_LEN + 2];
  bool found = false;

  bool try_face(const LenString *candidate) {
    const LenString *face = printer_font_lookup(candidate);
    if (face == nullptr) return false;
    copy(result, face);
    found = true;
    return true;
  }
};

}  // namespace

const LenString *printer_font_lookup(const LenString *name) {
  for (const NamePair *pair = xfont_name_pairs; pair != nullptr; pair = pair->next)
    if (pstr_compare_nocase(pair->name, name) == 0) return pair->name;
  return nullptr;
}

const LenString *printer_font_name(int index) {
  const NamePair *pair = xfont_name_pairs;
  for (; pair != nullptr && index > 0; index--) pair = pair->next;
  return pair != nullptr && index == 0 ? pair->name : nullptr;
}

void printer_font_face_name(LenString *name, int style) {
  const LenString *base = printer_font_lookup(name);
  if (base == nullptr) base = printer_font_lookup(kHelvetica);
  if (base == nullptr) base = first_face();
  LenString face[PSTR_MAX_LEN + 2];
  copy(face, base);
  copy(name, face);
  if ((style & (kBold | kItalic)) == 0) return;

  LenString stem[PSTR_MAX_LEN + 2];
  copy(stem, face);
  bool has_italic = false, has_oblique = false, has_bold = false;
  if (const unsigned char *dash = pstr_find_char(face, '-')) {
    stem[0] = static_cast<unsigned char>(dash - face - 1);
    has_italic = contains(face, "Italic");
    has_oblique = contains(face, "Oblique");
    has_bold = contains(face, "Bold");
    if (has_bold) append(stem, "-Bold");
  }
  bool bold = (style & kBold) != 0, italic = (style & kItalic) != 0;
  FaceSearch search;
  LenString candidate[PSTR_MAX_LEN + 2];
  copy(candidate, stem);
  if (bold && italic && !has_bold && !(has_italic && has_oblique)) {
    for (const char *suffix : {"-BoldOblique", "-BoldItalic"}) {
      copy(candidate, stem);
      append(candidate, suffix);
      if (search.try_face(candidate)) {
        bold = italic = false;
        break;
      }
    }
  }
  if (bold && !has_bold) {
    append(candidate, "-Bold");
    if (has_italic)
      append(candidate, "Italic");
    else if (has_oblique)
      append(candidate, "Oblique");
    if (search.try_face(candidate) && (has_italic || has_oblique)) italic = false;
  }
  if (italic && !(has_italic && has_oblique)) {
    append(candidate, has_bold ? "Oblique" : "-Oblique");
    if (!search.try_face(candidate)) {
      copy(candidate, stem);
      append(candidate, "-Italic");
      search.try_face(candidate);
    }
  }
  // A later failed try never replaces a face found earlier.
  if (search.found) copy(name, search.result);
}
