#pragma once
// The vocabulary of the text-to-text feature: the intention code, report name,
// internal code and label of each function code, and the target length
// ("count") a request asks for.
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace ktext2text {
// The intention code the AI service gets for an internal function code.
QString intentionCodeForFunction(const QString &functionCode);
// The report name of selection-entry requests; empty for codes without one.
QString reportNameForFunction(const QString &code);
// The internal code of an external ("zep_generate_") code; others unchanged.
QString internalFunctionCode(const QString &code);
// The label of each internal function code.
const QMap<QString, QString> &textFunctionLabels();
// Writes params["count"] for the code (functionCode, else params'
// "function_code") and the length of params["text"]; nothing for an empty text.
void fillCountParam(QVariantMap &params, const QString &functionCode);
} // namespace ktext2text
