#pragma once
// The host's configuration store: texts by group and key, values by path, and
// the features that this build of the suite supports ("V7EncryptRequest",
// "HeaderContainsCsrf", "FeedbackDlgMgr", "YexNps", "YexAINpsDlg", ...).
// It is kept in memory and written through to its file on every change.
#include <QString>
#include <QVariant>

namespace vrx {
class KHostConfig
{
public:
    // The text under group/key; empty when missing.
    static QString value(const QString &group, const QString &key);
    // The value under a full path such as "zepoffice/plugins/knps/isRemove".
    static QVariant value(const QString &path, const QVariant &defaultValue);
    static bool supports(const QString &feature);
};

namespace kcc {
// The prefix of the add-ons' entries in the configuration store.
QString pluginPerfix();
// Reads a prefixed entry afresh from the store (defaultValue when missing).
QVariant flushRead(const QString &key, const QVariant &defaultValue);
} // namespace kcc
} // namespace vrx
