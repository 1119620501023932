#pragma once
// The host's show editor: time format, time line, selection, player state.

#include <cstdint>

#include "host/ComBase.h"
#include "host/ShellInterfaces.h"

class IEditor : public IInterface {
 public:
  LUMIVEX_RESERVED_ENTRY(3)
  LUMIVEX_RESERVED_ENTRY(4)
  virtual uint8_t GetTimeFormat() = 0;  // 5: the low 7 bits select the format
  LUMIVEX_RESERVED_ENTRY(6)
  virtual bool GetTimeDigitsOnly() = 0;  // 7
  LUMIVEX_RESERVED_ENTRY(8)
  LUMIVEX_RESERVED_ENTRY(9)
  LUMIVEX_RESERVED_ENTRY(10)
  LUMIVEX_RESERVED_ENTRY(11)
  LUMIVEX_RESERVED_ENTRY(12)
  LUMIVEX_RESERVED_ENTRY(13)
  virtual void GetSelection(IShellList** selection) = 0;  // 14: a live list
  LUMIVEX_RESERVED_ENTRY(15)
  virtual int32_t GetCurrentTime() = 0;  // 16: ms
  LUMIVEX_RESERVED_ENTRY(17)
  LUMIVEX_RESERVED_ENTRY(18)
  LUMIVEX_RESERVED_ENTRY(19)
  LUMIVEX_RESERVED_ENTRY(20)
  LUMIVEX_RESERVED_ENTRY(21)
  LUMIVEX_RESERVED_ENTRY(22)
  LUMIVEX_RESERVED_ENTRY(23)
  LUMIVEX_RESERVED_ENTRY(24)
  LUMIVEX_RESERVED_ENTRY(25)
  virtual bool IsPlaying() = 0;  // 26

 protected:
  ~IEditor() = default;
};
