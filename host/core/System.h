#pragma once
// The root interface that plug-ins receive.

#include <QString>

#include "core/ComObject.h"

namespace skylance {

class Host;

constexpr int32_t LanguageRussian = 1049;
constexpr int32_t LanguageEnglish = 1033;

class System final : public ComObject<ISystem> {
 public:
  explicit System(Host* host) : host_(host) {}

  // ISystem. Every getter of an interface hands out a new reference.
  int32_t GetMode() override;
  int32_t GetLanguageID() override;
  bool IsSuspended() override;
  BSTR GetRootFolder() override;
  THandle GetApplicationHandle() override;
  BSTR GetSystemIniFileName() override;
  IStyleManager* GetStyleManager() override;
  IEventManager* GetEventManager() override;
  IWindowHost* GetWindowHost() override;
  IEditor* GetEditor() override;
  IProject* GetProject() override;

  // The host is going away: later calls answer empty values and null.
  void Detach() { host_ = nullptr; }

 private:
  Host* host_;
};

class Setup final : public ComObject<ISetup> {};

}  // namespace skylance
