// The host's show files with the plug-in's scenario inside: any file is either
// refused with a message, or loads into the project, and then load, the
// plug-in's scenario read and written back through the data file, save and
// load again give the same show and the same scenario. The file written twice
// is the same text.
//
// Input: a show file (JSON).

#include <QFile>
#include <cstring>

#include "FuzzSupport.h"
#include "core/DataFile.h"
#include "core/Editor.h"
#include "core/EventManager.h"
#include "core/Project.h"
#include "core/ProjectFile.h"
#include "model/ScenarioStorage.h"

namespace {

using skylance::ShowDocument;

constexpr int64_t kMaxActions = 256;

struct Host {
  ComPtr<skylance::EventManager> events = skylance::MakeCom<skylance::EventManager>();
  ComPtr<skylance::Project> project = skylance::MakeCom<skylance::Project>();
  skylance::Editor editor{events.Get()};
};

Host& TheHost() {
  static Host* host = [] {
    FuzzApplication();
    return new Host;
  }();
  return *host;
}

bool SameSite(const skylance::SiteSettings& a, const skylance::SiteSettings& b) {
  return a.Size == b.Size && std::memcmp(&a.PictureX, &b.PictureX, sizeof a.PictureX) == 0 &&
         std::memcmp(&a.PictureY, &b.PictureY, sizeof a.PictureY) == 0 &&
         std::memcmp(&a.PictureRotation, &b.PictureRotation, sizeof a.PictureRotation) == 0 &&
         a.PictureWidth == b.PictureWidth && a.PictureHeight == b.PictureHeight && a.PictureFile == b.PictureFile;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Everything but the data file.
void CheckSameShow(const ShowDocument& a, const ShowDocument& b, const char* what) {
  FUZZ_CHECK(SameSite(a.Site, b.Site), QStringLiteral("%1: site, picture \"%2\" / \"%3\"")
                                           .arg(what, a.Site.PictureFile, b.Site.PictureFile));
  FUZZ_CHECK(a.Picture.isNull() == b.Picture.isNull() && a.Picture.size() == b.Picture.size(), what);
  FUZZ_CHECK(a.Models.size() == b.Models.size(), what);
  for (size_t i = 0; i < a.Models.size(); ++i)
    FUZZ_CHECK(a.Models[i].Name == b.Models[i].Name && a.Models[i].Color == b.Models[i].Color,
               QStringLiteral("%1: model %2").arg(what).arg(i));
  FUZZ_CHECK(a.Shells.size() == b.Shells.size(), what);
  for (size_t i = 0; i < a.Shells.size(); ++i) {
    const skylance::ShowShell& s = a.Shells[i];
    const skylance::ShowShell& t = b.Shells[i];
    FUZZ_CHECK(s.Model == t.Model && SameBits(s.X, t.X) && SameBits(s.Y, t.Y) && SameBits(s.Tilt, t.Tilt) &&
                   SameBits(s.Rotation, t.Rotation),
               QStringLiteral("%1: shell %2").arg(what).arg(i));
  }
  FUZZ_CHECK(a.TimeFormat == b.TimeFormat && a.CurrentTime == b.CurrentTime, what);
}

void CheckSameScenario(const TCameraActionList& a, const TCameraActionList& b) {
  FUZZ_CHECK(a.Count() == b.Count(), QStringLiteral("%1 actions, then %2").arg(a.Count()).arg(b.Count()));
  for (int i = 0; i < a.Count(); ++i) {
    const TCameraAction& x = a[i];
    const TCameraAction& y = b[i];
    FUZZ_CHECK(x.Caption == y.Caption && x.Time == y.Time && x.Duration == y.Duration && x.Motion == y.Motion &&
                   x.ActionKind == y.ActionKind && std::memcmp(&x.Params, &y.Params, sizeof x.Params) == 0,
               QStringLiteral("action %1 differs after saving and loading").arg(i));
  }
}

std::string FileText(const QString& path) {
  QFile file(path);
  FUZZ_CHECK(file.open(QIODevice::ReadOnly), path);
  return file.readAll().toStdString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host& host = TheHost();
  const QString folder = FuzzFolder();
  const QString first = WriteFuzzFile(QStringLiteral("first.skyshow"),
                                       QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

  ShowDocument loaded;
  QString error;
  if (!skylance::ReadShowFile(first, loaded, &error)) {
    FUZZ_CHECK(!error.isEmpty(), QStringLiteral("a refused show gives a reason"));
    return 0;
  }

  // A long scenario takes time in proportion (the storage tests and the
  // benchmarks cover it); here it would only slow the search down.
  const nlohmann::json& stored = loaded.Data.value("CameraActions", nlohmann::json::object());
  if (stored.is_object() && stored.value("Count", nlohmann::json()).is_number_integer() &&
      stored["Count"].get<int64_t>() > kMaxActions)
    return 0;

  // Load: the show goes into the project, the plug-in reads its scenario.
  skylance::ApplyShow(loaded, *host.project, host.editor);
  TCameraActionList scenario;
  LoadScenario(scenario, host.project->Data());
  // Save: the plug-in writes its scenario, the host writes the show.
  SaveScenario(scenario, host.project->Data());
  const ShowDocument saved = skylance::CaptureShow(*host.project, host.editor);
  CheckSameShow(loaded, saved, "captured");
  const QString second = folder + QStringLiteral("/second.skyshow");
  FUZZ_CHECK(skylance::WriteShowFile(second, saved, &error), error);

  // Load again.
  ShowDocument reloaded;
  FUZZ_CHECK(skylance::ReadShowFile(second, reloaded, &error), QStringLiteral("a saved show is refused: ") + error);
  CheckSameShow(saved, reloaded, "reloaded");
  FUZZ_CHECK(saved.Data == reloaded.Data && saved.Data.dump() == reloaded.Data.dump(),
             QStringLiteral("data %1 reloads as %2")
                 .arg(QString::fromStdString(saved.Data.dump()), QString::fromStdString(reloaded.Data.dump())));
  // Sections of other plug-ins pass through untouched.
  for (const auto& [name, section] : loaded.Data.items())
    if (name != "CameraActions")
      FUZZ_CHECK(reloaded.Data.contains(name) && reloaded.Data[name].dump() == section.dump(),
                 QStringLiteral("section %1").arg(QString::fromStdString(name)));

  skylance::ApplyShow(reloaded, *host.project, host.editor);
  TCameraActionList again;
  LoadScenario(again, host.project->Data());
  CheckSameScenario(scenario, again);

  // Saved a second time, the file is the same text.
  const QString third = folder + QStringLiteral("/third.skyshow");
  FUZZ_CHECK(skylance::WriteShowFile(third, skylance::CaptureShow(*host.project, host.editor), &error), error);
  FUZZ_CHECK(FileText(second) == FileText(third), QStringLiteral("the show is written differently the second time"));
  return 0;
}
