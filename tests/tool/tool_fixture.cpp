#include "tool_fixture.h"

#include <filesystem>

namespace fs = std::filesystem;

testkit::TChildRun TToolTest::Run(const std::vector<std::string>& args, const TToolEnv& env, const std::string& input,
                                  const std::string& program) {
  // An output line count of -1 puts no limit on the reader, so the whole of standard output is
  // collected.
  return Launch(program, args, env, input, -1);
}

testkit::TChildRun TToolTest::RunReadingLines(const std::vector<std::string>& args, const TToolEnv& env, int lines,
                                              const std::string& input) {
  return Launch(QDXTEST_TOOL, args, env, input, lines);
}

testkit::TChildRun TToolTest::Launch(const std::string& program, const std::vector<std::string>& args,
                                     const TToolEnv& env, const std::string& input, int outputLines) {
  TRunRequest request;
  request.program = program;
  request.args = args;
  request.env = env;
  request.input = input;
  request.outputLines = outputLines;
  // These four settings are appended after the caller's env, so the record, flash, device folder
  // and clock always sit in this case's folder and follow the fixture's clock field.
  request.env.emplace_back("QDXSIM_RECORD", folder.File("record.txt"));
  request.env.emplace_back("QDXSIM_FLASH_OUT", folder.File("flash.bin"));
  request.env.emplace_back("QDXSIM_DEVICE_DIR", folder.File(STANDIN_DEVICE_FOLDER));
  request.env.emplace_back("QDXSIM_CLOCK", clock);
  testkit::TChildRun run = tooltest_run(request);
  EXPECT_FALSE(run.timedOut) << run.out;
  EXPECT_EQ(run.err, "");
  return run;
}

std::string TToolTest::InstallTree(const std::vector<std::pair<std::string, std::string>>& libraries,
                                   const std::string& program) {
  const fs::path tree = folder.File("tree");
  // lexically_normal folds the relative library folder into the tree, so a value such as "../lib"
  // ends up as tree/lib rather than tree/bin/../lib.
  const fs::path libraryFolder = (tree / "bin" / TOLVANE_LIBDIR_FROM_BINDIR).lexically_normal();
  fs::create_directories(tree / "bin");
  fs::create_directories(libraryFolder);
  const fs::path tool = tree / "bin" / fs::path(program).filename();
  // Overwriting lets a second InstallTree in the same case replace the tool and libraries it
  // copied before.
  fs::copy_file(program, tool, fs::copy_options::overwrite_existing);
  for (const auto& library : libraries)
    fs::copy_file(library.first, libraryFolder / library.second, fs::copy_options::overwrite_existing);
  return tool.string();
}

std::vector<std::string> TToolTest::Events(const std::string& event, size_t field) const {
  return standin_fields(Record(), event, field);
}
