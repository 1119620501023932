#include "core/Editor.h"

#include "core/EventManager.h"
#include "host/EventsConst.h"

namespace skylance {

Editor::Editor(EventManager* events) : events_(events), selection_(MakeCom<ShellList>(true)) {}

void Editor::GetSelection(IShellList** selection) {
  if (selection) *selection = NewRef<IShellList>(selection_.Get());
}

bool Editor::SetTimeFormat(uint8_t format) {
  if (format > MaxTimeFormat) return false;
  timeFormat_ = format;
  return true;
}

void Editor::SetCurrentTime(int32_t ms) {
  currentTime_ = ms;
  // Handlers get a copy: one that writes through the pointer cannot move the time line.
  int32_t time = ms;
  if (events_) events_->Send(evEditorTimeLineChanged, &time);
}

}  // namespace skylance
