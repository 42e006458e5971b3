#pragma once
// What the assistant and the dock bridge ask of the floating AI box manager:
// open a box and tell whether the generation box is open. The box code sets
// the manager's getter when the library loads.
#include <QObject>
#include <QVariantMap>

class KYexAigcBoxEntry : public QObject
{
    Q_OBJECT
public:
    using InstanceGetter = KYexAigcBoxEntry *(*)();
    // The box manager of the process; null while no getter is set.
    static KYexAigcBoxEntry *instance();
    static void setInstanceGetter(InstanceGetter getter);

    virtual bool isGeneratePptBoxOpen() const = 0;

signals:
    void notifyNavimoChange(bool changed);

public slots:
    virtual void showYexAigcBox(QVariantMap params) = 0;

protected:
    using QObject::QObject;
};
