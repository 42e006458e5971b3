#pragma once
// The keyboard shortcut of the AI text-generation command
// ("YexGenerateText_ShortCut"), read and changed from outside the application:
// broadcast texts of the cloud-service channel ("act=broadcast&key=value&…")
// assign, check, query or switch the shortcut, and the answers go back as IPC
// calls ("dromiIpcCall" with a DromiIpcArg) on the same channel.
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class KCommand;

class KYexAIShortcutSetting : public QObject
{
    Q_OBJECT
public:
    KYexAIShortcutSetting();
    ~KYexAIShortcutSetting() override;

    // The process-wide object (made when the library loads); null until then.
    static KYexAIShortcutSetting *instance();
    static KYexAIShortcutSetting *ensureInstance();
    static void releaseInstance();

    // The key and value parts of a broadcast text, in order: empty when the
    // text lacks the prefix (any case) or has nothing after it; parts without
    // "=" or with an empty value are left out; a value keeps any further "=".
    static QList<QPair<QString, QString>> broadcastParts(const QString &message);

    // "All Commands>" and the command's name, or the id itself when the
    // current main window lists no command of that id; empty for an empty id
    // or without a main window.
    QString commandDisplayText(const QString &commandId) const;
    // The commands of the current main window's shortcut list (nulls included).
    QList<KCommand *> shortcutCommands() const;

public slots:
    void onNotifyBroadcast(const QString &message);

private:
    void assign(const QString &value);
    void check(const QString &value);
    void query();
    void use(const QString &value);
};
