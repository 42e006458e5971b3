/*
 * Turns the name in a page's message into a direct slot call, returning false when any check on
 * the way fails.
 */
#include "intentions/kyexpagemethods.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

namespace kyexpage {

bool invokeMessageMethod(QObject *target, const QVariantMap &message, const QStringList &pageMethods)
{
    const QString name = message.value(QStringLiteral("method")).toString();
    if (!target || name.isEmpty() || !pageMethods.contains(name))
        return false;
    // A name "insertPicture" is looked up as insertPicture(QVariantMap), so a slot with other
    // parameters is not found.
    const QByteArray signature = QMetaObject::normalizedSignature((name + QStringLiteral("(QVariantMap)")).toLatin1().constData());
    const int index = target->metaObject()->indexOfSlot(signature.constData());
    if (index < 0)
        return false;
    return target->metaObject()->method(index).invoke(target, Qt::DirectConnection, Q_ARG(QVariantMap, message));
}

} // namespace kyexpage
