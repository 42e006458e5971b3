#include "transport/shared/kyexpageboundary.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <limits>

namespace KYexPageBoundary {

// === Addresses, resource folders, ids, paths and counts ====================

namespace {
int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}
} // namespace

QString CanonicalAddress::origin() const
{
    if (!isValid())
        return QString();
    const QString shownHost = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return scheme + QStringLiteral("://") + shownHost + QLatin1Char(':') + QString::number(port);
}

QString CanonicalAddress::key() const
{
    return isValid() ? origin() + path : QString();
}

QString CanonicalAddress::toString() const
{
    if (!isValid())
        return QString();
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    if (port != defaultPort(scheme))
        url.setPort(port);
    url.setPath(path, QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

CanonicalAddress canonicalAddress(const QString &address)
{
    CanonicalAddress result;
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return result;
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty() || !url.userInfo().isEmpty())
        return result;
    const QString decoded = url.path(QUrl::FullyDecoded);
    if (decoded.contains(QLatin1Char('\\')) || hasControlCharacter(decoded))
        return result;
    QStringList segments;
    for (const QString &segment : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return result;
        segments.append(segment);
    }
    result.scheme = scheme;
    result.host = host;
    result.port = url.port(defaultPort(scheme));
    result.path = QLatin1Char('/') + segments.join(QLatin1Char('/'));
    result.hasQuery = url.hasQuery();
    result.hasFragment = url.hasFragment();
    return result;
}

namespace {
// The scheme ("http" or "https", lower case) of an address with a host and
// no user information; empty for anything else. The path is the server's
// business here: the address is fetched, never compared or signed.
QString webScheme(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QString();
    return scheme;
}
} // namespace

bool isWebAddress(const QString &address)
{
    return !webScheme(address).isEmpty();
}

bool isHttpsFileAddress(const QString &address)
{
    return webScheme(address) == QLatin1String("https");
}

bool isServiceAddress(const QString &address, const QStringList &serviceAddresses)
{
    const CanonicalAddress candidate = canonicalAddress(address);
    if (!candidate.isHttps())
        return false;
    const QString origin = candidate.origin();
    for (const QString &service : serviceAddresses) {
        const CanonicalAddress known = canonicalAddress(service);
        if (known.isHttps() && known.origin() == origin)
            return true;
    }
    return false;
}

// --- signed slide resources ---

namespace {
struct HandedOutResources
{
    QMutex lock;
    QSet<QString> folders;
};

HandedOutResources &handedOut()
{
    static HandedOutResources resources;
    return resources;
}

// Enough for every resource of many runs; an endless reply cannot grow it further.
constexpr int kMaxHandedOutFolders = 8192;
} // namespace

void noteHandedOutResource(const QString &address)
{
    const CanonicalAddress canonical = canonicalAddress(address);
    if (!canonical.isValid())
        return;
    HandedOutResources &resources = handedOut();
    QMutexLocker guard(&resources.lock);
    if (resources.folders.size() >= kMaxHandedOutFolders)
        return;
    // The address itself may name a folder; the folder it lies in is the
    // resource folder of a file.
    resources.folders.insert(canonical.key());
    const int slash = canonical.path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        resources.folders.insert(canonical.origin() + canonical.path.left(slash));
}

QString signableResourceAddress(const QString &address)
{
    const CanonicalAddress canonical = canonicalAddress(address);
    if (!canonical.isHttps() || canonical.hasQuery || canonical.hasFragment)
        return QString();
    // Exactly one resource folder name, as a whole segment: the signature is
    // made from it on.
    const QString folder = slideResourceFolder();
    if (canonical.path.count(folder) != 1
        || !canonical.path.split(QLatin1Char('/'), Qt::SkipEmptyParts).contains(folder))
        return QString();
    const QString text = canonical.toString();
    if (text.count(folder) != 1)
        return QString();
    HandedOutResources &resources = handedOut();
    QMutexLocker guard(&resources.lock);
    return resources.folders.contains(canonical.key()) ? text : QString();
}

// --- ids and names ---

bool isPlainId(const QString &id, int maxLength)
{
    if (id.isEmpty() || id.size() > maxLength || id.contains(QLatin1String("..")))
        return false;
    static const QString refused = QStringLiteral(":/\\|;,*?\"<>'`$%&#");
    for (const QChar c : id) {
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c))
            return false;
    }
    return true;
}

QString plainFileName(const QString &reported)
{
    QString name = reported;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
        return QString();
    return name;
}

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || plainFileName(name) != name || hasControlCharacter(name))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char(':') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('%'))
            return false;
    }
    return true;
}

// --- paths ---

namespace {
struct NotedPaths
{
    QMutex lock;
    QHash<QString, QSet<int>> origins; // resolved path -> origins
};

NotedPaths &notedPaths()
{
    static NotedPaths paths;
    return paths;
}

// An existing file by its resolved path (links followed); one that is not
// there (a cloud entry the dialog named before it is downloaded) by its
// cleaned absolute path, with a mark so that it never equals a resolved one.
QString resolved(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    if (info.isSymLink() || !info.isAbsolute())
        return QString();
    return QStringLiteral("absent:") + QDir::cleanPath(info.absoluteFilePath());
}
} // namespace

void notePath(const QString &path, PathOrigin origin)
{
    const QString key = resolved(path);
    if (key.isEmpty())
        return;
    NotedPaths &paths = notedPaths();
    QMutexLocker guard(&paths.lock);
    paths.origins[key].insert(int(origin));
}

bool isNotedPath(const QString &path, PathOrigin origin)
{
    const QString key = resolved(path);
    if (key.isEmpty())
        return false;
    NotedPaths &paths = notedPaths();
    QMutexLocker guard(&paths.lock);
    const auto found = paths.origins.constFind(key);
    return found != paths.origins.constEnd() && found->contains(int(origin));
}

bool isNotedPath(const QString &path)
{
    const QString key = resolved(path);
    if (key.isEmpty())
        return false;
    NotedPaths &paths = notedPaths();
    QMutexLocker guard(&paths.lock);
    return paths.origins.contains(key);
}

bool isOwnTargetPath(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString cleaned = QDir::cleanPath(path);
    const QString name = QFileInfo(cleaned).fileName();
    return plainFileName(name) == name && !name.isEmpty()
        && QDir::cleanPath(QFileInfo(cleaned).path()) == QDir::cleanPath(folder);
}

// --- counts ---

int countWithin(qint64 count, qint64 limit)
{
    if (count < 0 || limit < 0 || count > limit || count > std::numeric_limits<int>::max())
        return -1;
    return int(count);
}

// === Page calls ==============================================================

} // namespace KYexPageBoundary
