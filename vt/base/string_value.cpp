/*
 * Keeps a text as a pointer, a length and a capacity, where capacity also says who owns the bytes:
 * above 0 the string's own block, its NUL counted; 0 the shared empty text; -1 a borrowed text.
 * Changes go through Reserve or Own first, which replace borrowed bytes by a private copy, and
 * FreeBuffer returns the string to the shared empty text. On this rest comparison by class and
 * then bytes, conversion to counted strings, dates and byte blocks, and storing through the
 * archive, whose reader takes over the block it is given.
 */
#include "vt/base/string_value.h"

#include <cstdio>
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/datetime.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "vt/base/bytes.h"
#include "vt/base/date_time.h"
#include "vt/base/host_hooks.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtString)

namespace {

// Every empty string without a block points here, so text is never null and reads as "". Nothing
// may write to it: the editing methods write only below length or into a block of their own.
char shared_empty_text[1] = {'\0'};

// The longest counted copy a host string takes.
constexpr int kCountedMax = 254;

// strcmp promises only the sign of its result; this makes it -1, 0 or 1, so -7 gives 0 - 1 = -1.
int sign_of(int v) { return (v > 0) - (v < 0); }

// The date-time's own text form, or a date as cell entry reads it (at
// midnight).
bool text_as_date(const char *text, int length, VtDateTime *date) {
  int f[6];
  // %n stores the characters consumed and is not counted in sscanf's result, hence 6 for seven
  // targets. Comparing used with length refuses trailing characters: "2024 1 31 12 0 0" uses all
  // 16, but with a blank after it length is 17 and the text goes on to the cell-entry reading.
  int used = 0;
  if (std::sscanf(text, "%d %d %d %d %d %d%n", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &used) ==
          6 &&
      used == length) {
    return date->SetComponents(f[0], f[1], f[2], f[3], f[4], f[5]) == VT_OK;
  }
  // The counted copy below has room for PSTR_MAX_LEN characters and its count, so a longer text
  // must be refused before the conversion.
  if (length > PSTR_MAX_LEN) return false;
  LenString counted[PSTR_MAX_LEN + 1];
  if (parse_date_text(c_to_pstr(text, counted)) == 0) return false;
  return date->SetComponents(date_fields.year, date_fields.month, date_fields.day, 0, 0, 0) ==
         VT_OK;
}

}  // namespace

VtString::VtString() : length(0), capacity(0), text(shared_empty_text) {}

// The text is not copied: it must outlive the string, or last until the string takes a copy or
// another text.
VtString::VtString(const char *borrowed)
    : length(static_cast<int>(std::strlen(borrowed))),
      capacity(-1),
      text(const_cast<char *>(borrowed)) {}

VtString::~VtString() { FreeBuffer(); }

// Only a capacity above 0 marks a block to free; borrowed and shared text is merely let go. The
// pointer must be set again afterwards, since freeing leaves it null.
void VtString::FreeBuffer() {
  if (capacity > 0) mem_free_and_null(&text);
  text = shared_empty_text;
  length = 0;
  capacity = 0;
}

// Makes room for n characters and a NUL. With keep false a new block starts empty, but a block
// that is already large enough stays as it is, length included, and the caller overwrites it.
int VtString::Reserve(int n, bool keep) {
  // Capacity counts the NUL, so the test is strict: a capacity of 6 holds 5 characters, and a
  // request for 6 allocates 7 bytes. Borrowed (-1) and shared (0) text fails the test for every n
  // above 0 and so gets copied.
  if (n == 0 || n < capacity) return VT_OK;
  auto *fresh = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(n) + 1));
  // Returning before anything is changed leaves the old text intact when memory runs out.
  if (fresh == nullptr) return VT_NO_MEMORY;
  const int kept = keep ? length : 0;
  if (kept > 0) std::memcpy(fresh, text, static_cast<size_t>(kept));
  fresh[kept] = '\0';
  if (capacity > 0) mem_free_and_null(&text);
  text = fresh;
  capacity = n + 1;
  length = kept;
  return VT_OK;
}

// Called before changes in place. An empty string passes without a block, so callers may write
// only at positions below length.
int VtString::Own() { return capacity > 0 || length == 0 ? VT_OK : Reserve(length, true); }

int VtString::Compact() {
  // Also returns for borrowed and shared text, whose capacity is at most 0. A text of 3 characters
  // in a block of 10 goes on and moves to a block of 4.
  if (length + 1 >= capacity) return VT_OK;
  if (length == 0) {
    FreeBuffer();
    return VT_OK;
  }
  auto *fresh = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(length) + 1));
  if (fresh == nullptr) return VT_NO_MEMORY;
  std::memcpy(fresh, text, static_cast<size_t>(length) + 1);
  mem_free_and_null(&text);
  text = fresh;
  capacity = length + 1;
  return VT_OK;
}

int VtString::SetTextN(const char *source, int n) {
  if (n <= 0 || source == nullptr) {
    FreeBuffer();
    return VT_OK;
  }
  const int status = Reserve(n, false);
  if (status != VT_OK) return status;
  // A copy stops early at a NUL of the source and fills with NULs.
  const size_t copied = strnlen(source, static_cast<size_t>(n));
  std::memcpy(text, source, copied);
  // Clears the rest of the n characters and the NUL: for n = 5 and the source "ab", 2 bytes are
  // copied and 6 - 2 = 4 cleared. Length still becomes 5, so it can exceed what strlen finds.
  std::memset(text + copied, 0, static_cast<size_t>(n) + 1 - copied);
  length = n;
  return VT_OK;
}

int VtString::SetText(const char *newText) {
  return SetTextN(newText, newText == nullptr ? 0 : static_cast<int>(std::strlen(newText)));
}

// The old block is freed first, so the new text must not lie inside it; it must also outlive its
// use here.
void VtString::Borrow(const char *borrowed) {
  FreeBuffer();
  text = const_cast<char *>(borrowed);
  length = static_cast<int>(std::strlen(borrowed));
  capacity = -1;
}

void VtString::SetAt(int pos, char c) {
  if (pos >= 0 && pos < length && Own() == VT_OK) text[pos] = c;
}

int VtString::AppendChar(char c) { return AppendBytes(&c, 1); }

int VtString::AppendBytes(const char *source, int n) {
  if (n <= 0) return VT_OK;
  // Grows to exactly the size needed, with no reserve for later, so a run of appends to a full
  // block copies the text each time.
  const int status = Reserve(length + n, true);
  if (status != VT_OK) return status;
  std::memmove(text + length, source, static_cast<size_t>(n));
  length += n;
  text[length] = '\0';
  return VT_OK;
}

int VtString::AppendText(const char *source) {
  return AppendBytes(source, static_cast<int>(std::strlen(source)));
}

int VtString::InsertChar(char c, int pos) {
  // The position must be that of an existing character: inserting at the end, or into an empty
  // string, is refused.
  if (pos < 0 || pos >= length) return VT_OUT_OF_RANGE;
  const int status = Reserve(length + 1, true);
  if (status != VT_OK) return status;
  // Moves the tail with its NUL: inserting at 1 in "abc" shifts 3 - 1 + 1 = 3 bytes up by one.
  std::memmove(text + pos + 1, text + pos, static_cast<size_t>(length - pos) + 1);
  text[pos] = c;
  length++;
  return VT_OK;
}

void VtString::Delete(int pos, int n) {
  if (pos < 0 || pos >= length || n <= 0 || Own() != VT_OK) return;
  // Cuts n to what remains, without forming pos + n, which could overflow: from "abcdef" at 4, n =
  // 10 becomes 2 and only the NUL is moved down.
  if (n > length - pos) n = length - pos;
  std::memmove(text + pos, text + pos + n, static_cast<size_t>(length - pos - n) + 1);
  length -= n;
}

int VtString::Truncate(int pos) {
  // Measured against the block, not the length. Borrowed and shared text has a capacity of at most
  // 0 and is refused for every position, so neither is written to.
  if (pos < 0 || capacity < pos + 1) return VT_OUT_OF_RANGE;
  text[pos] = '\0';
  length = pos;
  return VT_OK;
}

void VtString::TrimRight() {
  int n = length;
  while (n > 0 && text[n - 1] == ' ') n--;
  // With no trailing blanks to remove, a borrowed text stays borrowed and no copy is made.
  if (n == length || Own() != VT_OK) return;
  text[n] = '\0';
  length = n;
}

void VtString::ToLower() {
  if (Own() != VT_OK) return;
  // The cast to unsigned char keeps bytes of 128 and above from becoming negative indexes where
  // char is signed.
  for (int i = 0; i < length; i++)
    text[i] = static_cast<char>(LowerCaseTable[static_cast<unsigned char>(text[i])]);
}

void VtString::ToUpper() {
  if (Own() != VT_OK) return;
  for (int i = 0; i < length; i++)
    text[i] = static_cast<char>(UpperCaseTable[static_cast<unsigned char>(text[i])]);
}

// Gives a new string that the caller must release, or null for a negative n, for a string without
// a block of its own (borrowed or shared), or when memory runs out. A range past the end is cut:
// with length 5, from 3 and n 10 give 2 characters.
VtString *VtString::MakePart(int from, int n) const {
  if (n < 0 || capacity <= 0) return nullptr;
  if (from > length) from = length;
  if (n > length - from) n = length - from;
  VtString *part = vt_new<VtString>();
  if (part != nullptr && part->SetTextN(text + from, n) != VT_OK) {
    // The new object's count is 0, so this one Release destroys it.
    part->Release();
    return nullptr;
  }
  return part;
}

VtString *VtString::Left(int n) const { return MakePart(0, n); }

// With length 5, n = 2 starts at 3; an n of 5 or more starts at 0 and gives the whole text.
VtString *VtString::Right(int n) const { return MakePart(n < length ? length - n : 0, n); }

VtString *VtString::Mid(int from, int n) const { return from < 0 ? nullptr : MakePart(from, n); }

int VtString::FindChar(char c, int from) const {
  if (length == 0 || from < 0 || from > length) return -1;
  const char *hit = std::strchr(text + from, c);
  // The result counts from the starting position, not from the start of the text: 'n' in "banana"
  // from 3 gives 1, not 4. strchr also finds the terminating NUL, so a search for NUL is turned
  // into -1.
  return hit == nullptr || c == '\0' ? -1 : static_cast<int>(hit - (text + from));
}

int VtString::FindAnyOf(const char *characters, int from) const {
  if (length == 0 || from < 0 || from > length) return -1;
  const size_t at = std::strcspn(text + from, characters);
  // strcspn stops at the NUL when no character matches, which is how a miss is told from a hit. A
  // hit counts from the starting position, as in FindChar.
  return text[from + static_cast<int>(at)] == '\0' ? -1 : static_cast<int>(at);
}

int VtString::FindLastChar(char c) const {
  for (int i = length - 1; i >= 0; i--) {
    if (text[i] == c) return i;
  }
  return -1;
}

int VtString::Equals(const char *other) const {
  return other != nullptr && std::strlen(other) == static_cast<size_t>(length) &&
         std::memcmp(text, other, static_cast<size_t>(length)) == 0;
}

int VtString::EqualsCounted(const LenString *counted) const {
  return counted[0] == length && std::memcmp(text, counted + 1, static_cast<size_t>(length)) == 0;
}

int VtString::CompareText(const char *other) const {
  // A null text ranks as the empty one: equal to an empty string, below any other.
  if (other == nullptr) return length != 0 ? 1 : 0;
  return std::strcmp(text, other);
}

int VtString::CompareIgnoreCase(const char *other) const {
  if (other == nullptr) return CompareText(other);
  return str_casecmp(text, other);
}

int VtString::CompareCounted(const LenString *counted) const {
  // The temporary gives the counted text the terminating NUL that CompareValue's strcmp needs.
  VtString temporary;
  if (temporary.SetTextN(reinterpret_cast<const char *>(counted + 1), counted[0]) != VT_OK) {
    return CompareText("");
  }
  return CompareValue(&temporary);
}

// The kind of the other value picks the comparison: strings by their bytes, date-times by date.
int VtString::CompareWithValue(const VtValue *other) const {
  if (other->IsKindOf(&VtString::classInfo))
    return CompareValue(static_cast<const VtString *>(other));
  if (other->IsKindOf(&VtDateTime::classInfo)) return CompareAsDate(other);
  double mine = 0, theirs = 0;
  if (GetDouble(&mine) == VT_OK && other->GetDouble(&theirs) == VT_OK) {
    if (mine == theirs) return 0;
    return theirs < mine ? 1 : -1;
  }
  return Compare(other);
}

int VtString::CompareAsDate(const VtValue *other) const {
  VtDateTime date;
  // A text that reads as no date falls back to Compare, where the differing classes decide by
  // name.
  return text_as_date(text, length, &date) ? date.Compare(other) : Compare(other);
}

int VtString::ToCountedString(LenString **out) const {
  // Longer texts are cut without an error: 300 characters give the first 254 and VT_OK.
  const int n = length < kCountedMax ? length : kCountedMax;
  auto *counted = static_cast<LenString *>(mem_alloc_zero(static_cast<size_t>(n) + 1));
  *out = counted;
  if (counted == nullptr) return VT_NO_MEMORY;
  counted[0] = static_cast<LenString>(n);
  std::memcpy(counted + 1, text, static_cast<size_t>(n));
  return VT_OK;
}

int VtString::LoadMessage(int number, int) { return host_load_message(this, number); }

int host_load_message(VtString *string, int number) {
  const LenString *message = vt_host_hooks.chart_glue_core_message(number);
  // An empty message counts as success and leaves the string's present text in place.
  if (message[0] == 0) return VT_OK;
  return string->SetTextN(reinterpret_cast<const char *>(message + 1), message[0]);
}

int VtString::GetDouble(double *value) const {
  *value = 0.0;
  return VT_OK;
}

int VtString::GetText(char *buffer, int *size) const {
  return vt_put_text(text, length, buffer, size);
}

// SetText measures with strlen, so the copy ends at the first NUL even where length goes further.
int VtString::GetString(VtString *string) const { return string->SetText(text); }

int VtString::SetDouble(double value) {
  // Room for the widest fixed-point double: 309 digits, sign, point and 6.
  char formatted[400];
  std::snprintf(formatted, sizeof formatted, "%lf", value);
  // Infinity and NaN are printed without a point, hence the null check. With a comma as
  // decimal_char, 2.5 becomes "2,500000".
  char *point = std::strchr(formatted, '.');
  if (point != nullptr) *point = static_cast<char>(intl.decimal_char);
  return SetText(formatted);
}

// Fills this string from the bytes, reading what ToBytes wrote: a 4-byte count, the text and its
// NUL. The offset moves past them only on success, by 4 + 3 + 1 = 8 for a text of 3.
int VtString::CopyBytesTo(VtBytes *bytes, int *offset) {
  int32_t n = 0;
  int status = bytes->CopyOut(*offset, &n, sizeof n);
  if (status != VT_OK) return status;
  // The text and its NUL must lie within the bytes: with 20 bytes and offset 6, n may be at most
  // 20 - 6 - 4 - 1 = 9.
  if (n < 0 || n > bytes->GetLength() - *offset - 4 - 1) return VT_OUT_OF_RANGE;
  status = SetTextN(reinterpret_cast<const char *>(bytes->GetData()) + *offset + 4, n);
  if (status == VT_OK) *offset += 4 + n + 1;
  return status;
}

int VtString::ToBytes(VtBytes *bytes) {
  const int32_t n = length;
  const int status = bytes->Append(&n, sizeof n);
  // The NUL goes along, so an empty string takes 5 bytes.
  return status != VT_OK ? status : bytes->Append(text, length + 1);
}

int VtString::CompareValue(const VtString *other) const {
  return sign_of(std::strcmp(text, other->text));
}

bool VtString::IsEqual(const VtObject *other) const {
  // The class check must come before the cast. It also makes a string unequal to an object of a
  // derived class with the same text.
  if (VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) != 0) return false;
  auto *them = static_cast<const VtString *>(other);
  return them->length == length && (length == 0 || std::strcmp(text, them->text) == 0);
}

int VtString::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareValue(static_cast<const VtString *>(other));
}

int VtString::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&VtString::classInfo)) return VT_INCOMPATIBLE;
  return AssignString(static_cast<const VtString *>(source));
}

// Stored form: the length; the text as a string when not empty; the
// VtValue part.
int VtString::WriteContents(VtArchive &archive) {
  archive.WriteInt(length);
  if (length != 0) archive.WriteString(text);
  // The qualified name bypasses virtual dispatch and reaches the base part; ReadContents must read
  // in this same order.
  VtValue::Write(archive);
  return archive.GetStatus();
}

int VtString::ReadContents(VtArchive &archive, int) {
  int n = 0;
  archive.ReadInt(&n);
  if (!archive.IsGood()) return archive.GetStatus();
  if (n < 0) return VT_STREAM_BAD;
  // A length of 0 has no text after it, and the string keeps what it held.
  if (n > 0) {
    char *read = nullptr;
    archive.ReadString(&read);
    if (!archive.IsGood()) return archive.GetStatus();
    // The stream is still good here: ReadString skips the text and gives null when it cannot get a
    // block.
    if (read == nullptr) return VT_NO_MEMORY;
    // The length is the text's: a stored length that differs is damage.
    if (std::strlen(read) != static_cast<size_t>(n)) {
      mem_free_and_null(&read);
      return VT_STREAM_BAD;
    }
    // The old text goes only once the new one has passed its checks. The block read is taken over
    // without a copy, and its n characters and NUL make the capacity n + 1.
    FreeBuffer();
    text = read;
    length = n;
    capacity = n + 1;
  }
  VtValue::Read(archive);
  return archive.GetStatus();
}
