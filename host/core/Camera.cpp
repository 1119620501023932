/*
 * Writes camera poses as lines of text to a file it opens or a stream it is lent. Open and Attach
 * both end the track before and write the header; Write then adds lines. A failed write is only
 * remembered in failed_, and Close reports it and resets the writer for another track.
 */
#include "core/Camera.h"

#include <cerrno>
#include <cstring>

namespace skylance {

std::string CameraTrackWriter::FormatLine(int32_t timeMs, const CameraPose& pose) {
  char buf[256];
  const auto& p = pose.Position;
  const auto& t = pose.Target;
  std::snprintf(buf, sizeof buf, "%d,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g", int(timeMs), double(p.x), double(p.y),
                double(p.z), double(t.x), double(t.y), double(t.z));
  return buf;
}

bool CameraTrackWriter::Open(const QString& file, QString* error) {
  Close();
  if (file == "-") {
    Attach(stdout);
    return true;
  }
  std::FILE* f = std::fopen(QFile::encodeName(file).constData(), "w");
  if (!f) {
    if (error) *error = QStringLiteral("cannot write %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  Attach(f);
  // Set after Attach, which clears it; otherwise Close would leave the file open.
  owned_ = true;
  return true;
}

void CameraTrackWriter::Attach(std::FILE* stream) {
  Close();
  file_ = stream;
  owned_ = false;
  failed_ = false;
  if (file_ && std::fprintf(file_, "%s\n", Header) < 0) failed_ = true;
}

void CameraTrackWriter::Write(int32_t timeMs, const CameraPose& pose) {
  if (!file_) return;
  if (std::fprintf(file_, "%s\n", FormatLine(timeMs, pose).c_str()) < 0) failed_ = true;
}

bool CameraTrackWriter::Close(QString* error) {
  bool ok = !failed_;
  if (file_) {
    if (std::fflush(file_) != 0) ok = false;
    // A lent stream such as stdout is flushed but stays open for its owner.
    if (owned_ && std::fclose(file_) != 0) ok = false;
  }
  file_ = nullptr;
  owned_ = false;
  failed_ = false;
  if (!ok && error) *error = QStringLiteral("the camera track could not be written completely");
  return ok;
}

CameraTrackWriter::~CameraTrackWriter() { Close(); }

}  // namespace skylance
