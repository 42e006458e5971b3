/*
 * Turns addresses, ids, paths, counts and script arguments from pages and service replies into one
 * checked form, or refuses them. Two process-wide tables, one of resource folders and one of noted
 * files, each under its own mutex, are filled by the note functions and read by the checks, so
 * noting has to come before asking. A page call enters through guardedMember or an event member,
 * and admitCall judges the calling frame's URL and then the arguments before a handler or the
 * event hub runs. A refusal shows as an empty text, an invalid address, false, -1 or an error set
 * into the return value.
 */
#include "transport/shared/kyexpageboundary.h"

#include "transport/files/kyexopenedfile.h"

#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexidentifiers.h"

#include "mralite/kcoreapplication.h"
#include "mralite/kdomainmgr.h"
#include "mralite/kjsapiutil.h"
#include "vrx/ksettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <cmath>
#include <limits>

#include <sys/stat.h>

namespace KYexPageBoundary {

// === Addresses, resource folders, ids, paths and counts ====================

namespace {
// Every scheme but https yields 80. That fits because the callers have already limited the scheme
// to http or https when they ask.
int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

bool hasControlCharacter(const QString &text)
{
    // A tab or a line break counts as a control character, an ordinary space (0x20) does not.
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
    // QUrl gives an IPv6 host without its brackets. They are put back so that the colon before the
    // port stays distinct: host "::1" with port 8443 becomes "[::1]:8443".
    const QString shownHost = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return scheme + QStringLiteral("://") + shownHost + QLatin1Char(':') + QString::number(port);
}

QString CanonicalAddress::key() const
{
    // The path in the key is the decoded one, so the key serves for comparing. Text that is to be
    // fetched or signed comes from toString().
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
    // The stored path is already decoded, so a "%" in it is a literal character. DecodedMode keeps
    // it one, and it is written out as "%25"; any other mode could read it as the start of an
    // escape and decode the path a second time.
    url.setPath(path, QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

CanonicalAddress canonicalAddress(const QString &address)
{
    CanonicalAddress result;
    // Strict parsing rejects malformed text where tolerant parsing would repair it, so what is
    // compared later is what was given.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return result;
    // The encoded form of a host is its ASCII form, so an internationalized name compares equal
    // however it was spelled.
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty() || !url.userInfo().isEmpty())
        return result;
    // Decoding comes before the checks so that escapes cannot hide anything from them:
    // "/a/%2e%2e/b" is seen as "/a/../b" and refused, and "%5c" is seen as a backslash.
    const QString decoded = url.path(QUrl::FullyDecoded);
    if (decoded.contains(QLatin1Char('\\')) || hasControlCharacter(decoded))
        return result;
    QStringList segments;
    // Skipping empty parts folds doubled and closing slashes: "/a//b/" and "/a/b" both end up as
    // "/a/b", and an empty path becomes "/".
    for (const QString &segment : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return result;
        segments.append(segment);
    }
    // The fields are filled once every check has passed. An earlier return leaves scheme empty,
    // which is what isValid() reads as refused.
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
    // Tolerant parsing lets through addresses with small flaws, such as a stray space in the path,
    // that the strict parsing of canonicalAddress turns down.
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
        // An http entry in the list is passed over and admits nothing, not even its own address.
        if (known.isHttps() && known.origin() == origin)
            return true;
    }
    return false;
}

// --- signed slide resources ---

namespace {
// Holds canonical keys (origin and path) of noted addresses and of the folders they lie in. Take
// lock before touching folders.
struct HandedOutResources
{
    QMutex lock;
    QSet<QString> folders;
};

HandedOutResources &handedOut()
{
    // A static inside the function is built at the first call, and the language makes that
    // construction thread-safe, so the table does not depend on the order in which other globals
    // are set up.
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
    // Once the table is full, new addresses are dropped rather than exchanged for older ones, and
    // signableResourceAddress answers empty for them.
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
    // count() finds the name inside longer words too. "/slide_res_old/slide_res/7" holds it twice
    // and is refused; "/my_slide_res/7" holds it once but not as a segment of its own, and the
    // second test refuses it.
    if (canonical.path.count(folder) != 1
        || !canonical.path.split(QLatin1Char('/'), Qt::SkipEmptyParts).contains(folder))
        return QString();
    // The returned text also contains the host, which the test on the path did not cover, so the
    // single occurrence is confirmed again on the very text that gets signed.
    const QString text = canonical.toString();
    if (text.count(folder) != 1)
        return QString();
    HandedOutResources &resources = handedOut();
    QMutexLocker guard(&resources.lock);
    // The whole key has to match. After ".../slide_res/7/a.png" was noted, that address and
    // ".../slide_res/7" are answered, while ".../slide_res/7/b.png" and ".../slide_res" are not.
    return resources.folders.contains(canonical.key()) ? text : QString();
}

// --- ids and names ---

bool isPlainId(const QString &id, int maxLength)
{
    // "." names the folder itself wherever the id is joined to one.
    if (id.isEmpty() || id.size() > maxLength || id == QLatin1String(".") || id.contains(QLatin1String("..")))
        return false;
    // Dashes, underscores, single dots and letters beyond ASCII are not in this list: "run-7.v2"
    // is a plain id, whereas "a..b" has already failed above and "a:b" fails here.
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
    // Backslashes are turned first so that a Windows path is cut at its last separator as well:
    // "C:\dir\a.png" gives "a.png". A name that ends in a separator leaves nothing and yields an
    // empty result.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
        return QString();
    return name;
}

bool isWholeFileName(const QString &name)
{
    // plainFileName itself refuses no control character but NUL, so a tab or line break inside a
    // name is caught by the extra test.
    return !name.isEmpty() && plainFileName(name) == name && !hasControlCharacter(name);
}

bool isPlainFileName(const QString &name)
{
    if (!isWholeFileName(name))
        return false;
    for (const QChar c : name) {
        // Joined to an address, "?" and "#" would end the path, "%" would start an escape, and ":"
        // could be taken for the end of a scheme.
        if (c == QLatin1Char(':') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('%'))
            return false;
    }
    return true;
}

// --- paths ---

namespace {
// Which file a noted path named: its device and inode, and its size and
// modification time when it was noted (its status-change time is not
// judged). An absent path (a cloud entry not yet downloaded) has none.
using FileIdentity = KYexOpenedFile::State;

bool sameFile(const FileIdentity &a, const FileIdentity &b)
{
    // A file system can give a deleted file's inode number to a new file, so size and modification
    // time have to agree too. An absent path has the default identity on both sides, which is how
    // a noted absent entry still matches while the file is missing.
    return a.valid == b.valid && a.device == b.device && a.inode == b.inode && a.size == b.size
        && a.modifiedNs == b.modifiedNs;
}

struct NotedPaths
{
    QMutex lock;
    // Each origin keeps its own identity. If a user picks a file and the run then overwrites and
    // notes it, the UserChosen entry holds the old state and the Written entry the new one, and
    // just the latter matches the file on disk.
    QHash<QString, QHash<int, FileIdentity>> files; // resolved path -> origin -> the file noted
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
    // canonicalFilePath is empty when the target does not exist, so a link that gets this far
    // points nowhere. Recording it would vouch for whatever appears at its target later.
    if (info.isSymLink() || !info.isAbsolute())
        return QString();
    // The key of an entry changes once the file exists, from "absent:/x/a" to "/x/a". A downloaded
    // file therefore has to be noted again after the download.
    return QStringLiteral("absent:") + QDir::cleanPath(info.absoluteFilePath());
}

// The file a resolved key names now.
FileIdentity identityOf(const QString &key)
{
    // The mark is not part of a real path, so a marked key must not be handed to stateOf.
    return key.startsWith(QLatin1String("absent:")) ? FileIdentity() : KYexOpenedFile::stateOf(key);
}

// Whether the file now (the one at key, or the one a handle holds) is the
// one noted at key (with origin, or with any when origin is negative).
bool isNotedFile(const QString &key, int origin, const FileIdentity &now)
{
    if (key.isEmpty())
        return false;
    NotedPaths &paths = notedPaths();
    QMutexLocker guard(&paths.lock);
    const auto found = paths.files.constFind(key);
    if (found == paths.files.constEnd())
        return false;
    // Any one matching entry is enough. A negative origin skips the origin test but not the
    // identity test.
    for (auto it = found->constBegin(); it != found->constEnd(); ++it) {
        if ((origin < 0 || it.key() == origin) && sameFile(it.value(), now))
            return true;
    }
    return false;
}
} // namespace

void notePath(const QString &path, PathOrigin origin)
{
    const QString key = resolved(path);
    if (key.isEmpty())
        return;
    // The file's state is read before the lock is taken, so a slow disk does not hold up other
    // threads that ask about paths.
    const FileIdentity identity = identityOf(key);
    NotedPaths &paths = notedPaths();
    QMutexLocker guard(&paths.lock);
    // Noting the same path with the same origin again replaces the older identity. This is needed
    // after each rewrite, because the changed size or time would no longer match.
    paths.files[key].insert(int(origin), identity);
}

bool isNotedPath(const QString &path, PathOrigin origin)
{
    // The path is resolved once and the key serves both the lookup and the state, so both speak of
    // the same name even if a link changes in between.
    const QString key = resolved(path);
    return isNotedFile(key, int(origin), identityOf(key));
}

bool isNotedPath(const QString &path)
{
    const QString key = resolved(path);
    return isNotedFile(key, -1, identityOf(key));
}

bool isChosenOrWrittenFile(const QString &path)
{
    const QFileInfo info(path);
    // isFile() is false for directories and for missing files, so a cloud entry noted before its
    // download is refused here although isNotedPath may accept it.
    return !path.isEmpty() && info.isAbsolute() && info.isFile() && isNotedPath(path);
}

bool isChosenOrWrittenFile(const KYexOpenedFile &file)
{
    // The file the handle holds, not the one its path names by now.
    if (!file.isOpen() || file.resolvedPath().isEmpty())
        return false;
    // The key comes from the path and the identity from the open handle. Reading the state through
    // the path instead would judge whatever file lies there now.
    return isNotedFile(resolved(file.resolvedPath()), -1, file.state());
}

bool isOwnTargetPath(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // With folder "/out", "/out/sub/../a.png" reduces to "/out/a.png" and passes, "/out/../a.png"
    // reduces to "/a.png" and fails, and "/out/sub/a.png" fails because its parent is "/out/sub".
    // The comparison works on text and follows no links.
    const QString cleaned = QDir::cleanPath(path);
    const QString name = QFileInfo(cleaned).fileName();
    return isWholeFileName(name) && QDir::cleanPath(QFileInfo(cleaned).path()) == QDir::cleanPath(folder);
}

// --- files a peer writes for this run ---

namespace {
// The key of a regular file (not a link) directly inside folder; empty
// for anything else.
QByteArray fileStateKey(const QString &folder, const QString &name)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(QDir(folder).filePath(name));
    // lstat describes a link itself rather than its target, so a link fails the regular-file test
    // even when it points to a regular file.
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QByteArray();
    // With nanoseconds in the key, a rewrite that keeps the size and falls into the same second
    // can still give a different key.
    return QFile::encodeName(name) + '|' + QByteArray::number(quint64(st.st_dev)) + '|'
        + QByteArray::number(quint64(st.st_ino)) + '|' + QByteArray::number(qint64(st.st_size)) + '|'
        + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec));
}
} // namespace

FolderSnapshot FolderSnapshot::of(const QString &folder)
{
    FolderSnapshot snapshot;
    // Kept apart from m_files because an empty set is also what a real but empty folder gives.
    // Without the flag, a snapshot that was never taken would make every file look new.
    snapshot.m_taken = !folder.isEmpty();
    snapshot.m_folder = QDir::cleanPath(folder);
    if (!snapshot.m_taken)
        return snapshot;
    // Hidden entries are listed as well, since a file left out here would later count as written
    // since the snapshot.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray key = fileStateKey(snapshot.m_folder, name);
        if (!key.isEmpty())
            snapshot.m_files.insert(key);
    }
    return snapshot;
}

bool FolderSnapshot::isWrittenSince(const QString &path) const
{
    if (!m_taken || !isOwnTargetPath(path, m_folder))
        return false;
    // isOwnTargetPath has established that the file lies directly in m_folder, so its bare name is
    // enough to build the key.
    const QByteArray key = fileStateKey(m_folder, QFileInfo(QDir::cleanPath(path)).fileName());
    // A file that was there before but has been rewritten has another size or time, hence another
    // key, and counts as written. An empty key means that there is no regular file at path now.
    return !key.isEmpty() && !m_files.contains(key);
}

// --- counts ---

int countWithin(qint64 count, qint64 limit)
{
    // Zero is a valid count, so callers have to test for a negative result: 0 with limit 3 gives
    // 0, 5 with limit 3 gives -1. The last test keeps the cast to int from overflowing when limit
    // itself is larger.
    if (count < 0 || limit < 0 || count > limit || count > std::numeric_limits<int>::max())
        return -1;
    return int(count);
}

} // namespace KYexPageBoundary

// === Page calls ==============================================================

// ---------------------------------------------------------------- the services

namespace {
const QStringList &serviceKeys()
{
    // These names do more than look up addresses: pages on the https address of a key listed here
    // also pass isTrustedPageUrl, so adding a key widens who may call the page objects.
    static const QStringList keys = {
        QStringLiteral("personallocal"),  QStringLiteral("aiapichatserver"), QStringLiteral("aiapichatserverv5"),
        QStringLiteral("navimoapib"),     QStringLiteral("ai"),              QStringLiteral("root"),
        QStringLiteral("fenroapizep"),    QStringLiteral("api"),             QStringLiteral("get"),
        QStringLiteral("morvexzep"),      QStringLiteral("personalaibus"),   QStringLiteral("tervalo"),
        QStringLiteral("ptabbix"),        QStringLiteral("yexaigenweb"),
    };
    return keys;
}
} // namespace

QStringList KYexPageBoundary::serviceAddresses()
{
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    // Without the application object or its domain manager the list is empty, and no page is
    // admitted on account of a service address. The manager is asked anew at each call, so a
    // changed domain takes effect without a restart.
    KDomainMgr *mgr = app ? app->getDomainMgr() : nullptr;
    QStringList addresses;
    for (const QString &key : serviceKeys()) {
        const QString address = mgr ? mgr->getDomainUrl(key) : QString();
        if (!address.isEmpty() && !addresses.contains(address))
            addresses.append(address);
    }
    return addresses;
}

QStringList KYexPageBoundary::serviceHosts()
{
    QStringList hosts;
    for (const QString &address : serviceAddresses()) {
        // The port is lost here, which is why isTrustedPageUrl compares the full addresses and not
        // these hosts.
        const QString host = QUrl(address).host().toLower();
        if (!host.isEmpty() && !hosts.contains(host))
            hosts.append(host);
    }
    return hosts;
}


// ---------------------------------------------------------------- the caller

namespace {
QStringList settingHosts()
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    QStringList out;
    // The stored value is a list whose entries may themselves hold several hosts: "a,b" counts as
    // two. Blanks around a host remain, so the callers trim them.
    for (const QString &entry : settings.value(QStringLiteral("trustedPageHosts")).toStringList())
        out += entry.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return out;
}

bool isOwnPageFile(const QUrl &url)
{
    const QString folder = pluginResourceDir();
    if (!url.isLocalFile() || folder.isEmpty())
        return false;
    // The closing slash keeps a neighbour out: for folder "/res", "/res-old/a.html" does not start
    // with "/res/". Both paths are normalized first, so ".." in the URL cannot lead out of the
    // folder unnoticed.
    const QString root = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    const QString path = QDir::cleanPath(url.toLocalFile());
    return path.startsWith(root) && path.size() > root.size();
}

QUrl &mappedPageBase()
{
    // Starts as an empty URL, which isMappedLocalPage reads as no mapping.
    static QUrl base;
    return base;
}
} // namespace

QStringList KYexPageBoundary::trustedHosts()
{
    QStringList hosts;
    // Setting entries keep a port ("host:8443") while service hosts come without one, so a text in
    // this list may be either form.
    auto add = [&hosts](const QString &host) {
        const QString h = host.trimmed().toLower();
        if (!h.isEmpty() && !hosts.contains(h))
            hosts.append(h);
    };
    for (const QString &host : serviceHosts())
        add(host);
    for (const QString &host : settingHosts())
        add(host);
    return hosts;
}

bool KYexPageBoundary::isTrustedPageUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("file"))
        return isOwnPageFile(url);
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;
    // By scheme, host and port: another server on a trusted host's address
    // is not the program's.
    QStringList origins = serviceAddresses();
    // Each entry is written as an https address so that isServiceAddress can read it like a
    // service: "host:8443" admits that port alone, "host" stands for port 443.
    for (const QString &host : settingHosts())
        origins.append(QStringLiteral("https://") + host.trimmed());
    return isServiceAddress(url.toString(QUrl::FullyEncoded), origins);
}

void KYexPageBoundary::setMappedPageBase(const QString &base)
{
    const QUrl url(base, QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    // A base that does not qualify clears the mapping instead of leaving an older one in force.
    mappedPageBase() = url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

bool KYexPageBoundary::isMappedLocalPage(const QUrl &url)
{
    const QUrl &base = mappedPageBase();
    if (base.isEmpty() || !url.isValid() || url.scheme() != base.scheme()
        || url.host().compare(base.host(), Qt::CaseInsensitive) != 0 || url.port(-1) != base.port(-1))
        return false;
    QString root = QDir::cleanPath(base.path());
    // With base path "/pages" the root becomes "/pages/", so "/pages/a.html" matches while
    // "/pages2/a.html" and the folder address itself do not.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    const QString path = QDir::cleanPath(url.path());
    return path.startsWith(root) && path.size() > root.size();
}

bool KYexPageBoundary::isTrustedCaller(const QUrl &url)
{
    // The mapped folder may be served over plain http, which isTrustedPageUrl refuses, so the
    // mapping is the one way in for an http page.
    return isTrustedPageUrl(url) || isMappedLocalPage(url);
}

QUrl KYexPageBoundary::callerUrl(const JSContextEnv &ctx)
{
    KJSCore *core = mralite::GetMRAJSCore();
    // Without a script core the address stays empty, the URL made from it is invalid, and
    // isTrustedCaller turns it down.
    const QString address = core ? core->frameUrl(ctx) : QString();
    if (!address.isEmpty() && QDir::isAbsolutePath(address) && !address.contains(QStringLiteral("://")))
        return QUrl::fromLocalFile(address);
    return QUrl(address, QUrl::StrictMode);
}

bool KYexPageBoundary::isTrustedCaller(const JSContextEnv &ctx)
{
    return isTrustedCaller(callerUrl(ctx));
}

// ---------------------------------------------------------------- the arguments

bool KYexPageBoundary::isOfKind(const QJsonValue &value, ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text:
        return value.isString();
    case ValueKind::Number:
        return value.isDouble();
    case ValueKind::Integer: {
        if (!value.isDouble())
            return false;
        // JSON has a single number type, so wholeness is judged by value: 3.0 passes, 3.5 and
        // 2147483648 do not. Infinity equals its own truncation, hence the separate finite test.
        const double number = value.toDouble();
        return std::isfinite(number) && std::trunc(number) == number
            && number >= double(std::numeric_limits<int>::min()) && number <= double(std::numeric_limits<int>::max());
    }
    case ValueKind::Boolean:
        return value.isBool();
    case ValueKind::Object:
        return value.isObject();
    case ValueKind::Array:
        return value.isArray();
    case ValueKind::Function:
        // A QJsonValue cannot hold a function; the KJSVariant overload answers for that kind
        // before it comes here.
        return false;
    case ValueKind::Json:
        // Null is a defined value and passes; undefined does not.
        return !value.isUndefined();
    }
    return false;
}

bool KYexPageBoundary::isOfKind(const KJSVariant &value, ValueKind kind)
{
    // A function fits no other kind, so even a parameter that takes any value refuses one.
    if (value.isFunction())
        return kind == ValueKind::Function;
    if (!value.isJson())
        return false;
    return isOfKind(value.toJson(), kind);
}

KYexPageBoundary::ValueKind KYexPageBoundary::kindOf(const KJSParam &param)
{
    switch (param.kind) {
    case KJSArg_Text:
        return ValueKind::Text;
    case KJSArg_JsonValue:
        // An array does not fit this kind. A member that takes one has to declare a parameter that
        // falls to the default below and test for the array itself.
        return ValueKind::Object;
    case KJSArg_Function:
        return ValueKind::Function;
    default:
        return ValueKind::Json;
    }
}

bool KYexPageBoundary::argumentsArrived(const QList<KJSParam> &params, const KJSArgs &args)
{
    for (int i = 0; i < params.size(); ++i) {
        if (params[i].optional)
            continue;
        // The size test has to stand first, since it keeps args[i] inside the list.
        if (i >= args.size() || args[i].isUndefined())
            return false;
    }
    return true;
}

QString KYexPageBoundary::missingArgumentsMessage()
{
    return QStringLiteral("the call's arguments did not arrive");
}

namespace {
QString kindName(KYexPageBoundary::ValueKind kind)
{
    using K = KYexPageBoundary::ValueKind;
    // Each text is worded to follow "must be" in the error messages.
    switch (kind) {
    case K::Text: return QStringLiteral("a text");
    case K::Number: return QStringLiteral("a number");
    case K::Integer: return QStringLiteral("a whole number");
    case K::Boolean: return QStringLiteral("true or false");
    case K::Object: return QStringLiteral("an object");
    case K::Array: return QStringLiteral("an array");
    case K::Function: return QStringLiteral("a function");
    case K::Json: return QStringLiteral("a value");
    }
    return QString();
}
} // namespace

namespace {
// The first argument that did not arrive (before any of the wrong kind) or,
// when all arrived, the first of the wrong kind, with the boundary's words
// for it; -1 when the arguments fit.
int refusedArgument(const QList<KJSParam> &params, const KJSArgs &args, QString *error)
{
    using namespace KYexPageBoundary;
    // This pass covers the whole list before any kind is judged: with argument 0 of the wrong kind
    // and argument 1 missing, the answer is index 1.
    for (int i = 0; i < params.size(); ++i) {
        if (!params[i].optional && (i >= args.size() || args[i].isUndefined())) {
            *error = missingArgumentsMessage();
            return i;
        }
    }
    // Arguments beyond the declared ones are not judged. dispatchEvent relies on this, as the
    // values of an event follow its two declared parameters.
    for (int i = 0; i < params.size() && i < args.size(); ++i) {
        // Leaving out an optional argument means undefined, not null: null for an optional text
        // goes on to isOfKind and is refused.
        if (params[i].optional && args[i].isUndefined())
            continue;
        const ValueKind kind = kindOf(params[i]);
        // A callback may also be left out as null.
        if (kind == ValueKind::Function && params[i].optional && args[i].toJson().isNull())
            continue;
        // The message counts arguments from 1 for the page, while the returned index counts from 0
        // to fit the refusals list.
        if (!isOfKind(args[i], kind)) {
            *error = params[i].name.isEmpty()
                ? QStringLiteral("argument %1 must be %2").arg(i + 1).arg(kindName(kind))
                : QStringLiteral("\"%1\" must be %2").arg(forLog(params[i].name), kindName(kind));
            return i;
        }
    }
    return -1;
}
} // namespace

QString KYexPageBoundary::checkArguments(const QList<KJSParam> &params, const KJSArgs &args)
{
    return checkArguments(params, args, QStringList());
}

QString KYexPageBoundary::checkArguments(const QList<KJSParam> &params, const KJSArgs &args,
                                         const QStringList &refusals)
{
    QString error;
    const int refused = refusedArgument(params, args, &error);
    if (refused < 0)
        return QString();
    // value() gives an empty text for an index past the end, so refusals may be shorter than
    // params.
    const QString own = refusals.value(refused);
    return own.isEmpty() ? error : own;
}

QString KYexPageBoundary::checkFields(const QJsonObject &params, const QList<Field> &fields)
{
    for (const Field &field : fields) {
        const auto it = params.constFind(field.key);
        if (it == params.constEnd()) {
            if (field.required)
                return QStringLiteral("\"%1\" is missing").arg(field.key);
            continue;
        }
        // A field set to null is present, so null in an optional text field is still answered with
        // "must be a text".
        if (!isOfKind(it.value(), field.kind))
            return QStringLiteral("\"%1\" must be %2").arg(field.key, kindName(field.kind));
    }
    return QString();
}

// ---------------------------------------------------------------- the log

QString KYexPageBoundary::forLog(const QString &text)
{
    // The cut counts UTF-16 units, so it can fall between the two halves of a surrogate pair; the
    // next step drops a first half left at the end.
    QString out = text.left(kMaxLoggedText);
    if (!out.isEmpty() && out.at(out.size() - 1).isHighSurrogate())
        out.chop(1); // never half a character
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    // The note is added after the cut, so a shortened result is longer than kMaxLoggedText: 300
    // characters become 256 and "… (300 characters)".
    if (text.size() > kMaxLoggedText)
        out += QStringLiteral("… (%1 characters)").arg(text.size());
    return out;
}

void KYexPageBoundary::logPageValue(const QString &caption, const QJsonValue &value)
{
    // Asked first so that a large value is not serialized when nothing will be written.
    if (!isVariantMapLogOn())
        return;
    QString text;
    // A QJsonDocument holds an object or an array at its top level, so single values go through
    // QVariant instead; null then gives an empty text.
    if (value.isObject())
        text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    else if (value.isArray())
        text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    else
        text = value.toVariant().toString();
    logInfo(caption, forLog(text));
}


// ---------------------------------------------------------------- admitting calls

bool KYexPageBoundary::admitCaller(const JSContextEnv &ctx, const QString &object)
{
    // The address is fetched once, so the page named in the log line is the one that was judged.
    const QUrl url = callerUrl(ctx);
    if (isTrustedCaller(url))
        return true;
    // Only where the page comes from: its path and query may carry the user's data.
    writeBaseLog(1, object,
                 QStringLiteral("a call from a page that may not use %1 is refused (%2://%3)")
                     .arg(object, forLog(url.scheme()), forLog(url.host())));
    return false;
}

bool KYexPageBoundary::admitCall(const JSContextEnv &ctx, const QString &object, const QList<KJSParam> &params,
                                 const KJSArgs &args, KJSVariant &ret)
{
    // The caller is judged before the arguments, so a page that is turned away learns nothing
    // about what the member expects.
    if (!admitCaller(ctx, object)) {
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("this page may not use %1").arg(object));
        return false;
    }
    const QString error = checkArguments(params, args);
    if (!error.isEmpty()) {
        KJSApiUtil::setRetVal(ret, false, error);
        return false;
    }
    return true;
}

KJSMemberHandler KYexPageBoundary::guardedMember(const QString &object, const QList<KJSParam> &params,
                                                 const KJSMemberHandler &handler)
{
    // Everything is captured by value because the returned handler outlives this call.
    return [object, params, handler](IJSExtentionObject *self, const JSContextEnv &ctx, const KJSArgs &args,
                                     KJSVariant &ret, KJSVariant &ex) -> HRESULT {
        if (!admitCall(ctx, object, params, args, ret))
            return E_FAIL;
        // An empty handler answers E_NOTIMPL and leaves ret as it was; on a refusal above,
        // admitCall has already set the message.
        return handler ? handler(self, ctx, args, ret, ex) : E_NOTIMPL;
    };
}

// ---------------------------------------------------------------- the events

QList<KJSParam> KYexPageBoundary::pageEventParams(const QString &member)
{
    if (member == QLatin1String("addEventListener"))
        return {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Function, QStringLiteral("callback")}};
    // The callback is optional for removal, in contrast to adding, so removeEventListener has to
    // cope with a call that carries just the name.
    if (member == QLatin1String("removeEventListener"))
        return {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Function, QStringLiteral("callback"), {}, true}};
    if (member == QLatin1String("dispatchEvent"))
        return {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Any, QStringLiteral("isInsidePlugin"), {}, true}};
    // An unknown name, and getAllEventInfo, declare no parameters, so admitCall then judges the
    // caller alone.
    return {};
}

namespace {
// The caller may use the member with these arguments; otherwise the answer is set.
bool admitEventCall(const KYexPageBoundary::PageEvents &events, const JSContextEnv &ctx, const QString &member, const KJSArgs &args,
                    KJSVariant &ret)
{
    if (!KYexPageBoundary::admitCall(ctx, events.object, KYexPageBoundary::pageEventParams(member), args, ret))
        return false;
    // Tested after admission. The event members use events.hub without a test of their own, so
    // they must return when this function answers false.
    if (!events.hub) {
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("No Event Sink"));
        return false;
    }
    return true;
}
} // namespace

HRESULT KYexPageBoundary::addEventListener(const KYexPageBoundary::PageEvents &events, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                         KJSVariant &ex)
{
    if (!admitEventCall(events, ctx, QStringLiteral("addEventListener"), args, ret))
        return E_FAIL;
    // Both indexes exist: pageEventParams declares the two arguments as required, and
    // admitEventCall has refused a shorter call.
    return events.hub->addListener(args[0].toString(), ctx, args[1], ex);
}

HRESULT KYexPageBoundary::removeEventListener(const KYexPageBoundary::PageEvents &events, const JSContextEnv &ctx, const KJSArgs &args,
                            KJSVariant &ret, KJSVariant &ex)
{
    if (!admitEventCall(events, ctx, QStringLiteral("removeEventListener"), args, ret))
        return E_FAIL;
    // value(1) yields a default variant when the callback was left out, where args[1] would read
    // past the end.
    return events.hub->removeListener(args[0].toString(), ctx, args.value(1), ex);
}

HRESULT KYexPageBoundary::dispatchEvent(const KYexPageBoundary::PageEvents &events, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret)
{
    if (!admitEventCall(events, ctx, QStringLiteral("dispatchEvent"), args, ret))
        return E_FAIL;
    const QString name = args[0].toString();
    // The name is judged before anything is fired. When no isProgramName function is set, no name
    // is held back.
    if (events.isProgramName && events.isProgramName(name)) {
        writeBaseLog(1, events.object,
                     QStringLiteral("a page may not fire the program's event %1").arg(KYexPageBoundary::forLog(name)));
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("the program's own events are not the page's to fire"));
        return E_FAIL;
    }
    // An explicit boolean false is required. A missing flag, true, or the text "false" all keep
    // the event on the caller's own page.
    const bool toDocument = args.size() > 1 && args[1].toJson().isBool() && !args[1].toBool();
    // Drops the name and the flag: a call with (name, false, 1, 2) passes on 1 and 2. Whoever
    // sends values therefore has to fill the second place too.
    const KJSArgs values = args.mid(2);
    const QList<int> pages = toDocument && events.documentPages ? events.documentPages(ctx) : QList<int>();
    if (pages.isEmpty()) {
        events.hub->fire(name, ctx, values); // the caller's own page
        return S_OK;
    }
    // Each page named by documentPages gets its own context, since ctx belongs to the calling
    // page.
    for (int browser : pages)
        events.hub->fire(name, JSContextEnv{browser, -1}, values);
    return S_OK;
}

HRESULT KYexPageBoundary::getAllEventInfo(const KYexPageBoundary::PageEvents &events, const JSContextEnv &ctx, KJSVariant &ret)
{
    if (!admitEventCall(events, ctx, QStringLiteral("getAllEventInfo"), {}, ret))
        return E_FAIL;
    // The success answer is the bare array of names, while a refusal is the error object that
    // setRetVal writes.
    ret = KJSVariant(QJsonArray::fromStringList(events.hub->eventsOf(ctx.browserId)));
    return S_OK;
}

QList<KYexPageBoundary::PageEventMember>
KYexPageBoundary::pageEventMembers(const std::function<KYexPageBoundary::PageEvents()> &events)
{
    const QString add = QStringLiteral("addEventListener");
    const QString remove = QStringLiteral("removeEventListener");
    const QString dispatch = QStringLiteral("dispatchEvent");
    // The parameters come from the same pageEventParams that admitEventCall checks against, so
    // declaration and check stay in step. The handlers need no guardedMember around them because
    // each event function runs admitCall itself, and they capture the function events, not its
    // result, so a hub that is set later is picked up.
    return {
        {add, pageEventParams(add),
         [events](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
             return addEventListener(events(), ctx, a, r, e);
         }},
        {remove, pageEventParams(remove),
         [events](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &e) {
             return removeEventListener(events(), ctx, a, r, e);
         }},
        {dispatch, pageEventParams(dispatch),
         [events](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &a, KJSVariant &r, KJSVariant &) {
             return dispatchEvent(events(), ctx, a, r);
         }},
        {QStringLiteral("getAllEventInfo"), {},
         [events](IJSExtentionObject *, const JSContextEnv &ctx, const KJSArgs &, KJSVariant &r, KJSVariant &) {
             return getAllEventInfo(events(), ctx, r);
         }},
    };
}
