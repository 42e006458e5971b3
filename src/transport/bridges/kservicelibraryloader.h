#pragma once
// A host service library loaded once per process from the folder of the
// add-on's plug-in ("kyexnavimo"), with its entry points and a count of the
// dispatchers that use it. Entry points are resolved under a lock, because
// callers may use them from worker threads.
#include <QByteArray>
#include <QMutex>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <initializer_list>

class QLibrary;

class KServiceLibraryLoader
{
public:
    bool isLoaded() const;
    // A cached entry point: one of the names given at construction; a null
    // result is resolved again on the next call. Null for other names and
    // when the library is not loaded.
    QFunctionPointer entry(const char *name);
    // Resolved anew at each use, never cached.
    QFunctionPointer resolveUncached(const char *name);

    // Live users; the first construction and the last destruction matter for
    // the library's begin and end calls.
    void addUser();
    // Lowers the count when it is not 0; true when it reached 0 by this call.
    bool removeUser();

    KServiceLibraryLoader(const KServiceLibraryLoader &) = delete;
    KServiceLibraryLoader &operator=(const KServiceLibraryLoader &) = delete;

protected:
    // Loads the library of that base name; who is the caption of the lines
    // logged when it cannot be loaded.
    KServiceLibraryLoader(const QString &baseName, const char *who, std::initializer_list<const char *> cachedEntries);
    ~KServiceLibraryLoader();

private:
    QSharedPointer<QLibrary> m_library;
    mutable QMutex m_mutex;
    QVector<QPair<QByteArray, QFunctionPointer>> m_entries;
    quint32 m_users = 0;
};
