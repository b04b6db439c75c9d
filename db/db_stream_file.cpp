/*
 * Resolves names to paths and carries one stream record through opening, reading, appending and
 * closing. Create and Open share OpenPath, which first closes a stream still open. The text mode
 * given at opening decides whether Read and Write translate. Reading and writing need an open
 * stream and otherwise answer -1 and 0.
 */
#include "db/db_stream_file.h"

#include <sys/stat.h>

#include <cstring>

#include "foundation/chartables.h"
#include "foundation/format_text.h"
#include "foundation/pstring.h"
#include "foundation/startup_globals.h"

void db_file_path(const char *name, int16_t relative, const char *start_directory,
                  LenString *path) {
  LenString given[PSTR_MAX_LEN + 2] = {0};
  LenString directory[PSTR_MAX_LEN + 2] = {0};
  c_to_pstr_buf(name, given);
  xlat_pstr_from_db(given);
  path_split(given, directory, nullptr, nullptr);
  if ((directory[0] != 0 && directory[1] != '.') || relative == 0) {
    std::memcpy(path, given, given[0] + 1u);
    return;
  }
  const char *start = start_directory == nullptr ? "" : start_directory;
  // Joins the untranslated name, since the whole path is translated next and `given` has already
  // been through that.
  format_pstr(path, "%s%s%s", start, "/", name);
  xlat_pstr_from_db(path);
}

DbStreamFile::~DbStreamFile() {
  if (IsOpen()) Close();
}

int16_t DbStreamFile::Close() {
  stream_dispose(&stream_);
  text_mode_ = 0;
  return 1;
}

int16_t DbStreamFile::OpenPath(const char *name, int16_t text_mode, int16_t relative, int create) {
  if (name == nullptr) return 0;
  if (IsOpen()) Close();
  LenString path[PSTR_MAX_LEN + 2] = {0};
  db_file_path(name, relative, startup_globals.start_dir, path);
  int status = stream_init(&stream_, path, 0, STREAM_MODE_UPDATE);
  // Open also creates the file when it does not exist yet; only an existing one is opened as it
  // is.
  if (status == IO_OK) {
    status =
        create || file_exists(path) != 1 ? stream_create(&stream_) : stream_open_file(&stream_, 0);
  }
  if (status != IO_OK) {
    report_io_error();
    stream_dispose(&stream_);
    return 0;
  }
  text_mode_ = text_mode;
  return 1;
}

int16_t DbStreamFile::Create(const char *name, int16_t text_mode, int16_t relative) {
  return OpenPath(name, text_mode, relative, 1);
}

int16_t DbStreamFile::Open(const char *name, int16_t text_mode, int16_t relative) {
  return OpenPath(name, text_mode, relative, 0);
}

int16_t DbStreamFile::Exists(const char *name) {
  LenString path[PSTR_MAX_LEN + 2] = {0};
  c_to_pstr_buf(name == nullptr ? "" : name, path);
  return file_exists(path) == 1;
}

int16_t DbStreamFile::IsOpen() { return (stream_.flags & STREAM_FLAG_OPEN) != 0; }

int32_t DbStreamFile::Read(void *buf, int32_t size) {
  if (!IsOpen()) return -1;
  if (stream_.flags & STREAM_FLAG_AT_END) return 0;
  if (stream_read(&stream_, buf, size) == IO_ERROR) {
    report_io_error();
    return -1;
  }
  // The count is a global of the stream layer, so it is taken before any other stream call.
  auto count = static_cast<int32_t>(stream_byte_count);
  if (text_mode_) {
    xlat_from_external(buf, count);
    xlat_to_db(buf, count);
  }
  return count;
}

int16_t DbStreamFile::Write(const void *data, int32_t size) {
  if (!IsOpen()) return 0;
  void *copy = nullptr;
  if (text_mode_) {
    // The caller's bytes are const, so translation works on a duplicate.
    if (!mem_dup_block(data, &copy, static_cast<size_t>(size))) return 0;
    xlat_from_db(copy, size);
    xlat_to_system(copy, size, 0);
    data = copy;
  }
  // Seeking to the end each time makes every write an append, wherever reading had got to.
  int status = stream_seek(&stream_, stream_size(&stream_));
  if (status == IO_OK) status = stream_write(&stream_, data, size);
  mem_free_and_null(&copy);
  return status == IO_OK;
}

int16_t db_open_log(DbFile *file, const char *name) {
  // The mask belongs to the whole process, so it is restored whether or not the log opened.
  const mode_t saved = umask(077);
  const int16_t opened = file->Open(name, 1, 1);
  umask(saved);
  return opened;
}
