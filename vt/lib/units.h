// Conversions between twips (1/1440 inch) and the user's length units and
// between angle units, and the unit names the user may type, read from
// the host's messages: one "|"-separated list of keywords a unit. One
// instance is current; the conversions are class-wide.
#ifndef VORLA_VT_LIB_UNITS_H
#define VORLA_VT_LIB_UNITS_H

#include "vt/base/archive.h"
#include "vt/base/array.h"
#include "vt/base/string_value.h"

enum VtLengthUnit : int {
  VT_UNIT_TWIP = 0,
  VT_UNIT_INCH = 1,
  VT_UNIT_POINT = 2,
  VT_UNIT_MILLIMETRE = 3,
  VT_UNIT_CENTIMETRE = 4,
  VT_UNIT_SYSTEM = 5,  // centimetre in a metric environment, else inch
};

enum VtAngleUnit : int {
  VT_ANGLE_DEGREE = 0,
  VT_ANGLE_RADIAN = 1,
  VT_ANGLE_GRAD = 2,
};

class VtUnits : public VtObject {
  VT_CLASS(VtUnits)

 public:
  static constexpr int kLists = 8;

  // Loads the keyword lists and texts and becomes current; while another
  // is current it prints "Two instances of VtUnits constructed" and stays
  // empty.
  VtUnits();
  ~VtUnits() override;

  // Every non-empty "|"-separated word of the message as a new string at
  // the list's next index. VT_NO_MEMORY when a string cannot be made.
  static int LoadKeywords(VtArray *list, int message);
  // x times, resp. divided by, the unit's twips; 0 for an unknown unit.
  static long double ToTwips(float x, int unit);
  static long double FromTwips(float x, int unit);
  static long double ToDegrees(float x, int angleUnit);
  static long double FromDegrees(float x, int angleUnit);
  // The first unit with a keyword the text begins with, ignoring case;
  // VT_OUT_OF_RANGE when none does or no instance is current.
  static int UnitFromName(const char *text, int *unit);
  static int AngleUnitFromName(const char *text, int *angleUnit);
  static int GetUnitDigits(int unit);
  static int GetAngleDigits(int angleUnit);

  static VtUnits *GetCurrent() { return current; }
  // Keyword list i (0..7): the length units twip, point, inch,
  // millimetre, centimetre, then degree, radian, grad.
  VtArray *GetKeywords(int i) { return i >= 0 && i < kLists ? &keywords[i] : nullptr; }

 private:
  static int UnitFromLists(const char *text, int first, int count, const int *units, int *unit);

  VtArray keywords[kLists];
  VtString texts[kLists];

  static VtUnits *current;
};

#endif
