/*
 * Converts lengths through twips and angles through degrees, and finds which unit a typed text
 * names. The conversions need no instance: they resolve the unit number, then multiply or divide
 * by a table factor. The name lookups do need one, since they search the keyword lists that the
 * constructor loads from messages into the current instance. The length lists are not in the order
 * of the unit numbers, so a small table maps one to the other.
 */
#include "vt/lib/units.h"

#include <cstdio>
#include <cstring>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/lib/environment.h"

VT_CONCRETE(VtUnits)

VtUnits *VtUnits::current = nullptr;

namespace {

// Twips of one unit, by unit number; single-precision constants.
constexpr float kTwipsPer[] = {1.0f, 1440.0f, 20.0f, 56.692913f, 566.92914f};
// Degrees of one angle unit.
constexpr float kDegreesPer[] = {1.0f, 57.29578f, 0.9f};

// The length lists name, in order: twip, point, inch, millimetre,
// centimetre.
constexpr int kLengthUnits[] = {VT_UNIT_TWIP, VT_UNIT_POINT, VT_UNIT_INCH, VT_UNIT_MILLIMETRE,
                                VT_UNIT_CENTIMETRE};
constexpr int kAngleUnits[] = {VT_ANGLE_DEGREE, VT_ANGLE_RADIAN, VT_ANGLE_GRAD};

// Unit 5 as the environment decides; -1 for an unknown unit.
int resolve(int unit) {
  if (unit == VT_UNIT_SYSTEM) return VtEnvironment::IsMetric() ? VT_UNIT_CENTIMETRE : VT_UNIT_INCH;
  return unit >= 0 && unit < VT_UNIT_SYSTEM ? unit : -1;
}

int angle(int unit) { return unit >= 0 && unit <= VT_ANGLE_GRAD ? unit : -1; }

// x times, or divided by, the factor of unit u in extended precision; 0
// for an unknown unit (-1).
long double scaled(float x, int u, const float *factors, bool divide) {
  if (u < 0) return 0;
  // Widened before the arithmetic, so the result is not rounded to float: 2.5 centimetres give 2.5
  // * 566.92914, about 1417.32 twips.
  const long double wide = x;
  return divide ? wide / factors[u] : wide * factors[u];
}

// The text begins with the keyword, compared through the upper-case table.
bool begins_with(const char *text, const VtString *keyword) {
  // Bytes index the table as unsigned, so those above 127 do not become negative. An empty keyword
  // would match every text, but LoadKeywords adds none.
  for (int i = 0; i < keyword->GetLength(); i++) {
    const auto t = static_cast<unsigned char>(text[i]);
    if (t == 0) return false;
    if (UpperCaseTable[t] != UpperCaseTable[static_cast<unsigned char>(keyword->GetAt(i))])
      return false;
  }
  return true;
}

}  // namespace

VtUnits::VtUnits() {
  if (current != nullptr) {
    std::fputs("Two instances of VtUnits constructed", stdout);
    return;
  }
  // A list or text that cannot be had stays short; the units still work.
  for (int i = 0; i < kLists; i++) {
    LoadKeywords(&keywords[i], MSG_UNIT_KEYWORDS + i);
    texts[i].LoadMessage(MSG_UNIT_TEXTS + i, 0);
  }
  // Set last, so name lookups fail until the lists are loaded. A second instance never gets here,
  // and its destructor then leaves the first one current.
  current = this;
}

VtUnits::~VtUnits() {
  if (current == this) current = nullptr;
}

int VtUnits::LoadKeywords(VtArray *list, int message) {
  VtString text;
  int status = text.LoadMessage(message, 0);
  int next = list->GetSize();
  for (int from = 0; status == VT_OK && from < text.GetLength();) {
    int n = text.FindChar('|', from);
    if (n < 0) n = text.GetLength() - from;
    if (n > 0) {
      VtString *keyword = text.Mid(from, n);
      if (keyword == nullptr) return VT_NO_MEMORY;
      status = list->SetAt(next++, keyword);
      // The local reference is dropped whether or not SetAt succeeded.
      keyword->Release();
    }
    // The extra 1 steps over the bar; an empty word uses up no list index.
    from += n + 1;
  }
  return status;
}

long double VtUnits::ToTwips(float x, int unit) {
  return scaled(x, resolve(unit), kTwipsPer, false);
}

long double VtUnits::FromTwips(float x, int unit) {
  return scaled(x, resolve(unit), kTwipsPer, true);
}

long double VtUnits::ToDegrees(float x, int angleUnit) {
  return scaled(x, angle(angleUnit), kDegreesPer, false);
}

long double VtUnits::FromDegrees(float x, int angleUnit) {
  return scaled(x, angle(angleUnit), kDegreesPer, true);
}

int VtUnits::UnitFromLists(const char *text, int first, int count, const int *units, int *unit) {
  if (current == nullptr || text == nullptr) return VT_OUT_OF_RANGE;
  for (int i = 0; i < count; i++) {
    const VtArray &list = current->keywords[first + i];
    for (int k = 0; k < list.GetSize(); k++) {
      const auto *keyword = static_cast<const VtString *>(list.GetAt(k));
      // List order decides, not the longest match: a short keyword in an early list wins over a
      // longer one in a later list.
      if (keyword != nullptr && begins_with(text, keyword)) {
        *unit = units[i];
        return VT_OK;
      }
    }
  }
  return VT_OUT_OF_RANGE;
}

int VtUnits::UnitFromName(const char *text, int *unit) {
  return UnitFromLists(text, 0, 5, kLengthUnits, unit);
}

int VtUnits::AngleUnitFromName(const char *text, int *angleUnit) {
  // The angle lists follow the five length lists, so degree, radian and grad are lists 5, 6 and 7.
  return UnitFromLists(text, 5, 3, kAngleUnits, angleUnit);
}

int VtUnits::GetUnitDigits(int unit) {
  if (unit == VT_UNIT_INCH || unit == VT_UNIT_CENTIMETRE) return 2;
  return unit == VT_UNIT_MILLIMETRE ? 1 : 0;
}

int VtUnits::GetAngleDigits(int angleUnit) {
  if (angleUnit == VT_ANGLE_DEGREE || angleUnit == VT_ANGLE_GRAD) return 2;
  return angleUnit == VT_ANGLE_RADIAN ? 4 : 0;
}
