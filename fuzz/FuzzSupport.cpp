/*
 * Gives the fuzz targets a Qt application, a scratch folder and a cursor over the input bytes. The
 * application and the folder are function-local statics, made on the first call and shared by
 * later ones. WriteFuzzFile puts its files in that folder and ends the run through FuzzFail when a
 * write falls short.
 */
#include "FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

void FuzzFail(const char* file, int line, const char* condition, const QString& detail) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n%s\n", file, line, condition, qUtf8Printable(detail));
  std::fflush(stderr);
  std::abort();
}

QApplication& FuzzApplication() {
  static QApplication* app = [] {
    // Qt picks its platform while QApplication is constructed, so this comes first; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // QApplication keeps using argc and argv for its whole life, so they have to be static.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

QString FuzzFolder() {
  // In memory where there is such a file system: saving a show syncs the file
  // to disk, which would take most of every run.
  static const QString base = [] {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
  }();
  static QTemporaryDir folder(base + QStringLiteral("/lumivex-fuzz-XXXXXX"));
  return folder.path();
}

QString WriteFuzzFile(const QString& name, const QByteArray& bytes) {
  const QString path = FuzzFolder() + QLatin1Char('/') + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    FuzzFail(__FILE__, __LINE__, "write", path);
  return path;
}

uint8_t FuzzReader::Byte() { return pos_ < size_ ? uint8_t(data_[pos_++]) : 0; }

QByteArray FuzzReader::Line() {
  size_t end = pos_;
  while (end < size_ && data_[end] != '\n') ++end;
  QByteArray line(data_ + pos_, qsizetype(end - pos_));
  // For "ab\ncd" the first call returns "ab" and leaves pos_ at 3; the second returns "cd" and
  // stops at 5, the size.
  pos_ = end < size_ ? end + 1 : end;
  return line;
}

QByteArray FuzzReader::Rest() {
  QByteArray rest(data_ + pos_, qsizetype(size_ - pos_));
  pos_ = size_;
  return rest;
}
