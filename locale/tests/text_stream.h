// Streams over test texts, for the readers of locale and conversion objects.
#ifndef VORLA_LOCALE_TESTS_TEXT_STREAM_H
#define VORLA_LOCALE_TESTS_TEXT_STREAM_H

#include <cstdio>
#include <string>

// A read stream over a copy of `text`; it seeks like a file.
class TextStream {
 public:
  explicit TextStream(std::string text) : text_(std::move(text)) {
    stream_ = fmemopen(text_.data(), text_.size(), "r");
  }
  ~TextStream() {
    if (stream_) fclose(stream_);
  }
  TextStream(const TextStream &) = delete;
  TextStream &operator=(const TextStream &) = delete;
  FILE *get() const { return stream_; }
  // What is left to read.
  std::string rest() {
    std::string left;
    for (int c; (c = fgetc(stream_)) != EOF;) left += static_cast<char>(c);
    return left;
  }

 private:
  std::string text_;
  FILE *stream_;
};

// Collects what a writer puts in a stream.
class TextSink {
 public:
  TextSink() { stream_ = open_memstream(&buffer_, &size_); }
  ~TextSink() {
    if (stream_) fclose(stream_);
    free(buffer_);
  }
  TextSink(const TextSink &) = delete;
  TextSink &operator=(const TextSink &) = delete;
  FILE *get() const { return stream_; }
  std::string text() {
    fflush(stream_);
    return std::string(buffer_, size_);
  }

 private:
  char *buffer_ = nullptr;
  size_t size_ = 0;
  FILE *stream_;
};

#endif
