#pragma once
// The satisfaction-survey manager of a component: decides whether the survey
// may show now (once a day, not after removal) and shows its page.
#include <QDate>
#include <QObject>
#include <QVariantMap>

class QWidget;
class KNPSDialog;

class KNpsManager : public QObject
{
    Q_OBJECT
public:
    // The process-wide manager, kept as the application's dynamic property
    // "__KNpsManager_Instance__"; null without an application object.
    static KNpsManager *instance(const QString &component);

    // 1 when the survey was shown, 0 when it may not show now.
    int tryShowNps(const QVariantMap &params, QWidget *parent);
    QString component() const { return m_component; }
    QVariantMap lastParams() const { return m_lastParams; }

private:
    explicit KNpsManager(const QString &component, QObject *parent);
    QString m_component;
    QVariantMap m_lastParams;
};
