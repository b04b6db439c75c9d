// A byte string: a value whose data is a run of bytes, with a lower-case
// hexadecimal text form. The buffer is owned and sized exactly: growth
// allocates what is asked, nothing more.
#ifndef VORLA_VT_BASE_BYTES_H
#define VORLA_VT_BASE_BYTES_H

#include <cstdint>

#include "vt/base/value.h"

// The methods rely on the length lying between 0 and the capacity, and on data being owned exactly
// when the capacity is above 0. Copying is disabled because two objects would otherwise free the
// same buffer; Assign and CopyFrom copy the bytes instead.
class VtBytes : public VtValue {
  VT_CLASS(VtBytes)

 public:
  VtBytes();
  VtBytes(const VtBytes &) = delete;
  VtBytes &operator=(const VtBytes &) = delete;
  ~VtBytes() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;

  // Borrowed: the pointer goes stale when a later call replaces or frees the buffer.
  void *GetData() override { return data; }
  int GetDataSize() const override { return length; }
  int GetCapacity() const override { return capacity; }
  int GetDouble(double *value) const override;
  int GetText(char *buffer, int *size) const override;
  int GetString(VtString *string) const override;
  int SetDouble(double value) override;
  int SetText(const char *text) override;
  virtual int CompareValue(const VtBytes *other) const;

  int Reserve(int size, bool keep);
  int Pack();
  void FreeStorage();
  int SetLength(int n);
  int SetBytes(const void *source, int n);
  int Assign(const VtBytes *other) { return SetBytes(other->data, other->length); }
  int Append(const void *source, int n);
  int AppendBytes(const VtBytes *other) { return Append(other->data, other->length); }
  int AppendByte(uint8_t b) { return Append(&b, 1); }
  int InsertByte(uint8_t b, int position);
  VtBytes &Delete(int position, int n);
  int SetByte(int position, uint8_t b);
  int Overwrite(int offset, const void *source, int n);
  // All or nothing: a range reaching past the length copies no bytes and answers VT_OUT_OF_RANGE.
  int CopyOut(int offset, void *destination, int n) const;
  // A position outside the string gives 0, which the caller cannot tell from a stored zero byte.
  int GetByte(int position) const {
    return position >= 0 && position < length ? data[position] : 0;
  }
  int GetLength() const { return length; }
  bool IsEmpty() const { return length == 0; }
  // New byte strings (the caller's), or null.
  VtBytes *Left(int n) const;
  VtBytes *Mid(int position, int n) const;
  VtBytes *Right(int n) const;

 private:
  VtBytes *MakePart(int position, int n) const;
  // The sum is taken in 64 bits, so an offset of 2147483647 with n 1 is refused instead of
  // wrapping to a negative number.
  bool Spans(int offset, int n) const {
    return offset >= 0 && n >= 0 && static_cast<int64_t>(offset) + n <= length;
  }

  int length;
  // Bytes allocated at data; 0 when there is nothing to free.
  int capacity;
  uint8_t *data;
};

#endif
