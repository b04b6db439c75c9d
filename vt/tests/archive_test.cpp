// The object archive's byte form: the worked example, the special forms,
// shared and cyclic references, and streams that must be refused.
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include "vt/base/array.h"
#include "vt/base/numbers.h"
#include "vt/base/string_value.h"
#include "vt/lib/list.h"
#include "vt/lib/map.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::Bytes;
using vt_test::VtTest;

void put_name(Bytes *b, const char *name) {
  const size_t n = std::strlen(name) + 1;
  b->push_back(static_cast<uint8_t>(n));
  b->push_back(0);
  for (size_t i = n; i-- > 0;) b->push_back(static_cast<uint8_t>(name[i]));
}
void put_long(Bytes *b, int32_t v) {
  for (int i = 0; i < 4; i++) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put_int(Bytes *b, int v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}
// A class header met the first time.
void put_class(Bytes *b, int32_t index, const char *name, int schema) {
  put_long(b, index);
  put_name(b, name);
  put_int(b, schema);
}

// The worked example: an array of two slots both holding one string "ab".
Bytes worked_example() {
  Bytes b;
  put_long(&b, 0);
  put_class(&b, 0, "VtArray", 1);
  put_int(&b, 2);
  put_class(&b, 1, "VtCollection", 1);
  put_int(&b, 2);
  put_class(&b, 2, "VtObject", 1);
  put_long(&b, 1);
  put_class(&b, 3, "VtString", 1);
  put_int(&b, 2);
  put_name(&b, "ab");
  put_class(&b, 4, "VtValue", 1);
  put_long(&b, 2);
  put_long(&b, 1);
  return b;
}

TEST_F(VtTest, WorkedExampleComesOutByteForByte) {
  auto *array = vt_new<VtArray>();
  auto *text = vt_new<VtString>();
  text->SetText("ab");
  array->SetAt(0, text);
  array->SetAt(1, text);
  text->Release();
  int status = -1;
  const Bytes bytes = store(array, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bytes.size(), 114u);
  EXPECT_EQ(bytes, worked_example());
  array->Release();

  VtObject *back = load(bytes, &VtArray::classInfo, &status);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(status, 0);
  auto *read = static_cast<VtArray *>(back);
  ASSERT_EQ(read->GetSize(), 2);
  EXPECT_EQ(read->GetCount(), 2);
  EXPECT_EQ(read->GetAt(0), read->GetAt(1));
  EXPECT_EQ(read->GetAt(0)->GetRefCount(), 1);  // two holders: both slots
  EXPECT_STREQ(static_cast<VtString *>(read->GetAt(0))->GetText(), "ab");
  back->Release();
}

TEST_F(VtTest, SpecialForms) {
  int status = -1;
  EXPECT_EQ(store(nullptr, &status), (Bytes{0xff, 0xff, 0xff, 0xff}));
  EXPECT_EQ(load(Bytes{0xff, 0xff, 0xff, 0xff}, &VtObject::classInfo, &status), nullptr);
  EXPECT_EQ(status, 0);

  // The empty string: 01 00 00.
  uint8_t *cursor = medium.begin_write(4096);
  VtStream stream(cursor);
  stream.WriteString("");
  EXPECT_EQ(medium.end_write(stream.GetCursor()), (Bytes{1, 0, 0}));

  // An int keeps its low 16 bits: 40000 reads back as -25536.
  cursor = medium.begin_write(4096);
  VtStream ints(cursor);
  ints.WriteInt(40000);
  const Bytes two = medium.end_write(ints.GetCursor());
  VtStream back(medium.begin_read(two, 1024));
  int value = 0;
  back.ReadInt(&value);
  EXPECT_EQ(value, -25536);
}

TEST_F(VtTest, SelfReferenceReadsBackAsTheSameObject) {
  auto *list = vt_new<VtList>();
  auto *inner = vt_new<VtList>();
  list->AddObject(inner);
  inner->AddObject(list);  // a cycle through two lists
  list->AddObject(list);   // and one to itself
  const Bytes bytes = store(list);
  inner->RemoveAll();
  list->RemoveAll();
  inner->Release();
  list->Release();

  int status = -1;
  auto *back = static_cast<VtList *>(load(bytes, &VtList::classInfo, &status));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(status, 0);
  auto *readInner = static_cast<VtList *>(back->GetAtIndex(0));
  EXPECT_EQ(readInner->GetAtIndex(0), back);
  EXPECT_EQ(back->GetAtIndex(1), back);
  // Store, load, store gives the same bytes.
  EXPECT_EQ(store(back), bytes);
  back->RemoveAll();
  back->Release();
}

// A stream with one place changed.
Bytes with(Bytes b, size_t at, const Bytes &replacement) {
  b.erase(b.begin() + static_cast<long>(at),
          b.begin() + static_cast<long>(at + replacement.size()));
  b.insert(b.begin() + static_cast<long>(at), replacement.begin(), replacement.end());
  return b;
}

TEST_F(VtTest, BadStreamsStopWithTheirCode) {
  const Bytes good = worked_example();
  Bytes newer = good;
  newer[18] = 2;  // VtArray schema 2
  Bytes unknown = good;
  unknown[12] = 'X';         // "VtArXay"
  Bytes baseDerived = good;  // the inline VtCollection part named VtArray
  baseDerived = with(good, 22, Bytes{0, 0, 0, 0});
  baseDerived.erase(baseDerived.begin() + 26, baseDerived.begin() + 43);
  Bytes nullInner;
  put_long(&nullInner, 0);
  put_class(&nullInner, 0, "VtMatrix2", 1);
  put_class(&nullInner, 1, "VtCollection", 1);
  put_int(&nullInner, 0);
  put_class(&nullInner, 2, "VtObject", 1);
  put_int(&nullInner, 0);
  put_long(&nullInner, -1);  // a null row table
  struct Case {
    const char *name;
    Bytes bytes;
    const VtClassInfo *expected;
    int code;
  } cases[] = {
      {"newer schema", newer, &VtArray::classInfo, VT_NEWER_SCHEMA},
      {"unknown name", unknown, &VtArray::classInfo, VT_UNKNOWN_CLASS},
      {"unrelated class", good, &VtString::classInfo, VT_WRONG_CLASS},
      {"derived class in an inline base part", baseDerived, &VtArray::classInfo, VT_WRONG_CLASS},
      {"cut short", Bytes(good.begin(), good.begin() + 100), &VtArray::classInfo, VT_STREAM_BAD},
      {"null where rows must be", nullInner, &VtObject::classInfo, VT_STREAM_BAD},
      {"a new object out of order", with(good, 0, Bytes{1, 0, 0, 0}), &VtArray::classInfo,
       VT_STREAM_BAD},
      {"a new class out of order", with(good, 4, Bytes{3, 0, 0, 0}), &VtArray::classInfo,
       VT_STREAM_BAD},
  };
  for (const Case &c : cases) {
    int status = 0;
    EXPECT_EQ(load(c.bytes, c.expected, &status), nullptr) << c.name;
    EXPECT_EQ(status, c.code) << c.name;
  }
  // A derived class is accepted where its base is expected.
  int status = -1;
  VtObject *asCollection = load(good, &VtCollection::classInfo, &status);
  ASSERT_NE(asCollection, nullptr);
  EXPECT_EQ(status, 0);
  asCollection->Release();
}

// A map of `count` elements whose first is the pair 7 -> the same 7, its
// value a back-reference to its key; the caller adds the rest.
Bytes map_of_pair(int count) {
  Bytes b;
  put_long(&b, 0);
  put_class(&b, 0, "VtMap", VtMap::classInfo.schemaVersion);
  put_class(&b, 1, "VtBtree", VtBtree::classInfo.schemaVersion);
  put_class(&b, 2, "VtCollection", VtCollection::classInfo.schemaVersion);
  put_int(&b, count);
  put_class(&b, 3, "VtObject", VtObject::classInfo.schemaVersion);
  put_long(&b, 1);
  put_class(&b, 4, "VtAssociation", VtAssociation::classInfo.schemaVersion);
  put_long(&b, 2);
  put_class(&b, 5, "VtInteger", VtInteger::classInfo.schemaVersion);
  put_long(&b, 7);
  put_class(&b, 6, "VtValue", VtValue::classInfo.schemaVersion);
  put_long(&b, 3);
  put_long(&b, 2);
  put_long(&b, 3);
  return b;
}

// A back-reference is checked against the class its holder expects: any
// class for a pair's value, a pair for a map's element.
TEST_F(VtTest, ABackReferenceMeetsTheClassItsHolderExpects) {
  VtRef<VtMap> map;
  map.Adopt(load(map_of_pair(1), &VtMap::classInfo));
  ASSERT_NE(map.Get(), nullptr);
  VtInteger seven(7);
  VtObject *value = map->Lookup(&seven);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value, static_cast<VtAssociation *>(map->GetAt(0))->GetKey());

  const struct {
    const char *name;
    int32_t second;
    int code;
  } cases[] = {
      {"the integer where a pair must be", 2, VT_WRONG_CLASS},
      {"the first pair again", 1, VT_DUPLICATE_KEY},
  };
  for (const auto &c : cases) {
    Bytes b = map_of_pair(2);
    put_long(&b, c.second);
    int status = 0;
    EXPECT_EQ(load(b, &VtObject::classInfo, &status), nullptr) << c.name;
    EXPECT_EQ(status, c.code) << c.name;
  }
}

TEST_F(VtTest, ReadingIntoATargetNeedsAFreshObject) {
  VtArray target;
  target.SetSize(1);
  const Bytes nullRoot{0xff, 0xff, 0xff, 0xff};
  VtStream stream(medium.begin_read(nullRoot, 1024));
  VtArchive archive(&stream, false);
  EXPECT_EQ(archive.ReadObject(&target, &VtArray::classInfo), nullptr);
  EXPECT_EQ(archive.GetStatus(), VT_NO_TARGET);
  EXPECT_EQ(target.GetSize(), 1);

  // The second read of one stored index names an object already read.
  Bytes twice = worked_example();
  put_long(&twice, 0);
  VtStream second(medium.begin_read(twice, 1024));
  VtArchive reader(&second, false);
  VtObjectRef first;
  first.Adopt(reader.ReadObject(nullptr, &VtArray::classInfo));
  ASSERT_NE(first.Get(), nullptr);
  VtArray other;
  EXPECT_EQ(reader.ReadObject(&other, &VtArray::classInfo), nullptr);
  EXPECT_EQ(reader.GetStatus(), VT_NO_TARGET);
  EXPECT_EQ(other.GetSize(), 0);
}

// Counts its live instances, so that a test sees a partial graph go.
class Counted : public VtArray {
 public:
  static int live;
  Counted() { live++; }
  ~Counted() override { live--; }
  VtClassInfo *GetClassInfo() const override { return &VtArray::classInfo; }
};
int Counted::live = 0;
VtObject *make_counted() { return vt_new<Counted>(); }

// Another archive keeps the objects' marks while the reader works: the
// reader holds its objects' counts instead.
struct MarksTaken {
  uint8_t room[16] = {};
  VtStream stream{room};
  VtArchive archive{&stream, true};
};

// A back-reference may name an object whose holder let it go: it is still
// there, and goes when the archive's maps clear.
TEST_F(VtTest, AnObjectLetGoStaysForALaterBackReference) {
  VtFactory saved = VtArray::classInfo.factory;
  VtArray::classInfo.factory = make_counted;
  Bytes twice = worked_example();
  put_long(&twice, 0);
  for (bool marksTaken : {false, true}) {
    std::optional<MarksTaken> other;
    if (marksTaken) other.emplace();
    {
      VtStream stream(medium.begin_read(twice, 1024));
      VtArchive reader(&stream, false);
      VtObject *first = reader.ReadObject(nullptr, &VtArray::classInfo);
      ASSERT_NE(first, nullptr);
      first->Release();
      EXPECT_EQ(Counted::live, 1) << marksTaken;
      VtObject *again = reader.ReadObject(nullptr, &VtArray::classInfo);
      ASSERT_EQ(again, first) << marksTaken;
      EXPECT_EQ(static_cast<VtArray *>(again)->GetSize(), 2);
      EXPECT_STREQ(static_cast<VtString *>(static_cast<VtArray *>(again)->GetAt(1))->GetText(),
                   "ab");
      again->Release();
      EXPECT_EQ(Counted::live, 1) << marksTaken;
    }
    EXPECT_EQ(Counted::live, 0) << marksTaken;
  }
  VtArray::classInfo.factory = saved;
}

TEST_F(VtTest, AFailedReadReleasesThePartialGraph) {
  VtFactory saved = VtArray::classInfo.factory;
  VtArray::classInfo.factory = make_counted;
  // An array holding itself and an inner array, then cut short.
  auto *outer = vt_new<VtArray>();
  auto *inner = vt_new<VtArray>();
  outer->SetAt(0, outer);
  outer->SetAt(1, inner);
  inner->SetAt(0, outer);
  auto *tail = vt_new<VtString>("tail");
  outer->SetAt(2, tail);
  tail->Release();
  const Bytes bytes = store(outer);
  outer->RemoveAll();
  inner->Release();
  outer->Release();

  for (bool marksTaken : {false, true}) {
    std::optional<MarksTaken> other;
    if (marksTaken) other.emplace();
    int status = 0;
    EXPECT_EQ(load(Bytes(bytes.begin(), bytes.end() - 3), &VtArray::classInfo, &status), nullptr);
    EXPECT_EQ(status, VT_STREAM_BAD);
    EXPECT_EQ(Counted::live, 0) << marksTaken;
  }
  VtArray::classInfo.factory = saved;
}

// A map whose second key reads back equal to the first: the map lets the
// second pair go, then the read fails, and every object it made goes.
TEST_F(VtTest, APairLetGoBeforeTheReadFailsGoesWithTheRest) {
  VtFactory saved = VtArray::classInfo.factory;
  VtArray::classInfo.factory = make_counted;
  auto *map = vt_new<VtMap>();
  for (int32_t key : {0x5a5a5a01, 0x5a5a5a02}) {
    auto *number = vt_new<VtInteger>(key);
    auto *value = vt_new<VtArray>();
    value->SetAt(0, map);  // a cycle back to the map
    VtPosition at = nullptr;
    EXPECT_EQ(map->AddPair(number, value, &at), VT_OK);
    number->Release();
    value->Release();
  }
  Bytes bytes = store(map);
  VtPosition at = nullptr;
  for (VtObject *pair = map->GetFirst(&at); pair != nullptr; pair = map->GetNext(&at)) {
    static_cast<VtArray *>(static_cast<VtAssociation *>(pair)->GetValue())->RemoveAll();
  }
  map->Release();
  const Bytes second{0x02, 0x5a, 0x5a, 0x5a};
  const auto found = std::search(bytes.begin(), bytes.end(), second.begin(), second.end());
  ASSERT_NE(found, bytes.end());
  *found = 0x01;

  for (bool marksTaken : {false, true}) {
    std::optional<MarksTaken> other;
    if (marksTaken) other.emplace();
    int status = 0;
    EXPECT_EQ(load(bytes, &VtMap::classInfo, &status), nullptr) << marksTaken;
    EXPECT_EQ(status, VT_DUPLICATE_KEY) << marksTaken;
    EXPECT_EQ(Counted::live, 0) << marksTaken;
  }
  VtArray::classInfo.factory = saved;
}

TEST_F(VtTest, NestingPastAThousandIsRefused) {
  auto *root = vt_new<VtList>();
  VtList *at = root;
  for (int i = 0; i < 1005; i++) {
    auto *next = vt_new<VtList>();
    at->AddObject(next);
    next->Release();
    at = next;
  }
  int status = 0;
  const Bytes bytes = store(root, &status, 30000);
  EXPECT_EQ(status, 0);
  root->Release();
  EXPECT_EQ(load(bytes, &VtList::classInfo, &status, 30000), nullptr);
  EXPECT_EQ(status, VT_STREAM_BAD);
}

TEST_F(VtTest, WrongDirection) {
  VtStream stream(medium.begin_write(4096));
  VtArchive archive(&stream, true);
  EXPECT_EQ(archive.ReadObject(nullptr, &VtObject::classInfo), nullptr);
  EXPECT_EQ(archive.GetStatus(), VT_WRONG_DIRECTION);
}

TEST_F(VtTest, StoringAClassNotRegisteredIs1101) {
  static VtClassInfo unregistered{};
  class Stray : public VtArray {
   public:
    VtClassInfo *GetClassInfo() const override { return &unregistered; }
  };
  Stray stray;
  int status = 0;
  store(&stray, &status);
  EXPECT_EQ(status, VT_OUT_OF_RANGE);
}

TEST_F(VtTest, ClassNamesAreStoredOncePerArchive) {
  VtList list;
  for (int i = 0; i < 3; i++) {
    auto *value = vt_new<VtInteger>(i);
    list.AddObject(value);
    value->Release();
  }
  const Bytes bytes = store(&list);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.find(std::string("\0tcejbOtV", 9)), text.rfind(std::string("\0tcejbOtV", 9)));
  EXPECT_EQ(text.find(std::string("\0regetnItV", 10)), text.rfind(std::string("\0regetnItV", 10)));
}

// Three numbers in arrays of the given orders of them.
struct SharedNumbers {
  VtInteger *numbers[3];
  SharedNumbers() {
    for (int i = 0; i < 3; i++) numbers[i] = vt_new<VtInteger>(i + 7);
  }
  ~SharedNumbers() {
    for (VtInteger *number : numbers) number->Release();
  }
  VtArray *array(std::initializer_list<int> order) const {
    auto *made = vt_new<VtArray>();
    int slot = 0;
    for (int i : order) made->SetAt(slot++, numbers[i]);
    return made;
  }
};

// The objects keep what an earlier store left in them: a later store of
// other roots over them writes what it writes over fresh objects.
TEST_F(VtTest, AStoreAfterAnotherOverTheSameObjectsGivesTheSameBytes) {
  const SharedNumbers stored;
  const SharedNumbers fresh;
  VtArray *first = stored.array({0, 1, 2});
  store(first);
  first->Release();
  for (auto order : {std::initializer_list<int>{2, 0, 2, 1}, {1, 2, 0, 0}, {0, 1, 2}}) {
    VtArray *again = stored.array(order);
    VtArray *alone = fresh.array(order);
    int status = -1;
    EXPECT_EQ(store(again, &status), store(alone));
    EXPECT_EQ(status, 0);
    again->Release();
    alone->Release();
  }
}

// Two archives storing the same objects at once, their references
// interleaved: each gives the bytes it gives alone.
TEST_F(VtTest, TwoArchivesStoringAtOnceKeepTheirOwnIndices) {
  const SharedNumbers shared;
  const int first[] = {0, 1, 0, 2, 1, 0};
  const int second[] = {1, 0, 2, 0, 1, 2};
  auto alone = [&](const int *order) {
    uint8_t *cursor = medium.begin_write(4096);
    VtStream stream(cursor);
    VtArchive archive(&stream, true);
    for (int i = 0; i < 6; i++) archive.WriteObject(shared.numbers[order[i]]);
    EXPECT_EQ(archive.GetStatus(), 0);
    return Bytes(cursor, stream.GetCursor());
  };
  const Bytes firstAlone = alone(first);
  const Bytes secondAlone = alone(second);
  // Both write within the buffer's threshold, apart: no hand-over.
  uint8_t *cursor = medium.begin_write(4096);
  VtStream one(cursor);
  VtStream two(cursor + 2048);
  {
    VtArchive a(&one, true);
    VtArchive b(&two, true);
    for (int i = 0; i < 6; i++) {
      a.WriteObject(shared.numbers[first[i]]);
      b.WriteObject(shared.numbers[second[i]]);
    }
    EXPECT_EQ(a.GetStatus(), 0);
    EXPECT_EQ(b.GetStatus(), 0);
  }
  EXPECT_EQ(Bytes(cursor, one.GetCursor()), firstAlone);
  EXPECT_EQ(Bytes(cursor + 2048, two.GetCursor()), secondAlone);
}

}  // namespace
