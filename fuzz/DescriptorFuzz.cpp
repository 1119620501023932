// The plug-in's descriptor file, as the host's loader and the plug-in read
// it: any descriptor is refused with a message or names a library in its own
// folder; the plug-in reads the same library name and scans its language
// files with the mask made of it.
//
// Input: the descriptor file. Its folder holds nothing that could load.

#include <QDir>

#include "FuzzSupport.h"
#include "core/Host.h"
#include "core/IniSettings.h"
#include "frame/BasePluginClasses.h"
#include "utils/IniFiles.h"
#include "utils/LangManager.h"

namespace {

struct Folders {
  Folders() {
    FuzzApplication();
    const QDir root(FuzzFolder());
    root.mkpath(QStringLiteral("plugins/fuzz"));
    root.mkpath(QStringLiteral("locales"));
    QFile::copy(QStringLiteral(LUMIVEX_SOURCE_DIR "/plugin/resources/lumivex.en.lng"),
                root.filePath(QStringLiteral("locales/lumivex.en.lng")));
    skylance::HostOptions options;
    options.RootFolder = FuzzFolder();
    options.Mode = 6;
    host = std::make_unique<skylance::Host>(options);
  }
  std::unique_ptr<skylance::Host> host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folders* folders = new Folders;
  const QString descriptor = WriteFuzzFile(QStringLiteral("plugins/fuzz/fuzz.ini"),
                                           QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

  // The host: the folder holds only the descriptor, so no input can load.
  QString message;
  FUZZ_CHECK(!folders->host->plugins().Load(descriptor, &message));
  FUZZ_CHECK(!message.isEmpty());

  // The plug-in reads the name the host reads.
  const QString library = TIniFile(descriptor).ReadString(QStringLiteral("plugin"), QStringLiteral("library"), QString());
  FUZZ_CHECK(library == skylance::IniReadValue(descriptor, QStringLiteral("plugin"), QStringLiteral("library")).value_or(QString()));
  const QString mask = LibraryBaseName(library) + QStringLiteral("*.lng");
  FUZZ_CHECK(library.size() > 4 || mask == QStringLiteral("*.lng"));
  TLangManager& lang = LangManager();
  lang.Reset();
  const int found = lang.ScanForLangFiles(FuzzFolder() + QStringLiteral("/locales/"), mask, false);
  FUZZ_CHECK(found >= 0 && found <= 1, QString::number(found));
  lang.Reset();
  return 0;
}
