#pragma once
// The host's show editor: time format, time line, selection, player state.

#include <cstdint>

#include "host/ComBase.h"
#include "host/ShellInterfaces.h"

class IEditor : public IInterface {
 public:
  LUMIVEX_RESERVED_ENTRIES(3, 4)
  virtual uint8_t GetTimeFormat() = 0;  // 5: the low 7 bits select the format
  LUMIVEX_RESERVED_ENTRY(6)
  virtual bool GetTimeDigitsOnly() = 0;  // 7
  LUMIVEX_RESERVED_ENTRIES(8, 9, 10, 11, 12, 13)
  virtual void GetSelection(IShellList** selection) = 0;  // 14: a live list
  LUMIVEX_RESERVED_ENTRY(15)
  virtual int32_t GetCurrentTime() = 0;  // 16: ms
  LUMIVEX_RESERVED_ENTRIES(17, 18, 19, 20, 21, 22, 23, 24, 25)
  virtual bool IsPlaying() = 0;  // 26

 protected:
  ~IEditor() = default;
};
