/*
 * Gives plug-ins container widgets to embed their forms in, and keeps the commands they register.
 * Creating a window asks the factory for a container, wraps it in a reference-counted object with
 * an event filter, and lists it before the creation callback runs. Size and parent changes then go
 * to the plug-in's handler, while a change of visibility goes out as an event. Windows and
 * commands carry the owner that was current when they were made, so one owner's handlers can be
 * dropped together.
 */
#include "core/WindowHost.h"

#include <QEvent>

#include "host/EventsConst.h"

namespace skylance {

QWidget* PlainContainerFactory::CreateContainer(const QString& id) {
  auto* widget = new QWidget();
  widget->setObjectName(id);
  widget->resize(400, 300);
  containers_.emplace_back(widget);
  return widget;
}

PlainContainerFactory::~PlainContainerFactory() {
  // A QPointer turns null when its widget is deleted elsewhere, so such a container is skipped
  // rather than deleted twice.
  for (const QPointer<QWidget>& w : containers_)
    if (w && !w->parent()) delete w.data();
}

// Watches the container for the changes the plug-in must hear of.
class PluginWindow::Watcher final : public QObject {
 public:
  explicit Watcher(PluginWindow* window) : window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    (void)watched;
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::ParentChange:
      case QEvent::Show:
      case QEvent::Hide:
        window_->ContainerEvent(int(event->type()));
        break;
      default:
        break;
    }
    // False lets the event go on to the container, which still has to handle its own resize or
    // show.
    return false;
  }

 private:
  PluginWindow* window_;
};

PluginWindow::PluginWindow(WindowHost* host, QString id, QWidget* container, TWindowHandler handler,
                           OwnerToken owner)
    : host_(host), id_(std::move(id)), container_(container), handler_(handler), owner_(owner) {
  watcher_ = std::make_unique<Watcher>(this);
  container->installEventFilter(watcher_.get());
  // The starting state counts as known, so only a later difference from it is announced.
  lastVisible_ = IsVisible();
}

PluginWindow::~PluginWindow() {
  if (container_) container_->removeEventFilter(watcher_.get());
}

THandle PluginWindow::GetHandle() { return container_ ? THandle(container_->winId()) : 0; }
int32_t PluginWindow::GetWidth() { return container_ ? container_->width() : 0; }
int32_t PluginWindow::GetHeight() { return container_ ? container_->height() : 0; }

void PluginWindow::SetCaption(PCBSTR caption) {
  // The text is kept even when the container or the host is gone, so Caption() still answers with
  // it.
  caption_ = BstrToQString(caption);
  if (container_ && host_) host_->Factory().SetContainerCaption(container_, caption_);
}

bool PluginWindow::IsVisible() {
  if (!container_) return false;
  return host_ ? host_->Factory().IsContainerVisible(container_) : container_->isVisible();
}

void PluginWindow::Show() {
  if (!container_) return;
  if (host_)
    host_->Factory().ShowContainer(container_);
  else
    container_->show();
}

void PluginWindow::NotifyHandler() {
  // The plug-in's handler re-embeds its form, which resizes and re-parents
  // inside the container; those events must not call it again.
  if (inHandler_ || !handler_) return;
  inHandler_ = true;
  // The handler may release the last outside reference. Declared before the reset guard, this one
  // is destroyed after it, so the flag is cleared while the window still exists.
  ComPtr<PluginWindow> keep(this);
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inHandler_};
  handler_(this);
}

void PluginWindow::ContainerEvent(int type) {
  if (!host_) return;
  if (type == QEvent::Resize || type == QEvent::ParentChange) {
    NotifyHandler();
    return;
  }
  // Show and Hide events are only a hint: the factory decides what counts as visible. Two Show
  // events in a row with the answer true both times send one event at most.
  const bool visible = IsVisible();
  if (visible == lastVisible_) return;
  lastVisible_ = visible;
  if (host_->Events()) host_->Events()->Send(evWindowsChanged, nullptr);
}

void Command::Execute() {
  if (!handler_) return;
  ComPtr<Command> keep(this);
  handler_(static_cast<IInterface*>(this));
}

IInterface* CommandGroup::AddCommand(int32_t groupIndex, int32_t position, PCBSTR caption, int32_t shortCut,
                                     TCommandHandler onExecute, void* icon, int32_t flags, void* tag) {
  (void)groupIndex, (void)position, (void)shortCut, (void)icon, (void)flags, (void)tag;
  if (!host_) return nullptr;
  return NewRef<IInterface>(host_->AddCommand(BstrToQString(caption), onExecute));
}

CommandHost::CommandHost(WindowHost* host) : group_(MakeCom<CommandGroup>(host)) {}

ICommandGroup* CommandHost::GetCommandGroup() { return NewRef<ICommandGroup>(group_.Get()); }

WindowHost::WindowHost(EventManager* events)
    : events_(events), factory_(std::make_unique<PlainContainerFactory>()), commandHost_(MakeCom<CommandHost>(this)) {}

WindowHost::~WindowHost() {
  // Plug-ins may still hold windows: they must not reach back into a host that is gone.
  for (auto& w : windows_) {
    // The container may outlive the host, so its events are cut off first. With a null host, a
    // window still held elsewhere shows and queries its widget directly.
    if (w->container_) w->container_->removeEventFilter(w->watcher_.get());
    w->host_ = nullptr;
    w->handler_ = {};
  }
  windows_.clear();
  // The plain factory deletes its unparented containers here; windows still held then answer 0 and
  // false.
  factory_.reset();
}

ICommandHost* WindowHost::GetCommandHost() { return NewRef<ICommandHost>(commandHost_.Get()); }

IPluginWindow* WindowHost::CreatePluginWindow(PCBSTR id, void* reserved, TWindowHandler onWindow) {
  (void)reserved;
  if (refuseWindows_) return nullptr;
  const QString name = BstrToQString(id);
  QWidget* container = factory_->CreateContainer(name);
  if (!container) return nullptr;
  ComPtr<PluginWindow> window(
      new PluginWindow(this, name, container, onWindow, events_ ? events_->CurrentOwner() : HostOwner));
  windows_.push_back(window);
  if (onWindowCreated_) onWindowCreated_(window.Get());
  return NewRef<IPluginWindow>(window.Get());
}

void WindowHost::SetContainerFactory(std::unique_ptr<ContainerFactory> factory) {
  // Replacing a factory destroys the old one. If that was the plain one, its unparented containers
  // go with it.
  factory_ = factory ? std::move(factory) : std::make_unique<PlainContainerFactory>();
}

std::vector<PluginWindow*> WindowHost::Windows() const {
  std::vector<PluginWindow*> r;
  for (const auto& w : windows_) r.push_back(w.Get());
  return r;
}

PluginWindow* WindowHost::FindWindow(const QString& id) const {
  // Ids are not checked for duplicates on creation; the earliest window with the id wins.
  for (const auto& w : windows_)
    if (w->Id() == id) return w.Get();
  return nullptr;
}

Command* WindowHost::AddCommand(const QString& caption, TCommandHandler handler) {
  auto cmd = MakeCom<Command>(caption, handler, events_ ? events_->CurrentOwner() : HostOwner);
  commands_.push_back(cmd);
  if (onCommandsChanged_) onCommandsChanged_();
  return cmd.Get();
}

std::vector<Command*> WindowHost::Commands() const {
  std::vector<Command*> r;
  for (const auto& c : commands_) r.push_back(c.Get());
  return r;
}

bool WindowHost::ExecuteCommand(int index) {
  if (index < 0 || size_t(index) >= commands_.size()) return false;
  // A reference of its own keeps the command alive if its handler leads to RemoveOwner, which
  // erases from this list.
  ComPtr<Command> cmd = commands_[size_t(index)];
  cmd->Execute();
  return true;
}

void WindowHost::RemoveOwner(OwnerToken owner) {
  // Windows stay listed with their containers and lose only the handler, whereas commands leave
  // the list.
  for (auto& w : windows_)
    if (w->Owner() == owner) w->DropHandler();
  bool changed = false;
  for (auto it = commands_.begin(); it != commands_.end();) {
    if ((*it)->Owner() == owner) {
      (*it)->DropHandler();
      // Erasing gives the next position, so only the other branch steps forward. With owners 1, 2,
      // 1, removing 1 leaves the middle command and calls the callback once, after the loop.
      it = commands_.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  if (changed && onCommandsChanged_) onCommandsChanged_();
}

}  // namespace skylance
