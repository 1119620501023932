#include "model/ScenarioStorage.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <limits>
#include <optional>

#include "host/DataFileInterfaces.h"
#include "host/WideStrings.h"
#include "numeric/Rounding.h"

namespace {

const char* const SectionName = "CameraActions";

// Where a stored akSetPos action without pose keys ends up looking.
constexpr TCameraPos DefaultStoredPose{{0.0f, 2.0f, -90.0f}, {0.0f, 2.0f, -90.0f}};

// A key name ("ActionTime" + index) laid out as a BSTR on the stack: the host
// only reads it, and a long scenario has a hundred thousand of them.
class Key {
 public:
  Key(const char* name, int index) {
    char16_t* out = bstr_.chars;
    for (const char* p = name; *p; ++p) *out++ = char16_t(static_cast<unsigned char>(*p));
    char digits[12];
    int count = 0;
    auto value = static_cast<uint32_t>(index);  // indices are never negative
    do {
      digits[count++] = char('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) *out++ = char16_t(digits[--count]);
    *out = 0;
    bstr_.bytes = uint32_t(out - bstr_.chars) * uint32_t(sizeof(char16_t));
  }
  PCBSTR Bstr() const { return bstr_.chars; }

 private:
  struct Layout {
    uint32_t bytes;
    char16_t chars[48];
  };
  static_assert(offsetof(Layout, chars) == sizeof(uint32_t), "the text must follow the length directly");
  Layout bstr_;
};

// A stored value that is no finite float (NaN, infinite, beyond the range) is
// no position: the key's default stands in for it.
float ReadSingle(IDataFile& file, PCBSTR section, int index, const char* name, float defaultValue) {
  return FiniteFloat(file.ReadFloat(section, Key(name, index).Bstr(), defaultValue)).value_or(defaultValue);
}

void WriteSingle(IDataFile& file, PCBSTR section, int index, const char* name, float value) {
  file.WriteFloat(section, Key(name, index).Bstr(), static_cast<long double>(value));
}

// The scenario's start pose: six keys of their own beside the actions.
const char* const StartPoseKeys[6] = {"StartPosePX", "StartPosePY", "StartPosePZ",
                                      "StartPoseTX", "StartPoseTY", "StartPoseTZ"};

float* StartPoseValues(TCameraPos& pose, int k) {
  float* const values[6] = {&pose.pxyz.x, &pose.pxyz.y, &pose.pxyz.z, &pose.txyz.x, &pose.txyz.y, &pose.txyz.z};
  return values[k];
}

// A start pose only when all six keys hold finite floats: absent keys read
// as NaN.
std::optional<TCameraPos> ReadStartPose(IDataFile& file, PCBSTR section) {
  TCameraPos pose{};
  for (int k = 0; k < 6; ++k) {
    const std::optional<float> value = FiniteFloat(
        file.ReadFloat(section, WideString(StartPoseKeys[k]).Bstr(), std::numeric_limits<long double>::quiet_NaN()));
    if (!value) return std::nullopt;
    *StartPoseValues(pose, k) = *value;
  }
  return pose;
}

void WriteStartPose(IDataFile& file, PCBSTR section, TCameraPos pose) {
  for (int k = 0; k < 6; ++k)
    file.WriteFloat(section, WideString(StartPoseKeys[k]).Bstr(), static_cast<long double>(*StartPoseValues(pose, k)));
}

}  // namespace

void LoadScenario(TCameraActionList& actions, IDataFile* dataFile) {
  actions.Clear();
  if (!dataFile) return;
  IDataFile& file = *dataFile;
  const WideString section(SectionName);
  const int32_t count = std::min(file.ReadInteger(section.Bstr(), WideString("Count").Bstr(), 0), MaxStoredActions);
  const WideString defaultCaption(DefaultActionCaption());
  for (int i = 0; i < count; ++i) {
    TCameraAction& action = *actions.Add(std::make_unique<TCameraAction>());
    action.Caption = TakeBstr(file.ReadString(section.Bstr(), Key("ActionCaption", i).Bstr(), defaultCaption.Bstr()));
    action.Time = file.ReadInteger(section.Bstr(), Key("ActionTime", i).Bstr(), 0);
    action.Duration = file.ReadInteger(section.Bstr(), Key("ActionDuration", i).Bstr(), 0);
    // Out-of-range values are kept as their low byte and written back as such.
    action.Motion = static_cast<TCameraMotion>(
        static_cast<uint8_t>(file.ReadInteger(section.Bstr(), Key("ActionMotion", i).Bstr(), cmLinear)));
    action.ActionKind = static_cast<TCameraActionKind>(
        static_cast<uint8_t>(file.ReadInteger(section.Bstr(), Key("ActionKind", i).Bstr(), akSetPos)));
    if (action.ActionKind != akSetPos) continue;
    TCameraPos& pose = action.Params.asSetPos;
    const TCameraPos& d = DefaultStoredPose;
    pose.pxyz.x = ReadSingle(file, section.Bstr(), i, "ActionPX", d.pxyz.x);
    pose.pxyz.y = ReadSingle(file, section.Bstr(), i, "ActionPY", d.pxyz.y);
    pose.pxyz.z = ReadSingle(file, section.Bstr(), i, "ActionPZ", d.pxyz.z);
    pose.txyz.x = ReadSingle(file, section.Bstr(), i, "ActionTX", d.txyz.x);
    pose.txyz.y = ReadSingle(file, section.Bstr(), i, "ActionTY", d.txyz.y);
    pose.txyz.z = ReadSingle(file, section.Bstr(), i, "ActionTZ", d.txyz.z);
  }
  // After the actions, as they are written.
  actions.StartPose = ReadStartPose(file, section.Bstr());
}

void SaveScenario(const TCameraActionList& actions, IDataFile* dataFile) {
  if (!dataFile) return;
  IDataFile& file = *dataFile;
  const WideString section(SectionName);
  file.WriteInteger(section.Bstr(), WideString("Count").Bstr(), actions.Count());
  int i = 0;
  for (const TCameraAction& action : actions) {
    file.WriteString(section.Bstr(), Key("ActionCaption", i).Bstr(), WideString(action.Caption).Bstr());
    file.WriteInteger(section.Bstr(), Key("ActionTime", i).Bstr(), action.Time);
    file.WriteInteger(section.Bstr(), Key("ActionDuration", i).Bstr(), action.Duration);
    file.WriteInteger(section.Bstr(), Key("ActionMotion", i).Bstr(), action.Motion);
    file.WriteInteger(section.Bstr(), Key("ActionKind", i).Bstr(), action.ActionKind);
    if (action.ActionKind == akSetPos) {
      const TCameraPos& pose = action.Params.asSetPos;
      WriteSingle(file, section.Bstr(), i, "ActionPX", pose.pxyz.x);
      WriteSingle(file, section.Bstr(), i, "ActionPY", pose.pxyz.y);
      WriteSingle(file, section.Bstr(), i, "ActionPZ", pose.pxyz.z);
      WriteSingle(file, section.Bstr(), i, "ActionTX", pose.txyz.x);
      WriteSingle(file, section.Bstr(), i, "ActionTY", pose.txyz.y);
      WriteSingle(file, section.Bstr(), i, "ActionTZ", pose.txyz.z);
    }
    ++i;
  }
  // Only when set: without it the file is what older readers know.
  if (actions.StartPose) WriteStartPose(file, section.Bstr(), *actions.StartPose);
}
