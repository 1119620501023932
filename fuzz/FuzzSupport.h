#pragma once
// Shared by the fuzz targets: the application object, scratch files, splitting
// an input into parts, and the check that stops a run on a broken property.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

class QApplication;

// Stops the run (as a crash, so the fuzzer keeps the input) when a property
// of the code under test does not hold.
#define FUZZ_CHECK(condition, ...)                                   \
  do {                                                               \
    if (!(condition)) FuzzFail(__FILE__, __LINE__, #condition, QString(__VA_ARGS__)); \
  } while (false)

[[noreturn]] void FuzzFail(const char* file, int line, const char* condition, const QString& detail);

// One offscreen application object for the whole run; Qt's messages are dropped.
QApplication& FuzzApplication();

// A folder of this process, created on first use and removed at exit.
QString FuzzFolder();
// Writes bytes to a file of FuzzFolder() and returns its path.
QString WriteFuzzFile(const QString& name, const QByteArray& bytes);

// Reads an input part by part: a line (up to "\n", which is dropped), a byte,
// or the rest.
class FuzzReader {
 public:
  FuzzReader(const uint8_t* data, size_t size) : data_(reinterpret_cast<const char*>(data)), size_(size) {}
  uint8_t Byte();
  QByteArray Line();
  QByteArray Rest();
  bool AtEnd() const { return pos_ >= size_; }

 private:
  const char* data_;
  size_t size_;
  size_t pos_ = 0;
};
