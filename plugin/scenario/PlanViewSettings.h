#pragma once
// What the user set up in the plug-in window and finds again at the next
// start: the plan's view options, where the splitter between the list and
// the plan stands, the flight profile below the plan and the list's columns. Kept in the user's settings file (the host's, section
// "Lumivex"); an entry that is missing or cannot be read gives its default.

#include <QString>
#include <cstdint>

#include "model/FlightProfile.h"

class TIniFile;

struct TPlanViewSettings {
  bool Picture = true;          // Action1: the site picture shown
  bool HalfTransparent = true;  // Action2
  bool Products = false;        // Action3
  bool AnglesAlways = true;     // Action5, else Action6
  bool CaptionsAlways = true;   // Action7, else Action8
  // The list's share of the splitter's width, per mille; 0: not set yet.
  int32_t ListShare = 0;
  bool Path3D = true;  // Action20: the camera path in the host's 3D preview
  bool Profile = true;  // Action25: the flight profile below the plan
  // The profile's height in pixels; 0: not set yet.
  int32_t ProfileHeight = 0;
  // Speeds above it are marked in the profile and the list (m/s).
  double SpeedLimit = DefaultSpeedLimit;
  bool HeightColumn = false;  // Action27: the list's height column
  // Action28, else Action29: the paths and view cones of every action, or
  // of the selected ones only.
  bool PathsAll = true;

  bool operator==(const TPlanViewSettings&) const = default;
};

inline constexpr const char* PlanViewSection = "Lumivex";
// A share the splitter keeps: neither side shrinks to nothing.
inline constexpr int32_t PlanListShareMin = 50;
inline constexpr int32_t PlanListShareMax = 950;
inline constexpr int32_t ProfileHeightMin = 40;
inline constexpr int32_t ProfileHeightMax = 4000;

// The settings as stored; each entry that is missing or not a plain 0 or 1
// (a share: not a whole number within PlanListShareMin..Max; the profile's
// height: not one within ProfileHeightMin..Max; the speed limit: not a number
// within SpeedLimitMin..Max) keeps its default.
TPlanViewSettings ReadPlanViewSettings(const TIniFile& file);
// Writes every entry; false when the file cannot be written.
bool WritePlanViewSettings(TIniFile& file, const TPlanViewSettings& settings);
