#include "store/files/filelayer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "tests/support/testkit.h"

namespace {
namespace fs = std::filesystem;

std::vector<Byte> Bytes(const std::string& s) { return std::vector<Byte>(s.begin(), s.end()); }

void Put(const std::string& name, const std::string& content) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << content;
}

std::string Content(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> Entries() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
  return names;
}

FileError ErrorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const FileError& e) {
    return e;
  }
  ADD_FAILURE() << "no FileError";
  return {};
}

// Body runs in a child process; returns how the child ended (exit code, or
// minus the signal that ended it).
int InChild(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Each test in a fresh scratch folder as the current directory.
class FileLayerTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
  void TearDown() override { ResetFileLayerState(); }
};

// --- Reading -------------------------------------------------------------------------

TEST_F(FileLayerTest, ReadsTheWholeFileUpToItsLimit) {
  const std::string content(70000, 'x');
  Put("f", content);
  EXPECT_EQ(ReadWholeFile("f", {.limit = content.size()}), Bytes(content));
  const FileError e = ErrorOf([] { ReadWholeFile("f", {.limit = 69999}); });
  EXPECT_EQ(e.kind, FileError::Kind::TooLarge);
  EXPECT_EQ(e.size, 70000u);

  // A pipe is read to its end where pipes are allowed, and the limit holds there too.
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    std::ofstream("pipe", std::ios::binary) << content;
    ::_exit(0);
  }
  EXPECT_EQ(ReadWholeFile("pipe", {.regularOnly = false}), Bytes(content));
  ::waitpid(writer, nullptr, 0);
}

// An open descriptor (standard input) is read from where it stands: a
// regular file by what it has left, refused before reading when that is too
// much; a pipe refused once it gives more than the limit.
TEST_F(FileLayerTest, ReadsAnOpenDescriptorUpToItsLimit) {
  Put("f", "skipped" + std::string(1000, 'x'));
  FileHandle f(::open("f", O_RDONLY));
  ASSERT_EQ(::lseek(f.Fd(), 7, SEEK_SET), 7);
  EXPECT_EQ(ReadWholeDescriptor(f.Fd(), 1000), Bytes(std::string(1000, 'x')));
  ASSERT_EQ(::lseek(f.Fd(), 6, SEEK_SET), 6);
  FileError e = ErrorOf([&] { ReadWholeDescriptor(f.Fd(), 1000); });
  EXPECT_EQ(e.kind, FileError::Kind::TooLarge);
  EXPECT_EQ(e.size, 1001u);

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  FileHandle in(ends[0]), out(ends[1]);
  const std::string content(70001, 'x');
  const pid_t writer = ::fork();
  if (writer == 0) {
    in.Reset();
    ::_exit(::write(out.Fd(), content.data(), content.size()) == ssize_t(content.size()) ? 0 : 1);
  }
  out.Reset();
  e = ErrorOf([&] { ReadWholeDescriptor(in.Fd(), 70000); });
  EXPECT_EQ(e.kind, FileError::Kind::TooLarge);
  in.Reset();
  ::waitpid(writer, nullptr, 0);
}

// What is not a regular file, or is larger than allowed, is refused before
// a byte is read: a FIFO without a writer would block, /dev/zero never ends.
TEST_F(FileLayerTest, RefusesBeforeReading) {
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  Put("sparse", "");
  ASSERT_EQ(::truncate("sparse", off_t{3} << 30), 0);
  fs::create_directory("folder");
  struct Case {
    const char* name;
    FileAccess access;
    FileError::Kind kind;
    const char* says;
  };
  const Case cases[] = {
      {"fifo", FileAccess::Read, FileError::Kind::NotRegular, "is not a regular file (a FIFO)"},
      {"/dev/zero", FileAccess::Read, FileError::Kind::NotRegular, "is not a regular file (a character device)"},
      {"sparse", FileAccess::ReadWrite, FileError::Kind::TooLarge, "is 3221225472 bytes, more than the 1000000"},
      {"folder", FileAccess::Read, FileError::Kind::Folder, "is a folder"},
      {"folder", FileAccess::ReadWrite, FileError::Kind::Folder, "is a folder"},
      {"missing", FileAccess::Read, FileError::Kind::System, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileError e = ErrorOf([&] { ReadWholeFile(c.name, {.access = c.access, .limit = 1'000'000}); });
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_NE(FileErrorText(e).find(c.says), std::string::npos) << FileErrorText(e);
  }
}

// --- Temporary files -------------------------------------------------------------------

// A save stopped mid-way leaves no unnamed temporary file behind; a named
// one (where unnamed ones are not offered) goes at the next save, while one
// that a running save holds stays, and so do names not of our pattern.
TEST_F(FileLayerTest, StoppedSavesLeaveNoTemporaryFileForLong) {
  Put("x.fil", "old");
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    const int ended = InChild([unnamed] {
      UseUnnamedTempFiles(unnamed);
      SetFileWriter([](int, const void*, size_t, off_t) -> ssize_t { return ::raise(SIGKILL); });
      WriteWholeFile("x.fil", Bytes("new content"));
    });
    EXPECT_EQ(ended, -SIGKILL);
    EXPECT_EQ(Content("x.fil"), "old");
    EXPECT_EQ(Entries().size(), unnamed ? 1u : 2u);
  }

  Put(".x.fil.saving-held00", "held");
  const int held = ::open(".x.fil.saving-held00", O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  Put(".x.fil.saving-toolong", "not ours");
  Put(".x.fil.backup", "not ours");
  WriteWholeFile("x.fil", Bytes("new"));
  ::close(held);
  EXPECT_EQ(Content("x.fil"), "new");
  EXPECT_EQ(Entries(),
            (std::set<std::string>{"x.fil", ".x.fil.saving-held00", ".x.fil.saving-toolong", ".x.fil.backup"}));
}

// --- Attributes ------------------------------------------------------------------------

// An access ACL as the kernel stores it: a version word, then entries of
// tag, permissions and id (sorted by tag, then id).
std::string Acl(std::initializer_list<std::array<unsigned, 3>> entries) {
  std::string v = {2, 0, 0, 0};
  for (const auto& [tag, perm, id] : entries) {
    for (unsigned x : {tag, perm}) v += {static_cast<char>(x & 0xFF), static_cast<char>(x >> 8)};
    for (int i = 0; i < 4; ++i) v += static_cast<char>((id >> (8 * i)) & 0xFF);
  }
  return v;
}
constexpr unsigned UserObj = 1, User = 2, GroupObj = 4, Mask = 0x10, Other = 0x20, NoId = 0xFFFFFFFF;

std::string Attribute(const std::string& file, const char* name) {
  char value[512];
  const ssize_t n = ::getxattr(file.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("(none)") : std::string(value, static_cast<size_t>(n));
}

// The replacement gets exactly the old file's mode, ACL and attributes: an
// ACL's mask does not become group bits, and an ACL the folder would hand
// to a new file is not added.
TEST_F(FileLayerTest, ReplacementKeepsModeAclAndAttributes) {
  const std::string acl =
      Acl({{UserObj, 6, NoId}, {User, 6, 65534}, {GroupObj, 4, NoId}, {Mask, 6, NoId}, {Other, 0, NoId}});
  const std::string inherited =
      Acl({{UserObj, 7, NoId}, {User, 5, 65534}, {GroupObj, 5, NoId}, {Mask, 5, NoId}, {Other, 0, NoId}});
  Put("acl.fil", "old");
  Put("plain.fil", "old");
  if (::setxattr("acl.fil", "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      ::setxattr(".", "system.posix_acl_default", inherited.data(), inherited.size(), 0) != 0 ||
      ::setxattr("acl.fil", "user.note", "kept", 4, 0) != 0)
    GTEST_SKIP() << "no ACLs or user attributes here: " << std::strerror(errno);
  ASSERT_EQ(::chmod("plain.fil", 0604), 0);

  for (const char* name : {"acl.fil", "plain.fil"}) {
    SCOPED_TRACE(name);
    struct stat before, after;
    ASSERT_EQ(::stat(name, &before), 0);
    const std::string aclBefore = Attribute(name, "system.posix_acl_access");
    const std::string noteBefore = Attribute(name, "user.note");
    // As the settings editor saves: through what it opened at load.
    OpenedFile opened;
    const std::vector<Byte> old = ReadWholeFile(name, {.access = FileAccess::ReadWrite}, &opened);
    EXPECT_EQ(SaveWholeFile(name, opened, old, Bytes("new")), SavedHow::Replaced);
    ASSERT_EQ(::stat(name, &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Attribute(name, "system.posix_acl_access"), aclBefore);
    EXPECT_EQ(Attribute(name, "user.note"), noteBefore);
    EXPECT_EQ(Content(name), "new");
  }
  EXPECT_EQ(Attribute("acl.fil", "system.posix_acl_access"), acl);
  EXPECT_EQ(Attribute("plain.fil", "system.posix_acl_access"), "(none)");
}

// A file with other hard links, or one whose attributes a new file could not
// get, is updated in place; what the links name stays one file.
TEST_F(FileLayerTest, WriteUpdatesInPlaceWhereAReplacementWouldSplitLinks) {
  Put("a.fil", std::string(300, 'o'));
  ASSERT_EQ(::link("a.fil", "b.fil"), 0);
  EXPECT_EQ(WriteWholeFile("a.fil", Bytes("shorter")), SavedHow::InPlace);
  EXPECT_EQ(Content("b.fil"), "shorter");
  EXPECT_EQ(WriteWholeFile("b.fil", Bytes(std::string(1000, 'l'))), SavedHow::InPlace);
  EXPECT_EQ(Content("a.fil"), std::string(1000, 'l'));
}

// --- The file size limit ----------------------------------------------------------------

void HandlerFound(int) {}

// While the guard lives, a write past the file size limit fails with EFBIG
// rather than SIGXFSZ ending the process; after it, the handler found is
// back. In a child, which alone gets the limit.
TEST_F(FileLayerTest, WritePastTheSizeLimitFailsWhileTheGuardLives) {
  const int code = InChild([] {
    ::signal(SIGXFSZ, HandlerFound);
    const rlimit limit{100, 100};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    {
      const FileSizeSignalIgnored ignored;
      const FileError e = ErrorOf([] { WriteWholeFile("big.fil", Bytes(std::string(200, 'b'))); });
      if (e.err != EFBIG) ::_exit(11);
      if (fs::exists("big.fil")) ::_exit(12);
    }
    struct sigaction now {};
    ::sigaction(SIGXFSZ, nullptr, &now);
    ::_exit(now.sa_handler == HandlerFound ? 0 : 13);
  });
  EXPECT_EQ(code, 0);
}

// Where each write of file content went.
std::vector<FileRegion> writtenAt;
ssize_t RecordingWriter(int fd, const void* data, size_t size, off_t at) {
  writtenAt.push_back({static_cast<std::uint64_t>(at), size});
  return ::pwrite(fd, data, size, at);
}

// The staged form goes only where it fits the content on disk: the copy
// beyond both ends, and what its header reads in place alike in the old
// content and the new. Otherwise the changed bytes go over the old ones.
// Either way the file ends as the new content.
TEST_F(FileLayerTest, StagedUpdateInPlaceOnlyWhereItFitsTheContentOnDisk) {
  const std::string old = "H1|kept|old body", now = "H2|kept|new body!";
  struct Case {
    const char* what;
    std::uint64_t at;
    FileRegion shared;
    bool staged;
  };
  const Case cases[] = {
      {"fits", 32, {3, 4}, true},
      {"copy inside the old content", 8, {3, 4}, false},
      {"reads in place what changes", 32, {3, 9}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("a.fil", old);
    fs::remove("b.fil");
    ASSERT_EQ(::link("a.fil", "b.fil"), 0);
    OpenedFile opened;
    const std::vector<Byte> before = ReadWholeFile("a.fil", {.access = FileAccess::ReadWrite}, &opened);
    InPlaceSteps steps;
    steps.stage = [&](const std::vector<Byte>& on, StagedUpdate& staged) {
      EXPECT_EQ(on, before);
      staged = {Bytes("S2"), c.at, Bytes("|copy"), {7, 10}, {c.shared}};
      return true;
    };
    writtenAt.clear();
    SetFileWriter(RecordingWriter);
    EXPECT_EQ(SaveWholeFile("a.fil", opened, before, Bytes(now), steps), SavedHow::InPlace);
    SetFileWriter(nullptr);
    EXPECT_EQ(Content("b.fil"), now);
    ASSERT_FALSE(writtenAt.empty());
    EXPECT_EQ(writtenAt.front().at == c.at, c.staged);
    if (c.staged) {
      EXPECT_EQ(writtenAt[2].at, 0u);  // the switch, after the two parts of the copy
      EXPECT_EQ(writtenAt[2].size, 2u);
    }
  }
}
}  // namespace
