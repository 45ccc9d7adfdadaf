// Appending under the whole-file lock: flock on Linux, LockFileEx on Windows (this file is also
// cross-built and run under wine). Several processes appending to one file lose no line and
// tear none.
#include "data/locked_append.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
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
extern char** environ;
#endif

namespace pelu {
namespace {

namespace fs = std::filesystem;

// The parent hands each child its file and writer name through these two variables, because every
// child is started with the same command line.
constexpr char kFileVar[] = "PELU_APPEND_CHILD_FILE";
constexpr char kIdVar[] = "PELU_APPEND_CHILD_ID";
constexpr int kChildren = 3;
constexpr int kAppendsPerWriter = 120;
constexpr int kLinesPerAppend = 3;

void setEnv(const char* name, const std::string& value) {
#ifdef _WIN32
  // Must run before a Child is constructed: the new process takes its copy of the environment at
  // that moment.
  _putenv_s(name, value.c_str());  // also the environment a started process inherits
#else
  setenv(name, value.c_str(), 1);
#endif
}

void unsetEnv(const char* name) {
#ifdef _WIN32
  // On Windows an empty value removes the variable, so getenv then answers null as it does after
  // unsetenv.
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

// This test program again, running only the child test below; answers its exit code (-1 when
// it could not be started or did not end within two minutes).
class Child {
 public:
  Child() {
#ifdef _WIN32
    // 32768 wide characters hold the longest extended Windows path; the call returns the length
    // without the terminator, and the resize trims the buffer to it.
    std::wstring exe(32768, L'\0');
    exe.resize(GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size())));
    // The quotes keep a path with spaces as one argument. The string is not const because
    // CreateProcessW may write into the command line buffer.
    std::wstring command = L"\"" + exe + L"\" --gtest_filter=LockedAppendChild.Appender";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &process_) != 0;
#else
    char arg0[] = "locked_append_child";
    char arg1[] = "--gtest_filter=LockedAppendChild.Appender";
    char* argv[] = {arg0, arg1, nullptr};
    // /proc/self/exe names the running binary whatever the working directory is. Passing environ
    // hands over the variables as they stand now.
    started_ = posix_spawn(&pid_, "/proc/self/exe", nullptr, nullptr, argv, environ) == 0;
#endif
  }
  // A copy would own the same process: its handles would be closed twice on Windows.
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Closing the handles only gives up access to the process; it does not end it.
  ~Child() {
#ifdef _WIN32
    if (started_) {
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
    }
#endif
  }

  int wait() {
    if (!started_) return -1;
#ifdef _WIN32
    if (WaitForSingleObject(process_.hProcess, 120000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
#else
    int status = 0;
    // A child ended by a signal has no exit code and counts as -1, so a crash cannot pass for
    // success.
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

// One append: several long lines at once, so a torn or overwritten append shows.
std::string block(const std::string& writer, int n) {
  std::string out;
  // For writer "parent" and n = 2 the lines start "parent 2 0", "parent 2 1" and "parent 2 2", and
  // the whole block is 4536 bytes.
  for (int line = 0; line < kLinesPerAppend; ++line)
    out += writer + " " + std::to_string(n) + " " + std::to_string(line) + " " + std::string(1500, 'x') + "\n";
  return out;
}

void appendAll(const fs::path& file, const std::string& writer) {
  for (int n = 0; n < kAppendsPerWriter; ++n) appendLocked(file, block(writer, n));
}

class LockedAppendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir = fs::temp_directory_path() / ("pelu-locked-append-" + std::to_string(stamp));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // With an error code remove_all does not throw when the directory cannot be removed.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  static std::string read(const fs::path& file) {
    // Binary mode keeps Windows from translating line ends, so comparisons see the exact bytes.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  fs::path dir;
};

// Runs only inside the processes that the test below starts.
TEST(LockedAppendChild, Appender) {
  const char* file = std::getenv(kFileVar);
  const char* id = std::getenv(kIdVar);
  // In an ordinary run of the whole program the variables are unset and this test must not write
  // anything.
  if (file == nullptr || *file == '\0' || id == nullptr) GTEST_SKIP() << "helper process of LockedAppendTest";
  appendAll(fs::path(file), id);
}

TEST_F(LockedAppendTest, SeveralProcessesLoseAndTearNoLine) {
  const fs::path file = dir / "2025-03.jsonl";
  std::vector<std::unique_ptr<Child>> children;
  setEnv(kFileVar, file.string());
  for (int c = 0; c < kChildren; ++c) {
    // Set anew before each start, so each child inherits a different id while the file stays the
    // same.
    setEnv(kIdVar, "child" + std::to_string(c));
    children.push_back(std::make_unique<Child>());
  }
  // The running children keep their own copies. Clearing ours lets the Appender test skip if it
  // runs later in this process.
  unsetEnv(kFileVar);
  unsetEnv(kIdVar);
  appendAll(file, "parent");  // this process appends at the same time
  // All children must have ended before the file is read. A child that skipped also exits with 0,
  // so the line count below is needed as well.
  for (auto& child : children) EXPECT_EQ(child->wait(), 0);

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
    ASSERT_TRUE(tail == std::string(1500, 'x')) << "torn line " << lines << ": " << line.substr(0, 60) << "…";
    // The count of this writer's earlier lines gives the pair due next: after 7 lines, append 7 /
    // 3 = 2 and part 7 % 3 = 1. A lost, repeated or reordered line breaks the match.
    const int expected = nextOf[writer]++;
    ASSERT_EQ(n, expected / kLinesPerAppend) << writer << " line " << lines;
    ASSERT_EQ(part, expected % kLinesPerAppend) << writer << " line " << lines;
    ++lines;
  }
  // Three children and the parent: 4 * 120 * 3 = 1440 lines. This also catches lines missing from
  // a writer's end, which the order checks cannot see.
  EXPECT_EQ(lines, (kChildren + 1) * kAppendsPerWriter * kLinesPerAppend);
  EXPECT_EQ(nextOf.size(), static_cast<std::size_t>(kChildren + 1));
}

TEST_F(LockedAppendTest, CreatesTheFileAndAppendsAfterWhatIsThere) {
  const fs::path file = dir / "history.jsonl";
  appendLocked(file, "one\n");
  {
    // The inner scope closes this stream, which flushes its text before "two" is appended.
    std::ofstream other(file, std::ios::binary | std::ios::app);
    other << "written by another program\n";
  }
  appendLocked(file, "two\n");
  // Appending an empty text leaves the content as it was, without a stray newline.
  appendLocked(file, "");
  EXPECT_EQ(read(file), "one\nwritten by another program\ntwo\n");
}

TEST_F(LockedAppendTest, AFileThatCannotBeOpenedIsAnErrorNamingIt) {
  // The directory "missing" is never created, so the open fails on both platforms.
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
