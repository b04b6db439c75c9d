// Help files for the viewer's tests: topics titled "Topic n" whose
// bodies start with a keyword anchor "anchorN" and hold given paragraphs,
// with keywords and topic names, written by the file writer.
#ifndef VORLA_HELP_TESTS_HELP_VIEWER_FILES_H
#define VORLA_HELP_TESTS_HELP_VIEWER_FILES_H

#include <string>
#include <vector>

#include "help/help_file.h"

inline HelpRun run(int start, int length, bool anchor = false) {
  const uint8_t c = anchor ? 255 : 0;
  return HelpRun{{c, c, c, HELP_COLOUR_KIND}, 10, 0, 0, int16_t(start), int16_t(length)};
}

// One topic's texts and runs, kept alive for the writer.
struct TopicText {
  std::string title, body;
  std::vector<HelpRun> title_runs, body_runs;
};

inline std::string paragraph(const std::string &text) { return text + " " + std::string(1, '\0'); }

// Topics titled "Topic n" whose bodies hold the given paragraphs; every
// body's first word "anchorN" is a keyword anchor.
struct FileContents {
  std::vector<TopicText> texts;
  std::vector<HelpWriteTopic> topics;
  std::vector<HelpKeywordRef> refs;
  std::vector<HelpWriteKeyword> keywords;
  std::vector<std::string> keyword_names;
  std::vector<int> ref_counts;
  std::vector<std::vector<uint8_t>> name_texts;
  std::vector<HelpWriteName> names;
  LenString font[6] = {5, 'H', 'e', 'l', 'v', 'e'};
  const LenString *fonts[3] = {font, font, font};

  explicit FileContents(const std::vector<std::vector<std::string>> &bodies) {
    for (size_t t = 0; t < bodies.size(); t++) {
      TopicText x;
      x.title = paragraph("Topic " + std::to_string(t)) + "\x7F";
      x.title_runs = {run(0, int(x.title.size()))};
      x.body = std::string(" ") + '\0';
      const int anchor_at = int(x.body.size());
      x.body += paragraph("anchor" + std::to_string(t));
      for (const std::string &p : bodies[t]) x.body += paragraph(p);
      x.body += paragraph("") + "\x7F";
      // The anchor's run takes in the blank after its word.
      const int anchor_len = int(("anchor" + std::to_string(t)).size()) + 1;
      x.body_runs = {run(0, anchor_at), run(anchor_at, anchor_len, true),
                     run(anchor_at + anchor_len, int(x.body.size()) - anchor_at - anchor_len)};
      texts.push_back(x);
    }
    for (TopicText &x : texts)
      topics.push_back(
          HelpWriteTopic{reinterpret_cast<const uint8_t *>(x.title.data()), int32_t(x.title.size()),
                         x.title_runs.data(), 1, reinterpret_cast<const uint8_t *>(x.body.data()),
                         int32_t(x.body.size()), x.body_runs.data(), 3, 1, nullptr, 0});
  }
  // A keyword referring to the anchors of `topics`.
  void keyword(const std::string &name, const std::vector<int> &to) {
    keyword_names.push_back(name);
    ref_counts.push_back(int(to.size()));
    for (int t : to) refs.push_back(HelpKeywordRef{t, uint16_t(2)});
  }
  void name(const std::string &text, int topic) {
    std::vector<uint8_t> p(1, uint8_t(text.size()));
    p.insert(p.end(), text.begin(), text.end());
    name_texts.push_back(p);
    names.push_back(HelpWriteName{nullptr, topic});
  }
  HelpWriteSource source() {
    size_t at = 0;
    keywords.clear();
    for (size_t k = 0; k < keyword_names.size(); k++) {
      keywords.push_back(HelpWriteKeyword{keyword_names[k].c_str(), refs.data() + at,
                                          int32_t(ref_counts[k]), nullptr, 0});
      at += size_t(ref_counts[k]);
    }
    for (size_t n = 0; n < names.size(); n++) names[n].name = name_texts[n].data();
    return HelpWriteSource{fonts,           3,
                           topics.data(),   int32_t(topics.size()),
                           keywords.data(), int32_t(keywords.size()),
                           names.data(),    int32_t(names.size())};
  }
};

#endif
