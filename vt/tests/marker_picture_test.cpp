// Markers, pictures and bitmaps: defaults, host records, stored forms and
// comparisons.
#include "vt/graphics/bitmap.h"
#include "vt/graphics/marker.h"
#include "vt/graphics/picture.h"
#include "vt/tests/inline_store.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::Bytes;

// Markers are streamed in place with << and >>, not stored as objects, so these helpers use the
// inline store and load.
class Markers : public vt_test::VtTest {
 protected:
  Bytes write(const VtMarker &marker) {
    // Starts at a failing value, so a store that never reports its status is noticed.
    int status = -1;
    const Bytes bytes = vt_test::store_inline(
        medium, [&](VtArchive &a) { a << marker; }, &status);
    EXPECT_EQ(status, 0);
    return bytes;
  }
  // Passes the load status back, so a test can expect a refusal as well as success.
  int read(const Bytes &bytes, VtMarker *marker) {
    return vt_test::load_inline(medium, bytes, [&](VtArchive &a) { a >> *marker; });
  }
};

TEST_F(Markers, DefaultHostRecordIsBlackSymbolZeroWidth20Size200) {
  const VtMarker marker;
  // Filled with nines, so a field that ToHostMarker failed to write would show.
  HostMarker record{{9, 9, 9}, 9, 9, 9};
  marker.ToHostMarker(&record);
  EXPECT_EQ(record.colour[0] | record.colour[1] | record.colour[2], 0);
  EXPECT_EQ(record.symbol, 0);
  EXPECT_EQ(record.width, 20);
  EXPECT_EQ(record.size, 200);
  EXPECT_EQ(marker.flag, -1);
  EXPECT_EQ(marker.pen.style, 1);
}

TEST_F(Markers, HostRecordTruncatesAndRestoresAllButFlagAndPicture) {
  VtMarker marker;
  // Both fractions would round up, to 4 and 200; the expected 3 and 199 show that they are cut
  // off.
  marker.symbol = 3.9f;
  marker.size = 199.9f;
  marker.pen.width = 1e20f;  // past the int range: the nearest end
  marker.pen.colour = VtColor(10, 20, 30, 0);
  HostMarker record{};
  marker.ToHostMarker(&record);
  EXPECT_EQ(record.symbol, 3);
  EXPECT_EQ(record.size, 199);
  EXPECT_EQ(record.width, INT32_MAX);
  EXPECT_EQ(record.colour[2], 30);

  VtMarker back;
  // A value other than the default -1, to show that reading a host record leaves the flag alone.
  back.flag = 7;
  // Replaces the clamped INT32_MAX, which a float cannot hold exactly, with a width that converts
  // without loss.
  record.width = 40;
  back.FromHostMarker(&record);
  EXPECT_EQ(back.symbol, 3.0f);
  EXPECT_EQ(back.size, 199.0f);
  EXPECT_EQ(back.pen.width, 40.0f);
  EXPECT_EQ(back.pen.colour.GetGreen(), 20);
  EXPECT_EQ(back.flag, 7);
}

TEST_F(Markers, StoredFormRoundTripsAndANewerVersionIsRefused) {
  VtMarker marker;
  marker.symbol = 5.0f;
  marker.size = 120.0f;
  marker.flag = 3;
  marker.pen = VtPen::Solid(VtColor(1, 2, 3, 0));
  const Bytes bytes = write(marker);
  ASSERT_GE(bytes.size(), 2u);
  // The form opens with its version, 2, low byte first.
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 0);

  VtMarker back;
  EXPECT_EQ(read(bytes, &back), 0);
  EXPECT_EQ(back.IsSame(marker), 1);
  EXPECT_EQ(back.Differs(VtMarker()), 1);

  Bytes newer = bytes;
  // Raising the low byte gives version 3. The reader must refuse it before changing the marker,
  // which still equals a default one afterwards.
  newer[0] = 3;
  VtMarker untouched;
  EXPECT_EQ(read(newer, &untouched), VT_NEWER_SCHEMA);
  EXPECT_EQ(untouched.IsSame(VtMarker()), 1);
}

TEST_F(Markers, HeldMarkerPointer) {
  const Bytes none =
      vt_test::store_inline(medium, [](VtArchive &a) { vt_write_marker_pointer(a, nullptr); });
  EXPECT_EQ(none, (Bytes{0, 0}));
  // The pointer goes in holding a marker, so null afterwards shows that the reader overwrote it
  // and did not just skip an absent one.
  VtMarker *held = vt_new<VtMarker>();
  EXPECT_EQ(
      vt_test::load_inline(medium, none, [&](VtArchive &a) { vt_read_marker_pointer(a, &held); }),
      0);
  EXPECT_EQ(held, nullptr);

  VtMarker marker;
  marker.symbol = 2.0f;
  const Bytes some =
      vt_test::store_inline(medium, [&](VtArchive &a) { vt_write_marker_pointer(a, &marker); });
  EXPECT_EQ(
      vt_test::load_inline(medium, some, [&](VtArchive &a) { vt_read_marker_pointer(a, &held); }),
      0);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->symbol, 2.0f);
  // The second read made a new marker for the null pointer, and the caller has to delete it.
  vt_delete(held);
}

class Pictures : public vt_test::VtTest {};

TEST_F(Pictures, DefaultPictureStoresKindOneAndNoReference) {
  VtPicture picture;
  const Bytes bytes =
      vt_test::store_inline(medium, [&](VtArchive &a) { picture.WriteContents(a); });
  // Short kind 1, int byObject -1, the null reference's long -1.
  ASSERT_GE(bytes.size(), 8u);
  // Two bytes of kind, four of byObject and the first two of the reference.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8),
            (Bytes{1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

  int status = -1;
  VtObject *read = load(store(&picture), &VtPicture::classInfo, &status);
  ASSERT_EQ(status, 0);
  auto *back = static_cast<VtPicture *>(read);
  EXPECT_EQ(back->GetKind(), 1);
  EXPECT_EQ(back->IsByObject(), -1);
  EXPECT_EQ(back->GetImage(), nullptr);
  // Load hands over a reference, which the caller must release.
  read->Release();
}

TEST_F(Pictures, NamedPictureKeepsItsNameAndFindsNoImage) {
  VtPicture picture;
  VtString *name = vt_new<VtString>("logo");
  picture.Set(name, 0, nullptr);
  // The picture holds its own reference to the name, so the test can drop its one at once.
  name->Release();
  int status = -1;
  VtObject *read = load(store(&picture), &VtPicture::classInfo, &status);
  ASSERT_EQ(status, 0);
  auto *back = static_cast<VtPicture *>(read);
  ASSERT_NE(back->GetName(), nullptr);
  EXPECT_TRUE(back->GetName()->Equals("logo"));
  EXPECT_EQ(back->GetImageHandle(), 0);
  read->Release();
}

// With no image on either side, a named picture equals an unnamed one in all three comparisons.
TEST_F(Pictures, PicturesWithoutImagesAreEqualWhateverTheirKindsAndNames) {
  VtPicture a;
  VtPicture b;
  VtString *name = vt_new<VtString>("other");
  b.Set(name, 0, nullptr);
  name->Release();
  EXPECT_EQ(a.Differs(b), 0);
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_EQ(a.Compare(&b), 0);
  VtString not_a_picture;
  EXPECT_EQ(a.CopyFrom(&not_a_picture), VT_INCOMPATIBLE);
  EXPECT_EQ(a.CopyFrom(&b), 0);
  // The pointers are compared: the copy shares the name object instead of duplicating its text.
  EXPECT_EQ(a.GetName(), b.GetName());
}

// An image object of the test's own: stored under the abstract image
// class, which makes no objects when read.
class HandlePict : public VtPict {
 public:
  // A handle other than 0, which a picture without an image answers, so it is plain that the call
  // reached this object.
  intptr_t GetHandle() const override { return 7; }
};

TEST_F(Pictures, AnImageDecidesAndIsNotReadBack) {
  HandlePict *image = vt_new<HandlePict>();
  VtPicture a;
  a.Set(nullptr, 1, image);
  // The copy shares the image, so the two do not differ, while a picture without one does.
  VtPicture b(a);
  EXPECT_EQ(a.GetImageHandle(), 7);
  EXPECT_EQ(a.Differs(b), 0);
  EXPECT_EQ(a.Differs(VtPicture()), 1);
  VtMarker marker;
  marker.picture = a;
  VtMarker other;
  other.picture = b;
  other.symbol = 9.0f;  // the pictures decide, not the symbols
  EXPECT_EQ(marker.IsSame(other), 1);

  int status = -1;
  // The stored image cannot be made again, and that fails the whole picture: the result is null,
  // not a picture lacking its image.
  EXPECT_EQ(load(store(&a), &VtPicture::classInfo, &status), nullptr);
  EXPECT_EQ(status, VT_NO_MEMORY);
  // The pictures a and b and the copies in both markers refer to the image. All four are emptied
  // before the test releases its own reference.
  a.Set(nullptr, 0, nullptr);
  b.Set(nullptr, 0, nullptr);
  marker.picture = VtPicture();
  other.picture = VtPicture();
  image->Release();
}

// Of the kinds 0 to 5, only 2 and 4 are scalable.
TEST_F(Pictures, ScalableKinds) {
  const struct {
    int kind;
    bool scalable;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {5, false}};
  for (const auto &c : cases) EXPECT_EQ(VtPicture::IsScalableKind(c.kind), c.scalable) << c.kind;
}

// A bitmap's handle is -1 until Create and again after Reset. Zero is what it has once created,
// even without a driver, so zero must not be read as having no bitmap.
TEST_F(Pictures, BitmapHasNoOffscreenDriver) {
  VtBitmap bitmap;
  EXPECT_EQ(bitmap.GetHandle(), -1);
  EXPECT_EQ(bitmap.CreateOffscreenDriver(nullptr, 0), nullptr);
  EXPECT_EQ(bitmap.Create(nullptr, VtPoint2i(10, 10)), 0);
  EXPECT_EQ(bitmap.GetHandle(), 0);
  bitmap.Reset();
  EXPECT_EQ(bitmap.GetHandle(), -1);
  // The class must be found by its name and have a factory, which reading a stored picture needs
  // to make the object.
  EXPECT_NE(FindClassInfo("VtPicture")->factory, nullptr);
}

}  // namespace
