/*
 * Turns the command line into an AppOptions, or into a one-line message that says what is wrong.
 * ParseAppOptions resets the result, lets Qt split the arguments, then checks the options one
 * after another and stops at the first mistake, so a failed call can leave the options half
 * filled. Text values go through Single, which rejects repeats, and numbers then through ParseInt,
 * which checks their range. AppUsage prints from the same Parser definitions, so option names and
 * descriptions are written only once.
 */
#include "AppOptions.h"

#include <QCommandLineParser>
#include <QLocale>

#include "core/System.h"

namespace skylance::app {

namespace {

// The option objects are members because they serve twice: as definitions handed to the parser and
// as keys for isSet and values later. A new option has to be added to addOptions in the
// constructor and also to the list in AppUsage, or --help will not show it.
struct Parser {
  QCommandLineParser parser;
  QCommandLineOption noWindow{QStringLiteral("no-window"), QStringLiteral("Host mode 6: no windows; plug-ins load, save and play.")};
  QCommandLineOption lang{QStringLiteral("lang"), QStringLiteral("User-interface language (1049 Russian, 1033 English)."),
                          QStringLiteral("LCID")};
  QCommandLineOption timeFormat{QStringLiteral("time-format"), QStringLiteral("Editor time format 0..6."),
                                QStringLiteral("N")};
  QCommandLineOption play{QStringLiteral("play"),
                          QStringLiteral("Play from FROM to TO ms, moving the time line every STEP ms, then stop."),
                          QStringLiteral("FROM:TO:STEP")};
  QCommandLineOption cameraTrack{QStringLiteral("camera-track"),
                                 QStringLiteral("Write every set-camera message as CSV (\"-\": standard output)."),
                                 QStringLiteral("FILE")};
  QCommandLineOption save{QStringLiteral("save"), QStringLiteral("Save the project to FILE before exiting."),
                          QStringLiteral("FILE")};
  QCommandLineOption screenshot{QStringLiteral("screenshot"),
                                QStringLiteral("Render the main window to FILE (PNG or JPEG, by its name), then exit."),
                                QStringLiteral("FILE")};
  QCommandLineOption size{QStringLiteral("size"), QStringLiteral("Main window size for --screenshot, e.g. 1280x800."),
                          QStringLiteral("WxH")};
  QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};

  Parser() {
    parser.setApplicationDescription(QStringLiteral("Skylance show editor (host stand-in)."));
    // With this mode -lang 1049 means the same as --lang 1049. Qt's default would read it as the
    // bundled short options -l, -a, -n and -g.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({noWindow, lang, timeFormat, play, cameraTrack, save, screenshot, size, help});
    parser.addPositionalArgument(QStringLiteral("PROJECT.skyshow"),
                                 QStringLiteral("The show to open; without it a new, empty show."));
  }
};

// An option given twice is a mistake in a script, not a wish for the last value.
bool Single(const Parser& p, const QCommandLineOption& option, QString* value, QString* error) {
  const QStringList values = p.parser.values(option);
  if (values.size() > 1) {
    if (error) *error = QStringLiteral("option --%1 given more than once").arg(option.names().constLast());
    return false;
  }
  *value = values.value(0);
  return true;
}

// Accepts decimal only, with spaces around it allowed. Empty text, "0x409" and numbers too big for
// 64 bits all fail through ok, and value is left untouched on failure.
bool ParseInt(const QString& text, int64_t min, int64_t max, int64_t* value) {
  bool ok = false;
  const qlonglong v = text.trimmed().toLongLong(&ok, 10);
  if (!ok || v < min || v > max) return false;
  *value = v;
  return true;
}

}  // namespace

bool IsKnownLanguage(int64_t languageId) { return languageId == LanguageRussian || languageId == LanguageEnglish; }

int32_t SystemLanguageId() {
  return QLocale::system().language() == QLocale::Russian ? LanguageRussian : LanguageEnglish;
}

bool ParseAppOptions(const QStringList& arguments, AppOptions& options, QString* error) {
  // Starts from the defaults, so nothing from an earlier parse survives in a reused object.
  options = AppOptions{};
  Parser p;
  if (!p.parser.parse(arguments)) {
    if (error) *error = p.parser.errorText();
    return false;
  }
  // Help wins over the checks below: --help --lang 5 still succeeds. An unknown option has already
  // failed in parse() above.
  if (p.parser.isSet(p.help)) {
    options.ShowHelp = true;
    return true;
  }
  options.NoWindow = p.parser.isSet(p.noWindow);

  QString text;
  if (!Single(p, p.lang, &text, error)) return false;
  if (p.parser.isSet(p.lang)) {
    int64_t lang = 0;
    // The range check comes first, so the value is known to fit the int32_t cast below. For
    // example, 1031 is in range but is refused by IsKnownLanguage.
    if (!ParseInt(text, 1, 0xFFFF, &lang) || !IsKnownLanguage(lang)) {
      if (error)
        *error = QStringLiteral("--lang: \"%1\" is not a language of this program; use 1049 (Russian) or 1033 (English)")
                     .arg(text);
      return false;
    }
    options.LanguageId = int32_t(lang);
    options.LanguageGiven = true;
  } else {
    // LanguageGiven stays false here, which lets RunApplication replace this value with the
    // remembered language.
    options.LanguageId = SystemLanguageId();
  }

  if (!Single(p, p.timeFormat, &text, error)) return false;
  if (p.parser.isSet(p.timeFormat)) {
    int64_t format = 0;
    if (!ParseInt(text, 0, 6, &format)) {
      if (error) *error = QStringLiteral("--time-format needs a number from 0 to 6, not \"%1\"").arg(text);
      return false;
    }
    options.TimeFormat = int(format);
  }

  if (!Single(p, p.play, &text, error)) return false;
  if (p.parser.isSet(p.play)) {
    PlaySpec play;
    QString why;
    // The parser of the host words its own message, which is passed on unchanged.
    if (!Host::ParsePlaySpec(text, play, &why)) {
      if (error) *error = why;
      return false;
    }
    options.Play = play;
  }

  if (!Single(p, p.cameraTrack, &options.CameraTrackFile, error)) return false;
  if (!Single(p, p.save, &options.SaveFile, error)) return false;
  if (!Single(p, p.screenshot, &options.ScreenshotFile, error)) return false;
  // Single lets an empty value through, as in --save= with nothing after it. Without this check
  // the empty name would look like an absent option, and the run would silently skip the work it
  // was asked for.
  for (const auto* option : {&p.cameraTrack, &p.save, &p.screenshot}) {
    if (p.parser.isSet(*option) && p.parser.value(*option).isEmpty()) {
      if (error) *error = QStringLiteral("option --%1 needs a file name").arg(option->names().constLast());
      return false;
    }
  }
  if (!Single(p, p.size, &text, error)) return false;
  if (p.parser.isSet(p.size)) {
    // Lower case first, so 1280X800 works too. It splits into "1280" and "800" and gives
    // QSize(1280, 800), while 1280x800x2 has three parts and is refused.
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    int64_t w = 0, h = 0;
    if (parts.size() != 2 || !ParseInt(parts[0], 320, 8192, &w) || !ParseInt(parts[1], 240, 8192, &h)) {
      if (error) *error = QStringLiteral("--size needs WIDTHxHEIGHT in pixels, from 320x240 to 8192x8192, not \"%1\"").arg(text);
      return false;
    }
    options.WindowSize = QSize(int(w), int(h));
  }
  if (options.NoWindow && !options.ScreenshotFile.isEmpty()) {
    if (error) *error = QStringLiteral("--screenshot needs a window; it cannot be combined with --no-window");
    return false;
  }

  const QStringList positional = p.parser.positionalArguments();
  if (positional.size() > 1) {
    if (error) *error = QStringLiteral("only one project file may be given");
    return false;
  }
  // Without a positional argument value(0) gives an empty string, which RunApplication takes as a
  // new show.
  options.ProjectFile = positional.value(0);
  return true;
}

QString AppUsage() {
  Parser p;
  // helpText() wants an application object for the program name; build the text alone.
  QString text = QStringLiteral("Usage: skylance [options] [PROJECT.skyshow]\n"
                                "Skylance show editor (host stand-in). Without a project: a new, empty show.\n\n"
                                "Options:\n");
  for (const QCommandLineOption* optionPtr : {&p.noWindow, &p.lang, &p.timeFormat, &p.play, &p.cameraTrack, &p.save,
                                               &p.screenshot, &p.size, &p.help}) {
    const QCommandLineOption& option = *optionPtr;
    QStringList names;
    // One-letter names get one dash and longer ones two, so the help option reads "-h, --help".
    for (const QString& name : option.names()) names << (name.size() == 1 ? "-" : "--") + name;
    QString head = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty()) head += QLatin1Char(' ') + option.valueName();
    // Both texts go into one arg() call, so a percent sign inside the first can't be taken for a
    // placeholder of the second.
    text += QStringLiteral("  %1\n      %2\n").arg(head, option.description());
  }
  return text;
}

bool NeedsOffscreenPlatform(const AppOptions& options, bool platformSet, bool displayAvailable) {
  // Batch modes come first: they use the offscreen platform even when another platform was set or
  // a display is there. Otherwise an explicitly set platform is respected.
  if (options.NoWindow || !options.ScreenshotFile.isEmpty()) return true;
  return !platformSet && !displayAvailable;
}

}  // namespace skylance::app
