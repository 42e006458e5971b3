/*
 * Two process-wide tables, filled and emptied by the lifetimes of registration objects, hold the
 * box factories by type and the outline clean-ups in order of registration.
 */
#include "panels/box/kyexaigcboxregistry.h"

#include <QHash>
#include <QList>

namespace {
QHash<int, KYexAigcBoxFactory> &factories()
{
    // Built on first use, so static registrations in other source files can run in any order.
    static QHash<int, KYexAigcBoxFactory> table;
    return table;
}

QList<KYexOutlineFileCleanup> &cleanups()
{
    static QList<KYexOutlineFileCleanup> list;
    return list;
}
} // namespace

KYexAigcBoxRegistration::KYexAigcBoxRegistration(YexAigcBoxType type, KYexAigcBoxFactory factory)
    : m_type(type), m_factory(factory), m_previous(factories().value(type, nullptr))
{
    // The initializer list has already read the previous factory, which this insert overwrites.
    factories().insert(type, factory);
}

KYexAigcBoxRegistration::~KYexAigcBoxRegistration()
{
    // Only while the type still holds this object's factory: a later
    // registration keeps its own.
    auto it = factories().find(m_type);
    if (it == factories().end() || it.value() != m_factory)
        return;
    if (m_previous)
        it.value() = m_previous;
    else
        factories().erase(it);
}

KYexAigcBoxFactory aigcBoxFactory(int type)
{
    return factories().value(type, nullptr);
}

KYexOutlineCleanupRegistration::KYexOutlineCleanupRegistration(KYexOutlineFileCleanup cleanup) : m_cleanup(cleanup)
{
    if (cleanup)
        cleanups().append(cleanup);
}

KYexOutlineCleanupRegistration::~KYexOutlineCleanupRegistration()
{
    // Takes out one entry, so a function registered twice still runs once afterwards.
    cleanups().removeOne(m_cleanup);
}

void cleanUpBesideOutlineFile(const QString &outlinePath)
{
    for (KYexOutlineFileCleanup cleanup : cleanups())
        cleanup(outlinePath);
}
