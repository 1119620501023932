#include "utils/LangManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QAbstractItemView>
#include <QWidget>

#include "utils/IniFiles.h"

namespace {

const QString kInfo = QStringLiteral("Info");
const QString kLangId = QStringLiteral("LangID");
const QString kConstants = QStringLiteral("Constants");

QString PropertyText(QObject* o, const QString& property) {
  if (property.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0) {
    if (auto* a = qobject_cast<QAction*>(o)) return a->toolTip();
    if (auto* w = qobject_cast<QWidget*>(o)) return w->toolTip();
    return {};
  }
  if (auto* a = qobject_cast<QAction*>(o)) return a->text();
  if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
  if (auto* w = qobject_cast<QWidget*>(o)) return w->windowTitle();
  return {};
}

void SetPropertyText(QObject* o, const QString& property, const QString& text) {
  if (property.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0) {
    if (auto* a = qobject_cast<QAction*>(o)) a->setToolTip(text);
    else if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(text);
    return;
  }
  if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
  else if (auto* m = qobject_cast<QMenu*>(o)) m->setTitle(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(text);
  else if (auto* w = qobject_cast<QWidget*>(o)) w->setWindowTitle(text);
}

// "List.Columns[2]": a column caption of a list view.
bool SplitColumn(const QString& component, QString& list, int& column) {
  static const QRegularExpression pattern(QStringLiteral("^(.+)\\.Columns\\[(\\d+)\\]$"));
  const auto m = pattern.match(component);
  if (!m.hasMatch()) return false;
  list = m.captured(1);
  column = m.captured(2).toInt();
  return true;
}

}  // namespace

TLangManager& LangManager() {
  static TLangManager manager;
  return manager;
}

void TLangManager::SetDefaultLanguageID(int32_t id) {
  FDefaultLanguageID = id;
  if (!FFiles.contains(FLanguageID)) FLanguageID = id;
  ApplyToControllers();
}

void TLangManager::SetLanguageID(int32_t id) {
  FLanguageID = (id == FDefaultLanguageID || FFiles.contains(id)) ? id : FDefaultLanguageID;
  ApplyToControllers();
}

int TLangManager::ScanForLangFiles(const QString& folder, const QString& mask, bool recursive) {
  int registered = 0;
  QDirIterator it(folder, QStringList{mask}, QDir::Files | QDir::Readable,
                  recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) {
    const QString file = it.next();
    const int32_t id = TIniFile(file).ReadInteger(kInfo, kLangId, 0);
    if (id <= 0 || id == FDefaultLanguageID || FFiles.contains(id)) continue;
    FFiles.insert(id, file);
    ++registered;
  }
  return registered;
}

QList<int32_t> TLangManager::LanguageIDs() const {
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

QString TLangManager::Translate(const QString& section, const QString& key, const QString& defaultText) const {
  if (FLanguageID == FDefaultLanguageID) return defaultText;
  const QString file = FFiles.value(FLanguageID);
  if (file.isEmpty()) return defaultText;
  return TIniFile(file).ReadString(section, key, defaultText);
}

void TLangManager::AddController(TLanguageController* controller) {
  if (!FControllers.contains(controller)) FControllers << controller;
}

void TLangManager::RemoveController(TLanguageController* controller) { FControllers.removeAll(controller); }

void TLangManager::Reset() {
  FFiles.clear();
  FLanguageID = FDefaultLanguageID;
  ApplyToControllers();
}

void TLangManager::ApplyToControllers() {
  for (TLanguageController* c : FControllers) c->Apply();
}

TLanguageController::TLanguageController(QObject* form, const QString& section)
    : QObject(form), FForm(form), FSection(section) {
  LangManager().AddController(this);
}

TLanguageController::~TLanguageController() { LangManager().RemoveController(this); }

QObject* TLanguageController::FindComponent(const QString& name) const {
  if (!FForm) return nullptr;
  if (FForm->objectName() == name) return FForm;
  return FForm->findChild<QObject*>(name);
}

void TLanguageController::Apply() {
  if (!FForm) return;
  const QString file = LangManager().LanguageFile(LangManager().LanguageID());
  // Built-in texts are remembered on first sight, so that a return to the
  // default language restores them.
  QStringList keys = FBuiltIn.keys();
  if (!file.isEmpty())
    for (const QString& k : TIniFile(file).ReadSection(FSection))
      if (!keys.contains(k)) keys << k;
  for (const QString& key : keys) {
    const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) continue;
    const QString property = key.mid(dot + 1);
    QString listName;
    int column = 0;
    if (SplitColumn(key.left(dot), listName, column)) {
      auto* list = qobject_cast<QAbstractItemView*>(FindComponent(listName));
      QAbstractItemModel* model = list ? list->model() : nullptr;
      if (!model || column >= model->columnCount()) continue;
      if (!FBuiltIn.contains(key)) FBuiltIn.insert(key, model->headerData(column, Qt::Horizontal).toString());
      model->setHeaderData(column, Qt::Horizontal, LangManager().Translate(FSection, key, FBuiltIn.value(key)));
      continue;
    }
    QObject* component = FindComponent(key.left(dot));
    if (!component) continue;
    if (!FBuiltIn.contains(key)) FBuiltIn.insert(key, PropertyText(component, property));
    SetPropertyText(component, property, LangManager().Translate(FSection, key, FBuiltIn.value(key)));
  }
}
