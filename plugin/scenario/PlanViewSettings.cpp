#include "scenario/PlanViewSettings.h"

#include "utils/IniFiles.h"

namespace {

const QString kSection = QString::fromLatin1(PlanViewSection);

// "1" or "0"; anything else is a damaged entry.
bool ReadSwitch(const TIniFile& file, const char* key, bool fallback) {
  const QString text = file.ReadString(kSection, QString::fromLatin1(key), QString());
  if (text == QLatin1String("1")) return true;
  if (text == QLatin1String("0")) return false;
  return fallback;
}

int32_t ReadShare(const TIniFile& file, int32_t fallback) {
  bool ok = false;
  const int32_t value = file.ReadString(kSection, QStringLiteral("ListShare"), QString()).toInt(&ok);
  return ok && value >= PlanListShareMin && value <= PlanListShareMax ? value : fallback;
}

}  // namespace

TPlanViewSettings ReadPlanViewSettings(const TIniFile& file) {
  const TPlanViewSettings defaults;
  TPlanViewSettings s;
  s.Picture = ReadSwitch(file, "Picture", defaults.Picture);
  s.HalfTransparent = ReadSwitch(file, "HalfTransparent", defaults.HalfTransparent);
  s.Products = ReadSwitch(file, "Products", defaults.Products);
  s.AnglesAlways = ReadSwitch(file, "AnglesAlways", defaults.AnglesAlways);
  s.CaptionsAlways = ReadSwitch(file, "CaptionsAlways", defaults.CaptionsAlways);
  s.ListShare = ReadShare(file, defaults.ListShare);
  return s;
}

bool WritePlanViewSettings(TIniFile& file, const TPlanViewSettings& s) {
  bool ok = file.WriteBool(kSection, QStringLiteral("Picture"), s.Picture);
  ok = file.WriteBool(kSection, QStringLiteral("HalfTransparent"), s.HalfTransparent) && ok;
  ok = file.WriteBool(kSection, QStringLiteral("Products"), s.Products) && ok;
  ok = file.WriteBool(kSection, QStringLiteral("AnglesAlways"), s.AnglesAlways) && ok;
  ok = file.WriteBool(kSection, QStringLiteral("CaptionsAlways"), s.CaptionsAlways) && ok;
  if (s.ListShare != 0) ok = file.WriteInteger(kSection, QStringLiteral("ListShare"), s.ListShare) && ok;
  return ok;
}
