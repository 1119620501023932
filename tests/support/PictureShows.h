#pragma once
// A show whose site picture is one colour, for tests that open shows of the
// same placement with other pictures.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

namespace test_support {

// Writes `folder`/site.png, filled with `color`, and `folder`/show.skyshow: a
// 200 m site whose picture, unturned at the origin, covers `pictureMetres`
// square. Returns the show's file name, or an empty text when either file
// could not be written.
inline QString WriteOneColourPictureShow(const QString& folder, const QColor& color, int pictureMetres) {
  if (!QDir().mkpath(folder)) return {};
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(color);
  if (!image.save(folder + "/site.png")) return {};
  QFile show(folder + "/show.skyshow");
  if (!show.open(QIODevice::WriteOnly)) return {};
  const QString text = QStringLiteral(
                           R"({"site": {"size": 200, "picture": "site.png", "pictureX": 0, "pictureY": 0,
                            "pictureRotation": 0, "pictureWidth": %1, "pictureHeight": %1}})")
                           .arg(pictureMetres);
  if (show.write(text.toUtf8()) < 0) return {};
  return show.fileName();
}

}  // namespace test_support
