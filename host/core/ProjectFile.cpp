/*
 * Turns show documents into JSON text and back, and moves them in and out of the live project.
 * Loading runs from ReadShowFile, which bounds the size, to ParseShow, which builds an ordered
 * JSON tree and passes its sections to the Read functions; a failed check throws ShowError, which
 * ParseShow turns into a message. ApplyShow then rebuilds the project from the document. Saving
 * goes the other way, from CaptureShow through ShowToJson to WriteShowFile, which replaces the old
 * file as its last step. Messages follow a thread-local language flag that ParseShow, ReadShowFile
 * and WriteShowFile set for their own run.
 */
#include "core/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <unistd.h>
#include <vector>

#include "core/Editor.h"
#include "core/System.h"

namespace skylance {

using json = nlohmann::ordered_json;

namespace {

constexpr const char* kFormat = "skylance-show";
constexpr int kVersion = 1;

// Raised while checking; caught in ParseShow, never past the API.
struct ShowError {
  QString message;
};

// Being noreturn, it lets a caller use a value right after its check, as ReadShells does with the
// model member it has just tested for null.
[[noreturn]] void Fail(const QString& message) { throw ShowError{message}; }

// Messages are read by the people who wrote or chose the file, in the host's
// language. Set for the duration of one parse.
thread_local bool tRussian = false;

// Both texts need the same numbered placeholders, because callers fill in whichever is chosen with
// the same arguments.
QString Tr(const char* ru, const char* en) { return QString::fromUtf8(tRussian ? ru : en); }

// Restores the previous language rather than a fixed one, because scopes nest: ReadShowFile opens
// one, ParseShow opens another inside it, and the outer one must still hold afterwards. Any
// language other than Russian gives English.
class LanguageScope {
 public:
  explicit LanguageScope(int32_t languageId) : saved_(tRussian) { tRussian = languageId == LanguageRussian; }
  ~LanguageScope() { tRussian = saved_; }
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;

 private:
  bool saved_;
};

QString Shown(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

// Line and column (from 1) of a byte position, columns counted in characters.
std::pair<qsizetype, qsizetype> LineAndColumn(const QByteArray& text, qsizetype byte) {
  byte = std::clamp<qsizetype>(byte, 0, text.size());
  qsizetype line = 1, lineStart = 0;
  for (qsizetype i = 0; i < byte; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  const qsizetype column = QString::fromUtf8(text.constData() + lineStart, byte - lineStart).size() + 1;
  return {line, column};
}

// The parser's position is that of the last byte it read: where it stopped.
QString SyntaxError(const QByteArray& text, const json::parse_error& e) {
  // The position counts bytes read, so it is one more than the offset of the last of them: a stop
  // after 6 bytes of 10 points to offset 5. Capping it at the text's size makes a stop at or past
  // the end count as a text that breaks off.
  const qsizetype stopped = qsizetype(std::min<size_t>(e.byte, size_t(text.size())));
  if (text.trimmed().isEmpty()) return Tr("файл пуст", "the file is empty");
  const bool atEnd = stopped >= text.size();
  // At the end: just after the last character; else the character itself.
  const auto [line, column] = LineAndColumn(text, atEnd ? text.size() : std::max<qsizetype>(0, stopped - 1));
  if (atEnd)
    return Tr("файл обрывается раньше времени (строка %1, столбец %2): он не дописан или повреждён",
              "the file ends too early (line %1, column %2): it is incomplete or damaged")
        .arg(line)
        .arg(column);
  return Tr("текст не в формате JSON (строка %1, столбец %2)", "the text is not valid JSON (line %1, column %2)")
      .arg(line)
      .arg(column);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Builds a document keeping every object's members in the order of the text,
// in time linear in their number (the ordered object's own insertion searches
// it from the start). A member named twice keeps its first place and its last
// value, as the parser's own document does.
class OrderedBuilder {
 public:
  explicit OrderedBuilder(json& root) : root_(root) {}

  bool null() { return Put(json(nullptr)); }
  bool boolean(bool v) { return Put(json(v)); }
  bool number_integer(json::number_integer_t v) { return Put(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Put(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Put(json(v)); }
  bool string(json::string_t& v) { return Put(json(std::move(v))); }
  bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }
  bool start_object(std::size_t) {
    // Put leaves last_ at the place where the new value now lives inside its parent, and that
    // address becomes the innermost open value. Pushing before Put would make the object its own
    // parent.
    Put(json::object());
    stack_.push_back({last_, {}});
    return true;
  }
  bool key(json::string_t& name) {
    key_ = std::move(name);
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    Put(json::array());
    stack_.push_back({last_, {}});
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    // The template parameter is the concrete exception type, so the throw keeps it and ParseShow
    // can tell a parse_error, which carries a position, from the library's other exceptions.
    throw e;
  }

 private:
  struct Open {
    json* value;
    // Maps a name to its position in the member vector. Positions stay right when the vector grows
    // and moves its members, which pointers would not.
    std::unordered_map<std::string, size_t> names;  // objects only
  };

  // Only the innermost open value grows, so the addresses on the stack hold.
  bool Put(json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      last_ = &root_;
      return true;
    }
    Open& open = stack_.back();
    if (open.value->is_array()) {
      open.value->get_ref<json::array_t&>().push_back(std::move(v));
      last_ = &open.value->get_ref<json::array_t&>().back();
      return true;
    }
    // The ordered object is built on a vector of pairs. Reaching that base lets emplace_back
    // append without the object's own search for the name; the names map has to catch the
    // duplicates instead.
    auto& members = static_cast<json::object_t::Container&>(open.value->get_ref<json::object_t&>());
    // For the members a=1, b=2, a=3 the positions are a at 0 and b at 1; the second a finds 0 and
    // the result is a=3, b=2. try_emplace copies key_, which is why key_ can still be moved into
    // the new member below.
    const auto [at, added] = open.names.try_emplace(key_, members.size());
    if (added)
      members.emplace_back(std::move(key_), std::move(v));
    else
      members[at->second].second = std::move(v);
    last_ = &members[at->second].second;
    return true;
  }

  json& root_;
  json* last_ = nullptr;
  std::vector<Open> stack_;
  std::string key_;
};

json ParseOrdered(const QByteArray& text) {
  json root;
  OrderedBuilder builder(root);
  // The result needs no test: the handlers return true throughout and a syntax error leaves by
  // exception. Text after the end of the document is an error too, since sax_parse is strict by
  // default.
  json::sax_parse(text.constData(), text.constData() + text.size(), &builder);
  return root;
}

// Null means the member is missing, which most readers take as "keep the default". The pointer
// leads into the object, so it holds only as long as the document does.
const json* Member(const json& object, const char* name) {
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

const json& ObjectAt(const json& v, const QString& where) {
  if (!v.is_object()) Fail(Tr("%1: ожидается объект JSON", "%1 is not a JSON object").arg(where));
  return v;
}

int64_t IntegerIn(const json& v, const QString& where, int64_t lo, int64_t hi) {
  int64_t i = 0;
  // Unsigned is asked first because is_number_integer is also true for unsigned values. The parser
  // gives 5 as unsigned, -5 as signed and 5.0 as a float, so 5.0 is refused even though it has no
  // fraction.
  if (v.is_number_unsigned()) {
    const auto u = v.get<json::number_unsigned_t>();
    // Checked before the conversion to int64_t, which would turn a value above its maximum
    // negative and report a number that is not in the file.
    if (u > json::number_unsigned_t(std::numeric_limits<int64_t>::max()))
      Fail(Tr("%1: число слишком велико", "%1 is too large").arg(where));
    i = int64_t(u);
  } else if (v.is_number_integer()) {
    i = v.get<json::number_integer_t>();
  } else {
    Fail(Tr("%1: ожидается целое число", "%1 is not a whole number").arg(where));
  }
  if (i < lo || i > hi)
    Fail(Tr("%1: %2 вне допустимых пределов (от %3 до %4)", "%1: %2 is outside the allowed range (%3 to %4)")
             .arg(where)
             .arg(i)
             .arg(lo)
             .arg(hi));
  return i;
}

double NumberIn(const json& v, const QString& where, double limit) {
  if (!v.is_number()) Fail(Tr("%1: ожидается число", "%1 is not a number").arg(where));
  const double d = v.get<double>();
  // isfinite has its own place here because a NaN compares false with the limit and would pass the
  // second test.
  if (!std::isfinite(d) || std::fabs(d) > limit)
    Fail(Tr("%1: %2 вне допустимых пределов (по модулю не более %3)", "%1: %2 is outside the allowed range (at most %3 either way)")
             .arg(where)
             .arg(d)
             .arg(limit));
  return d;
}

float FloatIn(const json& v, const QString& where) { return float(NumberIn(v, where, ShowLimits::MaxCoordinate)); }

QString StringAt(const json& v, const QString& where) {
  if (!v.is_string()) Fail(Tr("%1: ожидается текст", "%1 is not a text").arg(where));
  return Q(v.get_ref<const std::string&>());
}

// The site picture, or a null image and why not, in plain words.
QImage ReadSitePicture(const QString& path, QString* why) {
  const QFileInfo info(path);
  if (!info.exists()) {
    *why = Tr("файл не найден", "there is no such file");
    return {};
  }
  // Only a plain file: a device or a pipe named here would hang the load.
  if (info.isDir()) {
    *why = Tr("это папка, а не изображение", "this is a folder, not a picture");
    return {};
  }
  if (!info.isFile()) {
    *why = Tr("это не изображение", "this is not a picture");
    return {};
  }
  QImageReader reader(path);
  if (!reader.canRead()) {
    *why = info.isReadable() ? Tr("это не изображение", "this is not a picture")
                             : Tr("нет прав на чтение файла", "there is no permission to read the file");
    return {};
  }
  // Told apart before the read: a picture over the reader's memory limit is
  // refused with a message meant for developers.
  const QSize size = reader.size();
  // The reader's limit is in megabytes, with 0 for none, and the estimate takes 4 bytes a pixel.
  // With a limit of 256, which is 268435456 bytes, a picture of 10000 by 10000 needs 400000000 and
  // is refused. The product starts in 64 bits so that large sizes do not overflow. A format that
  // cannot tell its size beforehand goes on to the read.
  const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
  if (size.isValid() && limitBytes > 0 && qint64(size.width()) * size.height() * 4 > limitBytes) {
    *why = Tr("изображение слишком велико (%1 × %2 точек)", "the picture is too large (%1 × %2 pixels)")
               .arg(size.width())
               .arg(size.height());
    return {};
  }
  QImage image = reader.read();
  if (image.isNull()) *why = Tr("изображение повреждено", "the picture is damaged");
  return image;
}

void ReadSite(const json& site, const QString& baseFolder, ShowDocument& doc, QStringList* warnings) {
  ObjectAt(site, Tr("площадка", "site"));
  // Members that are missing leave the defaults of SiteSettings in place; a member that is present
  // but wrong refuses the whole show.
  SiteSettings& s = doc.Site;
  if (auto* v = Member(site, "size")) s.Size = int32_t(IntegerIn(*v, Tr("площадка, size", "site, size"), 0, ShowLimits::MaxSiteSize));
  if (auto* v = Member(site, "pictureX")) s.PictureX = FloatIn(*v, Tr("площадка, pictureX", "site, pictureX"));
  if (auto* v = Member(site, "pictureY")) s.PictureY = FloatIn(*v, Tr("площадка, pictureY", "site, pictureY"));
  if (auto* v = Member(site, "pictureRotation")) s.PictureRotation = FloatIn(*v, Tr("площадка, pictureRotation", "site, pictureRotation"));
  if (auto* v = Member(site, "pictureWidth"))
    s.PictureWidth = int32_t(IntegerIn(*v, Tr("площадка, pictureWidth", "site, pictureWidth"), 0, ShowLimits::MaxPictureExtent));
  if (auto* v = Member(site, "pictureHeight"))
    s.PictureHeight = int32_t(IntegerIn(*v, Tr("площадка, pictureHeight", "site, pictureHeight"), 0, ShowLimits::MaxPictureExtent));
  if (auto* v = Member(site, "picture")) {
    const QString rel = StringAt(*v, Tr("площадка, picture", "site, picture"));
    if (!rel.isEmpty()) {
      // An absolute path stays as it is; a relative one is taken from the show's folder. With the
      // base /shows/a, "../img/p.png" becomes /shows/img/p.png.
      const QString path = QDir::cleanPath(QDir(baseFolder).absoluteFilePath(rel));
      // Set before the picture is read, so that a show whose picture is missing today still names
      // it when saved again. A picture that fails to load is a warning, not an error.
      s.PictureFile = path;
      QString why;
      QImage image = ReadSitePicture(path, &why);
      if (image.isNull()) {
        if (warnings)
          *warnings << Tr("План площадки %1 не загружен: %2.", "The site picture %1 cannot be loaded: %2.")
                           .arg(Shown(path), why);
      } else {
        doc.Picture = image;
      }
    }
  }
}

void ReadModels(const json& models, ShowDocument& doc) {
  if (!models.is_array()) Fail(Tr("список моделей (models) должен быть массивом", "the model list (models) is not an array"));
  // The count is checked before reserve, so a huge list is refused without allocating room for its
  // models.
  if (models.size() > ShowLimits::MaxModels)
    Fail(Tr("слишком много моделей: %1 (не более %2)", "too many models: %1 (at most %2)")
             .arg(models.size())
             .arg(ShowLimits::MaxModels));
  doc.Models.reserve(models.size());
  for (size_t i = 0; i < models.size(); ++i) {
    const QString where = Tr("модель %1", "model %1").arg(i + 1);
    const json& m = ObjectAt(models[i], where);
    ShowModel model;
    if (auto* v = Member(m, "name")) model.Name = StringAt(*v, where + QStringLiteral(", name"));
    if (auto* v = Member(m, "color")) model.Color = TColor(IntegerIn(*v, where + QStringLiteral(", color"), 0, 0xFFFFFFFFll));
    doc.Models.push_back(model);
  }
}

// Needs doc.Models filled already, as names and numbers are resolved against it. ParseShow
// therefore reads the models first, wherever they stand in the text.
void ReadShells(const json& shells, ShowDocument& doc) {
  if (!shells.is_array()) Fail(Tr("список изделий (shells) должен быть массивом", "the shell list (shells) is not an array"));
  if (shells.size() > ShowLimits::MaxShells)
    Fail(Tr("слишком много изделий: %1 (не более %2)", "too many shells: %1 (at most %2)")
             .arg(shells.size())
             .arg(ShowLimits::MaxShells));
  doc.Shells.reserve(shells.size());
  for (size_t i = 0; i < shells.size(); ++i) {
    const QString where = Tr("изделие %1", "shell %1").arg(i + 1);
    const json& s = ObjectAt(shells[i], where);
    ShowShell shell;
    const json* model = Member(s, "model");
    if (!model) Fail(Tr("%1: не указана модель", "%1 has no model").arg(where));
    if (model->is_string()) {
      const QString name = Q(model->get_ref<const std::string&>());
      int found = -1;
      // Names need not be unique; the first model of that name wins.
      for (size_t m = 0; m < doc.Models.size() && found < 0; ++m)
        if (doc.Models[m].Name == name) found = int(m);
      if (found < 0) Fail(Tr("%1: нет модели «%2»", "%1: there is no model \"%2\"").arg(where, name.left(80)));
      shell.Model = found;
    } else {
      // Without this test the range below would run from 0 to -1 and the message would make no
      // sense to the reader.
      if (doc.Models.empty()) Fail(Tr("%1: в шоу нет ни одной модели", "%1: the show has no models").arg(where));
      // Models are numbered from 0 in the file.
      shell.Model = int(IntegerIn(*model, where + QStringLiteral(", model"), 0, int64_t(doc.Models.size()) - 1));
    }
    if (auto* v = Member(s, "x")) shell.X = NumberIn(*v, where + QStringLiteral(", x"), ShowLimits::MaxCoordinate);
    if (auto* v = Member(s, "y")) shell.Y = NumberIn(*v, where + QStringLiteral(", y"), ShowLimits::MaxCoordinate);
    if (auto* v = Member(s, "tilt")) shell.Tilt = NumberIn(*v, where + QStringLiteral(", tilt"), ShowLimits::MaxCoordinate);
    if (auto* v = Member(s, "rotation")) shell.Rotation = NumberIn(*v, where + QStringLiteral(", rotation"), ShowLimits::MaxCoordinate);
    doc.Shells.push_back(shell);
  }
}

void ReadEditor(const json& editor, ShowDocument& doc) {
  ObjectAt(editor, Tr("редактор", "editor"));
  if (auto* v = Member(editor, "timeFormat"))
    doc.TimeFormat = uint8_t(IntegerIn(*v, Tr("редактор, timeFormat", "editor, timeFormat"), 0, Editor::MaxTimeFormat));
  // Negative times are accepted. The bounds are those of int32_t and keep the narrowing from
  // changing the value.
  if (auto* v = Member(editor, "currentTime"))
    doc.CurrentTime = int32_t(IntegerIn(*v, Tr("редактор, currentTime", "editor, currentTime"), std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max()));
}

// The show's own settings: its length (ms, 0 or missing: as long as the
// plug-ins' content).
void ReadShowSettings(const json& show, ShowDocument& doc) {
  ObjectAt(show, Tr("шоу", "show"));
  if (auto* v = Member(show, "length"))
    doc.Site.ShowLength = int32_t(IntegerIn(*v, Tr("шоу, length", "show, length"), 0, ShowLimits::MaxShowLength));
}

}  // namespace

bool ParseShow(const QByteArray& text, const QString& baseFolder, ShowDocument& doc, QString* error,
               QStringList* warnings, int32_t languageId) {
  const LanguageScope language(languageId);
  // The sections are read into locals and handed over at the end, so a show refused halfway leaves
  // doc and warnings as the caller had them.
  ShowDocument result;
  QStringList found;
  try {
    const json root = ParseOrdered(text);
    if (!root.is_object()) Fail(Tr("это не файл шоу Skylance", "this is not a Skylance show file"));
    // A file without a format member is accepted and judged by its sections; one that has the
    // member must match exactly. The version is optional in the same way.
    if (auto* v = Member(root, "format")) {
      if (!v->is_string() || v->get_ref<const std::string&>() != kFormat)
        Fail(Tr("это не файл шоу Skylance", "this is not a Skylance show file"));
    }
    if (auto* v = Member(root, "version")) {
      // IntegerIn refuses 0 and negative versions as out of range, so the comparison is left with
      // the newer ones.
      if (IntegerIn(*v, Tr("версия", "version"), 1, std::numeric_limits<int32_t>::max()) > kVersion)
        Fail(Tr("шоу записано более новой версией программы", "the show was written by a newer version of the program"));
    }
    if (auto* v = Member(root, "site")) ReadSite(*v, baseFolder, result, &found);
    if (auto* v = Member(root, "models")) ReadModels(*v, result);
    if (auto* v = Member(root, "shells")) ReadShells(*v, result);
    if (auto* v = Member(root, "editor")) ReadEditor(*v, result);
    if (auto* v = Member(root, "show")) ReadShowSettings(*v, result);
    if (auto* v = Member(root, "data")) {
      QString why;
      if (!DataFile::IsValidContent(*v, &why))
        Fail(Tr("данные модулей (data) повреждены: %1", "the plug-ins' data (data) is damaged: %1").arg(why));
      result.Data = *v;
    }
  } catch (const ShowError& e) {
    if (error) *error = e.message;
    return false;
  } catch (const json::parse_error& e) {
    // parse_error derives from json::exception, so its handler has to come before the general one
    // or the line and column would be lost.
    if (error) *error = SyntaxError(text, e);
    return false;
  } catch (const json::exception&) {
    if (error) *error = Tr("текст не в формате JSON", "the text is not valid JSON");
    return false;
  } catch (const std::bad_alloc&) {
    if (error) *error = Tr("шоу слишком велико", "the show is too large");
    return false;
  }
  doc = std::move(result);
  if (warnings) *warnings << found;
  return true;
}

bool ReadShowFile(const QString& fileName, ShowDocument& doc, QString* error, QStringList* warnings,
                  int32_t languageId) {
  const LanguageScope language(languageId);
  auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("%1: %2").arg(Shown(fileName), why);
    return false;
  };
  const QFileInfo info(fileName);
  if (info.isDir()) return fail(Tr("это папка, а не файл шоу", "this is a folder, not a show file"));
  if (!info.exists()) return fail(Tr("файл не найден", "there is no such file"));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return fail(Tr("файл не открывается: %1", "the file cannot be opened: %1").arg(file.errorString()));
  // An early refusal that spares the reading. The size is tested again after the loop, because a
  // file can grow meanwhile or report a size that differs from what it delivers.
  if (file.size() > ShowLimits::MaxFileBytes)
    return fail(Tr("файл слишком велик для шоу (%1 МБ, не более %2 МБ)", "the file is too large for a show (%1 MB, at most %2 MB)")
                    .arg(file.size() / (1024 * 1024))
                    .arg(ShowLimits::MaxFileBytes / (1024 * 1024)));
  // In pieces: one read of the limit's size would allocate all of it for
  // every show, however small.
  QByteArray text;
  while (text.size() <= ShowLimits::MaxFileBytes) {
    // Asks for up to one byte more than the limit allows. Reaching that extra byte ends the loop
    // and shows that the file is too large, while a file of exactly the limit passes.
    const QByteArray piece = file.read(std::min<qint64>(1 << 20, ShowLimits::MaxFileBytes + 1 - text.size()));
    if (piece.isEmpty()) break;
    text += piece;
  }
  // An empty piece ends the loop both at the end of the file and on a failed read. Without this
  // test a half-read file would go on to the parser and be reported as damaged.
  if (file.error() != QFileDevice::NoError)
    return fail(Tr("файл не читается: %1", "the file cannot be read: %1").arg(file.errorString()));
  if (text.size() > ShowLimits::MaxFileBytes)
    return fail(Tr("файл слишком велик для шоу", "the file is too large for a show"));
  QString why;
  // ParseShow writes its message to a local, so that fail can put the file name in front and error
  // may be null.
  if (!ParseShow(text, info.absolutePath(), doc, &why, warnings, languageId)) return fail(why);
  return true;
}

// Members are written in the order they are assigned here. The picture's path is made relative to
// baseFolder, so a show and its picture can move together; ReadSite makes it absolute again.
json ShowToJson(const ShowDocument& doc, const QString& baseFolder) {
  json root = json::object();
  root["format"] = kFormat;
  root["version"] = kVersion;
  json site = json::object();
  site["size"] = doc.Site.Size;
  site["picture"] = doc.Site.PictureFile.isEmpty() ? std::string()
                                                   : QDir(baseFolder).relativeFilePath(doc.Site.PictureFile).toStdString();
  // 32-bit values as the shortest text that reads back to them.
  site["pictureX"] = FileNumber(doc.Site.PictureX);
  site["pictureY"] = FileNumber(doc.Site.PictureY);
  site["pictureRotation"] = FileNumber(doc.Site.PictureRotation);
  site["pictureWidth"] = doc.Site.PictureWidth;
  site["pictureHeight"] = doc.Site.PictureHeight;
  root["site"] = std::move(site);
  json models = json::array();
  // A braced list of pairs that all begin with a string becomes a JSON object, not an array.
  for (const auto& m : doc.Models) models.push_back({{"name", m.Name.toStdString()}, {"color", m.Color}});
  root["models"] = std::move(models);
  json shells = json::array();
  for (const auto& s : doc.Shells)
    shells.push_back({{"model", s.Model}, {"x", s.X}, {"y", s.Y}, {"tilt", s.Tilt}, {"rotation", s.Rotation}});
  root["shells"] = std::move(shells);
  root["editor"] = {{"timeFormat", doc.TimeFormat}, {"currentTime", doc.CurrentTime}};
  root["show"] = {{"length", doc.Site.ShowLength}};
  root["data"] = doc.Data;
  return root;
}

bool WriteShowFile(const QString& fileName, const ShowDocument& doc, QString* error, int32_t languageId) {
  const LanguageScope language(languageId);
  std::string text;
  try {
    // One tab a level, with characters outside ASCII written as they are. Invalid UTF-8 comes out
    // as the replacement character, where the default would throw and the show could not be saved.
    // The whole text is ready before any file is opened, so a failure here touches nothing on
    // disk.
    text = ShowToJson(doc, QFileInfo(fileName).absolutePath()).dump(1, '\t', false, json::error_handler_t::replace);
  } catch (const json::exception& e) {
    if (error) *error = QStringLiteral("%1: %2").arg(Shown(fileName), QString::fromLocal8Bit(e.what()));
    return false;
  }
  text += '\n';
  // The message promises that the previous file is unchanged, so this may serve the steps up to a
  // refused commit() but nothing after a successful one.
  auto fail = [&](const QString& why) {
    if (error)
      *error = QStringLiteral("%1: %2").arg(
          Shown(fileName), Tr("шоу не сохранено, прежний файл не тронут: %1",
                              "the show was not saved; the previous file is as it was: %1")
                               .arg(why));
    return false;
  };
  if (QFileInfo(fileName).isDir()) return fail(Tr("это папка", "this is a folder"));
  // QSaveFile writes to a temporary file and commit() renames it over the target. Until then the
  // old show stays in place, and cancelWriting makes sure that the new one is dropped.
  QSaveFile file(fileName);
  // Unbuffered, so that a write the file system refuses (a full disk) fails
  // here: a buffer flushed only by commit() fails without commit() saying
  // so, and the cut-off file would replace the previous one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(file.errorString());
  if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
    // Taken before cancelWriting, so that the message tells of the write that failed.
    const QString why = file.errorString();
    file.cancelWriting();
    return fail(why);
  }
  // Written through to the disk before it takes the old file's place; commit()
  // would pass over a failure of this as well.
  if (::fsync(file.handle()) != 0 && errno != EINVAL) {
    // errno is read before another call can overwrite it. EINVAL does not lead here: fsync gives
    // it for files that do not support syncing, and the save goes on.
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    file.cancelWriting();
    return fail(why);
  }
  if (!file.commit()) return fail(file.errorString());
  return true;
}

namespace {

double Storable(double v) {
  // clamp would hand a NaN back unchanged, since its comparisons are all false. An infinity needs
  // no case of its own: it becomes the limit, which NumberIn still accepts.
  if (std::isnan(v)) return 0;
  return std::clamp(v, -ShowLimits::MaxCoordinate, ShowLimits::MaxCoordinate);
}

}  // namespace

ShowDocument CaptureShow(const Project& project, const Editor& editor) {
  ShowDocument doc;
  doc.Site = project.Site();
  doc.Picture = project.Picture()->Image();
  for (const auto& m : project.Models()) doc.Models.push_back({m->Name(), m->Color()});
  ShellList* shells = project.Shells();
  for (int i = 0; i < shells->Size(); ++i) {
    Shell* s = project.ShellAt(i);
    // The list may hold an IShell that is not a Shell; ShellAt gives null for it and it is left
    // out of the document.
    if (!s) continue;
    ShowShell out;
    out.Model = s->Model() ? project.ModelIndex(s->Model()) : -1;
    if (out.Model < 0) {
      // A shell whose model is not in the list (or has none) gets one of its own.
      doc.Models.push_back({s->Model() ? s->Model()->Name() : QString(), s->Model() ? s->Model()->Color() : clBlack});
      // Added models go at the end, so the numbers of the listed ones stay right: with 3 listed,
      // the first added one is number 3. Two shells sharing an unlisted model get an entry each,
      // because the search covers the project's list and not the document's.
      out.Model = int(doc.Models.size()) - 1;
    }
    // Plug-ins write the records in place; what a file cannot hold (JSON has
    // no NaN) or a load would refuse is saved as the nearest value it takes.
    out.X = Storable(s->X());
    out.Y = Storable(s->Y());
    out.Tilt = Storable(s->Tilt());
    out.Rotation = Storable(s->Rotation());
    doc.Shells.push_back(out);
  }
  doc.TimeFormat = editor.TimeFormat();
  doc.CurrentTime = editor.CurrentTime();
  doc.Data = project.Data()->Json();
  return doc;
}

void ApplyShow(const ShowDocument& doc, Project& project, Editor& editor) {
  project.Clear();
  // The selection holds references of its own, so without this the old shells would live on in it
  // after leaving the project.
  editor.Selection()->Clear();
  std::vector<ShellModel*> models;
  models.reserve(doc.Models.size());
  for (const auto& m : doc.Models) models.push_back(project.AddModel(m.Name, m.Color));
  for (const auto& s : doc.Shells) {
    // A number outside the list gives a shell without a model rather than a failure, since a
    // document need not come from ParseShow. CaptureShow later gives such a shell a black model
    // without a name.
    ShellModel* model = (s.Model >= 0 && size_t(s.Model) < models.size()) ? models[size_t(s.Model)] : nullptr;
    project.AddShell(model, s.X, s.Y, s.Tilt, s.Rotation);
  }
  // Comes after Clear, which resets the site to its defaults. It brings the show's length along
  // with the placement and gives the picture a new hash.
  project.SetSite(doc.Site, doc.Picture);
  project.Data()->SetJson(doc.Data);
  editor.SetTimeFormat(doc.TimeFormat);
  editor.StoreCurrentTime(doc.CurrentTime);
}

}  // namespace skylance
