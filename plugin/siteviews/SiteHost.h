#pragma once
// The host as the site views reach it. The views keep no host reference of
// their own: every host object is asked from the root at each use and
// released at once. The plug-in tells the views where its root is (and its
// axis colour settings) once, at start-up.

#include "host/EditorInterfaces.h"
#include "host/ProjectInterfaces.h"
#include "host/SystemInterfaces.h"
#include "utils/Colors.h"

struct TSiteViewsHost {
  ISystem* (*Root)() = nullptr;       // the plug-in's root interface, or null
  TColor (*AxisXColor)() = nullptr;   // the colour settings of the 3D view's axes
  TColor (*AxisYColor)() = nullptr;
};

void SetSiteViewsHost(const TSiteViewsHost& host);
const TSiteViewsHost& SiteViewsHost();

ComPtr<IEditor> SiteEditor();
ComPtr<IProject> SiteProject();
// Sends an event or message through the host's event manager (nothing without a host).
void SiteSend(const TGUID& eventId, void* data);

// Whether the editor's selection holds the shell; false for no shell.
bool SiteIsShellSelected(IShell* shell);

// Axis colours as they stand now (the platform's defaults without settings).
TColor SiteAxisXColor();
TColor SiteAxisYColor();
