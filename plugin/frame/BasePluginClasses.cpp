/*
 * Connects the plug-in to its host: it reads settings and translations, subscribes to events and
 * creates the host window that holds the plug-in form. Events return through one handler, which
 * looks them up in a route table and calls the matching Do method. Initialize prepares all this,
 * but the form is embedded only once the event for a finished system start has set its flag, and
 * no longer after finalizing begins. The form, the window and the flags are globals shared by the
 * class and the free functions.
 */
#include "frame/BasePluginClasses.h"

#include <QWidget>
#include <QWindow>
#include <array>
#include <cstring>

#include "host/EventsConst.h"
#include "hostaccess/HostAccess.h"
#include "scenario/PluginForm.h"
#include "utils/LangManager.h"
#include "utils/VisualStyles.h"

const char* const DefaultWindowCaption = "Управление камерой";

TPluginForm* PluginForm = nullptr;
ComPtr<IPluginWindow> PluginWindow;
bool SystemInitialized = false;
bool SystemFinalizing = false;
bool WindowEnabled = true;
bool CommandEnabled = true;
QString WindowCaption = QString::fromUtf8(DefaultWindowCaption);

// Puts back the flags, the caption and the language manager. The form and the window are not
// touched here; Finalize releases those.
void ResetPluginModuleState() {
  SystemInitialized = false;
  SystemFinalizing = false;
  WindowEnabled = true;
  CommandEnabled = true;
  WindowCaption = QString::fromUtf8(DefaultWindowCaption);
  LangManager().Reset();
}

namespace {

const char* const kWindowCaptionConstant = "WINDOW_CAPTION";
const char* const kPluginWindowId = "lumivex";

int32_t ReadInt32At(void* data) {
  // The host promises four readable bytes; a null pointer is read as 0 rather
  // than crashing the host.
  int32_t value = 0;
  // Copying bytes puts no alignment demand on the host's pointer.
  if (data) std::memcpy(&value, data, sizeof value);
  return value;
}

// The lambdas capture nothing, so they convert to plain function pointers. Each one decides
// whether the event data is dropped, passed on raw or read as an integer.
struct EventRoute {
  const TGUID* id;
  void (*call)(TBasePluginClass& plugin, void* data);
};

// The 29 events subscribed at start, in subscription order; the style event
// comes once the window exists; the undo message of our own host after the 29.
const std::array<EventRoute, 31> kRoutes = {{
    {&evSystemInitialized, [](TBasePluginClass& p, void*) { p.DoSystemInitialized(); }},
    {&evSystemFinalizing, [](TBasePluginClass& p, void*) { p.DoSystemFinalizing(); }},
    {&evSystemEvent3, [](TBasePluginClass& p, void*) { p.DoSystemEvent3(); }},
    {&evSystemSetupLeave, [](TBasePluginClass& p, void*) { p.DoSystemSetupLeave(); }},
    {&evSystemEvent5, [](TBasePluginClass& p, void* d) { p.DoSystemEvent5(d); }},
    {&evSystemEvent6, [](TBasePluginClass& p, void* d) { p.DoSystemEvent6(d); }},
    {&evSystemIdle, [](TBasePluginClass& p, void*) { p.DoSystemIdle(); }},
    {&evWindowsChanged, [](TBasePluginClass& p, void*) { p.DoWindowsChanged(); }},
    {&evProjectClear, [](TBasePluginClass& p, void*) { p.DoProjectClear(); }},
    {&evProjectChanged, [](TBasePluginClass& p, void*) { p.DoProjectChanged(); }},
    {&evProjectLoaded, [](TBasePluginClass& p, void*) { p.DoProjectLoaded(); }},
    {&evProjectEvent12, [](TBasePluginClass& p, void*) { p.DoProjectEvent12(); }},
    {&evProjectLoading, [](TBasePluginClass& p, void* d) { p.DoProjectLoading(d); }},
    {&evProjectSaving, [](TBasePluginClass& p, void* d) { p.DoProjectSaving(d); }},
    {&evProjectEvent15, [](TBasePluginClass& p, void* d) { p.DoProjectEvent15(ReadInt32At(d)); }},
    {&evEditorEvent16, [](TBasePluginClass& p, void*) { p.DoEditorEvent16(); }},
    {&evEditorEvent17, [](TBasePluginClass& p, void*) { p.DoEditorEvent17(); }},
    {&evEditorEvent18, [](TBasePluginClass& p, void*) { p.DoEditorEvent18(); }},
    {&evEditorEvent19, [](TBasePluginClass& p, void*) { p.DoEditorEvent19(); }},
    {&evEditorTimeLineChanged, [](TBasePluginClass& p, void* d) { p.DoEditorTimeLineChanged(ReadInt32At(d)); }},
    {&evEditorEvent21, [](TBasePluginClass& p, void*) { p.DoEditorEvent21(); }},
    {&evEditorSelectionChanged, [](TBasePluginClass& p, void*) { p.DoEditorSelectionChanged(); }},
    {&evEditorEvent23, [](TBasePluginClass& p, void* d) { p.DoEditorEvent23(d); }},
    {&evPlayerStart, [](TBasePluginClass& p, void* d) { p.DoPlayerStart(d); }},
    {&evEvent25, [](TBasePluginClass& p, void* d) { p.DoEvent25(d); }},
    {&evEvent26, [](TBasePluginClass& p, void*) { p.DoEvent26(); }},
    {&evEvent27, [](TBasePluginClass& p, void* d) { p.DoEvent27(d); }},
    {&evEvent28, [](TBasePluginClass& p, void* d) { p.DoEvent28(d); }},
    {&evEvent29, [](TBasePluginClass& p, void* d) { p.DoEvent29(d); }},
    {&evStyleChanged, [](TBasePluginClass& p, void*) { p.DoStyleChanged(); }},
    // A message of our own host, subscribed after the others; other hosts never send it.
    {&evUndoRestore, [](TBasePluginClass& p, void* d) { p.DoUndoRestore(d); }},
}};

// Initialize subscribes rows 0 to 28 by position. A route inserted among them needs this count
// raised, or the last of them would no longer be subscribed.
constexpr size_t kSubscribedAtStart = 29;

QString HostSettingsFileName() {
  ISystem* root = RootSystem();
  return root ? TakeBstr(root->GetSystemIniFileName()) : QString();
}

QString LocalesFolder() {
  ISystem* root = RootSystem();
  // The folder is joined without a separator, so the host's root folder has to end in one.
  return root ? TakeBstr(root->GetRootFolder()) + QStringLiteral("locales/") : QString();
}

}  // namespace

QString LibraryBaseName(const QString& libraryValue) {
  // Names of up to four characters give an empty result.
  if (libraryValue.size() <= 4) return QString();
  // Library names here end in ".so" as well as ".dll": drop the extension
  // itself, or four characters when there is none.
  const qsizetype dot = libraryValue.lastIndexOf(QLatin1Char('.'));
  // "camera.so" gives "camera" and "a.b.dll" gives "a.b". Without a dot, "plugin12" loses its last
  // four characters and gives "plug". A dot in first place counts as no extension.
  return dot > 0 ? libraryValue.left(dot) : libraryValue.left(libraryValue.size() - 4);
}

// The second settings file is named by the host, so the root system should be reachable by now;
// otherwise that file gets an empty name.
TBasePluginClass::TBasePluginClass(const QString& iniFileName) {
  PluginWindow = nullptr;
  FIniFile = std::make_unique<TIniFile>(iniFileName);
  FSysIniFile = std::make_unique<TIniFile>(HostSettingsFileName());
}

// The qualified name states that this class's own Finalize runs, since overrides of derived
// classes are out of reach in a destructor. An earlier call does no harm, as Finalize works only
// once.
TBasePluginClass::~TBasePluginClass() { TBasePluginClass::Finalize(); }

QString TBasePluginClass::IniFileName() const { return FIniFile ? FIniFile->FileName() : QString(); }

void TBasePluginClass::SubscribeEvent(const TGUID& EventID) {
  ComPtr<IEventManager> events = HostEventManager();
  events->Subscribe(EventID, nullptr, TEventHandler::Bind<&TBasePluginClass::HandleEvent>(this));
}

// The order matters: the built-in texts are registered first, then the language files are scanned,
// and only then is the host's language chosen and the caption read in it. False is returned only
// when the host gives no window.
bool TBasePluginClass::Initialize() {
  TLangManager& lang = LangManager();
  lang.SetDefaultLanguageID(LANG_RUSSIAN);
  lang.SetLanguageID(LANG_RUSSIAN);
  lang.RegisterConstant(QString::fromLatin1(kWindowCaptionConstant), QString::fromUtf8(DefaultWindowCaption));

  const QString library = FIniFile->ReadString(QStringLiteral("plugin"), QStringLiteral("library"), QString());
  // A library value of "camera.so" makes the scan look for "camera*.lng".
  lang.ScanForLangFiles(LocalesFolder(), LibraryBaseName(library) + QStringLiteral("*.lng"), false);
  lang.SetLanguageID(RootSystem()->GetLanguageID());

  if (WindowEnabled) {
    try {
      WindowCaption = lang.ConstantValue(QString::fromLatin1(kWindowCaptionConstant));
    } catch (...) {
      // A missing translation keeps the built-in caption.
    }
  }

  for (size_t i = 0; i < kSubscribedAtStart; ++i) SubscribeEvent(*kRoutes[i].id);
  SubscribeEvent(evUndoRestore);

  // Without a window the plug-in still listens to events, the style event included, but has
  // neither form nor command.
  if (!WindowEnabled) {
    SubscribeEvent(evStyleChanged);
    PluginForm = nullptr;
    PluginWindow = nullptr;
    return true;
  }

  PluginForm = TPluginForm::Create();
  {
    ComPtr<IWindowHost> windowHost = HostWindowHost();
    const WideString id(kPluginWindowId);
    PluginWindow = Adopt(windowHost->CreatePluginWindow(
        id.Bstr(), nullptr, TWindowHandler::Bind<&TBasePluginClass::HandleWindow>(this)));
  }
  if (!PluginWindow) {
    // The form was created before the window, so it has to go again here, and the global must not
    // keep a dangling pointer.
    delete PluginForm;
    PluginForm = nullptr;
    return false;
  }
  PluginWindow->SetCaption(WideString(WindowCaption).Bstr());
  SubscribeEvent(evStyleChanged);
  if (CommandEnabled) {
    ComPtr<IWindowHost> windowHost = HostWindowHost();
    ComPtr<ICommandHost> commandHost = Adopt(windowHost->GetCommandHost());
    ComPtr<ICommandGroup> group = Adopt(commandHost->GetCommandGroup());
    const WideString caption(WindowCaption);
    // The command object is the host's; the plug-in does not keep it.
    Adopt(group->AddCommand(0, 0, caption.Bstr(), 0,
                            TCommandHandler::Bind<&TBasePluginClass::HandleCommand>(this), nullptr, 0, nullptr));
  }
  return true;
}

// The guard makes a second call, such as the one from the destructor, do nothing. After the first
// call IniFileName returns an empty string.
void TBasePluginClass::Finalize() {
  if (FFinalized) return;
  FFinalized = true;
  FSysIniFile.reset();
  FIniFile.reset();
  // The global is already null while the form's destructor runs, so code reached from there cannot
  // embed a half-destroyed form.
  delete std::exchange(PluginForm, nullptr);
  PluginWindow = nullptr;
}

bool TBasePluginClass::InitializeSetup(ISetup* /*Setup*/) { return false; }

void TBasePluginClass::FinalizeSetup(bool /*SaveResult*/) {}

void TBasePluginClass::HandleEvent(const TGUID& EventID, void* Data) {
  const TGUID id = EventID;  // the host's record may change under a re-entrant send
  // An id without a route passes through the loop without effect.
  for (const EventRoute& route : kRoutes)
    if (*route.id == id) route.call(*this, Data);
}

void TBasePluginClass::DoSystemInitialized() {
  // Set before embedding, because EmbedForm refuses to work until this flag is true.
  SystemInitialized = true;
  if (WindowEnabled) {
    // Records the starting state, so that a window already visible is not reported as newly shown
    // by the next DoWindowsChanged.
    FIsWindowVisible = PluginWindow && PluginWindow->IsVisible();
    EmbedPluginForm(PluginWindow.Get());
  }
}

void TBasePluginClass::DoSystemFinalizing() { SystemFinalizing = true; }

void TBasePluginClass::DoWindowsChanged() {
  // Returning while suspended leaves FIsWindowVisible as it was, so a window shown in the meantime
  // is still noticed at the next change event after that.
  if (!WindowEnabled || !PluginWindow || RootSystem()->IsSuspended()) return;
  const bool visible = PluginWindow->IsVisible();
  // Only the step from hidden to visible calls DoWindowBecomeVisible; repeated events for a
  // visible window do not.
  if (visible && !FIsWindowVisible) DoWindowBecomeVisible();
  FIsWindowVisible = visible;
}

void TBasePluginClass::DoWindowBecomeVisible() { FIsWindowVisible = true; }

void TBasePluginClass::DoStyleChanged() {
  ComPtr<IStyleManager> styles = HostStyleManager();
  // Without a style manager the name stays empty, and ApplyStyleFile is still called with it.
  const QString fileName = styles ? TakeBstr(styles->GetStyleFileName()) : QString();
  VisualStyles().ApplyStyleFile(fileName);
  if (SystemInitialized) EmbedPluginForm(PluginWindow.Get());
}

void TBasePluginClass::HandleWindow(IPluginWindow* Window) {
  if (SystemInitialized && !SystemFinalizing) EmbedPluginForm(Window);
}

void TBasePluginClass::EmbedPluginForm(IPluginWindow* Window) { EmbedForm(Window, PluginForm); }

void TBasePluginClass::HandleCommand(IInterface* /*Command*/) { ShowPluginWindow(); }

void TBasePluginClass::ShowPluginWindow() {
  if (!PluginWindow) return;
  // Clearing the caption first makes the host redraw its title after showing.
  PluginWindow->SetCaption(nullptr);
  PluginWindow->Show();
  PluginWindow->SetCaption(WideString(WindowCaption).Bstr());
}

// Places the form in the host's window, as a child widget when the handle belongs to a widget of
// this process, or through native windows otherwise. Calling it again is fine and refits the form
// to the window's current size.
void EmbedForm(IPluginWindow* Window, QWidget* Form) {
  if (!SystemInitialized || SystemFinalizing || !Window || !Form) return;
  const int width = Window->GetWidth();
  const int height = Window->GetHeight();
  const auto handle = static_cast<WId>(Window->GetHandle());
  if (QWidget* container = QWidget::find(handle)) {
    // Qt hides a widget when its parent is set, so an unchanged parent is left alone to avoid
    // flicker on repeated calls.
    if (Form->parentWidget() != container) Form->setParent(container, Qt::Widget);
  } else if (QWindow* foreign = QWindow::fromWinId(handle)) {
    // A container of another process: parent the form's native window to it.
    Form->setWindowFlags(Qt::FramelessWindowHint);
    // Asking for the id forces Qt to create the native window; before that windowHandle() may be
    // null.
    Form->winId();
    Form->windowHandle()->setParent(foreign);
  }
  // The position is relative to the container, so the form fills it from its top left corner.
  // Showing comes last because a new parent leaves the form hidden.
  Form->setGeometry(0, 0, width, height);
  Form->setVisible(true);
  Form->show();
}
