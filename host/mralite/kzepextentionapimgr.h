#pragma once
// The host's registry of JS extension objects: a named object is offered,
// through its factory, to the browser views of one browsers group (or to every
// view when no group is given).
#include "mra/mratypes.h"

#include <QList>
#include <QString>

#include <functional>

struct KBrowsersGroup
{
    QString name;
};

namespace mralite {
// The browsers group of that name (one object per name for the process).
KBrowsersGroup *getDefaultBrowsersGroup(const QString &name);
} // namespace mralite

// Factory of an extension object; it receives the host's two request arguments.
typedef std::function<HRESULT(void *hostArg1, void *hostArg2)> KJSExtentionFactory;

class KZepExtentionAPIMgr
{
public:
    static KZepExtentionAPIMgr *getInstance();

    HRESULT registerExtentionObject(const QString &objectName, const KJSExtentionFactory &factory,
                                    KBrowsersGroup *group);

    struct Registration
    {
        QString objectName;
        KJSExtentionFactory factory;
        KBrowsersGroup *group = nullptr;
    };
    QList<Registration> registrations() const { return m_registrations; }

private:
    QList<Registration> m_registrations;
};
