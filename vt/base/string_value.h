// The library's text: a counted, NUL-terminated byte text in one of three
// buffer states: the one shared empty text (capacity 0), a borrowed text
// (capacity -1, never freed) or an owned buffer of `capacity` bytes. Any
// change to a shared or borrowed text first gives the string a buffer of
// its own.
//
// Positions count bytes from 0. The calls that can fail answer VT_OK or
// VT_NO_MEMORY, the string then as it was, unless said otherwise; those
// that answer nothing do nothing out of range.
#ifndef VORLA_VT_BASE_STRING_VALUE_H
#define VORLA_VT_BASE_STRING_VALUE_H

#include "foundation/pstring.h"
#include "vt/base/value.h"

class VtString : public VtValue {
  VT_CLASS(VtString)

 public:
  VtString();
  // Borrows the text.
  explicit VtString(const char *borrowed);
  VtString(const VtString &) = delete;
  VtString &operator=(const VtString &) = delete;
  ~VtString() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;

  void *GetData() override { return text; }
  int GetDataSize() const override { return length + 1; }
  int GetCapacity() const override { return capacity; }
  int GetDouble(double *value) const override;
  int GetText(char *buffer, int *size) const override;
  int GetString(VtString *string) const override;
  int SetDouble(double value) override;
  int SetText(const char *newText) override;
  bool IsString() const override { return true; }
  int CopyBytesTo(VtBytes *bytes, int *offset) override;
  int ToBytes(VtBytes *bytes) override;
  virtual int CompareValue(const VtString *other) const;

  // The text, borrowed: valid until the string changes.
  const char *GetText() const { return text; }
  int GetLength() const { return length; }
  bool IsEmpty() const { return length == 0; }
  // The byte at `pos`, NUL outside 0 .. length - 1; SetAt changes one
  // inside that range only.
  char GetAt(int pos) const { return pos >= 0 && pos < length ? text[pos] : '\0'; }
  void SetAt(int pos, char c);
  // The first `n` bytes of `source` (a NUL in them ends the copy, the
  // rest filled with NULs) as the text; null or n <= 0 empties it.
  int SetTextN(const char *source, int n);
  int AssignString(const VtString *other) { return SetText(other->text); }
  // Shows `borrowed` (not null) without copying; the caller keeps it alive.
  void Borrow(const char *borrowed);
  int AppendChar(char c);
  int AppendBytes(const char *source, int n);
  int AppendText(const char *source);
  int AppendString(const VtString *other) { return AppendBytes(other->text, other->length); }
  int AppendCounted(const LenString *counted) {
    return AppendBytes(reinterpret_cast<const char *>(counted + 1), counted[0]);
  }
  // Puts `c` before the byte at `pos`; VT_OUT_OF_RANGE outside
  // 0 .. length - 1 (appending is AppendChar's).
  int InsertChar(char c, int pos);
  // Takes out up to `n` bytes from `pos`; nothing outside the text.
  void Delete(int pos, int n);
  // Ends the text at `pos` of its own buffer (a length set after writing
  // into GetData's room). VT_OUT_OF_RANGE for a negative `pos`, one past
  // the buffer, or a shared or borrowed text.
  int Truncate(int pos);
  void TrimRight();
  void ToLower();
  void ToUpper();
  // New strings (count 0, the caller's) of at most `n` bytes, cut at the
  // text's ends; null for a negative `n`, a shared or borrowed text, or no
  // memory.
  VtString *Left(int n) const;
  VtString *Right(int n) const;
  VtString *Mid(int from, int n) const;
  // How far past `from` the byte (any of the bytes) stands, -1 when none
  // does or `from` is outside 0 .. length; FindLastChar its position, -1.
  int FindChar(char c, int from) const;
  int FindAnyOf(const char *characters, int from) const;
  int FindLastChar(char c) const;
  // 1 when the texts are the same bytes (a null text is never equal), 0.
  int Equals(const char *other) const;
  int EqualsString(const VtString *other) const { return Equals(other->text); }
  int EqualsCounted(const LenString *counted) const;
  // <0, 0 or >0 as strcmp; a null text stands with the empty one.
  int CompareText(const char *other) const;
  int CompareIgnoreCase(const char *other) const;
  int CompareCounted(const LenString *counted) const;
  // A date-time is compared as a date when the text reads as one.
  int CompareWithValue(const VtValue *other) const;
  bool EqualsValue(const VtValue *other) const { return CompareWithValue(other) == 0; }
  // The text read as a date and time ("yyyy mm dd hh mm ss", as a
  // date-time writes itself, or a date as cells take it) compared with
  // the other value; a text that is no date compares as Compare does.
  int CompareAsDate(const VtValue *other) const;
  bool EqualsAsDate(const VtValue *other) const { return CompareAsDate(other) == 0; }
  // A new LenString block (the caller's, a memory block) of the first
  // 254 characters at most into `*out`; VT_NO_MEMORY with `*out` null.
  int ToCountedString(LenString **out) const;
  // The host's message `number`; a number without one leaves the string.
  int LoadMessage(int number, int limit);
  // A buffer of its own with room for `n` bytes and the NUL, the text kept
  // or (without `keep`) emptied; n == 0 or room enough: VT_OK untouched.
  int Reserve(int n, bool keep);
  // Shrinks the buffer to the text (an empty text to the shared one).
  int Compact();
  // Frees an owned buffer: the string becomes the shared empty text.
  void FreeBuffer();

 private:
  // Gives a shared or borrowed text a buffer of its own.
  int Own();
  VtString *MakePart(int from, int n) const;

  int length;
  int capacity;
  char *text;
};

// The host's core message `number` into the string with SetTextN; a
// number without a message leaves the string as it is. 0.
int host_load_message(VtString *string, int number);

#endif
