// Language files through the language manager and the plug-in window's
// translation: any file is registered or skipped, its texts are taken or
// ignored without a fault, and a return to the built-in language restores
// every text of the window exactly.
//
// Input: a language file found in the locales folder.

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTreeView>
#include <QWidget>

#include "FuzzSupport.h"
#include "core/Host.h"
#include "frame/PluginUtils.h"
#include "scenario/PluginForm.h"
#include "utils/LangManager.h"

namespace {

const char* const kCaption = "WINDOW_CAPTION";

// Every text the language controller may change.
QStringList Texts(TPluginForm& form) {
  QStringList texts{form.windowTitle(), form.toolTip()};
  for (QWidget* w : form.findChildren<QWidget*>()) texts << w->objectName() << w->windowTitle() << w->toolTip();
  for (QAction* a : form.findChildren<QAction*>()) texts << a->objectName() << a->text() << a->toolTip();
  QAbstractItemModel* model = form.List()->model();
  for (int c = 0; c < model->columnCount(); ++c) texts << model->headerData(c, Qt::Horizontal).toString();
  return texts;
}

struct Window {
  Window() {
    FuzzApplication();
    skylance::HostOptions options;
    options.RootFolder = FuzzFolder();
    host = std::make_unique<skylance::Host>(options);
    SetRootSystem(&host->system());
    TLangManager& lang = LangManager();
    lang.SetDefaultLanguageID(LANG_RUSSIAN);
    lang.SetLanguageID(LANG_RUSSIAN);
    lang.RegisterConstant(QString::fromLatin1(kCaption), QStringLiteral("Управление камерой"));
    form.reset(TPluginForm::Create());
    builtIn = Texts(*form);
    QDir(FuzzFolder()).mkpath(QStringLiteral("locales"));
  }
  std::unique_ptr<skylance::Host> host;
  std::unique_ptr<TPluginForm> form;
  QStringList builtIn;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Window* window = new Window;
  TLangManager& lang = LangManager();
  WriteFuzzFile(QStringLiteral("locales/lumivex.fuzz.lng"),
                QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

  lang.Reset();
  lang.ScanForLangFiles(FuzzFolder() + QStringLiteral("/locales/"), QStringLiteral("lumivex*.lng"), false);
  for (const int32_t id : lang.LanguageIDs()) {
    lang.SetLanguageID(id);
    FUZZ_CHECK(lang.LanguageID() == id, QStringLiteral("language %1 registered but not chosen").arg(id));
    const QString caption = lang.ConstantValue(QString::fromLatin1(kCaption));
    if (id == lang.DefaultLanguageID()) FUZZ_CHECK(caption == QStringLiteral("Управление камерой"));
    lang.Translate(QStringLiteral("PluginForm"), QStringLiteral("List.Columns[0].Caption"), QString());
    Texts(*window->form);
  }
  lang.SetLanguageID(LANG_RUSSIAN);
  const QStringList restored = Texts(*window->form);
  FUZZ_CHECK(restored == window->builtIn, QStringLiteral("the built-in texts are not restored:\n%1\n---\n%2")
                                              .arg(restored.join(u'|'), window->builtIn.join(u'|')));
  return 0;
}
