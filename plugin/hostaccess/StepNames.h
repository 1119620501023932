#pragma once
// The names the plug-in gives the undo steps its edits make, in the user's
// language (the language file's constants, Russian built in). The host shows
// them in its Edit menu, status line and history.

#include <QString>

QString AddActionStepName(const QString& caption);
QString EditActionStepName(const QString& caption);
QString DeleteActionStepName(const QString& caption);
// A camera mark dragged (its end position) or turned on the plan.
QString MoveActionStepName(const QString& caption);
QString TurnActionStepName(const QString& caption);
// The scenario's start pose set or cleared.
QString StartPoseStepName();
// Products dragged or turned on the plan, by how many.
QString MoveProductsStepName(int count);
QString TurnProductsStepName(int count);
