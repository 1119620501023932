#pragma once
// The host's 3D view camera and the recorder of set-camera messages.

#include <QFile>
#include <QString>
#include <cstdio>
#include <functional>
#include <string>

#include "host/Objects3DInterfaces.h"

namespace skylance {

struct CameraPose {
  TD3DVectorCamera Position{0.0f, 2.0f, -90.0f};
  TD3DVectorCamera Target{0.0f, 2.0f, 0.0f};
};

// Receives every set-camera message with the editor's current time.
using CameraTrackSink = std::function<void(int32_t timeMs, const CameraPose& pose)>;

// Writes camera tracks as CSV: "time_ms,px,py,pz,tx,ty,tz", one line per
// message, poses with 9 significant digits (enough for any float).
class CameraTrackWriter {
 public:
  static constexpr const char* Header = "time_ms,px,py,pz,tx,ty,tz";
  // file: "-" for standard output.
  bool Open(const QString& file, QString* error = nullptr);
  // Writes to a stream the caller owns.
  void Attach(std::FILE* stream);
  void Write(int32_t timeMs, const CameraPose& pose);
  // Flushes; false when anything failed to write.
  bool Close(QString* error = nullptr);
  ~CameraTrackWriter();
  CameraTrackWriter() = default;
  CameraTrackWriter(const CameraTrackWriter&) = delete;
  CameraTrackWriter& operator=(const CameraTrackWriter&) = delete;

  static std::string FormatLine(int32_t timeMs, const CameraPose& pose);

 private:
  std::FILE* file_ = nullptr;
  bool owned_ = false;
  bool failed_ = false;
};

}  // namespace skylance
