#pragma once
// Localization: a default language (the one of the built-in texts), a current
// language chosen by a Windows language identifier, language files found by
// folder and mask, named text constants and language controllers that
// translate the forms.
//
// A language file is UTF-8 INI:
//   [Info]       LangID=1033
//   [Constants]  NAME=text
//   [FormName]   Component.Caption=text, Component.Hint=text,
//                List.Columns[i].Caption=text, ComboBox.Items[i]=text
// Keys that name no text of the form are ignored.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <map>
#include <stdexcept>

constexpr int32_t LANG_RUSSIAN = 1049;
constexpr int32_t LANG_ENGLISH = 1033;

class ELangError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TLanguageController;

class TLangManager {
 public:
  int32_t DefaultLanguageID() const { return FDefaultLanguageID; }
  void SetDefaultLanguageID(int32_t id);
  // The current language; an identifier without a registered file falls back
  // to the default language.
  int32_t LanguageID() const { return FLanguageID; }
  void SetLanguageID(int32_t id);

  // Registers every file of folder matching mask whose [Info] names a LangID,
  // in file name order: of two files of one language the first one counts.
  // Returns how many files were registered.
  int ScanForLangFiles(const QString& folder, const QString& mask, bool recursive);
  QList<int32_t> LanguageIDs() const;
  QString LanguageFile(int32_t id) const { return FFiles.value(id); }

  // The built-in constant table of the default language.
  void RegisterConstant(const QString& name, const QString& defaultText);
  // The text of a constant in the current language. Throws ELangError when no
  // such constant is registered.
  QString ConstantValue(const QString& name) const;

  // The text of a constant of the built-in table, registered with defaultText
  // on first use: message texts and the like that are no component's property.
  QString ConstantText(const QString& name, const QString& defaultText);

  // A translated component property of a form section, or defaultText.
  QString Translate(const QString& section, const QString& key, const QString& defaultText) const;

  void AddController(TLanguageController* controller);
  void RemoveController(TLanguageController* controller);

  // Forgets files, constants' translations and the current language (tests,
  // and a library that is finalized and initialized again).
  void Reset();

 private:
  void ApplyToControllers();

  int32_t FDefaultLanguageID = LANG_RUSSIAN;
  int32_t FLanguageID = LANG_RUSSIAN;
  QHash<int32_t, QString> FFiles;
  std::map<QString, QString> FConstants;
  QList<TLanguageController*> FControllers;
};

TLangManager& LangManager();

// Translates the captions and hints of one form's components by the form's
// section in the language file; restores the built-in texts for the default
// language.
class TLanguageController : public QObject {
 public:
  TLanguageController(QObject* form, const QString& section);
  ~TLanguageController() override;

  void Apply();
  const QString& Section() const { return FSection; }

 private:
  QPointer<QObject> FForm;
  QString FSection;
  QHash<QString, QString> FBuiltIn;  // "Component.Property" -> built-in text
};
