/*
 * Brings plug-in libraries into the process and takes them out again. For each descriptor, Load
 * reads the library name, checks the file, opens it, resolves four exports and calls Initialize;
 * only a plug-in that passes all of this enters plugins_. The calls into a plug-in run under an
 * OwnerScope with its token, and DropOwner uses that token to remove what was registered meanwhile
 * from events_ and windows_. That has to happen before dlclose, since the registered code may lie
 * in the library.
 */
#include "core/PluginLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>

#include "core/IniSettings.h"
#include "core/WindowHost.h"

namespace skylance {

PluginLoader::PluginLoader(ISystem* system, EventManager* events, WindowHost* windows)
    : system_(system), events_(events), windows_(windows) {}

// Finalizing uses events_ and windows_, so both must outlive the loader; after an earlier
// FinalizeAll the list is empty and nothing happens.
PluginLoader::~PluginLoader() { FinalizeAll(); }

QStringList PluginLoader::FindDescriptors(const QString& rootFolder) {
  QStringList result;
  const QDir plugins(QDir(rootFolder).filePath("plugins"));
  if (!plugins.exists()) return result;
  const auto folders = plugins.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& folder : folders) {
    // Each *.ini is a descriptor of its own, so one folder may bring several plug-ins. Sorting by
    // name fixes the load order and with it the reverse order of unloading.
    const auto files = QDir(folder.absoluteFilePath()).entryInfoList({"*.ini"}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) result << f.absoluteFilePath();
  }
  return result;
}

QStringList PluginLoader::LoadAll(const QString& rootFolder) {
  QStringList messages;
  for (const QString& descriptor : FindDescriptors(rootFolder)) {
    QString message;
    if (!Load(descriptor, &message)) messages << message;
  }
  return messages;
}

QString LibraryFileProblem(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString();
  const qint64 size = file.size();
  ElfW(Ehdr) header;
  if (file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return {};  // not ELF at all: the loader says so itself
  // Another word size is refused by the loader before it maps anything.
  if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32)) return {};
  // Compares without adding, as offset + length could wrap around for huge header values. With
  // size 1000, offset 900 and length 200 only 100 bytes remain, so the range is beyond; the first
  // test keeps the subtraction from wrapping.
  auto beyond = [size](quint64 offset, quint64 length) { return offset > quint64(size) || length > quint64(size) - offset; };
  const QString cut = QStringLiteral("the file is cut short (%1 bytes)").arg(size);
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || beyond(header.e_phoff, quint64(header.e_phnum) * sizeof(ElfW(Phdr))))
    return cut;
  // Linkers usually put the section table near the end of the file, so this catches even a small
  // cut; a count of 0 leaves it unchecked.
  if (header.e_shnum != 0 && beyond(header.e_shoff, quint64(header.e_shnum) * header.e_shentsize)) return cut;
  if (!file.seek(qint64(header.e_phoff))) return cut;
  for (int i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment;
    if (file.read(reinterpret_cast<char*>(&segment), sizeof segment) != qint64(sizeof segment)) return cut;
    // Tests p_filesz, not p_memsz: zero-filled memory such as .bss takes no room in the file.
    if (segment.p_type == PT_LOAD && beyond(segment.p_offset, segment.p_filesz)) return cut;
  }
  return {};
}

namespace {

template <class Fn>
Fn Resolve(void* handle, const char* name) {
  return reinterpret_cast<Fn>(dlsym(handle, name));
}

}  // namespace

bool PluginLoader::Load(const QString& descriptorFile, QString* message) {
  auto fail = [&](const QString& why) {
    if (message) *message = QStringLiteral("plug-in %1: %2").arg(descriptorFile, why);
    return false;
  };
  const QFileInfo descriptor(descriptorFile);
  if (!descriptor.isFile()) return fail(QStringLiteral("descriptor file not found"));
  {
    // Without this probe an unreadable file would be reported as a missing key, because
    // IniReadValue gives nothing for both.
    QFile probe(descriptor.absoluteFilePath());
    if (!probe.open(QIODevice::ReadOnly)) return fail(QStringLiteral("descriptor file cannot be read"));
  }
  const auto library = IniReadValue(descriptor.absoluteFilePath(), "plugin", "library");
  if (!library || library->trimmed().isEmpty())
    return fail(QStringLiteral("no key \"library\" in section \"plugin\""));
  const QString name = library->trimmed();
  // The library must be a plain file name in the descriptor's own folder.
  if (name.contains('/') || name.contains('\\') || name.contains("..") || name == "." || QDir::isAbsolutePath(name))
    return fail(QStringLiteral("library \"%1\" is not a file name in the plug-in's folder").arg(name));
  const QString libraryPath = QDir(descriptor.absolutePath()).filePath(name);
  if (!QFileInfo(libraryPath).isFile()) return fail(QStringLiteral("library %1 not found").arg(libraryPath));

  if (const QString problem = LibraryFileProblem(libraryPath); !problem.isEmpty())
    return fail(QStringLiteral("library %1 cannot be loaded: %2").arg(libraryPath, problem));
  dlerror();
  // RTLD_NOW makes an unresolved function fail here, with a message, instead of at its first call;
  // RTLD_LOCAL keeps one plug-in's symbols from serving libraries loaded later.
  void* handle = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return fail(QStringLiteral("library %1 cannot be loaded: %2").arg(libraryPath, QString::fromLocal8Bit(why ? why : "")));
  }
  LoadedPlugin plugin;
  plugin.Descriptor = descriptor.absoluteFilePath();
  plugin.Library = libraryPath;
  plugin.Handle = handle;
  plugin.Initialize = Resolve<InitializePluginFn>(handle, "InitializePlugin");
  plugin.Finalize = Resolve<FinalizePluginFn>(handle, "FinalizePlugin");
  plugin.InitializeSetup = Resolve<InitializeSetupFn>(handle, "InitializeSetup");
  plugin.FinalizeSetup = Resolve<FinalizeSetupFn>(handle, "FinalizeSetup");
  QStringList missing;
  if (!plugin.Initialize) missing << "InitializePlugin";
  if (!plugin.Finalize) missing << "FinalizePlugin";
  if (!plugin.InitializeSetup) missing << "InitializeSetup";
  if (!plugin.FinalizeSetup) missing << "FinalizeSetup";
  if (!missing.isEmpty()) {
    dlclose(handle);
    return fail(QStringLiteral("library %1 does not export %2").arg(libraryPath, missing.join(", ")));
  }

  // The number is used up even when Initialize fails, so a later plug-in does not share a token
  // with a failed one.
  plugin.Owner = nextOwner_++;
  bool ok = false;
  {
    const WideString path(plugin.Descriptor);
    EventManager::OwnerScope scope(*events_, plugin.Owner);
    ok = plugin.Initialize(system_, path.Bstr());
  }
  if (!ok) {
    // Whatever it subscribed or added before it gave up must never be called.
    DropOwner(plugin.Owner);
    dlclose(handle);
    return fail(QStringLiteral("InitializePlugin failed"));
  }
  plugins_.push_back(plugin);
  if (message) message->clear();
  return true;
}

bool PluginLoader::InitializeSetup(ISetup* setup) {
  bool any = false;
  // No early exit: the remaining plug-ins get their call even after one has returned true.
  for (const auto& p : plugins_) {
    EventManager::OwnerScope scope(*events_, p.Owner);
    if (p.InitializeSetup(setup)) any = true;
  }
  return any;
}

void PluginLoader::FinalizeSetup(int32_t saveResult) {
  for (const auto& p : plugins_) {
    EventManager::OwnerScope scope(*events_, p.Owner);
    p.FinalizeSetup(saveResult);
  }
}

void PluginLoader::DropOwner(OwnerToken owner) {
  events_->RemoveOwner(owner);
  if (windows_) windows_->RemoveOwner(owner);
}

void PluginLoader::FinalizeAll() {
  while (!plugins_.empty()) {
    LoadedPlugin p = plugins_.back();
    // Leaves the list before Finalize runs; the copy p keeps the function pointers and the handle
    // for the steps below.
    plugins_.pop_back();
    DropOwner(p.Owner);
    {
      EventManager::OwnerScope scope(*events_, p.Owner);
      p.Finalize();
    }
    // Anything it subscribed while finalizing goes too.
    DropOwner(p.Owner);
    dlclose(p.Handle);
  }
}

}  // namespace skylance
