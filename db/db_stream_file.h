// `DbFile` over the stream layer: the statement log and large-object
// files. Relative names may be taken from the working directory recorded
// at start-up; text mode translates between the database client's and the
// system's character sets.
#ifndef VORLA_DB_DB_STREAM_FILE_H
#define VORLA_DB_DB_STREAM_FILE_H

#include "db/db_classes.h"
#include "foundation/stream.h"

class DbStreamFile : public DbFile {
 public:
  ~DbStreamFile() override;

  int16_t Close() override;
  int16_t Create(const char *name, int16_t text_mode, int16_t relative) override;
  int16_t Exists(const char *name) override;
  int16_t IsOpen() override;
  int16_t Open(const char *name, int16_t text_mode, int16_t relative) override;
  int32_t Read(void *buf, int32_t size) override;
  // Appends the bytes as they are (text mode translates them); no line end
  // is added, a caller that writes lines ends them itself.
  int16_t Write(const void *data, int32_t size) override;

 private:
  int16_t OpenPath(const char *name, int16_t text_mode, int16_t relative, int create);

  StreamRecord stream_ = {};
  int16_t text_mode_ = 0;
};

// The path a name stands for: a name with no directory part, or one
// beginning with ".", is taken under `start_directory` when `relative` is
// set; every other name stands as it is. A LenString of at most 255.
void db_file_path(const char *name, int16_t relative, const char *start_directory, LenString *path);

// Opens a statement log as text, relative to the start-up directory; a log
// made here is readable by its owner only, as the statements may hold
// passwords and data. 1 when open.
int16_t db_open_log(DbFile *file, const char *name);

#endif
