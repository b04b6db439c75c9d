// Builds the SQL client's message files and its SQLSTATE mapping file from
// their readable sources. Message files: 0xFE, 'i', the entry count, then
// 10-byte entries (number, length, offset) in ascending order of the
// number, then the texts. Mapping file: "qtox00", the count, then 13-byte
// entries (code, message, state) in descending order of the code. All
// numbers big-endian.
//
//   mkiem MESSAGES MAPPING OUTPUT_DIR
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Parses each source completely into vectors, then sorts the records, lays them out in a byte
// string and writes that in one go. read_lines drives both parsers and passes them the path and
// row that fail prints before ending the program. main writes the message files before it reads
// the mapping, so an error in the mapping leaves them already on disk.
struct Message {
  int32_t number;
  std::string text;
};

struct MessageFile {
  std::string name;
  std::vector<Message> messages;
};

struct Mapping {
  int32_t code;
  int32_t message;
  std::string state;
};

[[noreturn]] void fail(const std::string &where, const std::string &why) {
  std::fprintf(stderr, "mkiem: %s: %s\n", where.c_str(), why.c_str());
  std::exit(1);
}

// Appends the low `bytes` bytes of value, highest first: 0x0102 in 2 bytes gives 01 02. Higher
// bits are dropped, so callers keep lengths and counts within their fields. Negative numbers
// arrive cast to unsigned and come out in two's complement, -1 as FF FF FF FF.
void put_be(std::string &out, uint32_t value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::string unescape(const std::string &text, const std::string &where) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    // Steps onto the escaped character; the loop's own ++i then moves past it.
    if (++i == text.size()) fail(where, "a backslash ends the line");
    if (text[i] == 'n')
      out.push_back('\n');
    else if (text[i] == '\\')
      out.push_back('\\');
    else
      fail(where, "unknown escape");
  }
  return out;
}

// Hands each line that is neither blank nor a comment to `handle`, with
// its place for messages.
template <typename Handle>
void read_lines(const char *path, Handle handle) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot open");
  std::string line;
  // The row is counted in the loop header, so skipped lines count too and the reported place
  // matches the source.
  for (int row = 1; std::getline(in, line); ++row)
    if (!line.empty() && line[0] != '#')
      handle(line, std::string(path) + ":" + std::to_string(row));
}

// "NUMBER<tab>rest": the number, and the rest in `rest`.
int32_t split_number(const std::string &line, std::string &rest, const std::string &where) {
  const size_t tab = line.find('\t');
  if (tab == std::string::npos) fail(where, "no tab after the number");
  char *end = nullptr;
  const long number = std::strtol(line.c_str(), &end, 10);
  // Parsing must stop exactly at the tab, so "12x" before it is refused.
  if (end != line.c_str() + tab || number < INT32_MIN || number > INT32_MAX)
    fail(where, "bad number");
  // Only the first tab is consumed. Later ones stay in rest, which lets read_mapping split the
  // same line twice.
  rest = line.substr(tab + 1);
  return static_cast<int32_t>(number);
}

std::vector<MessageFile> read_messages(const char *path) {
  std::vector<MessageFile> files;
  read_lines(path, [&files](const std::string &line, const std::string &where) {
    // Opens a new file; the messages that follow go to it until the next such line.
    if (line.rfind("file ", 0) == 0) {
      files.push_back({line.substr(5), {}});
      return;
    }
    if (files.empty()) fail(where, "a message before the first file line");
    std::string text;
    const int32_t number = split_number(line, text, where);
    // Looks through all files read so far, not just the current one: a number is unique across the
    // whole source.
    for (const MessageFile &f : files)
      for (const Message &m : f.messages)
        if (m.number == number) fail(where, "the number is given twice");
    text = unescape(text, where);
    // Checked after unescaping, because the two-byte length field counts stored bytes and "\n"
    // shrinks from two characters to one.
    if (text.size() > 0xFFFF) fail(where, "the text is too long");
    files.back().messages.push_back({number, text});
  });
  return files;
}

std::vector<Mapping> read_mapping(const char *path) {
  std::vector<Mapping> entries;
  read_lines(path, [&entries](const std::string &line, const std::string &where) {
    std::string rest;
    const int32_t code = split_number(line, rest, where);
    std::string state;
    // For "-5<tab>12<tab>ABCDE" the first split leaves "12<tab>ABCDE", and this one yields 12 and
    // the state "ABCDE".
    const int32_t message = split_number(rest, state, where);
    // The state is written without a length, so this size is what keeps each entry at 4 + 4 + 5 =
    // 13 bytes.
    if (state.size() != 5) fail(where, "a SQLSTATE has five characters");
    for (const Mapping &m : entries)
      if (m.code == code) fail(where, "the code is given twice");
    entries.push_back({code, message, state});
  });
  return entries;
}

void write_file(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Stream errors persist, so this one test also catches a failed open.
  if (!out) fail(path, "cannot write");
}

// Takes its own copy, so sorting leaves the caller's order alone.
std::string message_file_bytes(MessageFile file) {
  std::sort(file.messages.begin(), file.messages.end(),
            [](const Message &a, const Message &b) { return a.number < b.number; });
  if (file.messages.size() > 0x7FFF) fail(file.name, "too many messages");
  std::string out = "\xFEi";
  put_be(out, static_cast<uint32_t>(file.messages.size()), 2);
  // Offsets count from the start of the file, past the 4-byte header and the entries. Two texts of
  // 5 and 3 bytes get offsets 24 and 29.
  uint32_t offset = static_cast<uint32_t>(4 + 10 * file.messages.size());
  for (const Message &m : file.messages) {
    put_be(out, static_cast<uint32_t>(m.number), 4);
    put_be(out, static_cast<uint32_t>(m.text.size()), 2);
    put_be(out, offset, 4);
    offset += static_cast<uint32_t>(m.text.size());
  }
  // Must follow the same order as the entries, since the offsets were summed in it. No terminators
  // are added.
  for (const Message &m : file.messages) out += m.text;
  return out;
}

std::string mapping_bytes(std::vector<Mapping> entries) {
  // Compares signed codes, so positive codes precede negative ones and -1 precedes -5.
  std::sort(entries.begin(), entries.end(),
            [](const Mapping &a, const Mapping &b) { return a.code > b.code; });
  std::string out = "qtox00";
  put_be(out, static_cast<uint32_t>(entries.size()), 4);
  for (const Mapping &m : entries) {
    put_be(out, static_cast<uint32_t>(m.code), 4);
    put_be(out, static_cast<uint32_t>(m.message), 4);
    out += m.state;
  }
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mkiem MESSAGES MAPPING OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[3];
  // The directory must already exist: opening a stream does not create it.
  for (const MessageFile &file : read_messages(argv[1]))
    write_file(dir + "/" + file.name, message_file_bytes(file));
  write_file(dir + "/qtoxmsg.pam", mapping_bytes(read_mapping(argv[2])));
  return 0;
}
