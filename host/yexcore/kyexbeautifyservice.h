#pragma once
// The host's beautify service: an object the presentation service hands out
// (the caller owns it); its asynchronous call does the work in the host and
// calls the receiver's named slot back once with the success flag.
//
// Control side (tests and the demo host): the flag the next calls answer
// with, and the parameters of every call made.
#include "yexcore/kyexcoreapi.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QVariantMap>

// The function code of a beautify call, as the host registers it.
struct AiBeatifyIntentionCode
{
    AiBeatifyIntentionCode() = default;
    explicit AiBeatifyIntentionCode(int v) : value(v) {}
    int value = 0;
};
Q_DECLARE_METATYPE(AiBeatifyIntentionCode)

struct IKBeautifyService : IUnknown
{
    virtual HRESULT asyncCall(QObject *receiver, const QString &slot, const QVariantMap &params) = 0;
};
MRA_DECLARE_IID(IKBeautifyService, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0401}")

// Asked of the presentation service.
struct IKBeautifyServiceProvider : IUnknown
{
    virtual HRESULT createBeautifyService(IKBeautifyService **service) = 0;
};
MRA_DECLARE_IID(IKBeautifyServiceProvider, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0402}")

// A new service object with one reference for the caller (the presentation service's own use).
IKBeautifyService *newBeautifyService();

namespace kyexbeautify {
namespace control {
// The flag of the answer to each later call (true by default).
void setAnswer(bool success);
// The parameters of the calls so far, and the number of services made.
QList<QVariantMap> calls();
int servicesMade();
void reset();
} // namespace control
} // namespace kyexbeautify
