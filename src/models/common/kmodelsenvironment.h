#pragma once
// The host values and settings the outline models read, in one place so that
// every model reads them the same way.
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace kmodels {
// The host configuration store's text for (group, "version").
QString hostEditionValue(const QString &group);
// The edition of the assistant (group "AIConfig"); "vu" is the special edition.
bool isSpecialEdition();
// The host's online parameter; invalid when there is none.
QVariant hostOnlineParam(const QString &group, const QString &key);
// A value of the add-on's plug-in settings group "kyexaigc"; empty when missing.
QString pluginSetting(const QString &key);

// Layout and request switches of the generation outline.
int largerWordCount();
int smallerWordCount();
int totalWordCount();
bool isIgnorePictureMatched();
bool isUseTransitonAnimation();

// The text without its leading heading number.
QString removeLeadingNumbering(const QString &text);

// Log lines of the models (never user content).
void logInfo(const QString &writer, const QString &text);
void logError(const QString &writer, const QString &text);
} // namespace kmodels
