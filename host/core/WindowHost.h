#pragma once
// Plug-in windows and commands. The core makes no windows of its own: the
// containers come from a factory that the application installs (and docks).

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/ComObject.h"
#include "core/EventManager.h"

namespace skylance {

class WindowHost;

// Makes the container widgets that plug-in windows embed their forms into.
class ContainerFactory {
 public:
  virtual ~ContainerFactory() = default;
  // The container for window id; null refuses the window. The factory (or the
  // widget tree it puts the container in) owns the widget.
  virtual QWidget* CreateContainer(const QString& id) = 0;
  // Shows (and raises) the container, e.g. its dock.
  virtual void ShowContainer(QWidget* container) { container->show(); }
  virtual bool IsContainerVisible(QWidget* container) { return container->isVisible(); }
  // The window caption, e.g. for the dock title.
  virtual void SetContainerCaption(QWidget* container, const QString& caption) { (void)container, (void)caption; }
};

// The default: plain top-level QWidgets, hidden until shown.
// It deletes the containers that are still its own: one re-parented
// elsewhere belongs to its new parent.
class PlainContainerFactory final : public ContainerFactory {
 public:
  PlainContainerFactory() = default;
  PlainContainerFactory(const PlainContainerFactory&) = delete;
  PlainContainerFactory& operator=(const PlainContainerFactory&) = delete;
  ~PlainContainerFactory() override;
  QWidget* CreateContainer(const QString& id) override;

 private:
  std::vector<QPointer<QWidget>> containers_;
};

class PluginWindow final : public ComObject<IPluginWindow> {
 public:
  // IPluginWindow. A container that is gone answers 0 and false.
  THandle GetHandle() override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void SetCaption(PCBSTR caption) override;
  bool IsVisible() override;
  void Show() override;

  QString Id() const { return id_; }
  QString Caption() const { return caption_; }
  QWidget* Container() const { return container_; }
  OwnerToken Owner() const { return owner_; }
  // Calls the plug-in's window handler (unless its owner was dropped).
  void NotifyHandler();
  // Forgets the handler: the plug-in is being finalized.
  void DropHandler() { handler_ = {}; }

  ~PluginWindow() override;

 private:
  friend class WindowHost;
  class Watcher;
  PluginWindow(WindowHost* host, QString id, QWidget* container, TWindowHandler handler, OwnerToken owner);
  void ContainerEvent(int type);

  WindowHost* host_;
  QString id_;
  QString caption_;
  QPointer<QWidget> container_;
  TWindowHandler handler_;
  OwnerToken owner_;
  std::unique_ptr<Watcher> watcher_;
  bool lastVisible_ = false;
  bool inHandler_ = false;
};

// A command a plug-in added: its caption and handler.
class Command final : public ComObject<IInterface> {
 public:
  Command(QString caption, TCommandHandler handler, OwnerToken owner)
      : caption_(std::move(caption)), handler_(handler), owner_(owner) {}
  QString Caption() const { return caption_; }
  OwnerToken Owner() const { return owner_; }
  // Calls the handler with this command.
  void Execute();
  void DropHandler() { handler_ = {}; }

 private:
  QString caption_;
  TCommandHandler handler_;
  OwnerToken owner_;
};

class CommandGroup final : public ComObject<ICommandGroup> {
 public:
  explicit CommandGroup(WindowHost* host) : host_(host) {}
  IInterface* AddCommand(int32_t groupIndex, int32_t position, PCBSTR caption, int32_t shortCut,
                         TCommandHandler onExecute, void* icon, int32_t flags, void* tag) override;

 private:
  WindowHost* host_;
};

class CommandHost final : public ComObject<ICommandHost> {
 public:
  explicit CommandHost(WindowHost* host);
  ICommandGroup* GetCommandGroup() override;

 private:
  ComPtr<CommandGroup> group_;
};

class WindowHost final : public ComObject<IWindowHost> {
 public:
  explicit WindowHost(EventManager* events);
  ~WindowHost() override;

  // IWindowHost
  ICommandHost* GetCommandHost() override;
  // Null while windows are refused or when the factory gives no container.
  IPluginWindow* CreatePluginWindow(PCBSTR id, void* reserved, TWindowHandler onWindow) override;

  // Null restores the plain factory. Install it before plug-ins load.
  void SetContainerFactory(std::unique_ptr<ContainerFactory> factory);
  ContainerFactory& Factory() { return *factory_; }
  void SetRefuseWindows(bool refuse) { refuseWindows_ = refuse; }
  bool RefuseWindows() const { return refuseWindows_; }

  std::vector<PluginWindow*> Windows() const;
  PluginWindow* FindWindow(const QString& id) const;
  // Called when a window is created, e.g. to dock it.
  void SetWindowCreatedCallback(std::function<void(PluginWindow*)> callback) { onWindowCreated_ = std::move(callback); }

  std::vector<Command*> Commands() const;
  // Runs command index; false when there is none.
  bool ExecuteCommand(int index);
  // Called when the list of commands changes, e.g. to rebuild a menu.
  void SetCommandsChangedCallback(std::function<void()> callback) { onCommandsChanged_ = std::move(callback); }

  // Drops the commands and window handlers of owner (its code is going away).
  void RemoveOwner(OwnerToken owner);

  EventManager* Events() const { return events_; }
  Command* AddCommand(const QString& caption, TCommandHandler handler);

 private:
  EventManager* events_;
  std::unique_ptr<ContainerFactory> factory_;
  ComPtr<CommandHost> commandHost_;
  std::vector<ComPtr<PluginWindow>> windows_;
  std::vector<ComPtr<Command>> commands_;
  std::function<void(PluginWindow*)> onWindowCreated_;
  std::function<void()> onCommandsChanged_;
  bool refuseWindows_ = false;
};

}  // namespace skylance
