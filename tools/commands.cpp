#include "tools/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "tools/codepage.h"
#include "tools/settingsimage.h"
#include "tools/usage.h"

std::vector<Byte> BuildFromText(const std::string& text) {
  FileExtras extras;
  ReadTextForm(ParseTextForm(text), extras);
  return BuildSettingsFile(extras);
}

std::string DumpToText(const std::vector<Byte>& file, int codePage) {
  FileExtras extras;
  ReadSettingsFile(file, extras);
  return FormatTextForm(WriteTextForm(extras, codePage));
}

std::string ReadWholeFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) Fail(path, std::strerror(errno));
  std::string bytes;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) Fail(path, "cannot be read");
  return bytes;
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) Fail(path, std::string("cannot be written: ") + std::strerror(errno));
  size_t done = 0;
  int error = 0;
  while (error == 0 && done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : EIO;
    else
      done += static_cast<size_t>(n);
  }
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) return;
  unlink(temp.c_str());
  Fail(path, std::string("cannot be written: ") + std::strerror(error));
}

int RunTool(const std::vector<std::string>& args, std::string& out, std::string& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out += UsageText();
    return 0;
  }
  try {
    if (args.size() == 3 && args[0] == "build") {
      std::vector<Byte> file = BuildFromText(ReadWholeFile(args[1]));
      WriteFileAtomically(args[2], std::string(file.begin(), file.end()));
      return 0;
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == "dump") {
      std::string file = ReadWholeFile(args[1]);
      std::string text = DumpToText(std::vector<Byte>(file.begin(), file.end()), DisplayCodePage());
      if (args.size() == 2)
        out += text;
      else
        WriteFileAtomically(args[2], text);
      return 0;
    }
  } catch (const ToolError& e) {
    std::string file = args.size() > 1 ? args[1] : "";
    // Faults inside the input are reported after its name.
    bool aboutInput = e.where != file && (args.size() < 3 || e.where != args[2]);
    err += "drillsettings: " + (aboutInput ? file + ": " : std::string()) + ErrorText(e) + "\n";
    return 1;
  } catch (const std::exception& e) {
    // Nothing else is expected; still an input never ends the tool unexplained.
    err += "drillsettings: " + (args.size() > 1 ? args[1] + ": " : std::string()) + "cannot be processed (" +
           e.what() + ")\n";
    return 1;
  }
  err += "drillsettings: usage: drillsettings build SETTINGS.json HEBREW.FIL\n"
         "                      drillsettings dump HEBREW.FIL [SETTINGS.json]\n"
         "                      drillsettings --help\n";
  return 2;
}
