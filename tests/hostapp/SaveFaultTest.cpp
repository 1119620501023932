// Saving a show when the file system lets the editor down, with the real
// plug-in from the staged layout: a file system that is full, a show file
// that another program deleted or replaced while it was open, a folder that
// went away. Every save either writes the whole new file or is refused with
// a message that says what happened; a refused save leaves the previous file
// as it was, the editor keeps its changes and stays modified, and a save to
// another place still works.

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

#include "MainWindow.h"
#include "TestSupport.h"
#include "core/ProjectFile.h"

using namespace skylance;
using namespace skylance::app;

namespace {

const QString Stage = QStringLiteral(LUMIVEX_STAGE_DIR "/");

QByteArray ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

int StoredCount(const QString& file) {
  ShowDocument doc;
  QString error;
  if (!ReadShowFile(file, doc, &error)) return -2;
  return doc.Data.value("CameraActions", nlohmann::json::object()).value("Count", -1);
}

// Answers the next warning box with OK and keeps its text.
class Acknowledge {
 public:
  Acknowledge() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      timer_.stop();
      shown = true;
      text = box->text();
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
    });
    timer_.start();
  }
  bool shown = false;
  QString text;

 private:
  QTimer timer_;
};

// A small tmpfs of its own, mounted for the test and gone after it. Only a
// user allowed to mount (root, as in CI) gets one.
class SmallFileSystem {
 public:
  SmallFileSystem(const QString& mountPoint, int kilobytes) : path_(mountPoint) {
    QDir().mkpath(path_);
    if (geteuid() != 0) {
      why_ = QStringLiteral("not running as root: no file system of the test's own can be mounted");
      return;
    }
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    if (mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
      why_ = QStringLiteral("tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
      return;
    }
    mounted_ = true;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  QString why() const { return why_; }
  QString path() const { return path_; }

  // Writes a file until the file system refuses more: it is then really full.
  bool Fill(const QString& name) {
    QFile filler(path_ + QLatin1Char('/') + name);
    if (!filler.open(QIODevice::WriteOnly)) return false;
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    return true;
  }

 private:
  QString path_;
  QString why_;
  bool mounted_ = false;
};

class SaveFaultTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { hostapp_test::App(); }

  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  void TearDown() override {
    window_.reset();
    host_.reset();
  }

  // Copies the demo show with its picture into folder and opens it in an
  // editor with the real plug-in; then changes the show through the plug-in.
  void OpenChangedDemo(const QString& folder) {
    show_ = folder + QStringLiteral("/show.skyshow");
    ASSERT_TRUE(QFile::copy(Stage + QStringLiteral("examples/demo.skyshow"), show_));
    ASSERT_TRUE(QFile::copy(Stage + QStringLiteral("examples/site.png"), folder + QStringLiteral("/site.png")));
    QFile::setPermissions(show_, QFile::ReadOwner | QFile::WriteOwner);
    const QString settings = dir_.filePath(QStringLiteral("skylance.ini"));
    QFile::copy(Stage + QStringLiteral("skylance.ini"), settings);
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
    HostOptions options;
    options.LanguageId = LanguageEnglish;
    options.RootFolder = Stage;
    options.SettingsFile = settings;
    host_ = std::make_unique<Host>(options);
    window_ = std::make_unique<MainWindow>(*host_, LanguageEnglish);
    ASSERT_TRUE(host_->LoadPlugins().isEmpty());
    QString error;
    ASSERT_TRUE(window_->OpenProject(show_, &error)) << error.toStdString();
    host_->SystemInitialized();
    window_->MarkUnmodified();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    original_ = ReadAll(show_);
    originalCount_ = StoredCount(show_);
    ASSERT_GT(originalCount_, 1);
    DeleteFirstAction();
    window_->CheckModified();
    ASSERT_TRUE(window_->IsModified());
  }

  // The plug-in's own command: the first camera action goes.
  void DeleteFirstAction() {
    QDockWidget* dock = window_->DockFor(QStringLiteral("lumivex"));
    ASSERT_NE(dock, nullptr);
    auto* list = dock->findChild<QTreeView*>(QStringLiteral("List"));
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(list->model()->index(0, 0));
    auto* remove = dock->findChild<QAction*>(QStringLiteral("Action9"));
    ASSERT_NE(remove, nullptr);
    QTimer::singleShot(50, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        box->button(QMessageBox::Yes)->click();
    });
    remove->trigger();
  }

  // Ctrl+S as the user gives it; the warning it may show is answered.
  bool SaveFromTheMenu(QString* warning) {
    Acknowledge ok;
    const bool saved = window_->CommandSave();
    if (warning) *warning = ok.shown ? ok.text : QString();
    return saved;
  }

  // What a refused save leaves behind: the editor still holds the change and
  // says it is unsaved; a save elsewhere writes it.
  void ExpectChangeKeptAndSavableElsewhere() {
    window_->CheckModified();
    EXPECT_TRUE(window_->IsModified());
    EXPECT_TRUE(window_->windowTitle().contains(QLatin1Char('*'))) << window_->windowTitle().toStdString();
    EXPECT_EQ(host_->ProjectFileName(), QFileInfo(show_).absoluteFilePath());
    const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere.skyshow"));
    QString error;
    ASSERT_TRUE(window_->SaveProject(elsewhere, &error)) << error.toStdString();
    EXPECT_EQ(StoredCount(elsewhere), originalCount_ - 1);
    window_->CheckModified();
    EXPECT_FALSE(window_->IsModified());
    EXPECT_EQ(host_->ProjectFileName(), QFileInfo(elsewhere).absoluteFilePath());
  }

  QTemporaryDir dir_;
  QString show_;
  QByteArray original_;
  int originalCount_ = 0;
  std::unique_ptr<Host> host_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(SaveFaultTest, AFullFileSystemRefusesTheSaveAndKeepsThePreviousFile) {
  SmallFileSystem disk(dir_.filePath(QStringLiteral("disk")), 256);
  if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
  OpenChangedDemo(disk.path());
  ASSERT_TRUE(disk.Fill(QStringLiteral("filler")));
  const QStringList before = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);

  QString warning;
  EXPECT_FALSE(SaveFromTheMenu(&warning));
  EXPECT_TRUE(warning.contains(QStringLiteral("show.skyshow"))) << warning.toStdString();
  EXPECT_TRUE(warning.contains(QStringLiteral("the previous file is as it was"))) << warning.toStdString();
  EXPECT_TRUE(warning.contains(QStringLiteral("No space left on device"))) << warning.toStdString();
  EXPECT_FALSE(window_->StatusText().startsWith(QStringLiteral("Saved")));
  EXPECT_EQ(ReadAll(show_), original_);
  // No half-written temporary file is left to fill the disk further.
  EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
  ExpectChangeKeptAndSavableElsewhere();

  // Room again: the save onto the first place goes through whole.
  ASSERT_TRUE(QFile::remove(disk.path() + QStringLiteral("/filler")));
  QString error;
  ASSERT_TRUE(window_->SaveProject(show_, &error)) << error.toStdString();
  EXPECT_EQ(StoredCount(show_), originalCount_ - 1);
}

TEST_F(SaveFaultTest, TheProgramsSaveOntoAFullFileSystemFailsWithAMessage) {
  SmallFileSystem disk(dir_.filePath(QStringLiteral("disk")), 256);
  if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
  const QString show = disk.path() + QStringLiteral("/show.skyshow");
  ASSERT_TRUE(QFile::copy(Stage + QStringLiteral("examples/demo.skyshow"), show));
  QFile::setPermissions(show, QFile::ReadOwner | QFile::WriteOwner);
  const QByteArray original = ReadAll(show);
  // A time format of its own, so the file to write differs from the one there.
  ASSERT_TRUE(disk.Fill(QStringLiteral("filler")));

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
  program.setProcessEnvironment(env);
  program.start(Stage + QStringLiteral(LUMIVEX_HOST_BIN_DIR "/skylance"),
                {QStringLiteral("--no-window"), QStringLiteral("--lang"), QStringLiteral("1033"),
                 QStringLiteral("--time-format"), QStringLiteral("5"), QStringLiteral("--save"), show,
                 Stage + QStringLiteral("examples/demo.skyshow")});
  ASSERT_TRUE(program.waitForFinished(60000));
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("No space left on device"))) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("the previous file is as it was"))) << err.toStdString();
  EXPECT_EQ(ReadAll(show), original);
}

TEST_F(SaveFaultTest, AShowFileDeletedByAnotherProgramIsWrittenAnewWhole) {
  OpenChangedDemo(dir_.path());
  ASSERT_TRUE(QFile::remove(show_));
  QString warning;
  EXPECT_TRUE(SaveFromTheMenu(&warning)) << warning.toStdString();
  EXPECT_TRUE(warning.isEmpty());
  EXPECT_EQ(StoredCount(show_), originalCount_ - 1);
  window_->CheckModified();
  EXPECT_FALSE(window_->IsModified());
}

TEST_F(SaveFaultTest, AShowFileReplacedByAnotherProgramIsReplacedWholeByTheSave) {
  OpenChangedDemo(dir_.path());
  // Another program writes its own version beside it and renames it over the show.
  const QString theirs = dir_.filePath(QStringLiteral("theirs.tmp"));
  ASSERT_TRUE(WriteAll(theirs, "{\"site\": {\"size\": 50}, \"data\": {\"Other\": {\"Key\": 1}}}"));
  ASSERT_EQ(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(show_).constData()), 0);
  QString warning;
  EXPECT_TRUE(SaveFromTheMenu(&warning)) << warning.toStdString();
  ShowDocument saved;
  QString error;
  ASSERT_TRUE(ReadShowFile(show_, saved, &error)) << error.toStdString();
  EXPECT_EQ(saved.Site.Size, 200);
  EXPECT_EQ(saved.Data.value("CameraActions", nlohmann::json::object()).value("Count", -1), originalCount_ - 1);
  EXPECT_FALSE(saved.Data.contains("Other"));
}

TEST_F(SaveFaultTest, AShowThatCannotBeWrittenWhereItWasIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(const QString& show)> breakIt;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"its folder was deleted", [](const QString& show) { QDir(QFileInfo(show).absolutePath()).removeRecursively(); },
       "No such file or directory"},
      {"a folder took its place",
       [](const QString& show) {
         QFile::remove(show);
         QDir().mkpath(show + QStringLiteral("/inside"));
       },
       "this is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = dir_.filePath(QStringLiteral("show-%1").arg(&c - cases.data()));
    ASSERT_TRUE(QDir().mkpath(folder));
    OpenChangedDemo(folder);
    c.breakIt(show_);
    const QByteArray left = ReadAll(show_);
    QString warning;
    EXPECT_FALSE(SaveFromTheMenu(&warning));
    EXPECT_TRUE(warning.contains(QStringLiteral("show.skyshow"))) << warning.toStdString();
    EXPECT_TRUE(warning.contains(QLatin1String(c.reason))) << warning.toStdString();
    EXPECT_EQ(ReadAll(show_), left);
    ExpectChangeKeptAndSavableElsewhere();
    TearDown();
  }
}

}  // namespace
