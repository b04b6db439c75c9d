// Test support of the native reader: files laid out record by record in a
// scratch directory, and a document read from them the way the opener
// reads one (the head first, then read_native_document).
#ifndef VORLA_DOCFILE_TESTS_NATIVE_READER_FIXTURE_H
#define VORLA_DOCFILE_TESTS_NATIVE_READER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "docfile/native_reader.h"
#include "docfile/native_writer.h"
#include "docfile/tests/docio_fixture.h"
#include "foundation/errors.h"
#include "sheet/tests/model_fixture.h"

namespace native_test {

using docio_test::Bytes;

// A file's records, laid out by hand after the head of `version` (1, 2,
// 3 or 10: the signature, then versions 3 and 10 a character-set word and
// older ones none, then the protection byte).
class FileBuilder {
 public:
  explicit FileBuilder(int version = NATIVE_V10) : version_(version) {}
  int version() const { return version_; }
  // A record: the header word (with the index bit when `index` is not
  // negative, the long bit when `long_length` or the body passes 16 bits),
  // the length, the index and the body.
  FileBuilder &record(uint16_t type, const Bytes &body = {}, int index = -1,
                      bool long_length = false) {
    const auto length = static_cast<uint32_t>(body.size());
    long_length = long_length || length > 0xffff;
    uint16_t word = type;
    if (index >= 0) word |= NREC_HAS_INDEX;
    if (long_length) word |= NREC_LONG;
    put16(word);
    if (long_length) {
      put16(static_cast<uint16_t>(length));
      put16(static_cast<uint16_t>(length >> 16));
    } else {
      put16(static_cast<uint16_t>(length));
    }
    if (index >= 0) put16(static_cast<uint16_t>(index));
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    return *this;
  }
  // A record whose header announces `length` bytes, followed by `body`.
  FileBuilder &header_only(uint16_t type, uint16_t length) {
    put16(type);
    put16(length);
    return *this;
  }
  FileBuilder &raw(const Bytes &more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  FileBuilder &end() { return record(NREC_END); }

  // The whole file: the head and the records.
  Bytes file() const {
    const char *signature = native_signature(version_);
    Bytes all(signature, signature + 12);
    if (version_ >= NATIVE_V3) all.insert(all.end(), {0, 0, 0, 0});  // character set
    all.push_back(0);                                                // protection byte
    all.insert(all.end(), bytes_.begin(), bytes_.end());
    return all;
  }

 private:
  void put16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
  }
  int version_;
  Bytes bytes_;
};

inline Bytes body(size_t n, uint8_t fill = 0x5a) { return Bytes(n, fill); }

// A document "Main" with two sheets, and reading files into it.
class NativeReaderTest : public docio_test::DocioFiles {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(load_built_commands(), 1); }
  static void TearDownTestSuite() { cmdfile_unload(); }

  void SetUp() override {
    DocioFiles::SetUp();
    ASSERT_EQ(new_test_document("Main", 2, &doc), 1);
    current_document = doc;
  }
  void TearDown() override {
    native_recovery_mode = 0;
    native_add_runtime_module = 0;
    current_document = nullptr;
    if (doc != nullptr) doc_free(doc, 1);
    state_.restore();
    DocioFiles::TearDown();
  }

  // Opens the document's own stream on `file` as the opener does.
  void open_document_stream(const std::string &file) {
    stream_dispose(&doc->stream);
    ASSERT_TRUE(open_stream(&doc->stream, file, false));
  }

  // Writes `bytes` as a file and opens the document's stream on it.
  void put_document_file(const Bytes &bytes) {
    write_all(path("doc"), bytes);
    open_document_stream(path("doc"));
  }

  // Reads the document's open file: the head by hand, the records by
  // read_native_document with `password` (null: none). Its result.
  int read_open_file(const LenString *password = nullptr, int version = NATIVE_V10) {
    DocReadState saved;
    uint8_t fallback[DOCREAD_FALLBACK_SIZE];
    docio_read_begin(&doc->stream, &saved, fallback);
    uint8_t head[17];
    const int head_size = version >= NATIVE_V3 ? 17 : 13;
    int result = 0;
    if (docio_read_bytes(head, head_size)) {
      docio_set_protection(head[head_size - 1]);
      current_document = doc;
      result = read_native_document(version, password);
    }
    docio_read_end(&saved);
    return result;
  }

  int read_bytes(const Bytes &bytes, const LenString *password = nullptr,
                 int version = NATIVE_V10) {
    put_document_file(bytes);
    return read_open_file(password, version);
  }
  int read(const FileBuilder &builder) {
    return read_bytes(builder.file(), nullptr, builder.version());
  }

  // The object records of `list` as the writer stores them in a document
  // of `version`; 0 in `ok` when writing failed.
  Bytes write_objects(DrawObject *list, int version, int *ok) {
    const std::string file = path("objects" + std::to_string(++object_files_));
    StreamRecord s{};
    EXPECT_TRUE(open_stream(&s, file, true));
    docsave_begin(&s);
    *ok = write_object_list(list, version);
    EXPECT_EQ(docsave_end(0), 1);
    stream_close(&s);
    stream_dispose(&s);
    return read_all(file);
  }

  WorksheetDocument *doc = nullptr;

 private:
  DocumentStateGuard state_;
  int object_files_ = 0;
};

}  // namespace native_test

#endif
