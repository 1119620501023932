/*
 * Gives the site views their access to the host through the callbacks kept in gHost. Each call
 * asks for the root again, and without a root the getters return null, the selection test false,
 * and an event is dropped. SetSiteViewsHost has to run first, because until then every callback is
 * null.
 */
#include "siteviews/SiteHost.h"

namespace {
TSiteViewsHost gHost;

ISystem* Root() { return gHost.Root ? gHost.Root() : nullptr; }
}  // namespace

void SetSiteViewsHost(const TSiteViewsHost& host) { gHost = host; }

const TSiteViewsHost& SiteViewsHost() { return gHost; }

ComPtr<IEditor> SiteEditor() {
  ISystem* root = Root();
  return root ? Adopt(root->GetEditor()) : nullptr;
}

ComPtr<IProject> SiteProject() {
  ISystem* root = Root();
  return root ? Adopt(root->GetProject()) : nullptr;
}

void SiteSend(const TGUID& eventId, void* data) {
  ISystem* root = Root();
  if (!root) return;
  if (ComPtr<IEventManager> events = Adopt(root->GetEventManager())) events->Send(eventId, data);
}

bool SiteIsShellSelected(IShell* shell) {
  if (!shell) return false;
  ComPtr<IEditor> editor = SiteEditor();
  if (!editor) return false;
  ComPtr<IShellList> selection;
  editor->GetSelection(selection.Receive());
  return selection && selection->IndexOf(shell) != -1;
}

// A missing callback is replaced by a fixed colour, lime for X and blue for Y.
TColor SiteAxisXColor() { return gHost.AxisXColor ? gHost.AxisXColor() : clLime; }

TColor SiteAxisYColor() { return gHost.AxisYColor ? gHost.AxisYColor() : clBlue; }
