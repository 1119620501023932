#pragma once
// The project data file: sections of typed keys. A read of an absent key
// returns the default it was given.

#include "host/ComBase.h"
#include "host/WideStrings.h"

class IDataFile : public IInterface {
 public:
  LUMIVEX_RESERVED_ENTRIES(3, 4, 5, 6, 7, 8, 9, 10)
  virtual int32_t ReadInteger(PCBSTR section, PCBSTR ident, int32_t defaultValue) = 0;            // 11
  virtual void WriteInteger(PCBSTR section, PCBSTR ident, int32_t value) = 0;                     // 12
  virtual long double ReadFloat(PCBSTR section, PCBSTR ident, long double defaultValue) = 0;      // 13
  virtual void WriteFloat(PCBSTR section, PCBSTR ident, long double value) = 0;                   // 14
  LUMIVEX_RESERVED_ENTRIES(15, 16)
  virtual BSTR ReadString(PCBSTR section, PCBSTR ident, PCBSTR defaultValue) = 0;                 // 17
  virtual void WriteString(PCBSTR section, PCBSTR ident, PCBSTR value) = 0;                       // 18

 protected:
  ~IDataFile() = default;
};
