// Values that hold one number: a double and a float with a display
// precision (decimals of the text form, -1 for the free "%g" form), and a
// 32-bit integer. Their raw data is the value field as it lies in memory.
#ifndef VORLA_VT_BASE_NUMBERS_H
#define VORLA_VT_BASE_NUMBERS_H

#include <cstdint>

#include "vt/base/value.h"

// Truncates toward zero; a value past the int range gives the nearest end
// of it and NaN gives 0, where a bare conversion is undefined.
int32_t vt_truncate_to_int(double value);

// A double and the precision of its text. Precision shapes the text alone: comparison, equality
// and raw data use only the value, so 2.5 shown as 2.50 equals 2.5 shown in the free form.
class VtDouble : public VtValue {
  VT_CLASS(VtDouble)

 public:
  VtDouble() : value(0), precision(-1) {}
  explicit VtDouble(double value) : value(value), precision(-1) {}
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;

  // Points at the field itself, so a write through it changes the number with no conversion or
  // check, and the pointer is good only while the object lives.
  void *GetData() override { return &value; }
  int GetDataSize() const override { return sizeof value; }
  int GetCapacity() const override { return sizeof value; }
  int GetDouble(double *out) const override;
  int GetText(char *buffer, int *size) const override;
  int GetString(VtString *string) const override;
  int SetDouble(double v) override;
  int SetText(const char *) override { return 0; }
  bool IsDouble() const override { return true; }
  bool IsNumber() const override { return true; }
  // The argument must be a VtDouble, which Compare makes sure of before calling. An override in a
  // derived class changes the order Compare gives but not IsEqual, which reads the values itself.
  virtual int CompareValue(const VtDouble *other) const;

  double GetValue() const { return value; }
  void SetValue(double v) { value = v; }
  int GetPrecision() const { return precision; }
  // Nothing is checked here; any negative number, not just -1, selects the free form.
  void SetPrecision(int n) { precision = n; }
  int CompareDouble(const double *other) const;
  // Exact, with no tolerance: a value computed as 0.1 + 0.2 does not equal 0.3, and a NaN value
  // equals nothing.
  bool EqualsDouble(double other) const { return value == other; }
  void AssignDouble(double other) { value = other; }
  int CompareWith(const VtValue *other) const;
  bool EqualsValue(const VtValue *other) const { return CompareWith(other) == 0; }

 private:
  double value;
  int precision;
};

// A float kept at its own width, so its raw data is a float and not a double. It does not override
// IsDouble, and has no CompareWith to order it by number against other classes.
class VtFloat : public VtValue {
  VT_CLASS(VtFloat)

 public:
  VtFloat() : value(0), precision(-1) {}
  explicit VtFloat(float value) : value(value), precision(-1) {}
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;

  void *GetData() override { return &value; }
  int GetDataSize() const override { return sizeof value; }
  int GetCapacity() const override { return sizeof value; }
  int GetDouble(double *out) const override;
  int GetText(char *buffer, int *size) const override;
  int GetString(VtString *string) const override;
  int SetDouble(double v) override;
  int SetText(const char *) override { return 0; }
  bool IsNumber() const override { return true; }
  virtual int CompareValue(const VtFloat *other) const;
  virtual int SetFloat(float v);

  float GetValue() const { return value; }
  void SetValue(float v) { value = v; }
  int GetPrecision() const { return precision; }
  void SetPrecision(int n) { precision = n; }
  int CompareDouble(const double *other) const;
  // Compares as floats: a value set from 0.1 equals 0.1f, while CompareDouble against the double
  // 0.1 gives 1, because the widened float is slightly larger.
  bool EqualsFloat(float other) const { return value == other; }
  void AssignFloat(float other) { value = other; }

 private:
  float value;
  int precision;
};

// A 32-bit integer without a precision, so its text is plain decimal and its archive form has no
// precision field.
class VtInteger : public VtValue {
  VT_CLASS(VtInteger)

 public:
  VtInteger() : value(0) {}
  explicit VtInteger(int32_t value) : value(value) {}
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;

  void *GetData() override { return &value; }
  int GetDataSize() const override { return sizeof value; }
  int GetCapacity() const override { return sizeof value; }
  int GetDouble(double *out) const override;
  int GetText(char *buffer, int *size) const override;
  int GetString(VtString *string) const override;
  // Goes through vt_truncate_to_int and returns VT_OK even when the fraction or the range is lost:
  // 2.9 is held as 2.
  int SetDouble(double v) override;
  int SetText(const char *) override { return 0; }
  bool IsInteger() const override { return true; }
  bool IsNumber() const override { return true; }
  virtual int CompareValue(const VtInteger *other) const;

  int32_t GetValue() const { return value; }
  void SetValue(int32_t v) { value = v; }
  int CompareInt(const int32_t *other) const;
  bool EqualsInt(int32_t other) const { return value == other; }
  void AssignInt(int32_t other) { value = other; }
  int CompareWith(const VtValue *other) const;
  // Equality by number: an integer 3 equals a VtDouble of 3.0 here, while IsEqual says no because
  // the classes differ.
  bool EqualsValue(const VtValue *other) const { return CompareWith(other) == 0; }

 private:
  int32_t value;
};

#endif
