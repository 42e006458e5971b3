#pragma once
// The AI shortcut setting: whether the AI shortcut of the text boxes is on
// (plug-in settings "kyexaigc"/"aiShortcutEnabled", on by default).
#include <QObject>

class KYexAIShortcutSetting : public QObject
{
    Q_OBJECT
public:
    KYexAIShortcutSetting();
    ~KYexAIShortcutSetting() override;

    // The process-wide setting object; null until it is created.
    static KYexAIShortcutSetting *instance();
    static KYexAIShortcutSetting *ensureInstance();
    static void releaseInstance();

    bool isEnabled() const;
    void setEnabled(bool enabled);

signals:
    void sigEnabledChanged(bool enabled);
};
