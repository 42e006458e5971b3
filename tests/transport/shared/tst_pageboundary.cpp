// The checks that values from pages and service replies cross: every attack
// that a hostile page or reply has tried, sent through the named check that
// now stands on its road; and the checks of a page's calls: the calling
// frame's address, the arguments (arrived, of their kinds), and the bounded
// form of page-sent text in the log.
#include "transport/shared/kyexpageboundary.h"
#include "transport/files/kyexopenedfile.h"

#include "kyextestutil.h"

#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kjscorecontrol.h"
#include "vrx/kdirs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>

#include <iterator>

#include <QJsonArray>
#include <QUrl>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace B = KYexPageBoundary;

namespace {
// A new file of dir holding bytes; its path.
QString writeIn(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Closing is left to the QFile destructor, which runs on return, so the bytes are on disk
    // before the caller uses the path.
    file.write(bytes);
    return file.fileName();
}

// Moved over the file at to, as a rename does (the file there goes).
bool moveOver(const QString &from, const QString &to)
{
    // QFile::rename() will not replace an existing file, and replacing one is the very thing the
    // tests need, hence the C function.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
} // namespace

TEST(PageBoundary, AddressesHaveOneCanonicalForm)
{
    struct Case
    {
        const char *address;
        // The key spells out scheme, host, port and path: letters of scheme and host are lowered,
        // a default port is filled in (443 for https, 80 for http), doubled slashes are merged and
        // a trailing slash is dropped.
        const char *key; // empty: no usable address
        // Query and fragment are not part of the key and are reported as flags. For
        // "/slide_res/a#slide_res/b" the key ends in "/slide_res/a" and the fragment flag is set,
        // so a caller can still turn the address down.
        bool query, fragment;
    } cases[] = {
        {"https://CDN.Example.test/slide_res/a", "https://cdn.example.test:443/slide_res/a", false, false},
        {"HTTPS://cdn.example.test:443/slide_res/a/", "https://cdn.example.test:443/slide_res/a", false, false},
        {"http://cdn.example.test/x", "http://cdn.example.test:80/x", false, false},
        {"https://cdn.example.test:8443/x", "https://cdn.example.test:8443/x", false, false},
        {"https://cdn.example.test/%73lide_res/a#slide_res/b", "https://cdn.example.test:443/slide_res/a", false, true},
        {"https://cdn.example.test/slide_res/a?slide_res/b", "https://cdn.example.test:443/slide_res/a", true, false},
        {"https://cdn.example.test//slide_res//a", "https://cdn.example.test:443/slide_res/a", false, false},
        {"https://cdn.example.test", "https://cdn.example.test:443/", false, false},
        // A dot segment, written or encoded, never reaches a check.
        {"https://cdn.example.test/slide_res/a/../b", "", false, false},
        {"https://cdn.example.test/slide_res/a/%2e%2e/b", "", false, false},
        {"https://cdn.example.test/slide_res%2F..%2Fb", "", false, false},
        {"https://cdn.example.test/slide_res/./a", "", false, false},
        {"https://cdn.example.test/slide_res/a%5C..%5Cb", "", false, false},
        {"https://cdn.example.test/a%00b", "", false, false},
        {"https://user:pw@cdn.example.test/a", "", false, false},
        {"file:///etc/passwd", "", false, false},
        {"ftp://cdn.example.test/a", "", false, false},
        {"javascript:alert(1)", "", false, false},
        {"https:///nohost", "", false, false},
        {"", "", false, false},
    };
    for (const Case &c : cases) {
        const B::CanonicalAddress a = B::canonicalAddress(QString::fromUtf8(c.address));
        // An unusable address has an empty key, so validity and spelling are checked in one
        // comparison. Escaped letters are decoded first: "%73lide_res" gives the same key as
        // "slide_res".
        EXPECT_EQ(a.key(), QString::fromUtf8(c.key)) << c.address;
        // In the rows with an empty key the two flags are mere fillers, so they are not compared.
        if (a.isValid()) {
            EXPECT_EQ(a.hasQuery, c.query) << c.address;
            EXPECT_EQ(a.hasFragment, c.fragment) << c.address;
        }
    }
    // Unlike key(), toString() leaves the default port out and keeps the path encoded: ":443"
    // disappears and "%20" stays. Another port such as 8443 is kept, while query and fragment are
    // dropped.
    EXPECT_EQ(B::canonicalAddress("https://cdn.example.test:443/a%20b").toString(), "https://cdn.example.test/a%20b");
    EXPECT_EQ(B::canonicalAddress("https://cdn.example.test:8443/a?x#y").toString(), "https://cdn.example.test:8443/a");
}

TEST(PageBoundary, FilesForTheDeckComeOverHttpsOnly)
{
    const struct
    {
        const char *address;
        // Whether it is an http or https address at all. Scheme letters may be of either case, but
        // addresses without a scheme or with a user name and password do not count.
        bool web;
        // Whether a file may be fetched from it. This is the narrower check: each http row is a
        // web address and still is not fetched.
        bool fetched;
    } cases[] = {
        {"https://img.example.test/a.png", true, true},   {"HTTPS://img.example.test/a.png", true, true},
        {"http://img.example.test/a.png", true, false},   {"HTTP://img.example.test/a.png", true, false},
        {"HtTp://img.example.test/a.png", true, false},   {"file:///home/u/a.png", false, false},
        {"//img.example.test/a.png", false, false},       {"img.example.test/a.png", false, false},
        {"data:image/png;base64,AAAA", false, false},     {"https://u:p@img.example.test/a.png", false, false},
        {"", false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(B::isHttpsFileAddress(QString::fromUtf8(c.address)), c.fetched) << c.address;
    // Asked again, in the other order and by both checks in turn, each
    // address gets its own answer.
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
        const QString address = QString::fromUtf8(it->address);
        EXPECT_EQ(B::isWebAddress(address), it->web) << it->address;
        EXPECT_EQ(B::isHttpsFileAddress(address), it->fetched) << it->address;
        EXPECT_EQ(B::isWebAddress(address), it->web) << it->address;
    }
    // A web address, whatever its path holds (its file name is made safe where it is saved).
    EXPECT_TRUE(B::isWebAddress("http://img.example.test/a/..%5C..%5Cx.png"));
    // A host alone is enough; no path is needed.
    EXPECT_TRUE(B::isWebAddress("HTTPS://img.example.test"));
    EXPECT_FALSE(B::isWebAddress("/home/u/a.png"));
    EXPECT_FALSE(B::isWebAddress("file:///home/u/a.png"));
}

TEST(PageBoundary, ServiceAddressesMatchSchemeHostAndPort)
{
    // The three entries cover a service on the default port, one with its own port and a path, and
    // one over plain http.
    const QStringList services{"https://api.example.test", "https://files.example.test:8443/v1",
                               "http://plain.example.test"};
    const struct
    {
        const char *address;
        bool service;
    } cases[] = {
        {"https://api.example.test/font.ttf", true},
        {"https://API.example.test:443/font.ttf", true},
        {"https://api.example.test:8443/font.ttf", false}, // another port of a service host
        {"https://api.example.test:1/font.ttf", false},
        {"http://api.example.test/font.ttf", false},
        {"https://files.example.test:8443/x", true},
        {"https://files.example.test/x", false},
        {"https://plain.example.test/x", false}, // a service known only over http gives no https files
        {"http://plain.example.test/x", false},
        {"https://api.example.test.evil.test/x", false},
        {"https://evil.test/api.example.test", false},
    };
    // The host is compared as a whole. A service name at the front of a longer host, or in the
    // path of another host, does not match.
    for (const auto &c : cases)
        EXPECT_EQ(B::isServiceAddress(QString::fromUtf8(c.address), services), c.service) << c.address;
    // With no services known, nothing matches.
    EXPECT_FALSE(B::isServiceAddress("https://api.example.test/x", {}));
}

TEST(PageBoundary, OnlyHandedOutResourceFoldersAreSignedInTheirCanonicalForm)
{
    // Noting a file makes its folder signable as well: after run1/1.pptx both ".../run1" and
    // ".../run1/1.pptx" pass, while run2 beside it and slide_res above it do not.
    B::noteHandedOutResource("https://cdn.sign.test/slide_res/run1/1.pptx");
    B::noteHandedOutResource("http://cdn.sign.test/slide_res/plain/1.pptx");
    // The resource folder may lie deeper in the path, and may be noted by its own address with a
    // trailing slash.
    B::noteHandedOutResource("https://cdn.sign.test/x/slide_res/deep/");
    const struct
    {
        const char *address;
        const char *signable; // empty: refused
    } cases[] = {
        {"https://cdn.sign.test/slide_res/run1", "https://cdn.sign.test/slide_res/run1"},
        {"https://CDN.sign.test:443/slide_res/run1/", "https://cdn.sign.test/slide_res/run1"},
        {"https://cdn.sign.test/slide_res/run1/1.pptx", "https://cdn.sign.test/slide_res/run1/1.pptx"},
        {"https://cdn.sign.test/x/slide_res/deep", "https://cdn.sign.test/x/slide_res/deep"},
        // The encoded name decodes to the handed-out folder, and that folder is what is signed.
        {"https://cdn.sign.test/%73lide_res/run1", "https://cdn.sign.test/slide_res/run1"},
        // A disguise that names another folder after the checked part.
        {"https://cdn.sign.test/%73lide_res/run1#slide_res/other", ""},
        {"https://cdn.sign.test/slide_res/run1?slide_res/other", ""},
        {"https://cdn.sign.test/slide_res/run1?x=1", ""},
        {"https://cdn.sign.test/slide_res/run1/../other", ""},
        {"https://cdn.sign.test/slide_res/run1/%2e%2e/other", ""},
        {"https://cdn.sign.test/slide_res/run1/slide_res/other", ""},
        {"https://cdn.sign.test/slide_res/run1slide_res", ""},
        {"https://cdn.sign.test/slide_res", ""},          // a folder above
        {"https://cdn.sign.test/slide_res/run2", ""},     // never handed out
        {"https://cdn.sign.test:8443/slide_res/run1", ""}, // another port
        {"https://other.test/slide_res/run1", ""},
        {"http://cdn.sign.test/slide_res/run1", ""}, // no signature over plain http
        {"http://cdn.sign.test/slide_res/plain", ""},
        {"https://cdn.sign.test/slide_res/plain", ""}, // handed out over http, another origin
    };
    // Comparing the returned text, and not just a yes or no, pins down that the address which was
    // checked is the one that gets signed. A query or fragment leads to refusal even when the path
    // in front of it was handed out.
    for (const auto &c : cases)
        EXPECT_EQ(B::signableResourceAddress(QString::fromUtf8(c.address)), QString::fromUtf8(c.signable))
            << c.address;
}

TEST(PageBoundary, IdsAreJoinedOnlyWhenPlain)
{
    const struct
    {
        const char *id;
        // Letters, digits, "-", "_" and "." pass. A single dot inside an id is fine, as in
        // "AbC_9.x", but "..", "a..b" and a lone "." are refused, and so are slashes, colons,
        // bars, blanks and line breaks.
        bool plain;
    } cases[] = {
        {"f-1", true},
        {"1234567890", true},
        {"AbC_9.x", true},
        {"f-1:/home/user/.config/autostart/x.desktop", false},
        {"f-1:", false},
        {"a/b", false},
        {"a\\b", false},
        {"..", false},
        {".", false},
        {"a..b", false},
        {"a|b", false},
        {"a b", false},
        {"a\nb", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(B::isPlainId(QString::fromUtf8(c.id)), c.plain) << c.id;
    // Each character here would pass on its own; the length alone gets the id refused.
    EXPECT_FALSE(B::isPlainId(QString(300, QLatin1Char('a'))));
    // Built from a QChar because a C string in the table would end at its first zero and arrive as
    // an empty id.
    EXPECT_FALSE(B::isPlainId(QString(QChar(0)) + "a"));
}

TEST(PageBoundary, NamesAreReducedToAPlainFileName)
{
    const struct
    {
        const char *given, *name;
    } cases[] = {
        {"a.pptx", "a.pptx"},       {"../../x.desktop", "x.desktop"}, {"C:\\Users\\u\\a.docx", "a.docx"},
        {"/etc/passwd", "passwd"},  {"dir/", ""},                     {"..", ""},
        {".", ""},                  {"", ""},                         {"  b.pdf ", "b.pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(B::plainFileName(QString::fromUtf8(c.given)), QString::fromUtf8(c.name)) << c.given;
    // This check judges a name and does not repair it. A blank inside is allowed, as in "a
    // b.pptx".
    for (const char *plain : {"a.png", "thumb_1.png", "a b.pptx"})
        EXPECT_TRUE(B::isPlainFileName(QString::fromUtf8(plain))) << plain;
    // A leading blank is refused here although plainFileName() would trim it. Characters with a
    // meaning in an address ("?", "#", "%") are refused along with separators and colons.
    for (const char *joined : {"../b/x.png", "sub/x.png", "..", ".", "", "x.png?k=1", "x.png#y", "a%2F..%2Fb", "c:x",
                               " x.png", "a\\b"})
        EXPECT_FALSE(B::isPlainFileName(QString::fromUtf8(joined))) << joined;
}

TEST(PageBoundary, PathsAreOnlyThoseChosenOrWrittenInThisRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto make = [&](const QString &name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return file.fileName();
    };
    const QString chosen = make("chosen.docx");
    const QString cloud = make("cloud.docx");
    const QString written = make("written.pptx");
    const QString other = make("other.docx");
    // Each path is noted together with where it came from; a later question may name that origin
    // or leave it open.
    B::notePath(chosen, B::PathOrigin::UserChosen);
    B::notePath(cloud, B::PathOrigin::CloudFile);
    B::notePath(written, B::PathOrigin::Written);
    // Noted while no such file exists, for the checks further down that deal with a file appearing
    // later.
    B::notePath(dir.filePath("missing.docx"), B::PathOrigin::UserChosen);

    EXPECT_TRUE(B::isNotedPath(chosen, B::PathOrigin::UserChosen));
    EXPECT_FALSE(B::isNotedPath(chosen, B::PathOrigin::CloudFile)) << "a chosen file is no cloud file";
    EXPECT_TRUE(B::isNotedPath(cloud, B::PathOrigin::CloudFile));
    // Without an origin in the question, a path noted under another origin than the chosen one is
    // found too.
    EXPECT_TRUE(B::isNotedPath(written));
    EXPECT_FALSE(B::isNotedPath(other)) << "a file the page names is nothing the run knows";
    // The one rule for a file a page may have read, uploaded or put into the deck.
    for (const QString &given : {chosen, cloud, written})
        EXPECT_TRUE(B::isChosenOrWrittenFile(given)) << qPrintable(given);
    // Refused in turn: a file never noted, a noted path with no file behind it, a folder, an empty
    // path and a relative one. Being noted is thus not enough; there must be a file as well.
    for (const QString &refused : {other, dir.filePath("missing.docx"), dir.path(), QString(), QString("chosen.docx")})
        EXPECT_FALSE(B::isChosenOrWrittenFile(refused)) << qPrintable(refused);
    EXPECT_FALSE(B::isNotedPath(other, B::PathOrigin::CloudFile));
    // A cloud entry named before it is downloaded is noted as named; a file
    // that later appears under that name is not the one noted.
    EXPECT_TRUE(B::isNotedPath(dir.filePath("missing.docx"), B::PathOrigin::UserChosen));
    make("missing.docx");
    EXPECT_FALSE(B::isNotedPath(dir.filePath("missing.docx")));
    // Noting a relative path has no effect, since what it means would depend on the current
    // folder.
    B::notePath("relative.docx", B::PathOrigin::CloudFile);
    EXPECT_FALSE(B::isNotedPath("relative.docx"));
    EXPECT_FALSE(B::isNotedPath(QString()));
    // The same file under another spelling is the same file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // The dot segments are resolved before the lookup, so this spelling leads to the entry made
    // for chosen.docx.
    EXPECT_TRUE(B::isNotedPath(dir.path() + "/./sub/../chosen.docx", B::PathOrigin::UserChosen));
    // A link to a file the run knows is judged by what it leads to; a link
    // planted under a known name that leads elsewhere is not.
    ASSERT_TRUE(QFile::link(chosen, dir.filePath("link.docx")));
    // The link was never noted itself; it passes because its target was, and with the target's
    // origin.
    EXPECT_TRUE(B::isNotedPath(dir.filePath("link.docx"), B::PathOrigin::UserChosen));
    // The written file has to go first, since QFile::link() does not replace an existing one. Its
    // noted path then leads to other.docx, which was never noted.
    ASSERT_TRUE(QFile::remove(written));
    ASSERT_TRUE(QFile::link(other, written));
    EXPECT_FALSE(B::isNotedPath(written));

    // The gen folder is never created in this test, so the check also answers for targets that do
    // not exist yet.
    const QString folder = dir.path() + "/gen/";
    // A target must lie directly in the folder: "gen/a.pptx" passes, while "gen/sub/a.pptx",
    // "gen/../a.pptx" and the folder itself do not.
    EXPECT_TRUE(B::isOwnTargetPath(folder + "a.pptx", folder));
    EXPECT_FALSE(B::isOwnTargetPath(folder + "../a.pptx", folder));
    EXPECT_FALSE(B::isOwnTargetPath(folder + "sub/a.pptx", folder));
    EXPECT_FALSE(B::isOwnTargetPath("/home/user/.config/autostart/x.desktop", folder));
    EXPECT_FALSE(B::isOwnTargetPath(folder, folder));
    EXPECT_FALSE(B::isOwnTargetPath(QString(), folder));
}

// Attack: a file the user chose, the cloud produced or the run wrote is
// noted; later another file is put at that path (moved over it, or a copy
// of the same bytes written there anew), or the noted file is changed in
// place. What is put there does not inherit the noted file's standing.
TEST(PageBoundary, AFilePutAtANotedPathLaterIsNotTheOneNoted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The files to be planted are made in the same temporary folder as the noted one, so the
    // rename stays within one file system, where it can replace its target.
    const auto make = [&](const QString &name, const QByteArray &bytes) { return writeIn(dir, name, bytes); };
    const struct
    {
        const char *what;
        // Returns void because ASSERT_TRUE inside a lambda needs that. A failed assertion there
        // leaves the lambda only, not the test.
        std::function<void(const QString &noted)> put;
    } cases[] = {
        {"another file moved over it",
         [&](const QString &noted) { ASSERT_TRUE(moveOver(make("planted", "planted bytes"), noted)); }},
        {"the same bytes written anew and moved there",
         [&](const QString &noted) { ASSERT_TRUE(moveOver(make("copy", "noted bytes"), noted)); }},
        {"the noted file grown in place",
         [&](const QString &noted) {
             // The QFile is closed at the end of the lambda, so the added bytes have been written
             // when the checks look at the file.
             QFile file(noted);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write(" and more");
         }},
        {"the noted file cut in place", [&](const QString &noted) { ASSERT_TRUE(QFile(noted).resize(3)); }},
    };
    // Every origin goes through all four changes, twelve rounds in all, because none of the three
    // may be more lenient than the others.
    for (const B::PathOrigin origin : {B::PathOrigin::UserChosen, B::PathOrigin::CloudFile, B::PathOrigin::Written}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            // These are the same bytes that the "copy" case writes. That case shows that equal
            // content does not make a new file the noted one.
            const QString noted = make("noted.docx", "noted bytes");
            B::notePath(noted, origin);
            // The file must have its standing first; otherwise the negative checks below would
            // pass without showing anything.
            ASSERT_TRUE(B::isNotedPath(noted, origin));
            ASSERT_TRUE(B::isChosenOrWrittenFile(noted));
            c.put(noted);
            // Asked in three ways, by origin, without origin and through the rule for files, so
            // that none of them keeps an old answer.
            EXPECT_FALSE(B::isNotedPath(noted, origin));
            EXPECT_FALSE(B::isNotedPath(noted));
            EXPECT_FALSE(B::isChosenOrWrittenFile(noted));
            // Removed so that the next round creates and notes a new file instead of writing into
            // the one left by this round.
            ASSERT_TRUE(QFile::remove(noted));
        }
    }
}

// An opened file is judged by the file its handle holds: a planted file
// opened by the chosen path, with the chosen one put back before the check,
// is not the chosen one; the chosen file opened and then replaced at its
// path still is.
TEST(PageBoundary, AnOpenedFileIsJudgedByWhatItsHandleHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto make = [&](const QString &name, const QByteArray &bytes) { return writeIn(dir, name, bytes); };
    const auto move = moveOver;
    const QString chosen = make("chosen.docx", "chosen bytes");
    B::notePath(chosen, B::PathOrigin::UserChosen);

    // The plain case first: opened by its path and not touched since, the file passes.
    KYexOpenedFile untouched;
    ASSERT_TRUE(untouched.open(chosen));
    EXPECT_TRUE(B::isChosenOrWrittenFile(untouched));

    // Swapped in for the open, swapped back for the check.
    ASSERT_TRUE(move(chosen, dir.filePath("aside")));
    ASSERT_TRUE(move(make("planted", "planted bytes"), chosen));
    KYexOpenedFile planted;
    // At this moment the path leads to the planted file, so that is what the handle holds from
    // here on, whatever happens to the path.
    ASSERT_TRUE(planted.open(chosen));
    ASSERT_TRUE(move(chosen, dir.filePath("planted")));
    ASSERT_TRUE(move(dir.filePath("aside"), chosen));
    // This shows why a check by path would not do here: asked now, the path passes, although the
    // handle opened through it holds other bytes.
    ASSERT_TRUE(B::isChosenOrWrittenFile(chosen)) << "the path names the chosen file again";
    EXPECT_FALSE(B::isChosenOrWrittenFile(planted));

    // Replaced at its path after the open: the handle still holds the chosen one.
    KYexOpenedFile opened;
    ASSERT_TRUE(opened.open(chosen));
    // The planted file replaces the chosen one for good. Path and handle now give opposite
    // answers, and the one for the handle is about the bytes that would be read.
    ASSERT_TRUE(move(dir.filePath("planted"), chosen));
    EXPECT_FALSE(B::isChosenOrWrittenFile(chosen));
    EXPECT_TRUE(B::isChosenOrWrittenFile(opened));

    // An object on which nothing was opened is refused.
    EXPECT_FALSE(B::isChosenOrWrittenFile(KYexOpenedFile())) << "no file open";
}

TEST(PageBoundary, CountsStayWithinWhatTheRunKnows)
{
    const struct
    {
        qint64 count, limit;
        // The count itself when it lies between 0 and the limit, both included, otherwise -1. A
        // refused count can therefore be told from a valid 0.
        int within;
    } cases[] = {
        {5, 5, 5},   {0, 5, 0}, {3, 5, 3}, {3000000, 5, -1}, {6, 5, -1}, {-1, 5, -1},
        {1, -1, -1}, {qint64(1) << 40, qint64(1) << 41, -1},
    };
    // The last row is within its limit, 2^40 of 2^41, but does not fit an int, so it is refused
    // and not cut down. A negative limit allows no count at all.
    for (const auto &c : cases)
        EXPECT_EQ(B::countWithin(c.count, c.limit), c.within) << c.count << " of " << c.limit;
}

// === Page calls

namespace {
using Kind = KYexPageBoundary::ValueKind;

// Wraps a JSON value as an argument of a page's call. A default-constructed KJSVariant stands for
// undefined in these tests, which is not the same as a JSON null.
KJSVariant json(const QJsonValue &v)
{
    return KJSVariant(v);
}
KJSVariant function()
{
    // The body is empty because these tests look at the argument's kind, not at what the function
    // does.
    return KJSVariant::fromFunction([](const KJSArgs &) {});
}
} // namespace

TEST(PageBoundary, TheCallingFrameIsJudgedOnItsCurrentAddress)
{
    // Three sources of trusted pages are set up here: the https host of this domain entry, the
    // add-on's own resource folder, and the local http address to which that folder is mapped.
    kdomainmgr::control::setDomainUrl(QStringLiteral("personallocal"), QStringLiteral("https://pages.example"));
    vrx::dirs::control::setResources(QStringLiteral("kyexnavimo"), kyextest::tempFolder() + "/addon");
    // Host, port and folder of the mapped base all count: port 4712, or "/addons/other/" on the
    // right port, is not trusted.
    KYexPageBoundary::setMappedPageBase(QStringLiteral("http://127.0.0.1:4711/addons/kyexnavimo/"));
    struct Case
    {
        const char *url;
        bool trusted;
    };
    const Case cases[] = {
        {"https://pages.example/addons/kyexnavimo/index.html", true},
        {"https://PAGES.example/x", true},
        {"http://pages.example/addons/kyexnavimo/index.html", false}, // plain http
        {"https://pages.example.evil.test/", false},                  // a look-alike host
        {"https://evilpages.example/", false},
        {"https://other.example/", false},
        {"file:///etc/passwd", false},
        {"http://127.0.0.1:4711/addons/kyexnavimo/page.html", true},   // the mapped local folder
        {"http://127.0.0.1:4711/addons/other/page.html", false},
        {"http://127.0.0.1:4712/addons/kyexnavimo/page.html", false}, // another port
        {"", false},
        {"not an address", false},
    };
    // In strict mode QUrl does not try to repair a malformed address, so "not an address" is
    // judged as it stands.
    for (const Case &c : cases)
        EXPECT_EQ(KYexPageBoundary::isTrustedCaller(QUrl(QString::fromLatin1(c.url), QUrl::StrictMode)), c.trusted)
            << c.url;
    const QString own = QUrl::fromLocalFile(kyextest::tempFolder() + "/addon/pages/p.html").toString();
    EXPECT_TRUE(KYexPageBoundary::isTrustedCaller(QUrl(own)));
    // The path begins with the add-on folder but steps out of it again, so comparing the start of
    // the text would not be enough.
    EXPECT_FALSE(KYexPageBoundary::isTrustedCaller(QUrl::fromLocalFile(kyextest::tempFolder() + "/addon/../x.html")));

    // The frame that calls, not the view it lies in; a frame the host does
    // not report is unknown and so untrusted.
    kjscore::setFrameUrl({31, 0}, QStringLiteral("https://pages.example/addons/kyexnavimo/index.html"));
    // Same first number, another second one: a foreign frame within a view whose main page is
    // trusted. Frame 5, asked about below, is given no address.
    kjscore::setFrameUrl({31, 2}, QStringLiteral("https://other.example/frame.html"));
    EXPECT_TRUE(KYexPageBoundary::isTrustedCaller(JSContextEnv{31, 0}));
    EXPECT_FALSE(KYexPageBoundary::isTrustedCaller(JSContextEnv{31, 2}));
    EXPECT_FALSE(KYexPageBoundary::isTrustedCaller(JSContextEnv{31, 5}));
    // The frame addresses and the mapped base are held outside the test and there is no fixture to
    // clear them, so they are emptied by hand.
    kjscore::setFrameUrl({31, 0}, QString());
    kjscore::setFrameUrl({31, 2}, QString());
    KYexPageBoundary::setMappedPageBase(QString());
}

TEST(PageBoundary, ArgumentsMustHaveArrivedAndBeOfTheirKinds)
{
    const QList<KJSParam> named{{KJSArg_Text, QStringLiteral("name")}, {KJSArg_JsonValue, QStringLiteral("call")}};
    // The closing true marks the callback as optional. It may be left out, null or undefined, but
    // a value of another kind is still an error.
    const QList<KJSParam> listener{{KJSArg_Text, QStringLiteral("eventName")},
                                   {KJSArg_Function, QStringLiteral("callback"), {}, true}};
    // Even a parameter that takes any value needs one: false passes, undefined counts as missing.
    const QList<KJSParam> anything{{KJSArg_Any, QStringLiteral("value")}};
    struct Case
    {
        const char *name;
        QList<KJSParam> params;
        KJSArgs args;
        QString error; // empty: the call passes
    };
    // One common message for arguments that did not arrive, whereas a wrong kind gets a message
    // naming the parameter. The last check of the loop relies on this difference.
    const QString missing = KYexPageBoundary::missingArgumentsMessage();
    const QList<Case> cases = {
        {"all there", named, {json("fn"), json(QJsonObject{{"a", 1}})}, {}},
        {"more than declared", named, {json("fn"), json(QJsonObject{}), json(3)}, {}},
        {"one short", named, {json("fn")}, missing},
        {"none", named, {}, missing},
        {"dropped by the channel (undefined)", named, {json("fn"), KJSVariant()}, missing},
        {"a number for a text", named, {json(42), json(QJsonObject{})}, "\"name\" must be a text"},
        {"null for a text", named, {json(QJsonValue::Null), json(QJsonObject{})}, "\"name\" must be a text"},
        {"an array for an object", named, {json("fn"), json(QJsonArray{1})}, "\"call\" must be an object"},
        {"a text for an object", named, {json("fn"), json("{}")}, "\"call\" must be an object"},
        {"a function for a text", named, {function(), json(QJsonObject{})}, "\"name\" must be a text"},
        {"an optional callback left out", listener, {json("e")}, {}},
        {"an optional callback as null", listener, {json("e"), json(QJsonValue::Null)}, {}},
        {"an optional callback as undefined", listener, {json("e"), KJSVariant()}, {}},
        {"a text for a callback", listener, {json("e"), json("f")}, "\"callback\" must be a function"},
        {"a callback", listener, {json("e"), function()}, {}},
        {"any value", anything, {json(false)}, {}},
        {"any value, undefined", anything, {KJSVariant()}, missing},
    };
    // Surplus arguments are ignored. A null for a text has arrived but is of the wrong kind;
    // undefined has not arrived at all.
    for (const Case &c : cases) {
        EXPECT_EQ(KYexPageBoundary::checkArguments(c.params, c.args), c.error) << c.name;
        // argumentsArrived() asks about presence alone, so it is false exactly where the message
        // is the one for missing arguments. The number 42 given for "name" counts as arrived and
        // fails by its kind.
        EXPECT_EQ(KYexPageBoundary::argumentsArrived(c.params, c.args), c.error != missing) << c.name;
    }
}

TEST(PageBoundary, FieldsOfAParameterObject)
{
    // The third value says whether the field is required; here that is icEvent alone.
    const QList<KYexPageBoundary::Field> fields{{QStringLiteral("text"), Kind::Text, false},
                                                {QStringLiteral("icEvent"), Kind::Text, true},
                                                {QStringLiteral("data"), Kind::Array, false},
                                                {QStringLiteral("type"), Kind::Number, false}};
    struct Case
    {
        const char *name;
        QJsonObject params;
        const char *error;
    };
    const Case cases[] = {
        {"as declared", {{"icEvent", "e"}, {"text", "t"}, {"data", QJsonArray{}}, {"type", 2}}, ""},
        {"optional ones left out", {{"icEvent", "e"}}, ""},
        {"fields not named are not read", {{"icEvent", "e"}, {"other", QJsonObject{}}}, ""},
        {"the required one missing", {{"text", "t"}}, "\"icEvent\" is missing"},
        {"text as a number", {{"icEvent", "e"}, {"text", 42}}, "\"text\" must be a text"},
        {"text as an object", {{"icEvent", "e"}, {"text", QJsonObject{}}}, "\"text\" must be a text"},
        {"text as null", {{"icEvent", "e"}, {"text", QJsonValue::Null}}, "\"text\" must be a text"},
        {"text as an array", {{"icEvent", "e"}, {"text", QJsonArray{"a"}}}, "\"text\" must be a text"},
        {"icEvent as an object", {{"icEvent", QJsonObject{{"x", 1}}}}, "\"icEvent\" must be a text"},
        {"data as a text", {{"icEvent", "e"}, {"data", "[]"}}, "\"data\" must be an array"},
        {"a number as a text", {{"icEvent", "e"}, {"type", "2"}}, "\"type\" must be a number"},
    };
    // An optional field may be absent, but if present it must be of its kind. Null does not count
    // as absent here, unlike for an optional callback. Fields that were not declared are passed
    // over without an error.
    for (const Case &c : cases)
        EXPECT_EQ(KYexPageBoundary::checkFields(c.params, fields), QString::fromUtf8(c.error)) << c.name;
    // A whole number is one without a fraction, within the range of an int.
    const struct
    {
        double number;
        // The bounds are exact: 2147483647 passes and 2147483648 does not. Nothing is rounded, so
        // 1e-9 is not taken for 0, and infinity is refused.
        bool whole;
    } integers[] = {{0, true},      {-1, true},          {2147483647.0, true}, {-2147483648.0, true}, {2.5, false},
                    {1e-9, false},  {2147483648.0, false}, {-2147483649.0, false}, {1e20, false},
                    {std::numeric_limits<double>::infinity(), false}};
    for (const auto &i : integers)
        EXPECT_EQ(KYexPageBoundary::isOfKind(QJsonValue(i.number), Kind::Integer), i.whole) << i.number;
    // Texts are not converted: "1" is no number, just as 1 is no boolean below.
    EXPECT_FALSE(KYexPageBoundary::isOfKind(QJsonValue("1"), Kind::Integer));
    EXPECT_EQ(KYexPageBoundary::checkFields({{"n", 0.5}}, {{QStringLiteral("n"), Kind::Integer, false}}),
              QStringLiteral("\"n\" must be a whole number"));
    EXPECT_TRUE(KYexPageBoundary::isOfKind(QJsonValue(true), Kind::Boolean));
    EXPECT_FALSE(KYexPageBoundary::isOfKind(QJsonValue(1), Kind::Boolean));
    // Json accepts any value that is there. Null is such a value, undefined is none.
    EXPECT_FALSE(KYexPageBoundary::isOfKind(QJsonValue(QJsonValue::Undefined), Kind::Json));
    EXPECT_TRUE(KYexPageBoundary::isOfKind(QJsonValue(QJsonValue::Null), Kind::Json));
}

TEST(PageBoundary, PageTextIsCutBeforeItIsLogged)
{
    // The expected texts are built from this constant, so the test keeps working if the bound
    // changes.
    const int max = KYexPageBoundary::kMaxLoggedText;
    struct Case
    {
        const char *name;
        QString text;
        QString logged;
    };
    // 8 * 1024 * 1024 gives 8388608 characters. The log keeps the first max of them and states the
    // full number, so the size of the call can still be seen.
    const QString huge(8 * 1024 * 1024, QLatin1Char('m'));
    // The character after the run of "a" takes two UTF-16 units, the first just inside the bound
    // and the second just beyond it. A plain cut would keep half of it, so the result ends one
    // unit earlier, after max - 1 letters.
    const QString surrogates = QString(max - 1, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + "tail";
    const QList<Case> cases = {
        {"short", "getClipboardText", "getClipboardText"},
        {"exactly the bound", QString(max, QLatin1Char('x')), QString(max, QLatin1Char('x'))},
        {"an 8 MB method name", huge,
         QString(max, QLatin1Char('m')) + QStringLiteral("… (%1 characters)").arg(huge.size())},
        {"line breaks cannot start a line of their own", "a\nfake line\r\u2028end", "a fake line  end"},
        {"never half a character", surrogates,
         QString(max - 1, QLatin1Char('a')) + QStringLiteral("… (%1 characters)").arg(surrogates.size())},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KYexPageBoundary::forLog(c.text), c.logged) << c.name;
}
