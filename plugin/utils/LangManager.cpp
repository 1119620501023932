/*
 * Switches the texts of open forms and named constants between the built-in language and the
 * languages kept in INI files. One shared manager maps language ids to files and holds the current
 * id, the constants and a list of controllers it does not own; a controller enters and leaves that
 * list by itself. A change of language runs the controllers, and each reads its form's section
 * once and resolves every key to a component text. Files have to be scanned before their languages
 * can be chosen. Constants are looked up at each request, so they need no refresh.
 */
#include "utils/LangManager.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMenu>
#include <QAbstractItemView>
#include <QWidget>
#include <algorithm>

#include "utils/IniFiles.h"

namespace {

const QString kInfo = QStringLiteral("Info");
const QString kLangId = QStringLiteral("LangID");
const QString kConstants = QStringLiteral("Constants");

bool IsHint(const QString& property) { return property.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0; }
bool IsCaption(const QString& property) {
  return property.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0;
}

// "Name[12]": the index of an indexed name, or -1 when the text is not of that
// shape or the index does not fit.
int IndexOf(const QString& text, QLatin1String name) {
  if (!text.startsWith(name, Qt::CaseInsensitive) || !text.endsWith(QLatin1Char(']'))) return -1;
  const qsizetype open = name.size();
  // At least one digit is needed: "Columns[2]" has 10 characters and open is 7, so it just passes,
  // and digits is the 1 character at position 8.
  if (text.size() < open + 3 || text[open] != QLatin1Char('[')) return -1;
  const QStringView digits = QStringView(text).mid(open + 1, text.size() - open - 2);
  // toInt alone would also take a sign, as in "+2".
  for (const QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
  bool ok = false;
  const int index = digits.toInt(&ok);
  return ok ? index : -1;
}

// One translatable text of a form: a component's caption or hint, a list
// column's caption ("List.Columns[2].Caption") or a drop-down item
// ("ComboBox1.Items[3]"). Any other key names nothing.
class TTextTarget {
 public:
  // "List.Columns[2].Caption" splits at its last dot into "List.Columns[2]" and "Caption"; the
  // first part splits again into "List" and column 2.
  TTextTarget(QObject* form, const QString& key) {
    const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return;
    const QString component = key.left(dot);
    const QString property = key.mid(dot + 1);
    if (IsCaption(property)) {
      const qsizetype columnDot = component.lastIndexOf(QLatin1Char('.'));
      const int column = columnDot > 0 ? IndexOf(component.mid(columnDot + 1), QLatin1String("Columns")) : -1;
      if (column >= 0) {
        auto* view = qobject_cast<QAbstractItemView*>(Find(form, component.left(columnDot)));
        FModel = view ? view->model() : nullptr;
        // A column out of range leaves FIndex at -1 with FModel set, so callers must ask IsValid
        // before Text or SetText.
        if (FModel && column < FModel->columnCount()) FIndex = column;
        return;
      }
    }
    // A dotted component without a column index also gets here; all of it is then taken as one
    // object name.
    FObject = Find(form, component);
    if (!FObject) return;
    if (IsCaption(property)) {
      FKind = kCaption;
    } else if (IsHint(property)) {
      FKind = kHint;
    } else {
      auto* combo = qobject_cast<QComboBox*>(FObject);
      const int item = IndexOf(property, QLatin1String("Items"));
      if (combo && item >= 0 && item < combo->count()) {
        FKind = kItem;
        FIndex = item;
      }
    }
  }

  bool IsValid() const { return FIndex >= 0 || FKind != kNone; }

  QString Text() const {
    if (FModel) return FModel->headerData(FIndex, Qt::Horizontal).toString();
    switch (FKind) {
      case kHint:
        if (auto* a = qobject_cast<QAction*>(FObject)) return a->toolTip();
        if (auto* w = qobject_cast<QWidget*>(FObject)) return w->toolTip();
        return {};
      case kItem:
        return static_cast<QComboBox*>(FObject)->itemText(FIndex);
      case kCaption:
        // Menus, buttons and labels are widgets too, so QWidget has to come last, or their window
        // title would be read instead. SetText keeps the same order, so that a text goes back
        // where it came from.
        if (auto* a = qobject_cast<QAction*>(FObject)) return a->text();
        if (auto* m = qobject_cast<QMenu*>(FObject)) return m->title();
        if (auto* b = qobject_cast<QAbstractButton*>(FObject)) return b->text();
        if (auto* l = qobject_cast<QLabel*>(FObject)) return l->text();
        if (auto* w = qobject_cast<QWidget*>(FObject)) return w->windowTitle();
        return {};
      case kNone:
        return {};
    }
    return {};
  }

  void SetText(const QString& text) const {
    if (FModel) {
      FModel->setHeaderData(FIndex, Qt::Horizontal, text);
      return;
    }
    switch (FKind) {
      case kHint:
        if (auto* a = qobject_cast<QAction*>(FObject)) a->setToolTip(text);
        else if (auto* w = qobject_cast<QWidget*>(FObject)) w->setToolTip(text);
        return;
      case kItem:
        static_cast<QComboBox*>(FObject)->setItemText(FIndex, text);
        return;
      case kCaption:
        if (auto* a = qobject_cast<QAction*>(FObject)) a->setText(text);
        else if (auto* m = qobject_cast<QMenu*>(FObject)) m->setTitle(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(FObject)) b->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(FObject)) l->setText(text);
        else if (auto* w = qobject_cast<QWidget*>(FObject)) w->setWindowTitle(text);
        return;
      case kNone:
        return;
    }
  }

 private:
  // A column caption stays at kNone; FModel and FIndex alone describe it.
  enum Kind { kNone, kCaption, kHint, kItem };

  // Object names match with regard to letter case, unlike property names. The form itself comes
  // before its descendants, which are searched at any depth.
  static QObject* Find(QObject* form, const QString& name) {
    if (form->objectName() == name) return form;
    return form->findChild<QObject*>(name);
  }

  // Neither pointer is owned or tracked, so a target is for immediate use: Apply makes a new one
  // for each key.
  QObject* FObject = nullptr;
  QAbstractItemModel* FModel = nullptr;
  Kind FKind = kNone;
  int FIndex = -1;
};

}  // namespace

TLangManager& LangManager() {
  static TLangManager manager;
  return manager;
}

void TLangManager::SetDefaultLanguageID(int32_t id) {
  FDefaultLanguageID = id;
  // A current language without a file follows the default: with 1049 as both and no files, setting
  // 1033 changes both.
  if (!FFiles.contains(FLanguageID)) FLanguageID = id;
  ApplyToControllers();
}

void TLangManager::SetLanguageID(int32_t id) {
  FLanguageID = (id == FDefaultLanguageID || FFiles.contains(id)) ? id : FDefaultLanguageID;
  ApplyToControllers();
}

int TLangManager::ScanForLangFiles(const QString& folder, const QString& mask, bool recursive) {
  // In file name order, so that of two files of one language the same one wins
  // whatever order the directory lists them in.
  QStringList files;
  QDirIterator it(folder, QStringList{mask}, QDir::Files | QDir::Readable,
                  recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) files << it.next();
  std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    // Files of the same name in different subfolders are ordered by their full path.
    return fa.fileName() != fb.fileName() ? fa.fileName() < fb.fileName() : a < b;
  });
  int registered = 0;
  for (const QString& file : files) {
    const int32_t id = TIniFile(file).ReadInteger(kInfo, kLangId, 0);
    // 0 stands for a missing or unreadable LangID. The default language needs no file, and a
    // language registered by an earlier scan keeps its file.
    if (id <= 0 || id == FDefaultLanguageID || FFiles.contains(id)) continue;
    FFiles.insert(id, file);
    ++registered;
  }
  return registered;
}

QList<int32_t> TLangManager::LanguageIDs() const {
  // The default comes first; the others follow in hash order, which is not sorted.
  QList<int32_t> ids{FDefaultLanguageID};
  for (auto it = FFiles.cbegin(); it != FFiles.cend(); ++it) ids << it.key();
  return ids;
}

void TLangManager::RegisterConstant(const QString& name, const QString& defaultText) {
  FConstants[name] = defaultText;
}

QString TLangManager::ConstantValue(const QString& name) const {
  const auto it = FConstants.find(name);
  if (it == FConstants.end()) throw ELangError("no language constant " + name.toStdString());
  return Translate(kConstants, name, it->second);
}

QString TLangManager::ConstantText(const QString& name, const QString& defaultText) {
  // Unlike RegisterConstant, this keeps a text already registered, so a different defaultText in a
  // later call has no effect.
  FConstants.try_emplace(name, defaultText);
  return ConstantValue(name);
}

QString TLangManager::Translate(const QString& section, const QString& key, const QString& defaultText) const {
  if (FLanguageID == FDefaultLanguageID) return defaultText;
  const QString file = FFiles.value(FLanguageID);
  if (file.isEmpty()) return defaultText;
  return TIniFile(file).ReadString(section, key, defaultText);
}

void TLangManager::AddController(TLanguageController* controller) {
  // A controller listed twice would be applied twice at each change.
  if (!FControllers.contains(controller)) FControllers << controller;
}

void TLangManager::RemoveController(TLanguageController* controller) { FControllers.removeAll(controller); }

void TLangManager::Reset() {
  FFiles.clear();
  // Set before the controllers run: they then find no file and put the built-in texts back.
  // Constants, controllers and the default language stay registered.
  FLanguageID = FDefaultLanguageID;
  ApplyToControllers();
}

void TLangManager::ApplyToControllers() {
  // Apply must not create or destroy a controller, as that would change the list during this walk.
  for (TLanguageController* c : FControllers) c->Apply();
}

TLanguageController::TLanguageController(QObject* form, const QString& section)
    : QObject(form), FForm(form), FSection(section) {
  // Only registers: the form keeps its texts until the first Apply, which a caller or a language
  // change has to start.
  LangManager().AddController(this);
}

TLanguageController::~TLanguageController() { LangManager().RemoveController(this); }

void TLanguageController::Apply() {
  if (!FForm) return;
  const QString file = LangManager().LanguageFile(LangManager().LanguageID());
  // The file is read once; a key it names that is not one of the form's texts
  // changes nothing.
  QHash<QString, QString> translated;
  // Starts with the keys translated earlier, so that a text the new file lacks returns to its
  // built-in form instead of staying in the previous language.
  QStringList keys = FBuiltIn.keys();
  if (!file.isEmpty()) {
    for (auto& [key, value] : TIniFile(file).ReadSectionValues(FSection)) {
      if (!FBuiltIn.contains(key)) keys << key;
      translated.insert(key, value);
    }
  }
  for (const QString& key : keys) {
    // Resolved again on each run, so a key whose component or item is gone is skipped.
    const TTextTarget target(FForm, key);
    if (!target.IsValid()) continue;
    // Built-in texts are remembered on first sight, so that a return to the
    // default language restores them.
    if (!FBuiltIn.contains(key)) FBuiltIn.insert(key, target.Text());
    target.SetText(translated.value(key, FBuiltIn.value(key)));
  }
}
