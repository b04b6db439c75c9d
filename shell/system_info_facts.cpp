// What the system-information function reports of the program: read from
// the version record start-up fills.
#include "shell/process_version.h"
#include "shell/system_info.h"

const ProgramFacts *program_facts() {
  static ProgramFacts facts;
  const VersionRecord &v = version_record;
  facts = {v.program_name, v.version_text, v.build_code, v.platform_tag, nullptr, release_date};
  return &facts;
}
