/*
 * Drives the host's window and command side the way a plug-in would, through IWindowHost,
 * IPluginWindow and the command interfaces, and compares what comes back with the objects the host
 * keeps itself. Handlers bound to a PluginSide count the calls that return to the plug-in, so most
 * tests take a count, change the Qt container and look at the count again. Raw interface results
 * carry a reference that the test must adopt or release. The later tests replace the container
 * factory, drop an owner, and destroy the host while a window is still held.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "TestSupport.h"
#include "host/EventsConst.h"

using hostcore_test::HostFixture;

namespace {

// The handlers are bound to the address of this object, so it must stay in place while the host
// may call them.
struct PluginSide {
  int windowCalls = 0;
  int commandCalls = 0;
  // Borrowed and only compared, so it takes no reference.
  IInterface* lastCommand = nullptr;
  void OnWindow(IPluginWindow*) { ++windowCalls; }
  void OnCommand(IInterface* command) {
    ++commandCalls;
    lastCommand = command;
  }
};

class WindowHostTest : public ::testing::Test, protected HostFixture {
 protected:
  // The window host is released on return, but the window comes back with its own reference, which
  // the caller must adopt or release. The result is null when the host refuses the window.
  IPluginWindow* Create(const char* id) {
    ComPtr<IWindowHost> windows = Adopt(host->system().GetWindowHost());
    return windows->CreatePluginWindow(WideString(id).Bstr(), nullptr,
                                       TWindowHandler::Bind<&PluginSide::OnWindow>(&plugin));
  }
  PluginSide plugin;
};

TEST_F(WindowHostTest, PluginWindowWrapsAHiddenContainerUntilShown) {
  int windowsChanged = 0;
  host->events().SubscribeHost(evWindowsChanged, [&](const TGUID&, void*) { ++windowsChanged; });
  ComPtr<IPluginWindow> window = Adopt(Create("lumivex"));
  ASSERT_TRUE(window);
  skylance::PluginWindow* hosted = host->windows().FindWindow("lumivex");
  // The plug-in's interface pointer and the host's entry are one object, so the tests can change
  // it from either side.
  ASSERT_EQ(hosted, window.Get());
  QWidget* container = hosted->Container();
  EXPECT_FALSE(window->IsVisible());
  // The handle is the container's native window id, and QWidget::find must lead from it back to
  // the same widget.
  EXPECT_EQ(window->GetHandle(), THandle(container->winId()));
  EXPECT_EQ(QWidget::find(WId(window->GetHandle())), container);

  window->SetCaption(WideString("Управление камерой").Bstr());
  EXPECT_EQ(hosted->Caption(), QStringLiteral("Управление камерой"));

  window->Show();
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(windowsChanged, 1);
  window->Show();
  EXPECT_EQ(windowsChanged, 1) << "only a change of visibility is an event";

  // Only growth is checked, because one resize may call the handler more than once and earlier
  // steps may already have called it.
  const int before = plugin.windowCalls;
  container->resize(321, 123);
  EXPECT_GT(plugin.windowCalls, before);
  EXPECT_EQ(window->GetWidth(), 321);
  EXPECT_EQ(window->GetHeight(), 123);

  // Hides the Qt widget directly, not through the interface. The window must still notice: the
  // count goes from 1 after Show to 2 here.
  container->hide();
  EXPECT_FALSE(window->IsVisible());
  EXPECT_EQ(windowsChanged, 2);
}

TEST_F(WindowHostTest, ReDockingCallsTheWindowHandler) {
  ComPtr<IPluginWindow> window = Adopt(Create("dockable"));
  // Declared after window, so it is destroyed first. A Qt parent deletes its children, so the
  // container is already gone when the window reference is released.
  QWidget dock;
  const int before = plugin.windowCalls;
  host->windows().FindWindow("dockable")->Container()->setParent(&dock);
  EXPECT_GT(plugin.windowCalls, before);
}

TEST_F(WindowHostTest, RefusedWindowsAreNull) {
  host->windows().SetRefuseWindows(true);
  EXPECT_EQ(Create("x"), nullptr);
  // A refusal must leave no half-made entry behind in the host's list.
  EXPECT_TRUE(host->windows().Windows().empty());
}

// An application factory decides where containers go and what their caption shows.
struct RecordingFactory : skylance::ContainerFactory {
  // Hands out its own member, so the factory stays the owner and the widget must not be deleted by
  // whoever receives it. There is just one widget, which suits a single window at a time. Null
  // stands for a refusal.
  QWidget* CreateContainer(const QString& id) override {
    if (id == "refuse") return nullptr;
    widget.setObjectName(id);
    return &widget;
  }
  void SetContainerCaption(QWidget*, const QString& caption) override { this->caption = caption; }
  QWidget widget;
  QString caption;
};

TEST_F(WindowHostTest, AnInstalledFactoryProvidesTheContainers) {
  auto owned = std::make_unique<RecordingFactory>();
  // Taken before the move, because the test still looks into the factory after the host owns it.
  RecordingFactory* factory = owned.get();
  host->windows().SetContainerFactory(std::move(owned));
  skylance::PluginWindow* created = nullptr;
  host->windows().SetWindowCreatedCallback([&](skylance::PluginWindow* w) { created = w; });
  // A null container from the factory has to reach the plug-in as a null window.
  EXPECT_EQ(Create("refuse"), nullptr);
  ComPtr<IPluginWindow> window = Adopt(Create("lumivex"));
  ASSERT_TRUE(window);
  EXPECT_EQ(created, window.Get());
  EXPECT_EQ(created->Container(), &factory->widget);
  window->SetCaption(WideString("Камера").Bstr());
  EXPECT_EQ(factory->caption, QStringLiteral("Камера"));
}

TEST_F(WindowHostTest, CommandsAreListedAndExecutedWithTheCommandObject) {
  ComPtr<IWindowHost> windows = Adopt(host->system().GetWindowHost());
  ComPtr<ICommandHost> commandHost = Adopt(windows->GetCommandHost());
  ComPtr<ICommandGroup> group = Adopt(commandHost->GetCommandGroup());
  int changes = 0;
  host->windows().SetCommandsChangedCallback([&] { ++changes; });
  IInterface* command = group->AddCommand(0, 0, WideString("Управление камерой").Bstr(), 0,
                                          TCommandHandler::Bind<&PluginSide::OnCommand>(&plugin), nullptr, 0, nullptr);
  ASSERT_NE(command, nullptr);
  command->Release();  // the plug-in does not keep it; the host does
  EXPECT_EQ(changes, 1);
  // The plug-in's reference is already released, so the entry lives on the host's own one.
  ASSERT_EQ(host->windows().Commands().size(), 1u);
  EXPECT_EQ(host->windows().Commands()[0]->Caption(), QStringLiteral("Управление камерой"));
  EXPECT_TRUE(host->windows().ExecuteCommand(0));
  EXPECT_EQ(plugin.commandCalls, 1);
  // Both sides are brought to IInterface, so the comparison is between addresses of the same base.
  EXPECT_EQ(plugin.lastCommand, static_cast<IInterface*>(host->windows().Commands()[0]));
  // With one command, 0 is the sole valid index; 1 is just past the end and -1 below the start,
  // and both must be refused.
  EXPECT_FALSE(host->windows().ExecuteCommand(1));
  EXPECT_FALSE(host->windows().ExecuteCommand(-1));
}

TEST_F(WindowHostTest, DroppingAnOwnerSilencesItsWindowAndRemovesItsCommands) {
  ComPtr<IPluginWindow> window;
  {
    // What is created while this scope lives belongs to owner 5. The command added after the block
    // does not, so RemoveOwner(5) must leave it.
    skylance::EventManager::OwnerScope scope(host->events(), 5);
    window = Adopt(Create("owned"));
    host->windows().AddCommand("c", TCommandHandler::Bind<&PluginSide::OnCommand>(&plugin));
  }
  host->windows().AddCommand("host", TCommandHandler{});
  host->windows().RemoveOwner(5);
  ASSERT_EQ(host->windows().Commands().size(), 1u);
  EXPECT_EQ(host->windows().Commands()[0]->Caption(), "host");
  const int before = plugin.windowCalls;
  // The window can still be found after its owner is dropped; it is the handler that must no
  // longer be called.
  host->windows().FindWindow("owned")->Container()->resize(50, 60);
  EXPECT_EQ(plugin.windowCalls, before);
}

// The window is held as a raw pointer across host.reset(). Afterwards its calls must do no harm:
// it reports hidden and width 0, and the final Release gives back the reference from Create.
TEST_F(WindowHostTest, WindowsOutliveTheHostSafely) {
  IPluginWindow* window = Create("late");
  ASSERT_NE(window, nullptr);
  host.reset();
  window->SetCaption(WideString("x").Bstr());
  EXPECT_FALSE(window->IsVisible());
  EXPECT_EQ(window->GetWidth(), 0);
  window->Show();
  window->Release();
}

}  // namespace
