/*
 * Keeps the edit without owning it; subclasses supply the drawing.
 */
#include "text2text/kxyextextscenarios.h"

#include <QTextEdit>

KxYexTextScenarios::KxYexTextScenarios(QTextEdit *edit, QObject *parent) : QObject(parent), m_edit(edit)
{
}
