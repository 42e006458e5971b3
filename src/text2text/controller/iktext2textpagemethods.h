#pragma once
// The page methods of a text-to-text box, as its controller hands the page's
// calls on: the web folder's handle provides them, the controller never sees
// the handle's class.
#include "mralite/kjscore.h"

#include <QString>
#include <QVariantMap>

class QObject;

class IKText2TextPageMethods
{
public:
    virtual ~IKText2TextPageMethods() = default;

    // Runs the page method of that name; 0x80004005 (ret untouched) for a
    // name that is none.
    virtual HRESULT callJsApi(const QString &method, const QVariantMap &params, KJSVariant &ret) = 0;
    // The object the methods live as long as.
    virtual QObject *pageMethodsObject() = 0;
};
