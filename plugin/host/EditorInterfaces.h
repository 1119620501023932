#pragma once
// The host's show editor: time format, time line, selection, player state.

#include <cstddef>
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

// Data of evShowLength. The plug-in fills ContentEnd with the time its own
// content ends (ms, 0 when it has none); a host that knows the message puts
// the show's length into Length (ms) and keeps it otherwise at 0.
struct TevShowLength {
  int32_t ContentEnd;
  int32_t Length;
};
static_assert(sizeof(TevShowLength) == 8);
static_assert(offsetof(TevShowLength, ContentEnd) == 0);
static_assert(offsetof(TevShowLength, Length) == 4);

// Data of evPlayRange: play the time line from From to To (ms) and stop
// there. With AskOnly set the host only answers. A host that can play sets
// Accepted to 1; one that does not know the message leaves it at 0.
struct TevPlayRange {
  int32_t From;
  int32_t To;
  uint8_t AskOnly;
  uint8_t Accepted;
  uint8_t Reserved[2];
};
static_assert(sizeof(TevPlayRange) == 12);
static_assert(offsetof(TevPlayRange, From) == 0);
static_assert(offsetof(TevPlayRange, To) == 4);
static_assert(offsetof(TevPlayRange, AskOnly) == 8);
static_assert(offsetof(TevPlayRange, Accepted) == 9);
