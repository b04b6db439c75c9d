/*
 * Gives the three number values their text, order, copying and archive form. Text is formatted
 * into a scratch buffer, cut to fit and handed to the caller's buffer; the string form goes
 * through GetText and a small stack buffer. Compare settles the class first and reaches
 * CompareValue only for two of one class, while CompareWith goes by number across classes. Reading
 * an archive must take the fields in the order that writing put them.
 */
#include "vt/base/numbers.h"

#include <cstdio>

#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtDouble)
VT_CONCRETE(VtFloat)
VT_CONCRETE(VtInteger)

namespace {

// Room for the widest text a number gives.
constexpr int kScratch = 400;

// The text of a formatter's output into the caller's buffer.
int put_formatted(const char *scratch, int n, char *buffer, int *size) {
  if (n < 0) return VT_CONVERSION;
  // snprintf returns the length the whole text needs, not what it wrote. A text of 450 characters
  // leaves 399 and the terminator in the scratch buffer, so 399 are passed on and the cut is
  // reported, unless vt_put_text has a status of its own to report.
  const int kept = n < kScratch ? n : kScratch - 1;
  const int status = vt_put_text(scratch, kept, buffer, size);
  return status == VT_OK && kept < n ? VT_TEXT_CUT : status;
}

int real_text(double value, int precision, char *buffer, int *size) {
  char scratch[kScratch];
  // The free form keeps six significant digits, so 1234567 gives 1.23457e+06; with precision 2,
  // 2.5 gives 2.50.
  const int n = precision < 0 ? std::snprintf(scratch, sizeof scratch, "%g", value)
                              : std::snprintf(scratch, sizeof scratch, "%.*f", precision, value);
  return put_formatted(scratch, n, buffer, size);
}

// The text form into a string, through a buffer of `room` bytes.
int number_string(const VtValue *number, VtString *string, int room) {
  // Must hold the largest `room` a caller passes, now 24. GetText takes the room in `size` and
  // leaves the text's length there. A shortened text is still stored, and its status returned
  // unless storing fails.
  char buffer[24];
  int size = room;
  const int status = number->GetText(buffer, &size);
  const int prepared = string->SetTextN(buffer, size);
  return prepared != VT_OK ? prepared : status;
}

int sign_of(double difference) {
  if (difference == 0) return 0;
  return difference > 0 ? 1 : -1;
}

// A number against any value: by number when the other gives one.
int compare_with(const VtValue *self, double mine, const VtValue *other) {
  double theirs = 0;
  // Without a number on the other side the order falls back to Compare, which looks at the classes
  // before it casts.
  if (other->GetDouble(&theirs) != VT_OK) return self->Compare(other);
  if (mine == theirs) return 0;
  return mine > theirs ? 1 : -1;
}

int compare_class(const VtObject *a, const VtObject *b) {
  return VtClassInfo::Compare(a->GetClassInfo(), b->GetClassInfo());
}

}  // namespace

// VtDouble

int VtDouble::GetDouble(double *out) const {
  *out = value;
  return VT_OK;
}
int VtDouble::GetText(char *buffer, int *size) const {
  return real_text(value, precision, buffer, size);
}
int VtDouble::GetString(VtString *string) const { return number_string(this, string, 24); }
int VtDouble::SetDouble(double v) {
  value = v;
  return VT_OK;
}
int VtDouble::CompareValue(const VtDouble *other) const { return sign_of(value - other->value); }
int VtDouble::CompareDouble(const double *other) const { return sign_of(value - *other); }
int VtDouble::CompareWith(const VtValue *other) const { return compare_with(this, value, other); }

bool VtDouble::IsEqual(const VtObject *other) const {
  // The cast is valid only because the class test before it has passed; && keeps that order.
  // Precision plays no part.
  return compare_class(this, other) == 0 && static_cast<const VtDouble *>(other)->value == value;
}
int VtDouble::Compare(const VtObject *other) const {
  const int byClass = compare_class(this, other);
  return byClass != 0 ? byClass : CompareValue(static_cast<const VtDouble *>(other));
}
int VtDouble::CopyFrom(const VtObject *source) {
  // A derived class is accepted, a VtFloat is not. Only the value is taken: the target keeps its
  // own precision.
  if (!source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  value = static_cast<const VtDouble *>(source)->value;
  return VT_OK;
}

int VtDouble::WriteContents(VtArchive &archive) {
  // Value, precision, then the base part, which is skipped once the archive has failed.
  // ReadContents mirrors this, so a change of order here must be made there too, and old stored
  // data would no longer match.
  archive.WriteDouble(value).WriteInt(precision);
  if (archive.IsGood()) VtValue::Write(archive);
  return archive.GetStatus();
}
int VtDouble::ReadContents(VtArchive &archive, int) {
  archive.ReadDouble(&value).ReadInt(&precision);
  if (archive.IsGood()) VtValue::Read(archive);
  return archive.GetStatus();
}

// VtFloat

int VtFloat::GetDouble(double *out) const {
  *out = value;
  return VT_OK;
}
int VtFloat::GetText(char *buffer, int *size) const {
  // The float widens to double first, so a large precision shows its real value: 0.1f with ten
  // decimals gives 0.1000000015.
  return real_text(value, precision, buffer, size);
}
int VtFloat::GetString(VtString *string) const { return number_string(this, string, 24); }
int VtFloat::SetDouble(double v) {
  // Rounds to the nearest float: 16777217 is held as 16777216.
  value = static_cast<float>(v);
  return VT_OK;
}
int VtFloat::SetFloat(float v) {
  value = v;
  return VT_OK;
}
int VtFloat::CompareValue(const VtFloat *other) const {
  // Subtracting in the wider type keeps two large floats of opposite sign from overflowing, and
  // the gap between two unequal finite floats is never rounded to zero.
  const long double difference = static_cast<long double>(value) - other->value;
  return sign_of(static_cast<double>(difference));
}
int VtFloat::CompareDouble(const double *other) const { return sign_of(value - *other); }

bool VtFloat::IsEqual(const VtObject *other) const {
  return compare_class(this, other) == 0 && static_cast<const VtFloat *>(other)->value == value;
}
int VtFloat::Compare(const VtObject *other) const {
  const int byClass = compare_class(this, other);
  return byClass != 0 ? byClass : CompareValue(static_cast<const VtFloat *>(other));
}
int VtFloat::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  value = static_cast<const VtFloat *>(source)->value;
  return VT_OK;
}

int VtFloat::WriteContents(VtArchive &archive) {
  archive.WriteFloat(value).WriteInt(precision);
  if (archive.IsGood()) VtValue::Write(archive);
  return archive.GetStatus();
}
int VtFloat::ReadContents(VtArchive &archive, int) {
  archive.ReadFloat(&value).ReadInt(&precision);
  if (archive.IsGood()) VtValue::Read(archive);
  return archive.GetStatus();
}

// VtInteger

int VtInteger::GetDouble(double *out) const {
  *out = value;
  return VT_OK;
}
int VtInteger::GetText(char *buffer, int *size) const {
  char scratch[kScratch];
  const int n = std::snprintf(scratch, sizeof scratch, "%ld", static_cast<long>(value));
  return put_formatted(scratch, n, buffer, size);
}
int VtInteger::GetString(VtString *string) const { return number_string(this, string, 16); }
int32_t vt_truncate_to_int(double value) {
  // NaN is the one value unequal to itself. It must be caught here, since it would fail both range
  // tests below and reach the cast. Of the rest, 2.9 gives 2, -2.9 gives -2 and 3e9 gives
  // INT32_MAX.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int VtInteger::SetDouble(double v) {
  value = vt_truncate_to_int(v);
  return VT_OK;
}
int VtInteger::CompareValue(const VtInteger *other) const {
  // The difference wraps as 32-bit two's complement.
  const auto difference =
      static_cast<int32_t>(static_cast<uint32_t>(value) - static_cast<uint32_t>(other->value));
  return (difference > 0) - (difference < 0);
}
int VtInteger::CompareInt(const int32_t *other) const {
  // Compares without subtracting, so nothing wraps here, unlike in CompareValue.
  return (value > *other) - (value < *other);
}
int VtInteger::CompareWith(const VtValue *other) const {
  // Another integer, derived classes included, is compared as an integer; other values go through
  // double, which holds each 32-bit integer exactly.
  if (other->IsKindOf(&classInfo)) return CompareValue(static_cast<const VtInteger *>(other));
  return compare_with(this, value, other);
}

bool VtInteger::IsEqual(const VtObject *other) const {
  return compare_class(this, other) == 0 && static_cast<const VtInteger *>(other)->value == value;
}
int VtInteger::Compare(const VtObject *other) const {
  const int byClass = compare_class(this, other);
  return byClass != 0 ? byClass : CompareValue(static_cast<const VtInteger *>(other));
}
int VtInteger::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  value = static_cast<const VtInteger *>(source)->value;
  return VT_OK;
}

int VtInteger::WriteContents(VtArchive &archive) {
  archive.WriteLong(value);
  if (archive.IsGood()) VtValue::Write(archive);
  return archive.GetStatus();
}
int VtInteger::ReadContents(VtArchive &archive, int) {
  archive.ReadLong(&value);
  if (archive.IsGood()) VtValue::Read(archive);
  return archive.GetStatus();
}
