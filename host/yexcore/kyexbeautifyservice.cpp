#include "yexcore/kyexbeautifyservice.h"

#include "mra/kunknownimpl.h"

#include <QPointer>
#include <QTimer>

namespace {

struct BeautifyState
{
    bool answer = true;
    QList<QVariantMap> calls;
    int made = 0;
};

BeautifyState &state()
{
    static BeautifyState s;
    return s;
}

class KYexBeautifyServiceObj : public KUnknownImpl<KYexBeautifyServiceObj, IKBeautifyService>
{
public:
    HRESULT asyncCall(QObject *receiver, const QString &slot, const QVariantMap &params) override
    {
        if (!receiver || slot.isEmpty())
            return E_INVALIDARG;
        state().calls.append(params);
        const bool answer = state().answer;
        QPointer<QObject> target(receiver);
        const QByteArray name = slot.toLatin1();
        QTimer::singleShot(0, receiver, [target, name, answer] {
            if (target)
                QMetaObject::invokeMethod(target.data(), name.constData(), Q_ARG(bool, answer));
        });
        return S_OK;
    }
};

} // namespace

IKBeautifyService *newBeautifyService()
{
    ++state().made;
    auto *service = new KYexBeautifyServiceObj;
    return service;
}

namespace kyexbeautify {
namespace control {
void setAnswer(bool success)
{
    state().answer = success;
}
QList<QVariantMap> calls()
{
    return state().calls;
}
int servicesMade()
{
    return state().made;
}
void reset()
{
    state() = BeautifyState();
}
} // namespace control
} // namespace kyexbeautify
