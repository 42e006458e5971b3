#pragma once
// The host's own browser, in which the host opens web pages itself (reached
// through KxApplication::hostBrowser, null when the host has none).
// The test and demo control API is in khostbrowsercontrol.h.
#include <QObject>
#include <QString>

class KHostBrowser : public QObject
{
    Q_OBJECT
public:
    explicit KHostBrowser(QObject *parent = nullptr);
    ~KHostBrowser() override;

    // Opens the address; a negative result when it could not.
    int openUrl(const QString &url);
};
