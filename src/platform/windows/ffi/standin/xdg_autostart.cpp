/*
 * Mirrors the registry's Run values into desktop entry files and carries changes made to those
 * files back into the registry. The folder held by current() is the shared state, and an empty one
 * means the mirror is off. Export builds each entry from the command line and the approval bit,
 * writes it, then sweeps out marked files that no longer have a value. Import looks up the same
 * file names and reads the marker and the Hidden= line. It takes a file without the marker, or no
 * file, as a removal, so a value must have been exported before import runs or it is dropped from
 * the registry.
 */
#include "platform/windows/ffi/standin/xdg_autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/windows/ffi/utf16_text.h"
#include "platform/windows/ffi/win32_api.h"

namespace pelu::xdgautostart {

namespace {

QString& current() {
  static QString dir;
  return dir;
}

// A file counts as made here only if a line starts with this text. Export writes it last in each
// entry, and both directions test for it through markerOf.
constexpr char kMarker[] = "X-Pelu-Run-Value=";

// Joins little-endian byte pairs into UTF-16 units, ignores an odd last byte and strips the
// trailing nulls: 41 00 00 00 gives "A".
std::u16string textOf(const Win32RegistryValue& v) {
  std::u16string s;
  for (std::size_t i = 0; i + 1 < v.data.size(); i += 2) s += static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8));
  while (!s.empty() && s.back() == 0) s.pop_back();
  return s;
}

struct RunValue {
  std::u16string name;
  std::u16string commandLine;
};

// The JSON dump serves to list the names, and the data is then read through value(). The result is
// a separate list, so importRunValues can remove values from the registry while it loops over it.
std::vector<RunValue> runValues(const MemoryRegistry& registry) {
  std::vector<RunValue> out;
  const auto json = registry.toJson();
  const std::string runPath = utf8Of(win32::kRunKey);
  for (const auto& key : json["keys"]) {
    if (key["root"].get<std::int64_t>() != win32::kHkeyCurrentUser) continue;
    if (QString::fromStdString(key["path"].get<std::string>())
            .compare(QString::fromStdString(runPath), Qt::CaseInsensitive) != 0)
      continue;
    for (const auto& v : key["values"]) {
      const auto type = v["type"].get<std::uint32_t>();
      if (type != win32::kRegSz && type != 2) continue;
      const auto name = utf16Of(v["name"].get<std::string>());
      const auto value = registry.value(win32::kHkeyCurrentUser, win32::kRunKey, name);
      if (value) out.push_back(RunValue{name, textOf(*value)});
    }
  }
  return out;
}

// A missing or empty approval value counts as not hidden.
bool isHidden(const MemoryRegistry& registry, const std::u16string& name) {
  const auto v = registry.value(win32::kHkeyCurrentUser, win32::kApprovedKey, name);
  return v && !v->data.empty() && (v->data[0] & 1) != 0;
}

// Every line of a desktop entry the program made, with its marker's value name; others are
// not ours and stay untouched.
std::optional<std::string> markerOf(const QString& path, std::optional<bool>* hidden = nullptr) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  std::optional<std::string> name;
  while (!f.atEnd()) {
    const std::string line = f.readLine().trimmed().toStdString();
    if (line.rfind(kMarker, 0) == 0) name = line.substr(sizeof(kMarker) - 1);
    // With no Hidden= line the caller's optional stays unset, which lets import tell "not stated"
    // from "false".
    if (hidden != nullptr && line.rfind("Hidden=", 0) == 0) *hidden = line.substr(7) == "true";
  }
  return name;
}

// Answers whether the file now holds `content`.
bool writeFile(const QString& path, const std::string& content) {
  // An unchanged file is not rewritten.
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll().toStdString() == content) return true;
  existing.close();
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
  // leaves the earlier entry whole.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = QByteArray::fromStdString(content);
  return f.write(bytes) == bytes.size() && f.commit();
}

// Tells execLine which arguments can go out without quotes. An empty one is refused so that it is
// written as a quoted empty string and not lost, and % is not in the list so that it reaches the
// doubling step.
bool safeArgument(const std::string& arg) {
  if (arg.empty()) return false;
  for (char c : arg) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '/' || c == '=' || c == ',' || c == ':' || c == '+';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

QString defaultFolder() {
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  const QString base = xdg.isEmpty() ? QDir::homePath() + "/.config" : xdg;
  return base + "/autostart";
}

// An empty folder selects defaultFolder(), so disable() is the call that switches the mirror off.
void enable(const QString& folder) { current() = folder.isEmpty() ? defaultFolder() : folder; }
void disable() { current().clear(); }
bool enabled() { return !current().isEmpty(); }
QString folder() { return current(); }

// Each run of characters other than ASCII letters and digits becomes one hyphen, with none at
// either end: "My  App (2)" gives "my-app-2.desktop". A name with no such letter or digit gives
// "entry.desktop".
QString fileNameFor(const std::u16string& valueName) {
  QString out;
  for (QChar c : QString::fromStdU16String(valueName).toLower()) {
    if (c.isLetterOrNumber() && c.unicode() < 0x80) {
      out += c;
    } else if (!out.isEmpty() && !out.endsWith('-')) {
      out += '-';
    }
  }
  while (out.endsWith('-')) out.chop(1);
  if (out.isEmpty()) out = "entry";
  return out + ".desktop";
}

std::optional<std::string> execLine(const std::u16string& commandLine) {
  const auto args = splitCommandLine(commandLine);
  if (args.empty()) return std::nullopt;
  std::string out;
  for (const auto& a16 : args) {
    const std::string arg = utf8Of(a16);
    for (char c : arg)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    if (!out.empty()) out += ' ';
    if (safeArgument(arg)) {
      out += arg;
      continue;
    }
    // Quoting rule: "..." with ", `, $ and \ escaped by a backslash; then the string rule
    // doubles every backslash, and a literal % is written %%.
    std::string quoted = "\"";
    // Two passes, in this order: for the argument C:\a b the first gives "C:\\a b" and the second
    // "C:\\\\a b", so one backslash ends up as four. A $ becomes \$ and then \\$.
    for (char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
    for (char c : quoted) {
      if (c == '\\') {
        out += "\\\\";
      } else if (c == '%') {
        out += "%%";
      } else {
        out += c;
      }
    }
  }
  return out;
}

std::optional<std::string> desktopEntry(const std::u16string& valueName, const std::u16string& commandLine,
                                        bool hidden) {
  const auto exec = execLine(commandLine);
  const std::string name = utf8Of(valueName);
  // A line break in the name would start a new key line in the entry, so names with control
  // characters are refused.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
  if (!exec) return std::nullopt;
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + *exec +
         "\nTerminal=false\nHidden=" + (hidden ? "true" : "false") +
         "\nX-GNOME-Autostart-enabled=" + (hidden ? "false" : "true") + "\n" + kMarker + name + "\n";
}

std::vector<std::u16string> exportRunValues(const MemoryRegistry& registry) {
  std::vector<std::u16string> failed;
  if (!enabled()) return failed;
  const QDir dir(folder());
  std::vector<QString> kept;
  for (const auto& v : runValues(registry)) {
    const QString path = dir.filePath(fileNameFor(v.name));
    const auto entry = desktopEntry(v.name, v.commandLine, isHidden(registry, v.name));
    if (!entry) {
      // The value can no longer be expressed as an entry, so an earlier entry for it must not go
      // on starting the old command. A file without the marker is left alone.
      if (markerOf(path)) QFile::remove(path);
      failed.push_back(v.name);
      continue;
    }
    if (!writeFile(path, *entry)) failed.push_back(v.name);
    // The path is kept even after a failed write, so the sweep below does not delete the entry
    // from an earlier export.
    kept.push_back(path);
  }
  for (const QString& file : dir.entryList({"*.desktop"}, QDir::Files)) {
    const QString path = dir.filePath(file);
    if (std::find(kept.begin(), kept.end(), path) != kept.end()) continue;
    if (markerOf(path)) QFile::remove(path);  // ours, for a value that is gone
  }
  return failed;
}

void importRunValues(MemoryRegistry& registry) {
  if (!enabled()) return;
  const QDir dir(folder());
  for (const auto& v : runValues(registry)) {
    const QString path = dir.filePath(fileNameFor(v.name));
    std::optional<bool> hidden;
    const auto marker = markerOf(path, &hidden);
    const auto run = registry.open(win32::kHkeyCurrentUser, win32::kRunKey);
    if (run.status != win32::kErrorSuccess) continue;
    if (!marker) {
      // The user removed the entry in the desktop's start-up list.
      registry.remove(run.key, v.name);
      registry.close(run.key);
      continue;
    }
    registry.close(run.key);
    // Without a Hidden= line there is nothing to carry over, and the approval value stays as it
    // is.
    if (!hidden) continue;
    const auto approved = registry.open(win32::kHkeyCurrentUser, win32::kApprovedKey);
    if (approved.status != win32::kErrorSuccess) continue;
    // A missing approval value starts out empty and is then filled with the "on" value, so there
    // is a first byte to test and change.
    auto value = registry.query(approved.key, v.name).value_or(Win32RegistryValue{win32::kRegBinary, {}});
    if (value.data.empty()) value.data = win32::approvedOnValue();
    const bool was = (value.data[0] & 1) != 0;
    if (was != *hidden) {
      // Bit 0 alone changes: a first byte of 2 becomes 3 when hidden and 3 goes back to 2. The
      // other bits and the later bytes are kept.
      value.data[0] = static_cast<std::uint8_t>(*hidden ? (value.data[0] | 1) : (value.data[0] & ~1));
      registry.set(approved.key, v.name, value);
    }
    registry.close(approved.key);
  }
}

}  // namespace pelu::xdgautostart
