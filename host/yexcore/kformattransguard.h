#pragma once
// The host's format transaction guards: a scoped undo step of the active
// presentation with a description, and the process-wide static guard that
// an outer host command may hold open (then changes join its step and only
// the description is handed to it). Starts, commits and descriptions are
// recorded in the host control's call record ("KFormatTransGuard::start",
// "KFormatTransGuard::commit", "KFormatStaticTransGuard::setDescription").
#include "yexcore/kyexcoreapi.h"
#include "mra/kcomptr.h"

#include <QString>

class KFormatTransGuard
{
public:
    KFormatTransGuard(IKApplication *application, const QString &description);
    // An own transaction still open is cancelled.
    ~KFormatTransGuard();
    KFormatTransGuard(const KFormatTransGuard &) = delete;
    KFormatTransGuard &operator=(const KFormatTransGuard &) = delete;

    bool start();
    bool commit();
    bool isStarted() const { return m_started; }
    QString description() const { return m_description; }

private:
    KComPtr<IKUndoTransaction> m_undo;
    QString m_description;
    bool m_started = false;
};

class KFormatStaticTransGuard
{
public:
    static KFormatStaticTransGuard *instance();
    bool isActive() const { return m_active; }
    void setDescription(const QString &description);
    QString description() const { return m_description; }
    // Control side: an outer command holding the guard open.
    void setActive(bool active);

private:
    bool m_active = false;
    QString m_description;
};
