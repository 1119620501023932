/*
 * Translates the plan's view settings to and from text entries in one section of the settings
 * file. Reading checks each entry by itself, so a damaged one costs only its own option. Reader
 * and writer share nothing but the key names, spelled out in both: a new setting needs a line in
 * each, under the same key.
 */
#include "scenario/PlanViewSettings.h"

#include "utils/IniFiles.h"

namespace {

const QString kSection = QString::fromLatin1(PlanViewSection);

// "1" or "0"; anything else is a damaged entry.
bool ReadSwitch(const TIniFile& file, const char* key, bool fallback) {
  // Only the exact texts count: "true" or "2" gives the fallback.
  const QString text = file.ReadString(kSection, QString::fromLatin1(key), QString());
  if (text == QLatin1String("1")) return true;
  if (text == QLatin1String("0")) return false;
  return fallback;
}

int32_t ReadShare(const TIniFile& file, int32_t fallback) {
  bool ok = false;
  const int32_t value = file.ReadString(kSection, QStringLiteral("ListShare"), QString()).toInt(&ok);
  // A share out of range is dropped, not clamped: 400 is kept, while 960 gives the fallback rather
  // than 950. The ok flag is needed because toInt also returns 0 for text it cannot convert.
  return ok && value >= PlanListShareMin && value <= PlanListShareMax ? value : fallback;
}

int32_t ReadProfileHeight(const TIniFile& file, int32_t fallback) {
  bool ok = false;
  const int32_t value = file.ReadString(kSection, QStringLiteral("ProfileHeight"), QString()).toInt(&ok);
  // Same rule as for the share: 30 gives the fallback, not the minimum of 40, and "120.5" fails as
  // a whole number.
  return ok && value >= ProfileHeightMin && value <= ProfileHeightMax ? value : fallback;
}

double ReadSpeedLimit(const TIniFile& file, double fallback) {
  bool ok = false;
  // Written with a point whatever the user's locale.
  const double value = file.ReadString(kSection, QStringLiteral("SpeedLimit"), QString()).toDouble(&ok);
  // A NaN fails both comparisons and so ends as the fallback too.
  return ok && value >= SpeedLimitMin && value <= SpeedLimitMax ? value : fallback;
}

}  // namespace

TPlanViewSettings ReadPlanViewSettings(const TIniFile& file) {
  // The defaults come from the member initialisers of the struct, the one place to change them.
  const TPlanViewSettings defaults;
  TPlanViewSettings s;
  s.Picture = ReadSwitch(file, "Picture", defaults.Picture);
  s.HalfTransparent = ReadSwitch(file, "HalfTransparent", defaults.HalfTransparent);
  s.Products = ReadSwitch(file, "Products", defaults.Products);
  s.AnglesAlways = ReadSwitch(file, "AnglesAlways", defaults.AnglesAlways);
  s.CaptionsAlways = ReadSwitch(file, "CaptionsAlways", defaults.CaptionsAlways);
  s.Path3D = ReadSwitch(file, "Path3D", defaults.Path3D);
  s.ListShare = ReadShare(file, defaults.ListShare);
  s.Profile = ReadSwitch(file, "Profile", defaults.Profile);
  s.ProfileHeight = ReadProfileHeight(file, defaults.ProfileHeight);
  s.SpeedLimit = ReadSpeedLimit(file, defaults.SpeedLimit);
  s.HeightColumn = ReadSwitch(file, "HeightColumn", defaults.HeightColumn);
  s.PathsAll = ReadSwitch(file, "PathsAll", defaults.PathsAll);
  return s;
}

bool WritePlanViewSettings(TIniFile& file, const TPlanViewSettings& s) {
  // Must write the very texts that ReadSwitch accepts.
  const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  // QString::number keeps six significant digits by default, so a limit of 12.34567 is stored as
  // 12.3457.
  std::vector<std::pair<QString, QString>> entries = {
      {QStringLiteral("Picture"), flag(s.Picture)},
      {QStringLiteral("HalfTransparent"), flag(s.HalfTransparent)},
      {QStringLiteral("Products"), flag(s.Products)},
      {QStringLiteral("AnglesAlways"), flag(s.AnglesAlways)},
      {QStringLiteral("CaptionsAlways"), flag(s.CaptionsAlways)},
      {QStringLiteral("Path3D"), flag(s.Path3D)},
      {QStringLiteral("Profile"), flag(s.Profile)},
      {QStringLiteral("SpeedLimit"), QString::number(s.SpeedLimit)},
      {QStringLiteral("HeightColumn"), flag(s.HeightColumn)},
      {QStringLiteral("PathsAll"), flag(s.PathsAll)},
  };
  // Zero stands for "not set yet" and lies below PlanListShareMin, so the reader would refuse it;
  // no entry is passed on.
  if (s.ListShare != 0) entries.emplace_back(QStringLiteral("ListShare"), QString::number(s.ListShare));
  // The height follows the same rule, zero being below ProfileHeightMin.
  if (s.ProfileHeight != 0) entries.emplace_back(QStringLiteral("ProfileHeight"), QString::number(s.ProfileHeight));
  // One replacement of the file for all of them.
  return file.WriteSectionValues(kSection, entries);
}
