/*
 * Turns a family name plus bold and italic bits into a face the current printer lists: it takes
 * the family's stem, adds suffixes such as "-BoldOblique" and keeps a candidate only if
 * printer_font_lookup knows it. Lookup and indexed access fetch the face list through
 * current_faces on each call, so answers follow the printer current at that moment.
 */
#include "print/font_face_name.h"

#include <cstring>
#include <initializer_list>

#include "foundation/precondition.h"
#include "print/printer_descriptions.h"
#include "print/printer_list.h"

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

// The current printer's faces, a null entry after the last; null when no
// printer is current.
LenString *const *current_faces() {
  const PrinterEntry *printer = printer_current();
  const FontSet *fonts = printer != nullptr ? printer->printer_class->fonts : nullptr;
  return fonts != nullptr ? fonts->faces : nullptr;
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

// The result points at the font set's own string, not at a copy.
const LenString *printer_font_lookup(const LenString *name) {
  LenString *const *faces = current_faces();
  for (; faces != nullptr && *faces != nullptr; faces++)
    if (pstr_compare_nocase(*faces, name) == 0) return *faces;
  return nullptr;
}

const LenString *printer_font_name(int index) {
  PRECONDITION(index >= 0, nullptr);
  LenString *const *faces = current_faces();
  if (faces == nullptr) return nullptr;
  // The null entry is tested before index, so a too large index stops there; printer_font_match
  // needs that null to end its loop.
  for (; *faces != nullptr && index > 0; index--) faces++;
  return *faces;
}

void printer_font_face_name(LenString *name, int style) {
  const LenString *base = printer_font_lookup(name);
  if (base == nullptr) base = printer_font_lookup(kHelvetica);
  LenString face[PSTR_MAX_LEN + 2];
  if (base != nullptr)
    copy(face, base);
  else
    printer_first_font(face);
  // Stored before any style is tried, so the plain face stands when no styled one is known.
  copy(name, face);
  if ((style & (kBold | kItalic)) == 0) return;

  LenString stem[PSTR_MAX_LEN + 2];
  copy(stem, face);
  bool has_italic = false, has_oblique = false, has_bold = false;
  if (const unsigned char *dash = pstr_find_char(face, '-')) {
    // With the dash of "Times-Roman" at index 6, the length becomes 6 - 1 = 5 and the stem
    // "Times".
    stem[0] = static_cast<unsigned char>(dash - face - 1);
    has_italic = contains(face, "Italic");
    has_oblique = contains(face, "Oblique");
    has_bold = contains(face, "Bold");
    // Bold stays in the stem, so italic on "Helvetica-Bold" tries "Helvetica-BoldOblique".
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
  // Bold on "Times-Italic" builds "Times-BoldItalic"; a hit already carries the slant, so the
  // italic step is then skipped.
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
      // Starts again from the stem because candidate still holds the failed suffix: "Times-Roman"
      // tries "Times-Oblique", then "Times-Italic".
      copy(candidate, stem);
      append(candidate, "-Italic");
      search.try_face(candidate);
    }
  }
  // A later failed try never replaces a face found earlier.
  if (search.found) copy(name, search.result);
}

int printer_font_match(const LenString *name) {
  for (int i = 0; const LenString *entry = printer_font_name(i); i++) {
    // The length byte sits at index 0, so entry[entry[0]] is the last character, except in an
    // empty entry, which is ruled out first. "Courier*" gives n = 7.
    bool prefix = entry[0] > 0 && entry[entry[0]] == '*';
    int n = entry[0] - (prefix ? 1 : 0);
    if (name[0] >= n && pstr_compare_nocase_n(name, entry, n) == 0) return prefix ? 2 : 3;
  }
  return -1;
}
