// The host program's parts that need no window: command line, time label,
// view projection and camera gestures, style files.

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "AppOptions.h"
#include "AppTexts.h"
#include "PreviewView.h"
#include "StyleCatalog.h"
#include "TestSupport.h"
#include "UserSettings.h"
#include "core/IniSettings.h"

using namespace skylance;
using namespace skylance::app;

namespace {

// Puts a program name in front, as argv has one. An empty list must still parse and leave
// ProjectFile empty, so the first entry is never taken for a file name.
QStringList Args(std::initializer_list<const char*> list) {
  QStringList args{QStringLiteral("skylance")};
  for (const char* a : list) args << QString::fromUtf8(a);
  return args;
}

TEST(AppOptionsTest, ReadsEveryOption) {
  AppOptions o;
  QString error;
  // The "-" after --camera-track has to be read as that option's value, though it starts like an
  // option. The bare word at the end becomes the project file.
  ASSERT_TRUE(ParseAppOptions(Args({"--no-window", "--lang", "1033", "--time-format", "4", "--play", "100:2000:50",
                                    "--camera-track", "-", "--save", "out.skyshow", "show.skyshow"}),
                              o, &error))
      << error.toStdString();
  EXPECT_TRUE(o.NoWindow);
  EXPECT_EQ(o.LanguageId, 1033);
  // TimeFormat and Play are optional values, so each is asserted before it is dereferenced.
  ASSERT_TRUE(o.TimeFormat);
  EXPECT_EQ(*o.TimeFormat, 4);
  ASSERT_TRUE(o.Play);
  EXPECT_EQ(o.Play->From, 100);
  EXPECT_EQ(o.Play->To, 2000);
  EXPECT_EQ(o.Play->Step, 50);
  EXPECT_EQ(o.CameraTrackFile, "-");
  EXPECT_EQ(o.SaveFile, "out.skyshow");
  EXPECT_EQ(o.ProjectFile, "show.skyshow");
  EXPECT_TRUE(o.IsBatch());
}

TEST(AppOptionsTest, DefaultsGiveAnInteractiveNewShow) {
  AppOptions o;
  QString error;
  ASSERT_TRUE(ParseAppOptions(Args({}), o, &error));
  EXPECT_FALSE(o.IsBatch());
  EXPECT_TRUE(o.ProjectFile.isEmpty());
  EXPECT_EQ(o.LanguageId, SystemLanguageId());
  // An option not given stays empty rather than 0, because 0 is itself a valid time format.
  EXPECT_FALSE(o.TimeFormat);
  // --camera-track alone does not end the program: it records an interactive session.
  ASSERT_TRUE(ParseAppOptions(Args({"--camera-track", "t.csv"}), o, &error));
  EXPECT_FALSE(o.IsBatch());
  // Each of these options alone makes the run a batch, unlike --camera-track above.
  for (auto args : {Args({"--play", "0:0:1"}), Args({"--save", "x"}), Args({"--screenshot", "x.png"})}) {
    ASSERT_TRUE(ParseAppOptions(args, o, &error)) << error.toStdString();
    EXPECT_TRUE(o.IsBatch()) << args.join(' ').toStdString();
  }
}

TEST(AppOptionsTest, RefusesWhatIsOutOfPlace) {
  // Each list breaks one rule: an unknown option, a missing value, text or a fraction where a
  // whole number belongs, a range that ends before it starts (10:5:1), a step of 0 that would
  // never advance, an end time beyond 32 bits, an empty file name, a screenshot wanted without a
  // window, an option given twice, and a second project file.
  const std::vector<QStringList> bad = {
      Args({"--bogus"}),
      Args({"--lang"}),
      Args({"--lang", "russian"}),
      Args({"--lang", "0"}),
      Args({"--lang", "70000"}),
      Args({"--time-format", "7"}),
      Args({"--time-format", "-1"}),
      Args({"--time-format", "2.5"}),
      Args({"--play", "10:5:1"}),
      Args({"--play", "0:100:0"}),
      Args({"--play", "0:100"}),
      Args({"--play", "0:99999999999:1"}),
      Args({"--save", ""}),
      Args({"--no-window", "--screenshot", "x.png"}),
      Args({"--save", "a", "--save", "b"}),
      Args({"one.skyshow", "two.skyshow"}),
  };
  for (const QStringList& args : bad) {
    // Options and error are new for each list, so a message left by the case before cannot satisfy
    // the check that error is filled.
    AppOptions o;
    QString error;
    EXPECT_FALSE(ParseAppOptions(args, o, &error)) << args.join(' ').toStdString();
    EXPECT_FALSE(error.isEmpty()) << args.join(' ').toStdString();
  }
}

TEST(AppOptionsTest, OffscreenPlatformWhenNoWindowCanBeShown) {
  AppOptions plain, noWindow, shot;
  noWindow.NoWindow = true;
  shot.ScreenshotFile = "x.png";
  // With plain options, offscreen is needed just when both flags are false. NoWindow and a
  // screenshot file override them: noWindow asks for offscreen even with both flags true.
  EXPECT_FALSE(NeedsOffscreenPlatform(plain, false, true));
  EXPECT_FALSE(NeedsOffscreenPlatform(plain, true, false));  // the user's choice stands
  EXPECT_TRUE(NeedsOffscreenPlatform(plain, false, false));
  EXPECT_TRUE(NeedsOffscreenPlatform(noWindow, true, true));
  EXPECT_TRUE(NeedsOffscreenPlatform(shot, false, true));
}

TEST(AppOptionsTest, LanguagesAndSizes) {
  AppOptions o;
  QString error;
  ASSERT_TRUE(ParseAppOptions(Args({"--lang", "1049", "--screenshot", "a.jpg", "--size", "640x480"}), o, &error));
  EXPECT_TRUE(o.LanguageGiven);
  EXPECT_EQ(o.WindowSize, QSize(640, 480));
  // 0x419 is 1049 written in hexadecimal, an offered language, yet it is refused because the
  // number must be decimal. The message has to list both accepted numbers so that the user can
  // correct the command.
  for (const char* lang : {"1031", "1036", "0x419"}) {
    EXPECT_FALSE(ParseAppOptions(Args({"--lang", lang}), o, &error)) << lang;
    EXPECT_TRUE(error.contains("1049") && error.contains("1033")) << error.toStdString();
  }
  // The first three and 640*480 are malformed. 100x100 and 99999x480 are well formed but fall
  // outside the accepted range.
  for (const char* size : {"640", "640x", "x480", "100x100", "640*480", "99999x480"})
    EXPECT_FALSE(ParseAppOptions(Args({"--size", size}), o, &error)) << size;
}

TEST(UserSettingsTest, SeededFromTheInstallationAndKeptAfterwards) {
  QTemporaryDir dir;
  const QString installed = dir.filePath("installed.ini");
  {
    // The enclosing block ends f's life and so closes the file: the text is on disk before
    // PrepareUserSettingsFile reads it.
    QFile f(installed);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Skylance]\nStyle=dark.qss\n");
  }
  QFile::setPermissions(installed, QFile::ReadOwner);  // an installation the user cannot write
  // This folder does not exist yet, so the call has to create it together with the skylance folder
  // inside.
  const QString config = dir.filePath("config");
  const QString mine = PrepareUserSettingsFile(config, installed);
  EXPECT_EQ(mine, config + "/skylance/skylance.ini");
  EXPECT_EQ(IniReadValue(mine, "Skylance", "Style").value_or(QString()), "dark.qss");
  // The installed file has no Language key, so there is nothing to remember until RememberLanguage
  // writes one.
  EXPECT_FALSE(RememberedLanguage(mine));
  ASSERT_TRUE(RememberLanguage(mine, 1033));
  EXPECT_EQ(RememberedLanguage(mine).value_or(0), 1033);
  // Later starts keep the user's file as it is.
  EXPECT_EQ(PrepareUserSettingsFile(config, installed), mine);
  // Copying the installed file a second time would have lost this value, since that file holds no
  // language.
  EXPECT_EQ(RememberedLanguage(mine).value_or(0), 1033);
  // A stored number that is not an offered language counts as no choice at all, so a hand-edited
  // file cannot select one.
  IniWriteValue(mine, "Skylance", "Language", "7");
  EXPECT_FALSE(RememberedLanguage(mine));
  // No folder of the user's can be made (its place is a file): the installation's file is used.
  const QString blocked = dir.filePath("blocked");
  // Opening for writing creates an empty plain file. A folder cannot be made beneath it, even by
  // root, so the fallback is reached whatever the user's rights.
  QFile(blocked).open(QIODevice::WriteOnly);
  EXPECT_EQ(PrepareUserSettingsFile(blocked, installed), installed);
}

// The tests run as root, who writes any file whatever its mode: the mode bits
// themselves say whether the user could keep a choice.
TEST(UserSettingsTest, TheCopyOfAReadOnlyInstalledFileIsWritableByItsOwner) {
  QTemporaryDir dir;
  const QString installed = dir.filePath("skylance.ini");
  {
    QFile f(installed);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Skylance]\nStyle=dark.qss\n");
  }
  // Mode 0444, as a package installs it.
  ASSERT_TRUE(QFile::setPermissions(installed, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup |
                                                   QFile::ReadOther));
  const QString mine = PrepareUserSettingsFile(dir.filePath("config"), installed);
  // If the fallback had returned the installed file itself, the mode checks below would be looking
  // at the wrong file.
  ASSERT_NE(mine, installed);
  const QFile::Permissions mode = QFile::permissions(mine);
  // QFile::copy carries the source's permissions over, so a plain copy of a 0444 file would be
  // read-only too. The owner's write bit has to be added to the copy.
  EXPECT_TRUE(mode & QFile::WriteOwner) << std::hex << int(mode);
  EXPECT_TRUE(mode & QFile::ReadOwner) << std::hex << int(mode);
  EXPECT_FALSE(QFile::permissions(installed) & QFile::WriteOwner) << "the installation is left as it is";
}

TEST(AppTextsTest, LanguagesAndTimeLabels) {
  EXPECT_EQ(Text(Txt::MenuFile, 1049), QStringLiteral("&Файл"));
  EXPECT_EQ(Text(Txt::MenuFile, 1033), QStringLiteral("&File"));
  EXPECT_EQ(Text(Txt::MenuPlugins, 1031), QStringLiteral("&Plug-ins"));  // any other language: English
  // Count_ has no text of its own; asking for it gives an empty string.
  EXPECT_TRUE(Text(Txt::Count_, 1049).isEmpty());

  // Fractions are cut, not rounded: 61999 ms without a fraction shows 0:01:01, and 12345 ms with
  // two digits shows .34. In format 4 the last field is a frame number, 12 for half a second.
  // 3723004 ms is 1 h + 2 min + 3 s + 4 ms, which also checks the zero padding. Adding 0x80 to
  // format 2 leaves its text unchanged.
  struct Case {
    int32_t ms;
    int format;
    const char* text;
  } cases[] = {
      // The plug-ins' time text: a clock with the format's fraction or frames.
      {0, 0, "0:00:00"},           {61999, 0, "0:01:01"},       {12345, 1, "0:00:12.3"},
      {12345, 2, "0:00:12.34"},    {12345, 3, "0:00:12.345"},   {12500, 4, "0:00:12:12"},
      {3723004, 3, "1:02:03.004"}, {5000, 0x80 | 2, "0:00:05.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatTimeLabel(c.ms, c.format), QString::fromUtf8(c.text)) << c.ms << " format " << c.format;
}

CameraPose Pose(TD3DVectorCamera p, TD3DVectorCamera t) {
  CameraPose pose;
  pose.Position = p;
  pose.Target = t;
  return pose;
}

// Length of the line from camera to target: orbit and pan must keep it, while zoom scales it
// within limits.
double Distance(const CameraPose& p) {
  const double dx = p.Position.x - p.Target.x, dy = p.Position.y - p.Target.y, dz = p.Position.z - p.Target.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST(ViewProjectionTest, ProjectsTheTargetToTheCentreAndRightToTheRight) {
  // Camera and target are at the same height, so the view is level and the target lies on its
  // axis, at half of 800 x 600.
  const ViewProjection view(Pose({0, 2, -90}, {0, 2, 0}), QSizeF(800, 600));
  auto centre = view.Project({0, 2, 0});
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x(), 400, 1e-9);
  EXPECT_NEAR(centre->y(), 300, 1e-9);
  // Looking along +z, +x is on the right and higher points are further up.
  auto right = view.Project({10, 2, 0});
  auto up = view.Project({0, 12, 0});
  ASSERT_TRUE(right && up);
  EXPECT_GT(right->x(), 400);
  // Screen y grows downwards, so a higher point has the smaller y.
  EXPECT_LT(up->y(), 300);
  // Behind the camera nothing is drawn.
  EXPECT_FALSE(view.Project({0, 2, -100}));
}

TEST(ViewProjectionTest, ClipsSegmentsAtTheNearPlaneAndSurvivesDegeneratePoses) {
  const ViewProjection view(Pose({0, 10, 0}, {0, 10, 10}), QSizeF(400, 400));
  QPointF a, b;
  // A line on the ground from behind to in front of the camera: clipped, both ends finite.
  ASSERT_TRUE(view.ProjectSegment({0, 0, -50}, {0, 0, 50}, &a, &b));
  EXPECT_TRUE(std::isfinite(a.x()) && std::isfinite(a.y()) && std::isfinite(b.x()) && std::isfinite(b.y()));
  // Both ends, at z = -50 and z = -10, are behind the camera at z = 0, so no part is left to clip.
  EXPECT_FALSE(view.ProjectSegment({0, 0, -50}, {5, 0, -10}, &a, &b));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Neither pose has a view direction: in the first the camera sits on its target, in the second a
  // coordinate is not a number. Projection must then refuse points and segments instead of
  // returning NaN.
  for (const CameraPose& pose : {Pose({1, 1, 1}, {1, 1, 1}), Pose({nan, 0, 0}, {0, 0, 0})}) {
    const ViewProjection bad(pose, QSizeF(400, 400));
    EXPECT_TRUE(bad.IsDegenerate());
    EXPECT_FALSE(bad.Project({0, 0, 0}));
    EXPECT_FALSE(bad.ProjectSegment({0, 0, 0}, {1, 1, 1}, &a, &b));
  }
  // Straight down: a roll is still chosen.
  const ViewProjection down(Pose({0, 50, 0}, {0, 0, 0}), QSizeF(400, 400));
  EXPECT_FALSE(down.IsDegenerate());
  EXPECT_TRUE(down.Project({0, 0, 0}));
}

TEST(ClipToRectTest, KeepsTheVisiblePartOfAConvexPolygon) {
  const QRectF view(0, 0, 100, 50);
  // Area by the shoelace formula; the modulo joins the last corner to the first. The sum is twice
  // the area, with a sign that depends on the winding, hence abs and the halving: the 10 x 10
  // square sums to 200. An empty polygon skips the loop, so there is no modulo by zero.
  auto area = [](const QPolygonF& p) {
    double twice = 0;
    for (qsizetype i = 0; i < p.size(); ++i) {
      const QPointF& a = p[i];
      const QPointF& b = p[(i + 1) % p.size()];
      twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
  };
  // The view is 100 x 50, so covering it gives 5000 and covering it from y = 25 down gives 2500.
  // The triangle is 20 wide and 35 high, area 350; the tip above y = 0 is 10 high and 20 * 10 / 35
  // = 5.71 wide, so about 28.57 goes and 321.43 stays.
  struct Case {
    QPolygonF polygon;
    double area;
  } cases[] = {
      {QPolygonF({{10, 10}, {20, 10}, {20, 20}, {10, 20}}), 100},                // inside: unchanged
      {QPolygonF({{-1e7, -1e7}, {1e7, -1e7}, {1e7, 1e7}, {-1e7, 1e7}}), 5000},  // far out all round: the view
      {QPolygonF({{-1e6, 25}, {1e6, 25}, {1e6, 1e6}, {-1e6, 1e6}}), 2500},       // the ground from a low camera
      {QPolygonF({{200, 0}, {300, 0}, {300, 50}}), 0},                           // beside the view
      {QPolygonF({{50, -10}, {60, 25}, {40, 25}}), 350 - 20.0 * 10 / 35 * 10 / 2},  // tip cut off
      {QPolygonF(), 0},
  };
  for (const Case& c : cases) {
    const QPolygonF clipped = ClipToRect(c.polygon, view);
    EXPECT_NEAR(area(clipped), c.area, 1e-6) << c.area;
    // The right area alone would not prove that the corners lie inside. The view is widened by
    // 1e-9 because a computed cut may round to just beyond the edge.
    for (const QPointF& p : clipped) EXPECT_TRUE(view.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(p)) << p.x() << " " << p.y();
  }
}

TEST(CameraGestureTest, OrbitKeepsTargetAndDistanceAndStopsShortOfTheZenith) {
  const CameraPose start = Pose({0, 20, -90}, {0, 0, 0});
  const CameraPose turned = OrbitCamera(start, 0.5, 0.0);
  EXPECT_FLOAT_EQ(turned.Target.x, 0);
  EXPECT_NEAR(Distance(turned), Distance(start), 1e-3);
  EXPECT_NEAR(turned.Position.y, start.Position.y, 1e-3);
  EXPECT_GT(std::abs(turned.Position.x), 1);
  // A lift of 10 goes far past the vertical. It is held short of it, so some sideways offset from
  // the target remains and the view keeps a horizontal direction.
  const CameraPose high = OrbitCamera(start, 0, 10);
  EXPECT_NEAR(Distance(high), Distance(start), 1e-3);
  EXPECT_GT(std::hypot(high.Position.x, high.Position.z), 0.5);  // never straight above
  // With camera and target in one point there is no radius to turn, and the pose must come back
  // unmoved rather than as NaN.
  const CameraPose same = OrbitCamera(Pose({3, 3, 3}, {3, 3, 3}), 1, 1);
  EXPECT_FLOAT_EQ(same.Position.x, 3);
}

TEST(CameraGestureTest, ZoomAndPan) {
  // Level at 5 m: above the floor of the gestures.
  const CameraPose start = Pose({0, 5, -100}, {0, 5, 0});
  // The factor multiplies the distance of 100, and the result is held between 1 and 20000. A
  // factor that is not a number leaves the distance alone.
  EXPECT_NEAR(Distance(ZoomCamera(start, 0.5)), 50, 1e-3);
  EXPECT_NEAR(Distance(ZoomCamera(start, 1e-9)), 1, 1e-3);  // not into the target
  EXPECT_NEAR(Distance(ZoomCamera(start, 1e9)), 20000, 1e-1);
  EXPECT_NEAR(Distance(ZoomCamera(start, std::numeric_limits<double>::quiet_NaN())), 100, 1e-3);

  const CameraPose panned = PanCamera(start, 100, 0, 600);
  // Dragging right moves the scene right: the camera goes to -x, target with it.
  EXPECT_LT(panned.Position.x, -1);
  // Camera and target shift by the same amount, so the viewing direction and the distance stay.
  EXPECT_FLOAT_EQ(panned.Position.x, panned.Target.x);
  EXPECT_NEAR(Distance(panned), 100, 1e-3);
  EXPECT_FLOAT_EQ(panned.Position.y, 5);
}

TEST(CameraGestureTest, NoGestureTakesTheCameraBelowHalfAMetre) {
  struct Case {
    const char* what;
    CameraPose pose;
    // Lambdas without captures convert to this plain function pointer, so each case writes its
    // gesture's numbers inside its own lambda.
    CameraPose (*gesture)(const CameraPose&);
    double height;       // the camera's height after the gesture
    double distance;     // < 0: not checked
  };
  // Orbit keeps its radius even when the height is held: the first case has sqrt(10² + 100²) =
  // 100.4988. Zooming by 0.1 from height 2 towards a target at -10 would end at -10 + 12 * 0.1 =
  // -8.8, so the camera is lifted to the minimum. Where lifting may change the distance, it is
  // given as -1 and not checked.
  const Case cases[] = {
      {"orbit down past the ground", Pose({0, 10, -100}, {0, 0, 0}), [](const CameraPose& p) { return OrbitCamera(p, 0, -1); },
       MinCameraHeight, 100.4988},
      {"orbit around a camera under the ground", Pose({0, -12.1f, -50}, {0, 0, 0}), [](const CameraPose& p) { return OrbitCamera(p, 0.3, 0); },
       MinCameraHeight, 51.4433},
      {"orbit high stays as it was", Pose({0, 30, -40}, {0, 0, 0}), [](const CameraPose& p) { return OrbitCamera(p, 0.2, 0); }, 30, 50},
      {"orbit a target far underground: raised", Pose({0, 1, -1}, {0, -50, 0}), [](const CameraPose& p) { return OrbitCamera(p, 0, -1); },
       MinCameraHeight, -1},
      {"pan at 0.1 m", Pose({0, 0.1f, -100}, {0, 0.1f, 0}), [](const CameraPose& p) { return PanCamera(p, 50, 20, 600); },
       MinCameraHeight, -1},
      {"zoom in towards a target under the ground", Pose({0, 2, -10}, {0, -10, 0}), [](const CameraPose& p) { return ZoomCamera(p, 0.1); },
       MinCameraHeight, -1},
      {"zoom out high", Pose({0, 10, -10}, {0, 0, 0}), [](const CameraPose& p) { return ZoomCamera(p, 2); }, 20, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CameraPose moved = c.gesture(c.pose);
    EXPECT_NEAR(moved.Position.y, c.height, 1e-4);
    // Tighter than the line above, which would let the camera sink up to 1e-4 below the minimum.
    EXPECT_GE(moved.Position.y, MinCameraHeight - 1e-6);
    if (c.distance >= 0) {
      EXPECT_NEAR(Distance(moved), c.distance, 1e-3);
    }
  }
}

TEST(StyleCatalogTest, FindsTheShippedStylesAndRefusesUnnamedFiles) {
  const auto styles = FindStyles(QStringLiteral(LUMIVEX_SOURCE_DIR "/host/app/styles"));
  // The exact number of shipped styles: adding or removing one means changing it here.
  ASSERT_EQ(styles.size(), 2u);
  for (const StyleFile& s : styles) {
    EXPECT_FALSE(s.Name.isEmpty());
    EXPECT_TRUE(s.Colors.value("grid").isValid()) << s.Name.toStdString();
    EXPECT_TRUE(s.Colors.value("disabledtext").isValid()) << s.Name.toStdString();
    EXPECT_TRUE(s.Sheet.contains("QMainWindow"));
  }

  QTemporaryDir dir;
  // An ASSERT inside the lambda leaves just the lambda, not the test.
  auto write = [&](const char* name, const char* text) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  // The colour that is not valid hexadecimal is dropped without refusing the file. The other three
  // files are refused whole: b has no header comment, c names no style and d never closes its
  // comment.
  write("a.qss", "/* Style: Alpha\n   Grid: #102030\n   Bad: #zz0000\n*/\nQWidget{}");
  write("b.qss", "QWidget { color: red; }");
  write("c.qss", "/* Grid: #102030 */");
  write("d.qss", "/* Style: Unterminated");
  const auto found = FindStyles(dir.path());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Name, "Alpha");
  // Written as "Grid" in the file and found as "grid": colour names are stored in lower case.
  EXPECT_EQ(found[0].Colors.value("grid"), QColor(0x10, 0x20, 0x30));
  EXPECT_FALSE(found[0].Colors.contains("bad"));
  EXPECT_FALSE(ReadStyleFile(dir.filePath("missing.qss")));
  EXPECT_FALSE(ReadStyleFile(QString()));
}

}  // namespace
