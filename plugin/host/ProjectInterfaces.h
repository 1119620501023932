#pragma once
// The host's project: shells, edit mode, site plan and its picture, and the
// records of the project loading and saving events.

#include <cstddef>
#include <cstdint>

#include "host/ComBase.h"
#include "host/DataFileInterfaces.h"
#include "host/ShellInterfaces.h"

class IEditMode : public IInterface {
 public:
  LUMIVEX_RESERVED_ENTRIES(3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19)
  virtual bool IsActive() = 0;  // 20

 protected:
  ~IEditMode() = default;
};

// A native bitmap owned by the host: here a pointer to a QImage.
using THostBitmap = const void*;

class ISitePicture : public IInterface {
 public:
  LUMIVEX_RESERVED_ENTRIES(3, 4, 5, 6, 7, 8, 9, 10, 11, 12)
  virtual THostBitmap GetBitmapHandle() = 0;  // 13
  LUMIVEX_RESERVED_ENTRY(14)
  virtual int32_t GetHash() = 0;  // 15: changes when the picture changes

 protected:
  ~ISitePicture() = default;
};

// The site-plan record, read in place.
struct TSitePlan {
  ISitePicture* Picture;  // 0
  uint8_t Reserved8[16 - sizeof(ISitePicture*)];
  int32_t Size;           // 16: side of the square site, metres
  float PictureX;         // 20: reference point, metres
  float Reserved24;
  float PictureY;         // 28
  float PictureRotation;  // 32: radians
  int32_t PictureWidth;   // 36: pixels
  int32_t PictureHeight;  // 40
};
static_assert(offsetof(TSitePlan, Picture) == 0);
static_assert(offsetof(TSitePlan, Size) == 16);
static_assert(offsetof(TSitePlan, PictureX) == 20);
static_assert(offsetof(TSitePlan, PictureY) == 28);
static_assert(offsetof(TSitePlan, PictureRotation) == 32);
static_assert(offsetof(TSitePlan, PictureWidth) == 36);
static_assert(offsetof(TSitePlan, PictureHeight) == 40);

class IProject : public IInterface {
 public:
  LUMIVEX_RESERVED_ENTRIES(3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23)
  virtual bool IsEditable() = 0;  // 24
  LUMIVEX_RESERVED_ENTRIES(25, 26, 27, 28)
  virtual void GetShells(IShellList** shells) = 0;       // 29
  virtual void GetEditMode(IEditMode** editMode) = 0;    // 30
  virtual TSitePlan* GetSitePlan() = 0;                  // 31

 protected:
  ~IProject() = default;
};

// Data of the project loading and saving events. DataFile may be null.
struct TevProjectLoading {
  IProject* Project;
  IDataFile* DataFile;
};
struct TevProjectSaving {
  IProject* Project;
  IDataFile* DataFile;
};
