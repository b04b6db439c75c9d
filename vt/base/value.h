// The abstract base of the library's scalar values: raw data, a number and
// a text form, kind tests, and packing into a byte string. Every concrete
// value adds CompareValue, which its Compare calls after the class records.
#ifndef VORLA_VT_BASE_VALUE_H
#define VORLA_VT_BASE_VALUE_H

#include "vt/base/archive.h"
#include "vt/base/object.h"

class VtBytes;
class VtString;

class VtValue : public VtObject {
  VT_CLASS(VtValue)

 public:
  // Inline: each stored number is one call the shorter.
  int ReadContents(VtArchive &archive, int) override { return VtObject::Read(archive); }
  int WriteContents(VtArchive &archive) override { return VtObject::Write(archive); }
  bool IsPersistent() const override { return true; }

  virtual void *GetData() = 0;
  // Bytes of raw data (a string counts its NUL).
  virtual int GetDataSize() const = 0;
  virtual int GetCapacity() const = 0;
  virtual int GetDouble(double *value) const = 0;
  // The text form into `buffer` of `*size` bytes; `*size` becomes the
  // number of characters written.
  virtual int GetText(char *buffer, int *size) const = 0;
  virtual int GetString(VtString *string) const = 0;
  virtual int SetDouble(double value) = 0;
  virtual int SetText(const char *text) = 0;
  virtual bool IsDateTime() const { return false; }
  virtual bool IsDouble() const { return false; }
  virtual bool IsInteger() const { return false; }
  virtual bool IsNumber() const { return false; }
  virtual bool IsString() const { return false; }
  // Loads this value from `bytes` at `*offset` and moves the offset past it.
  virtual int CopyBytesTo(VtBytes *bytes, int *offset);
  // Appends this value's packed form to `bytes`.
  virtual int ToBytes(VtBytes *bytes);

  int SetFromString(const VtString *string);
};

// Copies the first characters of `text` (`n` of them) into `buffer` of
// `*size` bytes, NUL-terminated; `*size` becomes the number copied. VT_OUT_OF_RANGE
// for a size below 1, VT_TEXT_CUT when the text was cut, else 0.
int vt_put_text(const char *text, int n, char *buffer, int *size);

#endif
