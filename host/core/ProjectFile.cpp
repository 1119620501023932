#include "core/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <cmath>
#include <limits>

#include "core/Editor.h"

namespace skylance {

using nlohmann::json;

namespace {

constexpr const char* kFormat = "skylance-show";
constexpr int kVersion = 1;

// Raised while checking; caught in ParseShow, never past the API.
struct ShowError {
  QString message;
};

[[noreturn]] void Fail(const QString& message) { throw ShowError{message}; }

QString Q(const std::string& s) { return QString::fromStdString(s); }

const json* Member(const json& object, const char* name) {
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

const json& ObjectAt(const json& v, const QString& where) {
  if (!v.is_object()) Fail(QStringLiteral("%1 is not an object").arg(where));
  return v;
}

int64_t IntegerIn(const json& v, const QString& where, int64_t lo, int64_t hi) {
  int64_t i = 0;
  if (v.is_number_unsigned()) {
    const auto u = v.get<json::number_unsigned_t>();
    if (u > json::number_unsigned_t(std::numeric_limits<int64_t>::max()))
      Fail(QStringLiteral("%1 is out of range").arg(where));
    i = int64_t(u);
  } else if (v.is_number_integer()) {
    i = v.get<json::number_integer_t>();
  } else {
    Fail(QStringLiteral("%1 is not an integer").arg(where));
  }
  if (i < lo || i > hi) Fail(QStringLiteral("%1 is out of range (%2 to %3)").arg(where).arg(lo).arg(hi));
  return i;
}

double NumberIn(const json& v, const QString& where, double limit) {
  if (!v.is_number()) Fail(QStringLiteral("%1 is not a number").arg(where));
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > limit) Fail(QStringLiteral("%1 is out of range").arg(where));
  return d;
}

float FloatIn(const json& v, const QString& where) { return float(NumberIn(v, where, ShowLimits::MaxCoordinate)); }

QString StringAt(const json& v, const QString& where) {
  if (!v.is_string()) Fail(QStringLiteral("%1 is not a text").arg(where));
  return Q(v.get_ref<const std::string&>());
}

void ReadSite(const json& site, const QString& baseFolder, ShowDocument& doc, QStringList* warnings) {
  ObjectAt(site, "\"site\"");
  SiteSettings& s = doc.Site;
  if (auto* v = Member(site, "size")) s.Size = int32_t(IntegerIn(*v, "site size", 0, ShowLimits::MaxSiteSize));
  if (auto* v = Member(site, "pictureX")) s.PictureX = FloatIn(*v, "site pictureX");
  if (auto* v = Member(site, "pictureY")) s.PictureY = FloatIn(*v, "site pictureY");
  if (auto* v = Member(site, "pictureRotation")) s.PictureRotation = FloatIn(*v, "site pictureRotation");
  if (auto* v = Member(site, "pictureWidth"))
    s.PictureWidth = int32_t(IntegerIn(*v, "site pictureWidth", 0, ShowLimits::MaxPictureExtent));
  if (auto* v = Member(site, "pictureHeight"))
    s.PictureHeight = int32_t(IntegerIn(*v, "site pictureHeight", 0, ShowLimits::MaxPictureExtent));
  if (auto* v = Member(site, "picture")) {
    const QString rel = StringAt(*v, "site picture");
    if (!rel.isEmpty()) {
      const QString path = QDir::cleanPath(QDir(baseFolder).absoluteFilePath(rel));
      s.PictureFile = path;
      QImageReader reader(path);
      QImage image = reader.read();
      if (image.isNull()) {
        if (warnings) *warnings << QStringLiteral("site picture %1 cannot be loaded: %2").arg(path, reader.errorString());
      } else {
        doc.Picture = image;
      }
    }
  }
}

void ReadModels(const json& models, ShowDocument& doc) {
  if (!models.is_array()) Fail("\"models\" is not an array");
  if (models.size() > ShowLimits::MaxModels) Fail("too many models");
  doc.Models.reserve(models.size());
  for (size_t i = 0; i < models.size(); ++i) {
    const QString where = QStringLiteral("model %1").arg(i);
    const json& m = ObjectAt(models[i], where);
    ShowModel model;
    if (auto* v = Member(m, "name")) model.Name = StringAt(*v, where + " name");
    if (auto* v = Member(m, "color")) model.Color = TColor(IntegerIn(*v, where + " color", 0, 0xFFFFFFFFll));
    doc.Models.push_back(model);
  }
}

void ReadShells(const json& shells, ShowDocument& doc) {
  if (!shells.is_array()) Fail("\"shells\" is not an array");
  if (shells.size() > ShowLimits::MaxShells) Fail("too many shells");
  doc.Shells.reserve(shells.size());
  for (size_t i = 0; i < shells.size(); ++i) {
    const QString where = QStringLiteral("shell %1").arg(i);
    const json& s = ObjectAt(shells[i], where);
    ShowShell shell;
    const json* model = Member(s, "model");
    if (!model) Fail(where + " has no model");
    if (model->is_string()) {
      const QString name = Q(model->get_ref<const std::string&>());
      int found = -1;
      for (size_t m = 0; m < doc.Models.size() && found < 0; ++m)
        if (doc.Models[m].Name == name) found = int(m);
      if (found < 0) Fail(QStringLiteral("%1: no model named \"%2\"").arg(where, name));
      shell.Model = found;
    } else {
      if (doc.Models.empty()) Fail(where + ": there are no models");
      shell.Model = int(IntegerIn(*model, where + " model", 0, int64_t(doc.Models.size()) - 1));
    }
    if (auto* v = Member(s, "x")) shell.X = NumberIn(*v, where + " x", ShowLimits::MaxCoordinate);
    if (auto* v = Member(s, "y")) shell.Y = NumberIn(*v, where + " y", ShowLimits::MaxCoordinate);
    if (auto* v = Member(s, "tilt")) shell.Tilt = NumberIn(*v, where + " tilt", ShowLimits::MaxCoordinate);
    if (auto* v = Member(s, "rotation")) shell.Rotation = NumberIn(*v, where + " rotation", ShowLimits::MaxCoordinate);
    doc.Shells.push_back(shell);
  }
}

void ReadEditor(const json& editor, ShowDocument& doc) {
  ObjectAt(editor, "\"editor\"");
  if (auto* v = Member(editor, "timeFormat"))
    doc.TimeFormat = uint8_t(IntegerIn(*v, "editor timeFormat", 0, Editor::MaxTimeFormat));
  if (auto* v = Member(editor, "currentTime"))
    doc.CurrentTime = int32_t(IntegerIn(*v, "editor currentTime", std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool ParseShow(const QByteArray& text, const QString& baseFolder, ShowDocument& doc, QString* error,
               QStringList* warnings) {
  ShowDocument result;
  QStringList found;
  try {
    const json root = json::parse(text.constData(), text.constData() + text.size());
    ObjectAt(root, "the show");
    if (auto* v = Member(root, "format")) {
      if (!v->is_string() || v->get_ref<const std::string&>() != kFormat) Fail("not a Skylance show");
    }
    if (auto* v = Member(root, "version")) {
      if (IntegerIn(*v, "version", 1, std::numeric_limits<int32_t>::max()) > kVersion)
        Fail("the show was written by a newer version");
    }
    if (auto* v = Member(root, "site")) ReadSite(*v, baseFolder, result, &found);
    if (auto* v = Member(root, "models")) ReadModels(*v, result);
    if (auto* v = Member(root, "shells")) ReadShells(*v, result);
    if (auto* v = Member(root, "editor")) ReadEditor(*v, result);
    if (auto* v = Member(root, "data")) {
      QString why;
      if (!DataFile::IsValidContent(*v, &why)) Fail(why);
      result.Data = *v;
    }
  } catch (const ShowError& e) {
    if (error) *error = e.message;
    return false;
  } catch (const json::exception& e) {
    if (error) *error = QStringLiteral("not a valid show file: %1").arg(QString::fromLocal8Bit(e.what()));
    return false;
  } catch (const std::bad_alloc&) {
    if (error) *error = QStringLiteral("the show is too large");
    return false;
  }
  doc = std::move(result);
  if (warnings) *warnings << found;
  return true;
}

bool ReadShowFile(const QString& fileName, ShowDocument& doc, QString* error, QStringList* warnings) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot open %1: %2").arg(fileName, file.errorString());
    return false;
  }
  if (file.size() > ShowLimits::MaxFileBytes) {
    if (error) *error = QStringLiteral("%1 is too large for a show file").arg(fileName);
    return false;
  }
  const QByteArray text = file.read(ShowLimits::MaxFileBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
    return false;
  }
  QString why;
  if (!ParseShow(text, QFileInfo(fileName).absolutePath(), doc, &why, warnings)) {
    if (error) *error = QStringLiteral("%1: %2").arg(fileName, why);
    return false;
  }
  return true;
}

json ShowToJson(const ShowDocument& doc, const QString& baseFolder) {
  json root = json::object();
  root["format"] = kFormat;
  root["version"] = kVersion;
  json site = json::object();
  site["size"] = doc.Site.Size;
  site["picture"] = doc.Site.PictureFile.isEmpty() ? std::string()
                                                   : QDir(baseFolder).relativeFilePath(doc.Site.PictureFile).toStdString();
  // Floats widen exactly to double; nlohmann writes the shortest exact text.
  site["pictureX"] = double(doc.Site.PictureX);
  site["pictureY"] = double(doc.Site.PictureY);
  site["pictureRotation"] = double(doc.Site.PictureRotation);
  site["pictureWidth"] = doc.Site.PictureWidth;
  site["pictureHeight"] = doc.Site.PictureHeight;
  root["site"] = std::move(site);
  json models = json::array();
  for (const auto& m : doc.Models) models.push_back({{"name", m.Name.toStdString()}, {"color", m.Color}});
  root["models"] = std::move(models);
  json shells = json::array();
  for (const auto& s : doc.Shells)
    shells.push_back({{"model", s.Model}, {"x", s.X}, {"y", s.Y}, {"tilt", s.Tilt}, {"rotation", s.Rotation}});
  root["shells"] = std::move(shells);
  root["editor"] = {{"timeFormat", doc.TimeFormat}, {"currentTime", doc.CurrentTime}};
  root["data"] = doc.Data;
  return root;
}

bool WriteShowFile(const QString& fileName, const ShowDocument& doc, QString* error) {
  std::string text;
  try {
    text = ShowToJson(doc, QFileInfo(fileName).absolutePath()).dump(1, '\t', false, json::error_handler_t::replace);
  } catch (const json::exception& e) {
    if (error) *error = QStringLiteral("cannot write %1: %2").arg(fileName, QString::fromLocal8Bit(e.what()));
    return false;
  }
  text += '\n';
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString());
    return false;
  }
  if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
    if (error) *error = QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString());
    return false;
  }
  return true;
}

ShowDocument CaptureShow(const Project& project, const Editor& editor) {
  ShowDocument doc;
  doc.Site = project.Site();
  doc.Picture = project.Picture()->Image();
  for (const auto& m : project.Models()) doc.Models.push_back({m->Name(), m->Color()});
  ShellList* shells = project.Shells();
  for (int i = 0; i < shells->Size(); ++i) {
    Shell* s = project.ShellAt(i);
    if (!s) continue;
    ShowShell out;
    out.Model = s->Model() ? project.ModelIndex(s->Model()) : -1;
    if (out.Model < 0) {
      // A shell whose model is not in the list (or has none) gets one of its own.
      doc.Models.push_back({s->Model() ? s->Model()->Name() : QString(), s->Model() ? s->Model()->Color() : clBlack});
      out.Model = int(doc.Models.size()) - 1;
    }
    out.X = s->X();
    out.Y = s->Y();
    out.Tilt = s->Tilt();
    out.Rotation = s->Rotation();
    doc.Shells.push_back(out);
  }
  doc.TimeFormat = editor.TimeFormat();
  doc.CurrentTime = editor.CurrentTime();
  doc.Data = project.Data()->Json();
  return doc;
}

void ApplyShow(const ShowDocument& doc, Project& project, Editor& editor) {
  project.Clear();
  editor.Selection()->Clear();
  std::vector<ShellModel*> models;
  models.reserve(doc.Models.size());
  for (const auto& m : doc.Models) models.push_back(project.AddModel(m.Name, m.Color));
  for (const auto& s : doc.Shells) {
    ShellModel* model = (s.Model >= 0 && size_t(s.Model) < models.size()) ? models[size_t(s.Model)] : nullptr;
    project.AddShell(model, s.X, s.Y, s.Tilt, s.Rotation);
  }
  project.SetSite(doc.Site, doc.Picture);
  project.Data()->SetJson(doc.Data);
  editor.SetTimeFormat(doc.TimeFormat);
  editor.StoreCurrentTime(doc.CurrentTime);
}

}  // namespace skylance
