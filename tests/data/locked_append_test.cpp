// Appending under the whole-file lock: flock on Linux, LockFileEx on Windows (this file and its
// helper program are also cross-built and run under wine). Several processes appending to one
// file lose no line and tear none.
#include "data/locked_append.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves it to the program to declare environ; posix_spawn gets it below so that the helper
// inherits this process's environment.
extern char** environ;
#endif

#include "data/helpers/locked_append_blocks.h"

namespace pelu {
namespace {

namespace fs = std::filesystem;
using testing::appendBlock;
using testing::kAppendsPerWriter;
using testing::kLineFill;
using testing::kLinesPerAppend;

// The test process appends as well, so the file has kHelpers + 1 = 4 writers.
constexpr int kHelpers = 3;

// The helper program pelu-test-locked-appender (built in test-helpers/ beside this program),
// started with its file and writer name; wait() answers its exit code (-1 when it could not be
// started or did not end within two minutes).
class Appender {
 public:
  Appender(const fs::path& file, const std::string& writer) {
#ifdef _WIN32
    std::wstring self(32768, L'\0');
    // GetModuleFileNameW answers the length without the terminator, so this trims the buffer to
    // the path itself.
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    const std::wstring exe =
        (fs::path(self).parent_path() / "test-helpers" / "pelu-test-locked-appender.exe").wstring();
    // The program path comes first again as the helper's argv[0]. Both paths are quoted because
    // they may hold blanks; the writer name is not, so it must hold none. CreateProcessW may write
    // into this buffer, which is why it is not const.
    std::wstring command = L"\"" + exe + L"\" \"" + file.wstring() + L"\" " + fs::path(writer).wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &process_) != 0;
#else
    const std::string exe =
        (fs::read_symlink("/proc/self/exe").parent_path() / "test-helpers" / "pelu-test-locked-appender").string();
    std::string path = file.string();
    std::string name = writer;
    char* argv[] = {const_cast<char*>(exe.c_str()), path.data(), name.data(), nullptr};
    // posix_spawn answers an error number instead of setting errno; 0 means the child was created.
    started_ = posix_spawn(&pid_, exe.c_str(), nullptr, nullptr, argv, environ) == 0;
#endif
  }
  // A copy would close the same handles twice. Without copy or move, the test keeps its helpers
  // behind unique_ptr.
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;
  ~Appender() {
#ifdef _WIN32
    if (started_) {
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
    }
#endif
  }

  // Call it once per helper: on Linux waitpid collects the child, and a second call would find
  // none and answer -1.
  int wait() {
    if (!started_) return -1;
#ifdef _WIN32
    if (WaitForSingleObject(process_.hProcess, 120000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
#else
    int status = 0;
    // A helper ended by a signal has no exit code and counts as -1 too.
    if (waitpid(pid_, &status, 0) != pid_ || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
#endif
  }

 private:
  bool started_ = false;
#ifdef _WIN32
  PROCESS_INFORMATION process_{};
#else
  pid_t pid_ = 0;
#endif
};

class LockedAppendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir = fs::temp_directory_path() / ("pelu-locked-append-" + std::to_string(stamp));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The error_code form keeps a failed deletion from throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  static std::string read(const fs::path& file) {
    // Binary mode keeps line ends as stored; a file that cannot be opened reads as empty text.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  fs::path dir;
};

TEST_F(LockedAppendTest, SeveralProcessesLoseAndTearNoLine) {
  const fs::path file = dir / "2025-03.jsonl";
  std::vector<std::unique_ptr<Appender>> helpers;
  for (int h = 0; h < kHelpers; ++h) helpers.push_back(std::make_unique<Appender>(file, "helper" + std::to_string(h)));
  // The helpers are already started, so these appends compete with theirs. The file is read only
  // after every helper has been waited for.
  for (int n = 0; n < kAppendsPerWriter; ++n) appendLocked(file, appendBlock("test", n));  // this one too
  for (auto& helper : helpers) EXPECT_EQ(helper->wait(), 0);

  std::istringstream in(read(file));
  std::map<std::string, int> nextOf;  // each writer's appends arrive whole and in its order
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string writer, tail;
    int n = -1;
    int part = -1;
    fields >> writer >> n >> part >> tail;
    // A cut line or two run together would not end in exactly kLineFill times 'x'. ASSERT_TRUE
    // with a shortened line keeps the long fill out of the failure message.
    ASSERT_TRUE(tail == std::string(kLineFill, 'x')) << "torn line " << lines << ": " << line.substr(0, 60) << "…";
    // Counts from 0 for each writer. If an append held 4 lines, a writer's sixth line (expected 5)
    // would have to be append 1, part 1.
    const int expected = nextOf[writer]++;
    ASSERT_EQ(n, expected / kLinesPerAppend) << writer << " line " << lines;
    ASSERT_EQ(part, expected % kLinesPerAppend) << writer << " line " << lines;
    ++lines;
  }
  // The order checks miss lines lost at a writer's end; this total catches them.
  EXPECT_EQ(lines, (kHelpers + 1) * kAppendsPerWriter * kLinesPerAppend);
  EXPECT_EQ(nextOf.size(), static_cast<std::size_t>(kHelpers + 1));
}

TEST_F(LockedAppendTest, CreatesTheFileAndAppendsAfterWhatIsThere) {
  const fs::path file = dir / "history.jsonl";
  appendLocked(file, "one\n");
  {
    std::ofstream other(file, std::ios::binary | std::ios::app);
    other << "written by another program\n";
  }
  appendLocked(file, "two\n");
  // An empty append must leave the contents as they are.
  appendLocked(file, "");
  EXPECT_EQ(read(file), "one\nwritten by another program\ntwo\n");
}

TEST_F(LockedAppendTest, AFileThatCannotBeOpenedIsAnErrorNamingIt) {
  // The parent folder does not exist, so opening the file must fail, and appendLocked must not
  // create it.
  const fs::path file = dir / "missing" / "history.jsonl";
  try {
    appendLocked(file, "line\n");
    FAIL() << "no error";
  } catch (const LockedAppendError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("history.jsonl"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace pelu
