// Language files through the language manager and the translation of the
// plug-in's window and action dialog: any file is registered or skipped, its
// texts are taken or ignored without a fault, and a return to the built-in
// language restores every text of both exactly.
//
// Input: a language file found in the locales folder.

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QLabel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTreeView>
#include <QWidget>

#include "FuzzSupport.h"
#include "core/Host.h"
#include "hostaccess/HostAccess.h"
#include "scenario/CameraActionForms.h"
#include "scenario/PluginForm.h"
#include "utils/LangManager.h"

namespace {

const char* const kCaption = "WINDOW_CAPTION";

// Every text a language controller may change.
QStringList Texts(QWidget& form) {
  // Two of these lists are compared by position, so the passes must run in the same order on every
  // call. The object names tell in a failure message which widget or action a text belongs to.
  QStringList texts{form.windowTitle(), form.toolTip()};
  for (QWidget* w : form.findChildren<QWidget*>()) texts << w->objectName() << w->windowTitle() << w->toolTip();
  for (QAction* a : form.findChildren<QAction*>()) texts << a->objectName() << a->text() << a->toolTip();
  for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) texts << b->text();
  for (QLabel* l : form.findChildren<QLabel*>()) texts << l->text();
  // Column captions come from the model, not from a widget property; a view without a model adds
  // nothing.
  for (QAbstractItemView* v : form.findChildren<QAbstractItemView*>())
    if (QAbstractItemModel* model = v->model())
      for (int c = 0; c < model->columnCount(); ++c) texts << model->headerData(c, Qt::Horizontal).toString();
  return texts;
}

// Both windows of the plug-in.
QStringList Texts(TPluginForm& form, TCameraActionForm& dialog) {
  return Texts(static_cast<QWidget&>(form)) + Texts(static_cast<QWidget&>(dialog));
}

// Holds what outlasts a single input: the host, both forms and their texts as first created. The
// constructor's order matters: the application before the widgets, the default language before the
// forms, and the snapshot of the texts before a language file is scanned.
struct Window {
  Window() {
    FuzzApplication();
    skylance::HostOptions options;
    options.RootFolder = FuzzFolder();
    host = std::make_unique<skylance::Host>(options);
    // This hands out a raw pointer into host, so host must live as long as that pointer is in use.
    SetRootSystem(&host->system());
    TLangManager& lang = LangManager();
    lang.SetDefaultLanguageID(LANG_RUSSIAN);
    lang.SetLanguageID(LANG_RUSSIAN);
    lang.RegisterConstant(QString::fromLatin1(kCaption), QStringLiteral("Управление камерой"));
    form.reset(TPluginForm::Create());
    dialog.reset(TCameraActionForm::Create(nullptr));
    builtIn = Texts(*form, *dialog);
    QDir(FuzzFolder()).mkpath(QStringLiteral("locales"));
  }
  std::unique_ptr<skylance::Host> host;
  std::unique_ptr<TPluginForm> form;
  std::unique_ptr<TCameraActionForm> dialog;
  QStringList builtIn;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and never deleted, so later inputs work on the same two forms.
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
    // When the default language is among the ids, its caption must be the registered text whatever
    // the file says; for other ids the caption is only looked up.
    if (id == lang.DefaultLanguageID()) FUZZ_CHECK(caption == QStringLiteral("Управление камерой"));
    lang.Translate(QStringLiteral("PluginForm"), QStringLiteral("List.Columns[0].Caption"), QString());
    // The result is dropped: reading the texts only has to go without a fault while this language
    // is active.
    Texts(*window->form, *window->dialog);
  }
  // This runs even when the scan registered nothing, so a skipped file must leave the texts alone
  // too.
  lang.SetLanguageID(LANG_RUSSIAN);
  const QStringList restored = Texts(*window->form, *window->dialog);
  FUZZ_CHECK(restored == window->builtIn, QStringLiteral("the built-in texts are not restored:\n%1\n---\n%2")
                                              .arg(restored.join(u'|'), window->builtIn.join(u'|')));
  return 0;
}
