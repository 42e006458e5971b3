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
#include <QString>
#include <QStringList>
#include <QUrl>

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
// '/', '\\', '|', ';', ','), no "..", no space or control character, no
// wildcard or quote.
bool isPlainId(const QString &id, int maxLength = 256);
// A reported or page-given name reduced to a plain file name that stays in
// its folder (the part after the last separator, trimmed); empty when nothing
// safe is left ("", ".", "..", a NUL).
QString plainFileName(const QString &reported);
// Whether name is already a plain file name that can be joined to a folder
// or an address: plainFileName(name) == name, and no ':', '?', '#', '%' or
// control character.
bool isPlainFileName(const QString &name);

// --- paths ---
// Where a local path the program may read or hand on came from.
enum class PathOrigin {
    UserChosen, // the user picked it in a file dialog of this run
    CloudFile,  // the cloud dialog or a cloud download of this run produced it
    Written,    // this run wrote it (a download, an export)
};
// Records path with its origin: an existing file resolved (links followed),
// an absent one (a cloud entry not yet downloaded) as its cleaned absolute
// path; a relative path or a dangling link is not recorded.
void notePath(const QString &path, PathOrigin origin);
// Whether path, taken the same way, was recorded with origin (an absent path
// never matches an existing one: a file that appears later under a noted
// absent name is not the one noted).
bool isNotedPath(const QString &path, PathOrigin origin);
// Whether path was recorded with any origin.
bool isNotedPath(const QString &path);
// Whether path may be the target of a file this run writes: a plain file
// name directly inside folder, the program's own (compared as written,
// nothing need exist).
bool isOwnTargetPath(const QString &path, const QString &folder);

// --- counts ---
// count when 0 <= count <= limit, else -1: a count that a reply or a page
// announces never sizes a container beyond what the run itself knows.
int countWithin(qint64 count, qint64 limit);

// === Page calls ==============================================================
// (argument types, text cut for the log, the calling frame's address)

} // namespace KYexPageBoundary
