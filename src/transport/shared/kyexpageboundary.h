#pragma once
// The boundary every value from a page or a service reply crosses before the
// program signs, fetches, reads, writes or sizes anything with it. Each road
// that takes such a value calls the named check here instead of judging it
// itself, so that one form of an address, an id, a path or a count is
// checked and then used.
//
// Sections:
//  - addresses, resource folders, ids, paths and counts (below);
//  - the page-call section (argument types, logged text, calling frame),
//    further down.
#include "mralite/kjscore.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class KYexOpenedFile;

namespace KYexPageBoundary {

// === Addresses, resource folders, ids, paths and counts ====================

// A web address in the one form that checks compare and signatures read:
// lower-case scheme and host, the port (the scheme's default when none is
// given), the fully decoded and cleaned path. Whether the text carried a
// query or a fragment is kept so that a road can refuse one; neither is part
// of the form.
struct CanonicalAddress
{
    QString scheme; // "http" or "https"; empty when the text is no usable address
    QString host;
    int port = -1;
    QString path; // starts with "/", no closing "/" (but for the root), no "." or ".."
    bool hasQuery = false;
    bool hasFragment = false;

    bool isValid() const { return !scheme.isEmpty(); }
    bool isHttps() const { return scheme == QLatin1String("https"); }
    // "scheme://host:port" with the port always written.
    QString origin() const;
    // origin() followed by the path: the key under which folders are compared.
    QString key() const;
    // The address as text again (the port only when it is not the default),
    // without query or fragment.
    QString toString() const;
};

// The canonical form of address. Invalid (empty scheme) for what is not an
// http(s) address with a host, carries user information, or whose decoded
// path holds a "." or ".." segment, a backslash, a NUL or another control
// character.
CanonicalAddress canonicalAddress(const QString &address);

// Whether address is an http(s) address with a host and no user information
// (the scheme in any case): a location to fetch, not a local path.
bool isWebAddress(const QString &address);
// The one rule for files that go into the user's deck (slide files,
// template and picture files): isWebAddress and https. Plain http is
// refused: anyone on the way could swap the file.
bool isHttpsFileAddress(const QString &address);

// Whether address is an https address with the scheme, host and port of one
// of serviceAddresses (each taken with its default port when it names none).
bool isServiceAddress(const QString &address, const QStringList &serviceAddresses);

// --- signed slide resources ---
// The folder name whose files the resource service signs.
inline QString slideResourceFolder() { return QStringLiteral("slide_res"); }
// Notes an address that a service reply handed out in this run (the folder
// it lies in becomes signable too). Only reply readers call this, never a
// road that takes a page's data.
void noteHandedOutResource(const QString &address);
// The canonical text of a resource folder address that a page may have a file
// of signed: https, no query, no fragment, exactly one "slide_res" segment
// in the decoded path, and a folder handed out in this run. Empty otherwise.
// The signature is made from this text, so check and signature read the same
// address.
QString signableResourceAddress(const QString &address);

// --- ids and names ---
// Whether id is a plain id that can be joined into a task argument or a
// file name: not empty, at most maxLength characters, no separator (':',
// '/', '\\', '|', ';', ','), not "." and no "..", no space or control
// character, no wildcard or quote.
bool isPlainId(const QString &id, int maxLength = 256);
// A reported or page-given name reduced to a plain file name that stays in
// its folder (the part after the last separator, trimmed); empty when nothing
// safe is left ("", ".", "..", a NUL).
QString plainFileName(const QString &reported);
// Whether name is a file name as it stands, one that needs no cutting or
// trimming to stay in its folder: plainFileName(name) == name, not empty,
// and no control character (a line break among them).
bool isWholeFileName(const QString &name);
// Whether name is a whole file name that can also be joined to an address
// or handed to a page: no ':', '?', '#' or '%' either.
bool isPlainFileName(const QString &name);

// --- paths ---
// Where a local path the program may read or hand on came from.
enum class PathOrigin {
    UserChosen, // the user picked it in a file dialog of this run
    CloudFile,  // the cloud dialog or a cloud download of this run produced it
    Written,    // this run wrote it (a download, an export)
};
// Records the file at path with its origin: an existing file by which file
// it is (its resolved path, links followed, and its device, inode, size and
// modification time), an absent one (a cloud entry not yet downloaded) as
// its cleaned absolute path; a relative path or a dangling link is not
// recorded.
void notePath(const QString &path, PathOrigin origin);
// Whether the file at path is the one recorded with origin: the same file
// (device and inode), unchanged (size and modification time). A file put
// at a noted path later, or the noted file changed since, is not the one
// noted; an absent path never matches an existing one.
bool isNotedPath(const QString &path, PathOrigin origin);
// Whether the file at path was recorded with any origin.
bool isNotedPath(const QString &path);
// The one answer to "may a page have this local file read, uploaded or put
// into the deck": an existing file that the user chose in a dialog of this
// run, that the cloud dialog or a cloud download of this run produced, or
// that this run wrote. Where it lies counts for nothing: a file planted in
// one of the program's folders is not one of these.
bool isChosenOrWrittenFile(const QString &path);
// The same answer for a file already opened: whether the file the handle
// holds (not whatever its path names by now) is the one noted at the path
// it was opened by, unchanged.
bool isChosenOrWrittenFile(const KYexOpenedFile &file);
// Whether path may be the target of a file this run writes: a whole file
// name directly inside folder, the program's own (compared as written,
// nothing need exist).
bool isOwnTargetPath(const QString &path, const QString &folder);

// --- files a peer writes for this run ---
// The regular files directly inside one of the program's folders at one
// moment, each by its identity and the time it was last written. A peer
// that answers a request of this run with a local file there (a page the
// host's library built) wrote it for this run only when the file was not
// there, as it is now, before the request: a file planted in the folder
// earlier is named, not written.
class FolderSnapshot
{
public:
    FolderSnapshot() = default;
    // What folder holds now.
    static FolderSnapshot of(const QString &folder);
    // Whether path is a regular file (not a link) directly inside the
    // folder that was not there as it is now when the snapshot was taken.
    // False for a snapshot that was never taken.
    bool isWrittenSince(const QString &path) const;

private:
    QString m_folder;
    QSet<QByteArray> m_files; // "name|device|inode|size|written"
    bool m_taken = false;
};

// --- counts ---
// count when 0 <= count <= limit, else -1: a count that a reply or a page
// announces never sizes a container beyond what the run itself knows.
int countWithin(qint64 count, qint64 limit);

// === Page calls ==============================================================
// (argument types, text cut for the log, the calling frame's address)

// ---------------------------------------------------------- the services
// The addresses of the program's own services as the domain manager gives
// them (the service keys the program uses), and their hosts (lower case, no
// duplicates).
QStringList serviceAddresses();
QStringList serviceHosts();

// ---------------------------------------------------------- the caller
// Which pages may call the program's page objects. Only a page that the
// program itself serves is let in: an https page on a host of the
// program's own services (the domain manager's addresses of the service
// keys the program uses, and the hosts of the plug-in setting
// "kyexaigc"/"trustedPageHosts" for deployments that serve their pages
// from hosts of their own, "host" or "host:port"; empty by default), each
// with the port its address names (443 when it names none), a page file in the add-on's
// own resource folder, or a page of the add-on's page folder as the host
// maps it to its local web address. A page whose address is unknown is
// not trusted.

// The hosts whose https pages are trusted now (lower case, no duplicates).
QStringList trustedHosts();
// An https page on the host and port of a service address or a setting's
// host, or a file of the add-on's resource folder.
bool isTrustedPageUrl(const QUrl &url);
// The address under which the host serves the add-on's own page folder,
// once that folder is mapped to the local web address (empty: not mapped).
void setMappedPageBase(const QString &base);
// Whether url is a page of the mapped local page folder.
bool isMappedLocalPage(const QUrl &url);
// Whether a page at url may call the page objects at all: the mapped
// local page or a trusted page. A page loaded from anywhere else (a
// remote page when the local mapping failed, a page the view navigated
// to, a look-alike host, plain http) gets nothing.
bool isTrustedCaller(const QUrl &url);
// The calling frame's current address, as the host's script bridge
// reports it (a bare local path counts as a file address). Only that
// frame is judged: a call from a frame whose address is unknown (a frame
// the host does not report) counts as untrusted.
QUrl callerUrl(const JSContextEnv &ctx);
bool isTrustedCaller(const JSContextEnv &ctx);

// ---------------------------------------------------------- the arguments
// The kinds of value a member takes. Undefined (no value, or one the
// engine's channel could not carry) is of no kind. An Integer is a number
// without a fractional part within the range of an int: what a member reads
// as an index, a count or a code, never rounded or cut into one.
enum class ValueKind { Text, Number, Integer, Boolean, Object, Array, Function, Json };
bool isOfKind(const KJSVariant &value, ValueKind kind);
bool isOfKind(const QJsonValue &value, ValueKind kind);
// The kind a declared member parameter takes (KJSArg_Text a text,
// KJSArg_JsonValue an object, KJSArg_Function a function, KJSArg_Any any
// defined value).
ValueKind kindOf(const KJSParam &param);
// Whether every argument the member declares as required arrived: a call
// with fewer arguments, or with an undefined one, is refused (an
// argument too large for the engine's channel arrives as undefined).
bool argumentsArrived(const QList<KJSParam> &params, const KJSArgs &args);
// Empty when the arguments fit the member's declaration (required ones
// present and defined, each given one of its kind); else the page's
// error message.
QString checkArguments(const QList<KJSParam> &params, const KJSArgs &args);
// checkArguments with the texts the member itself answers for an argument
// that did not arrive or is not of its kind: refusals[i] for argument i (an
// empty or absent one leaves the boundary's words). A page may show or
// compare a member's own refusal, so the boundary keeps it where the member
// has one.
QString checkArguments(const QList<KJSParam> &params, const KJSArgs &args, const QStringList &refusals);

// One field of a member's parameter object.
struct Field
{
    QString key;
    ValueKind kind;
    bool required;
};
// Empty when the fields of params fit (a required field present, every
// present field of its kind; fields not named are not checked); else the
// page's error message naming the first field that does not.
QString checkFields(const QJsonObject &params, const QList<Field> &fields);

// The error message of a call whose arguments did not arrive.
QString missingArgumentsMessage();

// True when the page calling from ctx may use the page object `object`
// (isTrustedCaller); otherwise writes a log line naming the object and where
// the page comes from, and answers false.
bool admitCaller(const JSContextEnv &ctx, const QString &object);
// admitCaller and checkArguments together: false with the page's error
// answer set into ret ({"ok": false, "message"}) when either refuses.
bool admitCall(const JSContextEnv &ctx, const QString &object, const QList<KJSParam> &params,
               const KJSArgs &args, KJSVariant &ret);
// A member handler that runs handler only for a call admitCall lets through
// (E_FAIL otherwise): the form every member of a page object is defined in.
KJSMemberHandler guardedMember(const QString &object, const QList<KJSParam> &params,
                               const KJSMemberHandler &handler);

// ---------------------------------------------------------- the events
// The generic event members of a page object ("addEventListener",
// "removeEventListener", "dispatchEvent", "getAllEventInfo"), each
// answering only through admitCall:
// - listeners are added and removed in the caller's own context;
// - dispatchEvent fires to the caller's own page; with "isInsidePlugin"
//   false to the pages documentPages names (the caller's own page when it
//   names none); never under a name the program fires itself
//   (isProgramName), so that a page cannot pose as the program;
// - getAllEventInfo lists the names the caller's own view listens to.
struct PageEvents
{
    QString object;
    KJSEventHub *hub = nullptr;
    std::function<bool(const QString &)> isProgramName;
    std::function<QList<int>(const JSContextEnv &)> documentPages;
};
// The declared parameters of the event member.
QList<KJSParam> pageEventParams(const QString &member);
HRESULT addEventListener(const PageEvents &events, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret,
                         KJSVariant &ex);
HRESULT removeEventListener(const PageEvents &events, const JSContextEnv &ctx, const KJSArgs &args,
                            KJSVariant &ret, KJSVariant &ex);
HRESULT dispatchEvent(const PageEvents &events, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret);
HRESULT getAllEventInfo(const PageEvents &events, const JSContextEnv &ctx, KJSVariant &ret);
// The four event members as a page object defines them (name, declared
// parameters, handler), each asking events for the object's events at the
// call.
struct PageEventMember
{
    QString name;
    QList<KJSParam> params;
    KJSMemberHandler handler;
};
QList<PageEventMember> pageEventMembers(const std::function<PageEvents()> &events);

// ---------------------------------------------------------- the log
// The most characters of one page-sent text a log line holds.
constexpr int kMaxLoggedText = 256;
// text cut to kMaxLoggedText characters (with the full length noted when
// cut), line breaks and other control characters shown as spaces, so
// that one page value is one bounded part of one log line.
QString forLog(const QString &text);
// Writes what a page sent (as compact JSON, cut by forLog) after the
// caption, at info level, only while the log switch is on: it is the
// user's content.
void logPageValue(const QString &caption, const QJsonValue &value);


} // namespace KYexPageBoundary
