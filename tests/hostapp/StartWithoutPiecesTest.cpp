// The host started from an installation that lacks a piece of the plug-in:
// its library missing or not a library, its descriptor garbage, its language
// files gone. A batch run names the plug-in that did not load and why once
// and stops with status 1 before it writes anything; the editor names it in
// a dialog and works without it, the show's data of that plug-in kept as it
// is and saved back unchanged.

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "MainWindow.h"
#include "TestSupport.h"
#include "core/ProjectFile.h"

using namespace skylance;
using namespace skylance::app;

namespace {

// Each test gets its own copy of the staged installation, and one piece of it is then spoiled
// before anything starts. One test runs the copied program as a child process and judges exit
// status, error output and files written; the other builds Host and MainWindow inside the test
// process. What both expect hangs on the case's reason text: if it is empty the plug-in must load,
// otherwise that text must turn up in what is reported. Root paths are joined by plain
// concatenation, so they must end in a slash.
const QString Stage = QStringLiteral(LUMIVEX_STAGE_DIR "/");
const QString BinDir = QStringLiteral(LUMIVEX_HOST_BIN_DIR);

// QFile::copy neither creates folders nor overwrites, so the folder is made first, and a target
// that already exists gives false.
bool CopyFile(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).absolutePath());
  return QFile::copy(from, to);
}

// A whole installation of the test's own: program, plug-in, languages,
// styles, settings and the demo show, copied from the staged layout.
bool CopyInstallation(const QString& root) {
  bool ok = CopyFile(Stage + BinDir + "/skylance", root + BinDir + "/skylance");
  // The mode is set outright, so the copy can be started whatever permissions came with it.
  QFile::setPermissions(root + BinDir + "/skylance", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The copy stands before "&& ok", so the remaining files are still copied after a failure, while
  // one failure keeps the result false.
  for (const char* file : {"plugins/lumivex/lumivex.so", "plugins/lumivex/lumivex.ini", "skylance.ini",
                           "examples/demo.skyshow", "examples/site.png"})
    ok = CopyFile(Stage + file, root + file) && ok;
  for (const QString& folder : {QStringLiteral("locales"), QStringLiteral("styles")})
    for (const QString& name : QDir(Stage + folder).entryList(QDir::Files))
      ok = CopyFile(Stage + folder + "/" + name, root + folder + "/" + name) && ok;
  return ok;
}

// Empty bytes succeed too, as 0 written equals size 0, and leave an empty file; the "descriptor
// empty" case relies on that.
bool Overwrite(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The status counts only when finished is true; a crash, a timeout or a failed start leaves
// finished false.
struct ProgramRun {
  int status = -1;
  bool finished = false;
  QString err;
};

ProgramRun StartProgram(const QString& root, const QString& configHome, const QStringList& args) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The child picks its own platform plug-in instead of inheriting the one set for the tests.
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  // Keeps the settings of the user who runs the tests out of the result, and the child's settings
  // out of theirs.
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
  program.setProcessEnvironment(env);
  program.start(root + BinDir + "/skylance", args);
  ProgramRun run;
  run.finished = program.waitForFinished(120000) && program.exitStatus() == QProcess::NormalExit;
  // Matters after a timeout: the child would otherwise still be running when its output is read.
  if (!run.finished) program.kill();
  run.status = program.exitCode();
  run.err = QString::fromLocal8Bit(program.readAllStandardError());
  return run;
}

// An unreadable file gives a JSON string with the error, so it cannot pass for a section that is
// an object, and the failure output shows why. A section that is not there gives null.
nlohmann::json Section(const QString& file, const char* name) {
  ShowDocument doc;
  QString error;
  if (!ReadShowFile(file, doc, &error)) return nlohmann::json("unreadable: " + error.toStdString());
  return doc.Data.value(name, nlohmann::json());
}

// The take function gets the root of the copied installation and returns false if it could not do
// its damage, which fails SetUp rather than letting a whole installation be tested. The reason is
// matched as part of a message, not as all of it.
struct MissingPiece {
  const char* what;
  std::function<bool(const QString& root)> take;
  const char* reason;  // empty: the plug-in still loads
};

const std::vector<MissingPiece>& MissingPieces() {
  // In the broken library's bytes the literal is split after \x7f because the E that follows is
  // itself a hex digit and would be read into the escape.
  static const std::vector<MissingPiece> pieces = {
      {"library missing", [](const QString& root) { return QFile::remove(root + "plugins/lumivex/lumivex.so"); },
       "lumivex.so not found"},
      {"library not a library",
       [](const QString& root) { return Overwrite(root + "plugins/lumivex/lumivex.so", "\x7f" "ELF broken"); },
       "cannot be loaded"},
      {"library cut short",
       [](const QString& root) {
         // The first third stays, so unlike the case before, the file still begins with the real
         // library's bytes.
         QFile lib(root + "plugins/lumivex/lumivex.so");
         return lib.open(QIODevice::ReadWrite) && lib.resize(lib.size() / 3);
       },
       "cannot be loaded"},
      {"descriptor garbage",
       [](const QString& root) {
         // The length is given because the third byte is zero: read as a C string, the array would
         // end after two bytes. The 19 bytes are 3 + 8 for "[[plugin" + 1 for the line break + 7
         // for "library".
         return Overwrite(root + "plugins/lumivex/lumivex.ini", QByteArray("\xff\xfe\x00[[plugin\nlibrary\n", 19));
       },
       "no key \"library\" in section \"plugin\""},
      {"descriptor empty", [](const QString& root) { return Overwrite(root + "plugins/lumivex/lumivex.ini", {}); },
       "no key \"library\" in section \"plugin\""},
      {"language files missing", [](const QString& root) { return QDir(root + "locales").removeRecursively(); }, ""},
  };
  return pieces;
}

class StartWithoutPiecesTest : public ::testing::TestWithParam<MissingPiece> {
 protected:
  static void SetUpTestSuite() { hostapp_test::App(); }
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path() + "/install/";
    ASSERT_TRUE(CopyInstallation(root_));
    // The piece goes only after the full copy, so a failure here is about the damage and not about
    // a file that was never staged.
    ASSERT_TRUE(GetParam().take(root_)) << GetParam().what;
    show_ = root_ + "examples/demo.skyshow";
  }
  // True when the reason's first character is the terminating zero, that is, when the reason is
  // empty.
  bool PluginLoads() const { return !*GetParam().reason; }

  QTemporaryDir dir_;
  QString root_;
  QString show_;
};

TEST_P(StartWithoutPiecesTest, ABatchRunSaysOnceWhyAndStopsBeforeWritingAnything) {
  const QString saved = dir_.filePath("saved.skyshow");
  const QString track = dir_.filePath("track.csv");
  const QString shot = dir_.filePath("batch.png");
  // One run for each kind of output: a saved show, a camera track and a screenshot. The last goes
  // without --no-window.
  const QStringList runs[] = {
      {"--no-window", "--lang", "1033", "--save", saved, show_},
      {"--no-window", "--lang", "1033", "--play", "0:2000:500", "--camera-track", track, show_},
      {"--lang", "1033", "--size", "800x600", "--screenshot", shot, show_},
  };
  for (const QStringList& args : runs) {
    const ProgramRun run = StartProgram(root_, dir_.filePath("config"), args);
    const std::string what = args.join(' ').toStdString();
    ASSERT_TRUE(run.finished) << what << run.err.toStdString();
    EXPECT_EQ(run.status, PluginLoads() ? 0 : 1) << what << run.err.toStdString();
    if (PluginLoads()) {
      EXPECT_FALSE(run.err.contains(QStringLiteral("plugins/lumivex"))) << what << run.err.toStdString();
    } else {
      // Exactly one mention of the descriptor: zero would mean silence, two a repeated message.
      EXPECT_EQ(run.err.count(QStringLiteral("plugins/lumivex/lumivex.ini")), 1) << what << run.err.toStdString();
      EXPECT_TRUE(run.err.contains(QLatin1String(GetParam().reason))) << what << run.err.toStdString();
    }
  }
  // Checks both directions: with the plug-in all three files must exist, without it none of them.
  for (const QString& file : {saved, track, shot}) EXPECT_EQ(QFile::exists(file), PluginLoads()) << file.toStdString();
  if (PluginLoads()) {
    const nlohmann::json scenario = Section(show_, "CameraActions");
    // Without this check, two files that both lack the section would compare equal as null.
    ASSERT_TRUE(scenario.is_object());
    EXPECT_EQ(Section(saved, "CameraActions"), scenario);
  }
}

TEST_P(StartWithoutPiecesTest, TheEditorOpensWithoutThePluginAndNamesIt) {
  // The window itself: the status line and the dialog name the plug-in, its
  // dock is not there, and the show's other data is at hand.
  HostOptions options;
  options.LanguageId = LanguageEnglish;
  options.RootFolder = root_;
  options.SettingsFile = root_ + "skylance.ini";
  // The copy may have come over read-only from the staged layout.
  QFile::setPermissions(options.SettingsFile, QFile::ReadOwner | QFile::WriteOwner);
  Host host(options);
  auto window = std::make_unique<MainWindow>(host, LanguageEnglish);
  const QStringList problems = host.LoadPlugins();
  // Lost language files are not a plug-in problem, so that case expects an empty list.
  EXPECT_EQ(problems.size(), PluginLoads() ? 0 : 1) << problems.join('\n').toStdString();
  QString error;
  ASSERT_TRUE(window->OpenProject(show_, &error)) << error.toStdString();
  window->ReportPluginProblems(problems);
  host.SystemInitialized();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(window->DockFor(QStringLiteral("lumivex")) != nullptr, PluginLoads());
  if (!PluginLoads()) {
    EXPECT_TRUE(window->StatusText().startsWith(QStringLiteral("Plug-in not loaded: "))) << window->StatusText().toStdString();
    EXPECT_TRUE(window->StatusText().contains(QLatin1String(GetParam().reason)));
    // ReportPluginProblems has already returned, so the dialog does not block its caller; waiting
    // here runs the event loop until it is up.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 2000));
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("pluginProblems"));
    EXPECT_TRUE(box->text().contains(QLatin1String(GetParam().reason))) << box->text().toStdString();
    box->close();
  }
  const QString saved = dir_.filePath("saved-in-editor.skyshow");
  // Saved with the plug-in absent in the failing cases, so its section has to come through the
  // host untouched.
  ASSERT_TRUE(window->SaveProject(saved, &error)) << error.toStdString();
  EXPECT_EQ(Section(saved, "CameraActions"), Section(show_, "CameraActions"));
  window.reset();
}

INSTANTIATE_TEST_SUITE_P(Pieces, StartWithoutPiecesTest, ::testing::ValuesIn(MissingPieces()),
                         [](const ::testing::TestParamInfo<MissingPiece>& info) {
                           // Test names may hold only letters, digits and underscores, and must be
                           // unique: "library cut short" becomes "library_cut_short". A new case's
                           // text has to keep to that, since only spaces are replaced.
                           QString name = QString::fromLatin1(info.param.what);
                           return name.replace(' ', '_').toStdString();
                         });

}  // namespace
