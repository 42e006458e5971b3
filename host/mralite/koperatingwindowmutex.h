#pragma once
// The plug-in instance object "OperatingWindowMutex" of the host: it decides
// whether a floating web page may show now and is told when one shows or
// hides. Tests and the demo register one with the plug-in manager.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class KOperatingWindowMutex : public QObject
{
    Q_OBJECT
public:
    explicit KOperatingWindowMutex(QObject *parent = nullptr);
    ~KOperatingWindowMutex() override;

    Q_INVOKABLE bool canShow();
    Q_INVOKABLE void setShowState(QWidget *widget, bool show, QString name);

    // --- Control API of the stand-in (tests and the demo host only).
    struct ShowState
    {
        QPointer<QWidget> widget;
        bool show = false;
        QString name;
    };
    void setCanShowAnswer(bool answer) { m_canShow = answer; }
    QList<ShowState> showStates() const { return m_states; }
    // Registers this object with the plug-in manager under its name (false: removes it).
    void install(bool installed = true);

private:
    bool m_canShow = true;
    QList<ShowState> m_states;
};
