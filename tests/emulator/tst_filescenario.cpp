// The emulator's file routes: bodies from files, ranges, stored uploads, and
// the request log's body limit.
#include "filescenario.h"
#include "serviceemulator.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using kyextest::EmulatorFileStore;

namespace {
// The parts of a reply the tests look at, copied out so that they outlive the QNetworkReply.
struct Got
{
    // Stays 0 when no HTTP status line arrived, for example after a failed connection.
    int status = 0;
    QByteArray body;
    QByteArray contentRange;
    QByteArray etag;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Sends one request on a fresh access manager and waits up to ten seconds for its end. Failures
// are not asserted here: they are handed back in status and error, because some tests expect them.
// An empty range sends no Range header at all, which is how the tests ask for a whole file.
Got send(const QString &verb, const QUrl &url, const QByteArray &range = QByteArray(), const QByteArray &body = QByteArray())
{
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    if (!range.isEmpty())
        req.setRawHeader("Range", range);
    QNetworkReply *reply = nam.sendCustomRequest(req, verb.toLatin1(), body);
    kyextest::waitFor([reply] { return reply->isFinished(); }, 10000);
    Got g;
    g.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    g.body = reply->readAll();
    g.contentRange = reply->rawHeader("Content-Range");
    g.etag = reply->rawHeader("ETag");
    g.error = reply->error();
    delete reply;
    return g;
}
} // namespace

TEST(FileRoutes, RangesOfAStoredFile)
{
    kyextest::ServiceEmulator emu;
    auto store = kyextest::addFileRoutes(emu);
    store->put("f.bin", "0123456789");
    // The query is not part of the stored name: the file was put as "f.bin" and is still found
    // with "?sig=abc" behind it.
    const QUrl url = emu.url("/files/f.bin?sig=abc");
    struct Case
    {
        QByteArray range;
        int status;
        QByteArray body;
        QByteArray contentRange;
    };
    // The file has ten bytes, so its last position is 9. "bytes=-2" counts from the end and gives
    // 8-9, an end past the file is pulled back (4-100 becomes 4-9), and a start at 10 lies
    // outside, which gives 416 with only the total in "Content-Range". The first case has no range
    // and expects a plain 200.
    const QList<Case> cases{
        {"", 200, "0123456789", ""},
        {"bytes=0-0", 206, "0", "bytes 0-0/10"},
        {"bytes=2-5", 206, "2345", "bytes 2-5/10"},
        {"bytes=7-", 206, "789", "bytes 7-9/10"},
        {"bytes=-2", 206, "89", "bytes 8-9/10"},
        {"bytes=4-100", 206, "456789", "bytes 4-9/10"},
        {"bytes=10-12", 416, "", "bytes */10"},
    };
    for (const Case &c : cases) {
        const Got g = send("GET", url, c.range);
        EXPECT_EQ(g.status, c.status) << c.range.constData();
        EXPECT_EQ(g.body, c.body) << c.range.constData();
        EXPECT_EQ(g.contentRange, c.contentRange) << c.range.constData();
    }
    // The double quotes belong to the header's value; between them stands the content's MD5 in
    // hex.
    EXPECT_EQ(send("GET", url).etag, "\"781e5e245d69b566979b86e28d23f2c7\"");
    EXPECT_EQ(send("GET", emu.url("/files/none.bin")).status, 404);
}

TEST(FileRoutes, PutStoresAndOptionsChangeTheReply)
{
    kyextest::ServiceEmulator emu;
    auto store = kyextest::addFileRoutes(emu);
    EXPECT_EQ(send("PUT", emu.url("/files/up.bin"), QByteArray(), "uploaded").status, 201);
    EXPECT_EQ(store->content("up.bin"), "uploaded");
    EXPECT_EQ(store->md5("up.bin"), QCryptographicHash::hash("uploaded", QCryptographicHash::Md5).toHex());

    EmulatorFileStore::Options o;
    o.sendEtag = false;
    // The text is sent as given: this value has no "/8" for the total, and the client must see it
    // exactly so, even though it asked for a valid range.
    o.contentRange = "bytes 0-0";
    store->setOptions("up.bin", o);
    const Got g = send("GET", emu.url("/files/up.bin"), "bytes=0-0");
    EXPECT_TRUE(g.etag.isEmpty());
    EXPECT_EQ(g.contentRange, "bytes 0-0");

    // Starting again from the defaults keeps the missing "ETag" and the fixed "Content-Range" of
    // up.bin out of the options for big.bin.
    o = EmulatorFileStore::Options();
    o.dropAfterBytes = 3;
    store->put("big.bin", QByteArray(100000, 'x'));
    store->setOptions("big.bin", o);
    // Only 3 of 100000 bytes are sent before the connection drops, so the client must report an
    // error and not take the short body for the file.
    EXPECT_NE(send("GET", emu.url("/files/big.bin")).error, QNetworkReply::NoError);
    EXPECT_TRUE(store->pathOf("../x").isEmpty()) << "store names are plain file names";
}

// The store keeps each file's digest as an object store does, and the
// "ETag" still follows every change of the content: through the store, by
// a rename onto the name, and on disk behind its back.
TEST(FileRoutes, TheEtagFollowsEveryChangeOfTheContent)
{
    kyextest::ServiceEmulator emu;
    auto store = kyextest::addFileRoutes(emu);
    const auto quotedMd5 = [](const QByteArray &bytes) {
        return '"' + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex() + '"';
    };
    const auto etag = [&] { return send("GET", emu.url("/files/e.bin")).etag; };
    // Writes to the file directly, without telling the store. The QFile closes when the lambda
    // returns, so the bytes are on disk before the next request. The assertions leave only the
    // lambda, not the test.
    const auto writeOnDisk = [&](const QByteArray &bytes, bool append) {
        QFile f(store->pathOf("e.bin"));
        ASSERT_TRUE(f.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    store->put("e.bin", "first");
    EXPECT_EQ(etag(), quotedMd5("first"));
    EXPECT_EQ(etag(), quotedMd5("first")) << "asked again";
    // The header value has 34 characters; mid(1, 32) takes the hex digits from between the quotes,
    // the form in which md5() returns them.
    EXPECT_EQ(store->md5("e.bin"), QString::fromLatin1(quotedMd5("first").mid(1, 32)));
    // "first" and "other" are both five bytes long, so a digest remembered by size alone would now
    // be stale.
    store->put("e.bin", "other");
    EXPECT_EQ(etag(), quotedMd5("other")) << "same size, new content";
    store->append("e.bin", "+");
    EXPECT_EQ(etag(), quotedMd5("other+"));
    store->put("f.bin", "moved");
    // e.bin still exists with "other+" as its content, so the rename has to replace it, and the
    // digest kept for the old content must go with it.
    store->rename("f.bin", "e.bin");
    EXPECT_EQ(etag(), quotedMd5("moved"));
    // The two writes on disk take the file from 5 to 15 and then to 16 bytes.
    writeOnDisk("on disk, longer", false);
    EXPECT_EQ(etag(), quotedMd5("on disk, longer"));
    writeOnDisk("!", true);
    EXPECT_EQ(etag(), quotedMd5("on disk, longer!"));
    store->remove("e.bin");
    EXPECT_EQ(send("GET", emu.url("/files/e.bin")).status, 404);
    EXPECT_TRUE(store->md5("e.bin").isEmpty());
    // A name that was removed and comes back must get the digest of its new content, not the one
    // it had before the removal.
    store->put("e.bin", "back");
    EXPECT_EQ(etag(), quotedMd5("back"));
}

// Range handling belongs to the file routes: a JSON route answers 200 with the whole body even
// when the client asks for a single byte. The log limit cuts only the recorded copy of a request,
// here from ten bytes to the first four.
TEST(Emulator, RangeOfOtherRoutesIsTheirsAndBodiesCanBeCutInTheLog)
{
    kyextest::ServiceEmulator emu;
    emu.onJson("POST", "/api", QJsonObject{{"answer", "whole"}});
    emu.setLoggedBodyLimit(4);
    const Got g = send("POST", emu.url("/api"), "bytes=0-0", "0123456789");
    EXPECT_EQ(g.status, 200);
    EXPECT_EQ(g.body, "{\"answer\":\"whole\"}") << "the server does not cut replies to the range";
    ASSERT_EQ(emu.requestCount(), 1);
    EXPECT_EQ(emu.requests().first().body, "0123");
}

TEST(ObjectStorage, PartsAreReadFromAnyJsonLayout)
{
    auto storage = std::make_shared<kyextest::EmulatorObjectStorage>(std::make_shared<EmulatorFileStore>());
    // With chunks of 8 bytes the 20 bytes of content make parts of 8, 8 and 4 bytes, so the last
    // one is shorter than a chunk.
    storage->setChunkSize(8);
    // The bytes at the end are there to bring a '/' into the base64 text of the last part, which
    // the escaped case below depends on.
    const QByteArray content = "abcdefgh12345678\xfb\xff\xbf\xff";
    kyextest::EmulatorRequest create;
    create.body = QJsonDocument(QJsonObject{{"md5", QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex())},
                                            {"size", content.size()}})
                      .toJson(QJsonDocument::Compact);
    int status = 0;
    const QString id = QJsonDocument::fromJson(storage->create(create, &status)).object()["data"].toObject()["upload_id"].toString();
    ASSERT_EQ(status, 200);
    const QByteArray u = id.toLatin1();
    const QByteArray p1 = content.mid(0, 8).toBase64();
    const QByteArray p2 = content.mid(8, 8).toBase64();
    const QByteArray p3 = content.mid(16).toBase64();
    ASSERT_TRUE(p3.contains('/')) << "JSON may write it escaped";
    struct Case
    {
        QByteArray body;
        int status;
    };
    // The cases run in order on one upload and build on each other. The bad text gets 413 and does
    // not advance the upload, so part 2 is refused with 409 while part 1 is still due; then 1, 2
    // and 3 are taken. Part 2 has a nested "data" and a string with the value "data" ahead of the
    // real member, and neither may be mistaken for it. Part 3 writes '/' as "\/". The last body
    // lacks its closing brace and gets 404.
    const QList<Case> cases{
        {"{\"chunk_number\":1,\"upload_id\":\"" + u + "\",\"data\":\"not base64!\"}", 413},
        {"{\"chunk_number\":2,\"upload_id\":\"" + u + "\",\"data\":\"" + p1 + "\"}", 409},
        {"{\"chunk_number\":1,\"upload_id\":\"" + u + "\",\"data\":\"" + p1 + "\"}", 200},
        {"{ \"meta\" : {\"data\":\"QUJD\"}, \"note\": \"data\",\n \"data\" : \"" + p2 + "\", \"upload_id\":\"" + u
             + "\", \"chunk_number\":2 }",
         200},
        {"{\"chunk_number\":3,\"upload_id\":\"" + u + "\",\"data\":\"" + QByteArray(p3).replace("/", "\\/") + "\"}", 200},
        {"{\"chunk_number\":4,\"upload_id\":\"" + u + "\",\"data\":\"" + p3 + "\"", 404},
    };
    for (const Case &c : cases) {
        kyextest::EmulatorRequest part;
        part.body = c.body;
        // The storage is called directly, without HTTP, and reports its answer through status.
        storage->part(part, &status);
        EXPECT_EQ(status, c.status) << c.body.constData();
    }
    kyextest::EmulatorRequest complete;
    complete.body = "{\"upload_id\":\"" + u + "\"}";
    storage->complete(complete, &status);
    // Success here also shows that the refused bodies left nothing behind in the upload, since the
    // size and MD5 must match the create request.
    EXPECT_EQ(status, 200) << "the parts make the whole file";
    ASSERT_EQ(storage->storedFiles().size(), 1);
    EXPECT_EQ(storage->files()->content(storage->storedFiles().first()), content);
}

// The completion checks the parts that arrived against the size and MD5 of
// the create request: the whole content, a part with other bytes, a missing
// part, and the same parts completed twice. Parts are stored behind their
// replies: one that cannot be stored fails the completion.
TEST(ObjectStorage, CompletionChecksTheMd5OfThePartsReceived)
{
    // 16 bytes repeated 1000 times are 16000 bytes, which make exactly two parts of the chunk size
    // 8000.
    const QByteArray content = QByteArray("0123456789abcdef").repeated(1000);
    struct Case
    {
        const char *name;
        QList<QByteArray> parts;
        int status;
        bool unwritable = false; // the upload's file cannot be written
    };
    QByteArray changed = content.mid(8000);
    // Position 100 of the second part is 8100 in the whole content, where a '4' stands. The size
    // stays right, so only the MD5 can tell the difference.
    changed[100] = 'X';
    const QList<Case> cases{
        {"whole", {content.left(8000), content.mid(8000)}, 200},
        {"changed", {content.left(8000), changed}, 422},
        {"missing", {content.left(8000)}, 422},
        {"not stored", {content.left(8000), content.mid(8000)}, 500, true},
    };
    for (const Case &c : cases) {
        // A new storage for each case, so that storedFiles() counts only what this case completed.
        auto storage = std::make_shared<kyextest::EmulatorObjectStorage>(std::make_shared<EmulatorFileStore>());
        storage->setChunkSize(8000);
        kyextest::EmulatorRequest create;
        create.body = QJsonDocument(QJsonObject{{"md5", QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex())},
                                                {"size", content.size()}})
                          .toJson(QJsonDocument::Compact);
        int status = 0;
        const QByteArray u = QJsonDocument::fromJson(storage->create(create, &status))
                                 .object()["data"].toObject()["upload_id"].toString().toLatin1();
        if (c.unwritable) {
            // A folder takes the place of the upload's part file, so that the file cannot be
            // opened for writing. This has to happen after create(), because QFile::remove()
            // succeeds only if the file is already there.
            const QString partFile = storage->files()->pathOf(QString::fromLatin1(u) + ".part");
            ASSERT_TRUE(QFile::remove(partFile) && QDir().mkdir(partFile)) << c.name;
        }
        int number = 1;
        for (const QByteArray &bytes : c.parts) {
            kyextest::EmulatorRequest part;
            part.body = "{\"chunk_number\":" + QByteArray::number(number++) + ",\"upload_id\":\"" + u
                        + "\",\"data\":\"" + bytes.toBase64() + "\"}";
            storage->part(part, &status);
            // Each part is answered with 200, even in the cases that fail later; the verdict comes
            // only with the completion.
            ASSERT_EQ(status, 200) << c.name;
        }
        kyextest::EmulatorRequest complete;
        complete.body = "{\"upload_id\":\"" + u + "\"}";
        storage->complete(complete, &status);
        EXPECT_EQ(status, c.status) << c.name;
        // A refused completion must not leave a file among the stored ones.
        EXPECT_EQ(storage->storedFiles().size(), c.status == 200 ? 1 : 0) << c.name;
        if (c.status == 200) {
            // Repeating a completion that succeeded, as a client does that missed the first reply,
            // gives 200 again and leaves the stored content as it was.
            storage->complete(complete, &status);
            EXPECT_EQ(status, 200) << c.name << ": completed again";
            EXPECT_EQ(storage->files()->content(storage->storedFiles().first()), content) << c.name;
        }
    }
}

// Over HTTP a part's text is decoded while it arrives: whatever the layout of
// the body or the text, the part is taken or refused as when its whole body
// is read at once, with the same bytes.
TEST(ObjectStorage, PartsDecodedWhileTheyArriveMatchWholeBodies)
{
    // 2 MiB make a body that arrives in many pieces. The array starts uninitialized because the
    // loop below writes each byte of it.
    QByteArray content(2 << 20, Qt::Uninitialized);
    // The fixed start value gives the same bytes in each run, so a failure can be repeated.
    quint32 x = 11;
    for (char &c : content) {
        x = x * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        c = char(x >> 24);
    }
    const QByteArray text = content.toBase64();
    QByteArray spoiled = text;
    // '!' is no base64 character, and in the middle it comes after a long stretch that is sound
    // and may already be decoded.
    spoiled[spoiled.size() / 2] = '!';
    // JSON may write '/' escaped: near the end (after the stretches the
    // service decodes while the body arrives) or in the middle.
    QByteArray escapedNearTheEnd = text;
    escapedNearTheEnd.replace(escapedNearTheEnd.lastIndexOf('/'), 1, "\\/");
    QByteArray escapedInTheMiddle = text;
    escapedInTheMiddle.replace(escapedInTheMiddle.indexOf('/', text.size() / 2), 1, "\\/");
    struct Case
    {
        const char *name;
        QByteArray before; // the members before "data" (the upload id follows them)
        QByteArray data;   // the text of "data"
    };
    // Two entries need care. "no padding" drops the last four characters, which hold the final two
    // bytes (2097152 leaves 2 when divided by 3), so the text is valid but the content is short.
    // "members after the text" closes the "data" string itself and opens a "note" string, which is
    // closed by the quote that the body adds after the data.
    const QList<Case> cases{
        {"as the uploaders write it", "\"chunk_number\":1,\"upload_id\":\"%1\"", text},
        {"spoiled", "\"chunk_number\":1,\"upload_id\":\"%1\"", spoiled},
        {"a nested \"data\" first", "\"meta\":{\"data\":\"QUJD\"},\"chunk_number\":1,\"upload_id\":\"%1\"", text},
        {"spaces before the text", "\"chunk_number\":1,\"upload_id\":\"%1\"", "    " + text},
        {"no padding", "\"chunk_number\":1,\"upload_id\":\"%1\"", text.left(text.size() - 4)},
        {"escaped near the end", "\"chunk_number\":1,\"upload_id\":\"%1\"", escapedNearTheEnd},
        {"escaped in the middle", "\"chunk_number\":1,\"upload_id\":\"%1\"", escapedInTheMiddle},
        {"members after the text", "\"chunk_number\":1,\"upload_id\":\"%1\"", text + "\",\"note\":\"x"},
    };
    for (const Case &c : cases) {
        // The same body over HTTP (read while it arrives) and handed to the
        // storage whole.
        kyextest::ServiceEmulator emu;
        auto overHttp = kyextest::addObjectStorageRoutes(emu);
        auto whole = std::make_shared<kyextest::EmulatorObjectStorage>(std::make_shared<EmulatorFileStore>());
        QList<int> statuses;
        QList<QByteArray> stored;
        // The same steps run for both storages, HTTP first, so index 0 of statuses and stored is
        // the HTTP result and index 1 the one read whole.
        for (const auto &storage : {overHttp, whole}) {
            // The chunk is as large as the content, so a single part carries everything and its
            // text is long enough to be decoded in stretches.
            storage->setChunkSize(content.size());
            const QByteArray create = QJsonDocument(QJsonObject{{"md5", QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex())},
                                                                {"size", content.size()}})
                                          .toJson(QJsonDocument::Compact);
            const QByteArray path = "/office/v5/ai/ext/file/uploads";
            int status = 0;
            kyextest::EmulatorRequest request;
            request.body = create;
            const QByteArray created = storage == overHttp ? send("POST", emu.url(path), {}, create).body
                                                           : storage->create(request, &status);
            const QByteArray u = QJsonDocument::fromJson(created).object()["data"].toObject()["upload_id"].toString().toLatin1();
            ASSERT_FALSE(u.isEmpty()) << c.name;
            // The upload id is known only after the create request, so it is put in place of "%1"
            // here.
            const QByteArray part = "{" + QByteArray(c.before).replace("%1", u) + ",\"data\":\"" + c.data + "\"}";
            const QByteArray complete = "{\"upload_id\":\"" + u + "\"}";
            if (storage == overHttp) {
                statuses << send("POST", emu.url(path + "/parts"), {}, part).status;
                send("POST", emu.url(path + "/complete"), {}, complete);
            } else {
                request.body = part;
                storage->part(request, &status);
                statuses << status;
                request.body = complete;
                storage->complete(request, &status);
            }
            // An upload that was not completed counts as empty bytes, so two refusals compare as
            // equal, while a refusal on one side only does not.
            stored << (storage->storedFiles().isEmpty() ? QByteArray() : storage->files()->content(storage->storedFiles().first()));
        }
        EXPECT_EQ(statuses.at(0), statuses.at(1)) << c.name;
        EXPECT_TRUE(stored.at(0) == stored.at(1)) << c.name;
        // True for the layouts whose text stands for the full content: plain, with an escaped '/',
        // or followed by another member. The spoiled, shortened and space-led texts are left out.
        const bool asWritten = c.data == text || c.data == escapedNearTheEnd || c.data == escapedInTheMiddle
                               || c.data.startsWith(text + '"');
        // For the other layouts the status is compared with itself and the check passes; what
        // counts for them is that both ways agree, as checked above.
        EXPECT_EQ(statuses.at(0), asWritten ? 200 : statuses.at(0)) << c.name;
        if (asWritten)
            EXPECT_TRUE(stored.at(0) == content) << c.name;
        if (c.data == spoiled)
            EXPECT_EQ(statuses.at(0), 413) << c.name;
    }
}

// Parts on their way at once, each on its own connection, are taken in
// their order whatever order their requests reach the service in: the second
// part, sent first, waits for the first one. Sent alone, a part beyond the
// next one is refused (PartsAreReadFromAnyJsonLayout); so is one whose
// predecessor is refused, without waiting for it.
TEST(ObjectStorage, PartsOnTheirWayAtOnceAreTakenInTheirOrder)
{
    const QByteArray content = QByteArray("0123456789abcdef").repeated(64);
    const QByteArray path = "/office/v5/ai/ext/file/uploads";
    // One round with a sound first part, where both are taken, and one where it is refused and
    // must take the waiting second part down with it.
    for (const bool firstIsSound : {true, false}) {
        kyextest::ServiceEmulator emu;
        auto storage = kyextest::addObjectStorageRoutes(emu);
        // 1024 bytes of content in chunks of 512 make exactly two parts.
        storage->setChunkSize(content.size() / 2);
        const QByteArray create = QJsonDocument(QJsonObject{{"md5", QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex())},
                                                            {"size", content.size()}})
                                      .toJson(QJsonDocument::Compact);
        const QByteArray u = QJsonDocument::fromJson(send("POST", emu.url(path), {}, create).body)
                                 .object()["data"].toObject()["upload_id"].toString().toLatin1();
        ASSERT_FALSE(u.isEmpty());
        const auto part = [&](int number, const QByteArray &text) {
            return "{\"chunk_number\":" + QByteArray::number(number) + ",\"upload_id\":\"" + u + "\",\"data\":\"" + text + "\"}";
        };
        // One manager for both posts: it opens another connection for the first part while the
        // second part's reply is still outstanding.
        QNetworkAccessManager nam;
        QNetworkRequest request(emu.url(path + "/parts"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *second = nam.post(request, part(2, content.mid(content.size() / 2).toBase64()));
        // The second part's request is on the wire whole before the first goes.
        bool secondSent = false;
        QObject::connect(second, &QNetworkReply::uploadProgress, [&](qint64 sent, qint64 total) {
            // Once set, the flag stays set, whatever later progress signals say. Reports without a
            // positive total are passed over, as sent and total could be equal there with nothing
            // sent.
            secondSent = secondSent || (total > 0 && sent == total);
        });
        ASSERT_TRUE(kyextest::waitFor([&] { return secondSent; }, 10000));
        QNetworkReply *first = nam.post(request, part(1, firstIsSound ? content.left(content.size() / 2).toBase64() : "not base64!"));
        // Both replies are awaited together, since the second one may be answered only after the
        // first part has been handled. A second part left waiting after the refusal would run into
        // the ten seconds.
        ASSERT_TRUE(kyextest::waitFor([&] { return first->isFinished() && second->isFinished(); }, 10000));
        const int firstStatus = first->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const int secondStatus = second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Asking by path leaves the create request out, so just the two parts are expected.
        const QList<kyextest::EmulatorRequest> parts = emu.requests(QString::fromLatin1(path) + "/parts");
        ASSERT_EQ(parts.size(), 2);
        if (firstIsSound) {
            EXPECT_EQ(firstStatus, 200);
            EXPECT_EQ(secondStatus, 200);
            // Part 2 was sent first, yet the log has part 1 in front: it follows the order in
            // which parts are taken, not the one in which they were sent.
            EXPECT_EQ(parts[0].json().value("chunk_number").toInt(), 1) << "the log holds them in their order";
            EXPECT_EQ(send("POST", emu.url(path + "/complete"), {}, "{\"upload_id\":\"" + u + "\"}").status, 200);
            ASSERT_EQ(storage->storedFiles().size(), 1);
            EXPECT_TRUE(storage->files()->content(storage->storedFiles().first()) == content);
        } else {
            EXPECT_EQ(firstStatus, 413);
            // The same status as for a part sent too early: part 1 is still due after its refusal,
            // so part 2 cannot be the next one.
            EXPECT_EQ(secondStatus, 409) << "nothing goes before a refused part";
        }
        delete first;
        delete second;
    }
}
