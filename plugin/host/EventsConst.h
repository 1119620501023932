#pragma once
// Identifiers of the host events and messages.

#include <cstddef>

#include "host/ComBase.h"
#include "host/WideStrings.h"

// System
constexpr TGUID evSystemInitialized = MakeGuid("{C5F4AD5B-DD38-4DF1-BECE-2DB79618B0D9}");
constexpr TGUID evSystemFinalizing = MakeGuid("{DB01570C-A43F-4B45-9EBB-4267C4026834}");
constexpr TGUID evSystemEvent3 = MakeGuid("{B430402F-6BC7-4B19-9438-8004FCA7BB88}");
constexpr TGUID evSystemSetupLeave = MakeGuid("{327F7175-B77D-401D-A01D-AC8D66605139}");
constexpr TGUID evSystemEvent5 = MakeGuid("{7D8E7008-0DCE-4669-9490-B6CF6A9B1F83}");
constexpr TGUID evSystemEvent6 = MakeGuid("{A2ED5852-3932-417B-9EE7-D8D2C79416BE}");
constexpr TGUID evSystemIdle = MakeGuid("{2F518B0D-8377-41A8-BF24-1DC3D4A66545}");
constexpr TGUID evWindowsChanged = MakeGuid("{FFC9C1FF-CE5D-47FA-B4F0-C151D84C16CE}");

// Project
constexpr TGUID evProjectClear = MakeGuid("{3E4E8BBD-8C02-4219-A9D7-F407AB1ABF40}");
constexpr TGUID evProjectChanged = MakeGuid("{215759C4-8CDD-42DC-A523-73D4A471CB02}");
constexpr TGUID evProjectLoaded = MakeGuid("{32FF023F-C495-456D-8541-90137091DC98}");
constexpr TGUID evProjectEvent12 = MakeGuid("{74A2BC15-2EEB-4D45-A60E-BDAFC02E1B85}");
constexpr TGUID evProjectLoading = MakeGuid("{ED2080B7-896A-401D-95C1-50A88F3D3891}");
constexpr TGUID evProjectSaving = MakeGuid("{4F03FD32-4B88-4D51-86CA-384A995CB6B6}");
constexpr TGUID evProjectEvent15 = MakeGuid("{1C74B279-BFB5-4F90-9203-F281FEE250F4}");

// Editor and player
constexpr TGUID evEditorEvent16 = MakeGuid("{BC8D89F8-E835-4857-BDBB-C102D49F90EB}");
constexpr TGUID evEditorEvent17 = MakeGuid("{B83AE2D4-506F-4D88-9CEB-AAC772645C90}");
constexpr TGUID evEditorEvent18 = MakeGuid("{A19E0434-E493-4938-B220-2F11752F115B}");
constexpr TGUID evEditorEvent19 = MakeGuid("{DC2FA632-3752-4EAF-B534-9E5C2EFCEEC5}");
constexpr TGUID evEditorTimeLineChanged = MakeGuid("{C0AE7F95-D7C6-41F9-A9B2-3086652630A4}");
constexpr TGUID evEditorEvent21 = MakeGuid("{913EACBD-BB3F-4D5F-B86F-AF06FCCEEF50}");
constexpr TGUID evEditorSelectionChanged = MakeGuid("{FDD8A9E6-4817-4277-83A2-AF7F53B7F8DE}");
constexpr TGUID evEditorEvent23 = MakeGuid("{76570796-7098-41F5-99E1-349EE4AA0247}");
constexpr TGUID evPlayerStart = MakeGuid("{EDA931E0-CF7C-4599-825C-9905A30E8ED2}");
constexpr TGUID evEvent25 = MakeGuid("{E6B90E35-62D0-4CF1-AD68-AF29481EA81D}");
constexpr TGUID evEvent26 = MakeGuid("{A6E84A2A-BF12-4ADB-826C-FD57988A583D}");
constexpr TGUID evEvent27 = MakeGuid("{15327167-AC63-4DAD-BA68-451CBA2D229B}");
constexpr TGUID evEvent28 = MakeGuid("{21062EA1-C048-4464-9A05-ADCBBB0C2FE0}");
constexpr TGUID evEvent29 = MakeGuid("{82F3A47E-70D3-4244-9B24-D7544E5A043C}");

// Visual style
constexpr TGUID evStyleChanged = MakeGuid("{3B2358AC-C8A3-42FA-A367-3F5098050CCE}");

// Camera messages: data is a pointer to a TCamera.
constexpr TGUID evSetCamera = MakeGuid("{2044ACA4-59C8-4E49-9C83-364600E1224B}");
constexpr TGUID evGetCamera = MakeGuid("{B3189DBC-6AD2-4381-9219-1A9F43C881AF}");

// The shells canvas asks whether shells may move: data is the address of a
// Boolean the host may set to True to refuse the move.
constexpr TGUID evMoveQuery = MakeGuid("{40CBA813-F7A3-4844-8620-464184FEF873}");

// The plug-in moves the editor's time line ("previous/next action"): data is
// the address of a 32-bit time in ms. A message rather than an editor entry,
// so that a host that does not know it simply ignores it. The host moves the
// time line as its own player does, raising the time-line event.
constexpr TGUID evSetEditorTime = MakeGuid("{6F1D3A52-8C47-4B9E-A2D0-3E5B7C914F68}");

// The plug-in says a word in the host's status line (why a drag on its plan
// did nothing): data is the address of a TevStatusText. A message of its
// own, so that a host that does not know it simply ignores it; the host
// copies the text before Send returns.
constexpr TGUID evShowStatusText = MakeGuid("{9B3E61D4-27A8-4C5F-8E1B-6D0F4A2C7E95}");

#pragma pack(push, 1)
struct TevStatusText {
  PCBSTR Text;  // a BSTR (its length before it); null: the empty text
};
#pragma pack(pop)
static_assert(offsetof(TevStatusText, Text) == 0);
static_assert(sizeof(TevStatusText) == sizeof(void*));

// A plug-in hands the host's 3D preview shapes to draw over it: data is the
// address of a TevPreviewOverlay (Scene3DInterfaces.h). One set per key,
// replaced whole by the next message under that key, forgotten when empty.
// A host that does not know the message ignores it.
constexpr TGUID evSetPreviewOverlay = MakeGuid("{01CB590E-52C8-4DEA-8E07-260C5DAE304A}");

// The plug-in says where its content ends and learns the show's length: data
// is the address of a TevShowLength (EditorInterfaces.h). Sent whenever the
// scenario may have changed; the host's time line spans the length.
constexpr TGUID evShowLength = MakeGuid("{5C0B8E4A-1F2D-4B7A-9E63-7A4D2C8F1B05}");

// The plug-in plays a stretch of the show ("play action"): data is the
// address of a TevPlayRange (EditorInterfaces.h). The host plays as its own
// player does, raising the player-start and time-line events, and stops at
// the end of the stretch.
constexpr TGUID evPlayRange = MakeGuid("{9A3E61C7-4D58-4F0B-B2A9-6E1C0D7F3A84}");
// The plug-in names the undo step its edit makes ("Move 3 products"): data is
// the address of a TUndoStepName, whose text the host copies at once. Sent
// just before the project-changed event of the edit; the last name before the
// step is taken wins. A host that does not know it keeps a name of its own.
constexpr TGUID evNameUndoStep = MakeGuid("{36340203-CECE-44EF-9DFB-347E6107D7F1}");

// The host puts a step of its undo history back: sent just before the
// loading and loaded events that carry the show back, data the address of a
// TUndoRestore. A plug-in that hears it keeps its view and selection through
// those two events instead of opening the show afresh.
constexpr TGUID evUndoRestore = MakeGuid("{BA14C467-3282-413C-AF8A-F421BEBA30CA}");

#pragma pack(push, 1)
struct TUndoStepName {
  const char16_t* Text;  // a BSTR: the step's name in the user's language; null: no name
};
static_assert(offsetof(TUndoStepName, Text) == 0);
static_assert(sizeof(TUndoStepName) == sizeof(void*));

struct TUndoRestore {
  int32_t Redo;  // 0: an undo puts the show before a step back, 1: a redo the show after it
};
static_assert(offsetof(TUndoRestore, Redo) == 0);
static_assert(sizeof(TUndoRestore) == 4);
#pragma pack(pop)
