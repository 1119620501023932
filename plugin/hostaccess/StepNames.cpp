/*
 * Builds each name by looking up a text under its key, with the Russian wording as the built-in
 * one, and then putting the caption or the count in place of %1.
 */
#include "hostaccess/StepNames.h"

#include "utils/LangManager.h"

namespace {

// Keys must stay within Latin-1, while the built-in text is read as UTF-8 because it is Cyrillic.
QString Constant(const char* key, const char* russian) {
  return LangManager().ConstantText(QString::fromLatin1(key), QString::fromUtf8(russian));
}

// One product has a name of its own; more are counted.
QString Counted(int count, const char* oneKey, const char* one, const char* manyKey, const char* many) {
  // The text for one has no %1 and is used as it stands. Every other count, 0 included, takes the
  // counted text: 3 gives "Переместить изделия: 3".
  return count == 1 ? Constant(oneKey, one) : Constant(manyKey, many).arg(count);
}

}  // namespace

QString AddActionStepName(const QString& caption) {
  // A translation has to keep %1, or the caption has no place to go.
  return Constant("STEP_ADD_ACTION", "Добавить действие «%1»").arg(caption);
}

QString EditActionStepName(const QString& caption) {
  return Constant("STEP_EDIT_ACTION", "Изменить действие «%1»").arg(caption);
}

QString DeleteActionStepName(const QString& caption) {
  return Constant("STEP_DELETE_ACTION", "Удалить действие «%1»").arg(caption);
}

QString MoveActionStepName(const QString& caption) {
  return Constant("STEP_MOVE_ACTION", "Переместить действие «%1»").arg(caption);
}

QString TurnActionStepName(const QString& caption) {
  return Constant("STEP_TURN_ACTION", "Повернуть действие «%1»").arg(caption);
}

QString StartPoseStepName() { return Constant("STEP_START_POSE", "Изменить начальное положение камеры"); }

QString MoveProductsStepName(int count) {
  return Counted(count, "STEP_MOVE_PRODUCT", "Переместить изделие", "STEP_MOVE_PRODUCTS", "Переместить изделия: %1");
}

QString TurnProductsStepName(int count) {
  return Counted(count, "STEP_TURN_PRODUCT", "Повернуть изделие", "STEP_TURN_PRODUCTS", "Повернуть изделия: %1");
}
