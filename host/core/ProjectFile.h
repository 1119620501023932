#pragma once
// Show files (.skyshow): JSON.
//
// {
//   "format": "skylance-show", "version": 1,
//   "site": {"size": 200, "picture": "site.png", "pictureX": 0.0, "pictureY": 0.0,
//            "pictureRotation": 0.0, "pictureWidth": 120, "pictureHeight": 80},
//   "models": [{"name": "…", "color": 255}],
//   "shells": [{"model": 0, "x": 1.5, "y": -3.0, "tilt": 0.0, "rotation": 0.0}],
//   "editor": {"timeFormat": 0, "currentTime": 0},
//   "data": {"Section": {"Key": 1, …}, …}
// }
// Every member is optional (absent: the value of a new show). "model" of a
// shell is an index into "models" or a model name. The picture path is
// relative to the show's folder. A key named twice in one object keeps its
// last value (in the place where it was first named), as JSON readers
// commonly do. Reading checks every value and refuses the whole file on the
// first one that is out of place.

#include <QImage>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/Project.h"

namespace skylance {

class Editor;

struct ShowModel {
  QString Name;
  TColor Color = clBlack;
};
struct ShowShell {
  int Model = 0;  // index into ShowDocument::Models
  double X = 0, Y = 0, Tilt = 0, Rotation = 0;
};

// A whole show, checked and ready to be put into the project at once.
struct ShowDocument {
  SiteSettings Site;
  QImage Picture;
  std::vector<ShowModel> Models;
  std::vector<ShowShell> Shells;
  uint8_t TimeFormat = 0;
  int32_t CurrentTime = 0;
  nlohmann::ordered_json Data = nlohmann::ordered_json::object();
};

// Limits against absurd input.
namespace ShowLimits {
constexpr qint64 MaxFileBytes = 256ll * 1024 * 1024;
constexpr int32_t MaxSiteSize = 1000000;         // metres
constexpr int32_t MaxShowLength = 24 * 3600 * 1000;  // ms
constexpr int32_t MaxPictureExtent = 10000000;
constexpr double MaxCoordinate = 1e9;            // metres, for every position
constexpr size_t MaxModels = 200000;
constexpr size_t MaxShells = 200000;
}  // namespace ShowLimits

// Parses and checks a show file. False with a message in error when the file
// cannot be read or holds anything out of place: the file's name, what is
// wrong, and for a damaged text the line and column where reading stopped, in
// the language given (1049 Russian, else English). A picture that cannot be
// loaded is not an error: the show loads without it and a warning says why.
bool ReadShowFile(const QString& fileName, ShowDocument& doc, QString* error, QStringList* warnings = nullptr,
                  int32_t languageId = 1033);
// The same from text; baseFolder resolves the picture path. The message names no file.
bool ParseShow(const QByteArray& text, const QString& baseFolder, ShowDocument& doc, QString* error,
               QStringList* warnings = nullptr, int32_t languageId = 1033);

// Writes the show atomically (a temporary file, then a rename): on failure
// the previous file is left as it was.
bool WriteShowFile(const QString& fileName, const ShowDocument& doc, QString* error, int32_t languageId = 1033);
// The file's content: members in the order above, data in its own order, and
// 32-bit values as their shortest text (FileNumber), so that a show saved,
// loaded and saved again is the same byte for byte.
nlohmann::ordered_json ShowToJson(const ShowDocument& doc, const QString& baseFolder);

// Between the document and the live project and editor. Shell values that a
// load would refuse (NaN, beyond MaxCoordinate) are captured as 0 or clamped.
ShowDocument CaptureShow(const Project& project, const Editor& editor);
void ApplyShow(const ShowDocument& doc, Project& project, Editor& editor);

}  // namespace skylance
