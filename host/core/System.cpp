/*
 * Answers the plug-ins' root interface by forwarding each call to the host, testing the pointer
 * every time because Detach may have cleared it while plug-ins still hold this object.
 */
#include "core/System.h"

#include "core/Host.h"

namespace skylance {

int32_t System::GetMode() { return host_ ? host_->Mode() : 0; }
// Without a host the answer is Russian rather than 0, so callers still get a usable language.
int32_t System::GetLanguageID() { return host_ ? host_->LanguageId() : LanguageRussian; }
bool System::IsSuspended() { return host_ && host_->IsSuspended(); }
BSTR System::GetRootFolder() { return host_ ? SysAllocQString(host_->RootFolder()) : nullptr; }
THandle System::GetApplicationHandle() { return host_ ? host_->ApplicationHandle() : 0; }
BSTR System::GetSystemIniFileName() { return host_ ? SysAllocQString(host_->SettingsFileName()) : nullptr; }
// Each call adds a reference that the caller has to release; the same holds for the four getters
// below.
IStyleManager* System::GetStyleManager() { return host_ ? NewRef<IStyleManager>(&host_->styles()) : nullptr; }
IEventManager* System::GetEventManager() { return host_ ? NewRef<IEventManager>(&host_->events()) : nullptr; }
IWindowHost* System::GetWindowHost() { return host_ ? NewRef<IWindowHost>(&host_->windows()) : nullptr; }
IEditor* System::GetEditor() { return host_ ? NewRef<IEditor>(&host_->editor()) : nullptr; }
IProject* System::GetProject() { return host_ ? NewRef<IProject>(&host_->project()) : nullptr; }

}  // namespace skylance
