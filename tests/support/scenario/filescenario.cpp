// File routes, the object-storage file API and the chat server's part upload.
#include "defaultscenario.h"
#include "filescenario.h"
#include "serviceemulator.h"
#include "emulatorthreads.h"

#include "transport/shared/kyexbase64.h"
#include "yexcore/kyexslidefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <pthread.h>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace kyextest {

namespace {
const QString kObjectStoragePrefix = QStringLiteral("/office/v5/ai/ext/file");

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray errorBody(const QString &message)
{
    return compact(QJsonObject{{QStringLiteral("msg"), message}});
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// "bytes=a-b" / "bytes=a-" / "bytes=-n" of a file of total bytes; false when
// it is not one range inside the file.
bool parseRange(const QByteArray &header, qint64 total, qint64 *first, qint64 *last)
{
    static const QRegularExpression re(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(header).trimmed());
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return false;
    if (m.captured(1).isEmpty()) {
        const qint64 n = m.captured(2).toLongLong();
        *first = qMax<qint64>(0, total - n);
        *last = total - 1;
    } else {
        *first = m.captured(1).toLongLong();
        *last = m.captured(2).isEmpty() ? total - 1 : qMin(m.captured(2).toLongLong(), total - 1);
    }
    return *first <= *last && *first < total;
}

// [begin, end) of the characters of the string member "data" of a JSON
// object text at its top level; false when there is none or it holds an
// escape. A caller that has read a string from knownBegin up to its closing
// quote at knownEnd, and found no escape in it, passes them: when "data"
// begins there, its characters are not looked at again.
bool findDataText(const QByteArray &json, int *begin, int *end, int knownBegin = -1, int knownEnd = -1)
{
    const char *s = json.constData();
    const int n = json.size();
    int depth = 0;
    for (int i = 0; i < n; ++i) {
        const char c = s[i];
        if (c == '{' || c == '[') {
            ++depth;
            continue;
        }
        if (c == '}' || c == ']') {
            --depth;
            continue;
        }
        if (c != '"')
            continue;
        // The end of the string: its closing quote, after any escapes (a
        // part's text is megabytes long and holds none).
        int j = i + 1;
        bool escaped = false;
        while (j < n) {
            const auto *quote = static_cast<const char *>(std::memchr(s + j, '"', size_t(n - j)));
            const char *stop = quote ? quote : s + n;
            const auto *backslash = static_cast<const char *>(std::memchr(s + j, '\\', size_t(stop - (s + j))));
            if (!backslash) {
                j = int(stop - s);
                break;
            }
            escaped = true;
            j = int(backslash - s) + 2;
        }
        if (j >= n)
            return false;
        const bool named = depth == 1 && !escaped && j - i - 1 == 4 && std::memcmp(s + i + 1, "data", 4) == 0;
        i = j;
        if (!named)
            continue;
        int k = j + 1;
        while (k < n && std::isspace(uchar(s[k])))
            ++k;
        if (k >= n || s[k] != ':')
            continue; // the text "data" as a value
        ++k;
        while (k < n && std::isspace(uchar(s[k])))
            ++k;
        if (k >= n || s[k] != '"')
            return false;
        const int first = k + 1;
        if (first == knownBegin && knownEnd >= first) {
            *begin = first;
            *end = knownEnd;
            return true;
        }
        const auto *close = static_cast<const char *>(std::memchr(s + first, '"', size_t(n - first)));
        if (!close || std::memchr(s + first, '\\', size_t(close - (s + first))))
            return false;
        *begin = first;
        *end = int(close - s);
        return true;
    }
    return false;
}

bool isBase64Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The memory of the parts' bytes once they are stored and hashed, for the
// next parts to be decoded into: an upload's megabytes are not mapped and
// faulted in afresh for every part. Only arrays that nothing else holds are
// kept, as many as an upload has on their way at once (one being stored,
// one waiting for the store, one being decoded); when full, the smallest
// makes room for a larger one, so that parts larger than the last upload's
// find memory of their size instead of smaller arrays that never fit.
class SparePartMemory
{
public:
    static SparePartMemory &instance()
    {
        static SparePartMemory spares;
        return spares;
    }
    // An empty array with room for at least bytes, from a spare when one fits.
    QByteArray take(int bytes)
    {
        QByteArray out;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_spares.begin(); it != m_spares.end(); ++it) {
                if (it->capacity() >= bytes) {
                    out = std::move(*it);
                    m_spares.erase(it);
                    break;
                }
            }
        }
        if (out.isNull())
            out.reserve(bytes);
        out.resize(0);
        return out;
    }
    void give(QByteArray &&bytes)
    {
        QByteArray kept = std::move(bytes);
        bytes = QByteArray();
        if (kept.isNull() || !kept.isDetached() || kept.capacity() < (64 << 10))
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_spares.size() < kKept) {
            m_spares.push_back(std::move(kept));
            return;
        }
        // Full: the smallest goes, so that larger parts find room.
        auto smallest = std::min_element(m_spares.begin(), m_spares.end(),
                                         [](const QByteArray &a, const QByteArray &b) { return a.capacity() < b.capacity(); });
        if (smallest->capacity() < kept.capacity())
            *smallest = std::move(kept);
    }

private:
    static constexpr size_t kKept = 3;
    std::mutex m_mutex;
    std::vector<QByteArray> m_spares;
};

// Padded Base64 text to bytes; false on any other text.
bool decodeBase64(const char *text, int size, QByteArray *bytes)
{
    if (size % 4 != 0)
        return false;
    bytes->resize(size / 4 * 3);
    const qint64 n = kyexbase64::decode(text, size, bytes->data());
    if (n < 0)
        return false;
    bytes->resize(int(n));
    return true;
}

// Decodes the Base64 text of a part's "data" while the part arrives, a
// stretch of whole groups of four characters at a time, so that only the last
// characters are left when the body is whole. It reads from where "data":"
// first appears; take() gives the bytes only when that is where the text of
// the whole body's "data" begins (else the text is decoded as it stands).
// Each group decodes on its own, so the stretches give the bytes of the whole
// text; a stretch that is not Base64 without padding leaves the text to be
// decoded whole.
//
// With a storage, the part waits for its turn (EmulatorObjectStorage::
// waitForTurn) once its members before "data" have arrived.
class PartTextDecoder : public EmulatorBodyWatcher
{
public:
    explicit PartTextDecoder(std::shared_ptr<EmulatorObjectStorage> storage = {})
        : m_storage(std::move(storage))
    {
    }

    void piece(const QByteArray &body) override
    {
        if (m_failed || m_closed)
            return;
        const char *s = body.constData();
        const int size = body.size();
        if (m_begin < 0) {
            static const QByteArray key = QByteArrayLiteral("\"data\":\"");
            const int at = body.indexOf(key);
            if (at < 0) {
                m_failed = size > kHeadMax; // not the layout the uploaders write
                return;
            }
            m_begin = m_pos = at + key.size();
            if (m_storage) {
                // The members before "data", closed with an empty text.
                const QJsonObject head = QJsonDocument::fromJson(body.left(m_begin) + "\"}").object();
                if (head.contains(QStringLiteral("chunk_number")))
                    m_storage->waitForTurn(head.value(QStringLiteral("upload_id")).toString(),
                                           head.value(QStringLiteral("chunk_number")).toInt());
            }
            m_bytes = SparePartMemory::instance().take(int(qint64(body.capacity()) / 4 * 3));
        }
        if (size - m_pos < kStretch)
            return;
        const auto *quote = static_cast<const char *>(std::memchr(s + m_pos, '"', size_t(size - m_pos)));
        // The last characters, with the padding, are left to take().
        m_closed = quote != nullptr;
        const int end = m_pos + (int((quote ? quote : s + size) - (s + m_pos)) - 4) / 4 * 4;
        if (end - m_pos < 4)
            return;
        if (!isBase64Letter(s[m_pos]) || !isBase64Letter(s[end - 1])) {
            m_failed = true;
            return;
        }
        const int at = m_bytes.size();
        m_bytes.resize(at + (end - m_pos) / 4 * 3);
        const qint64 n = kyexbase64::decode(s + m_pos, end - m_pos, m_bytes.data() + at);
        m_failed = n != (end - m_pos) / 4 * 3;
        m_pos = end;
    }

    // Where the text it reads begins and its closing quote, looked for only
    // past what it has decoded (which holds no quote); false when it has
    // failed, found no "data", or the body has no quote after it.
    bool textBounds(const QByteArray &body, int *begin, int *end) const
    {
        if (m_failed || m_begin < 0 || m_pos > body.size())
            return false;
        const char *s = body.constData();
        const auto *quote = static_cast<const char *>(std::memchr(s + m_pos, '"', size_t(body.size() - m_pos)));
        if (!quote)
            return false;
        *begin = m_begin;
        *end = int(quote - s);
        return true;
    }

    // The bytes of the text [begin, end) of the whole body; false when this
    // decoder did not read that text.
    bool take(const QByteArray &body, int begin, int end, QByteArray *bytes)
    {
        QByteArray tail;
        if (m_failed || m_begin != begin || m_pos > end || !decodeBase64(body.constData() + m_pos, end - m_pos, &tail))
            return false;
        m_bytes += tail;
        *bytes = std::move(m_bytes);
        m_bytes = QByteArray();
        return true;
    }

private:
    std::shared_ptr<EmulatorObjectStorage> m_storage;
    static constexpr int kStretch = 64 * 1024; // characters decoded at a time, at least
    static constexpr int kHeadMax = 4096;      // the members before "data" in the uploaders' layout fit in this
    bool m_failed = false;
    bool m_closed = false;
    int m_begin = -1;
    int m_pos = 0;
    QByteArray m_bytes;
};

// The members of a part request and the bytes of its "data" (empty when it
// is not Base64). A part is megabytes of Base64: it is cut out of the body
// and decoded as it stands, and only the rest (with "data" empty) is read as
// a JSON document, so the part is never held as JSON values or UTF-16 text.
// Other bodies are read whole.
void readPart(const EmulatorRequest &request, QJsonObject *fields, QByteArray *bytes)
{
    const QByteArray &body = request.body;
    int begin = 0;
    int end = 0;
    auto *decoder = dynamic_cast<PartTextDecoder *>(request.bodyWatcher.get());
    // The decoder has read the text as it came: only the members before it
    // are looked at again, and its bytes are taken when all of the text up
    // to that quote is Base64 (else the body is read as below).
    int knownBegin = -1;
    int knownEnd = -1;
    if (decoder && decoder->textBounds(body, &knownBegin, &knownEnd)
        && findDataText(body, &begin, &end, knownBegin, knownEnd) && begin == knownBegin
        && decoder->take(body, begin, end, bytes)) {
        *fields = QJsonDocument::fromJson(body.left(begin) + body.mid(end)).object();
        return;
    }
    if (findDataText(body, &begin, &end)) {
        *fields = QJsonDocument::fromJson(body.left(begin) + body.mid(end)).object();
        if (decoder && decoder->take(body, begin, end, bytes))
            return;
        if (!decodeBase64(body.constData() + begin, end - begin, bytes))
            bytes->clear();
        return;
    }
    *fields = QJsonDocument::fromJson(body).object();
    *bytes = QByteArray::fromBase64(fields->value(QStringLiteral("data")).toString().toLatin1(),
                                    QByteArray::AbortOnBase64DecodingErrors);
}

QString hexMd5OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}
} // namespace

// ---------------------------------------------------------------- file store

EmulatorFileStore::EmulatorFileStore(const QString &folder)
{
    if (folder.isEmpty()) {
        m_temp = std::make_unique<QTemporaryDir>();
        m_folder = m_temp->path();
    } else {
        m_folder = folder;
        QDir().mkpath(folder);
    }
}

EmulatorFileStore::~EmulatorFileStore() = default;

QString EmulatorFileStore::folder() const
{
    return m_folder;
}

QString EmulatorFileStore::pathOf(const QString &name) const
{
    return isPlainName(name) ? m_folder + QLatin1Char('/') + name : QString();
}

QString EmulatorFileStore::put(const QString &name, const QByteArray &content)
{
    const QString path = pathOf(name);
    if (path.isEmpty())
        return QString();
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_changes;
    m_digests.remove(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return QString();
    return path;
}

bool EmulatorFileStore::append(const QString &name, const QByteArray &bytes)
{
    const QString path = pathOf(name);
    if (path.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_changes;
    m_digests.remove(name);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size();
}

bool EmulatorFileStore::rename(const QString &from, const QString &to)
{
    const QString a = pathOf(from);
    const QString b = pathOf(to);
    if (a.isEmpty() || b.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_changes;
    m_digests.remove(from);
    m_digests.remove(to);
    QFile::remove(b);
    return QFile::rename(a, b);
}

void EmulatorFileStore::remove(const QString &name)
{
    const QString path = pathOf(name);
    if (path.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    QFile::remove(path);
    m_options.remove(name);
    ++m_changes;
    m_digests.remove(name);
}

bool EmulatorFileStore::contains(const QString &name) const
{
    const QString path = pathOf(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

qint64 EmulatorFileStore::size(const QString &name) const
{
    return contains(name) ? QFileInfo(pathOf(name)).size() : -1;
}

QByteArray EmulatorFileStore::content(const QString &name) const
{
    QFile file(pathOf(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool EmulatorFileStore::stat(const QString &path, Digest *digest)
{
    struct ::stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    digest->size = qint64(info.st_size);
    digest->modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    digest->changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    digest->inode = quint64(info.st_ino);
    return true;
}

QString EmulatorFileStore::md5(const QString &name) const
{
    const QString path = pathOf(name);
    Digest now;
    if (path.isEmpty() || !stat(path, &now))
        return QString();
    quint64 changes = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto kept = m_digests.constFind(name);
        if (kept != m_digests.constEnd() && kept->sameFile(now))
            return kept->md5;
        changes = m_changes;
    }
    now.md5 = hexMd5OfFile(path);
    // Kept only when the file stayed the same while it was read.
    Digest after;
    if (now.md5.isEmpty() || !stat(path, &after) || !after.sameFile(now))
        return now.md5;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (changes == m_changes)
        m_digests.insert(name, now);
    return now.md5;
}

void EmulatorFileStore::setOptions(const QString &name, const Options &options)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.insert(name, options);
}

EmulatorFileStore::Options EmulatorFileStore::options(const QString &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_options.value(name);
}

// ---------------------------------------------------------------- file routes

QByteArray oneSlideFile(const QString &text)
{
    KYexSlideFile file;
    file.setPresentation(QJsonObject{
        {"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", QJsonArray{QJsonObject{{"id", 2}, {"text", text}}}}}}}});
    QByteArray bytes;
    file.writeBytes(&bytes);
    return bytes;
}

QString emulatorFileUrl(const ServiceEmulator &emu, const QString &name)
{
    return emu.url(QStringLiteral("/files/") + name).toString();
}

std::shared_ptr<EmulatorFileStore> addFileRoutes(ServiceEmulator &emu, std::shared_ptr<EmulatorFileStore> store)
{
    if (!store)
        store = std::make_shared<EmulatorFileStore>();
    const QRegularExpression route(QStringLiteral("^/files/([^/]+)$"));
    emu.on(QStringLiteral("GET"), route, [store](const EmulatorRequest &r) {
        const QString name = r.captures.value(1);
        if (!store->contains(name))
            return EmulatorReply::json(QJsonObject{{QStringLiteral("msg"), QStringLiteral("no such file")}}, 404);
        const EmulatorFileStore::Options opt = store->options(name);
        if (opt.status != 0)
            return EmulatorReply::code(opt.status).withDelay(opt.delayMs);
        const qint64 total = store->size(name);
        const QByteArray etag = opt.etag.isEmpty() ? '"' + store->md5(name).toLatin1() + '"' : opt.etag;
        EmulatorReply reply;
        const QByteArray range = r.header("Range");
        if (!range.isEmpty()) {
            qint64 first = 0;
            qint64 last = 0;
            if (!parseRange(range, total, &first, &last))
                return EmulatorReply::code(416).withHeader("Content-Range", "bytes */" + QByteArray::number(total));
            reply = EmulatorReply::file(store->pathOf(name), "application/octet-stream", first, last - first + 1, 206);
            if (opt.sendContentRange) {
                reply.withHeader("Content-Range",
                                 opt.contentRange.isEmpty() ? "bytes " + QByteArray::number(first) + '-'
                                         + QByteArray::number(last) + '/' + QByteArray::number(total)
                                                            : opt.contentRange);
            }
        } else {
            reply = EmulatorReply::file(store->pathOf(name), "application/octet-stream");
        }
        reply.withHeader("Accept-Ranges", "bytes");
        if (opt.sendEtag)
            reply.withHeader("ETag", etag);
        reply.dropAfterBytes = opt.dropAfterBytes;
        reply.delayMs = opt.delayMs;
        return reply;
    });
    emu.on(QStringLiteral("PUT"), route, [store](const EmulatorRequest &r) {
        const QString name = r.captures.value(1);
        if (store->put(name, r.body).isEmpty())
            return EmulatorReply::json(QJsonObject{{QStringLiteral("msg"), QStringLiteral("cannot store")}}, 500);
        return EmulatorReply::json(QJsonObject{{QStringLiteral("name"), name},
                                               {QStringLiteral("size"), double(r.body.size())}},
                                   201);
    });
    return store;
}

// ---------------------------------------------------------------- object storage

// The parts of one upload, stored and hashed in the order they arrive on a
// thread of its own: a part's reply waits for neither its write nor its hash
// (a service stores what it has acknowledged behind its reply), and the
// completion waits for the last parts and then learns whether every part was
// stored and the MD5 of them all, without reading the file again.
class PartSink
{
public:
    struct Result
    {
        bool stored = false; // every part reached the file
        QString md5;         // lower-case hex MD5 of the parts; empty when hashing failed
    };

    explicit PartSink(std::function<bool(const QByteArray &)> store)
        : m_store(std::move(store))
        , m_md(EVP_MD_CTX_new(), &EVP_MD_CTX_free)
    {
        m_ok = m_md && EVP_DigestInit_ex(m_md.get(), EVP_md5(), nullptr) == 1;
        m_thread = std::thread([this] { run(); });
    }
    // Stores and hashes what was queued, then ends.
    ~PartSink()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    PartSink(const PartSink &) = delete;
    PartSink &operator=(const PartSink &) = delete;

    // Queues the next part's bytes (shared, not copied) once the worker is
    // done with the part before: the service holds one part behind its
    // replies, and a slow disk holds up the replies instead of piling up
    // parts in memory.
    void add(const QByteArray &bytes)
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
            m_queue.push_back(bytes);
            m_busy = true;
        }
        m_wake.notify_all();
    }
    // Waits until every queued part is stored and hashed.
    Result finish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_closed = true;
        m_wake.notify_all();
        m_doneWake.wait(lock, [this] { return m_done; });
        return m_result;
    }

private:
    void run()
    {
        const EmulatorThreadScope scope("emulator-store");
        bool stored = true;
        for (;;) {
            QByteArray next;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_queue.empty() || m_closed; });
                if (m_queue.empty())
                    break;
                next = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // Nothing is stored after a part that was not: the file would
            // hold a gap.
            stored = stored && m_store(next);
            m_ok = m_ok && EVP_DigestUpdate(m_md.get(), next.constData(), size_t(next.size())) == 1;
            SparePartMemory::instance().give(std::move(next));
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_busy = false;
            }
            m_idle.notify_all();
        }
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        const bool ok = m_ok && EVP_DigestFinal_ex(m_md.get(), digest, &size) == 1;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result.stored = stored;
        if (ok)
            m_result.md5 = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex());
        m_done = true;
        m_doneWake.notify_all();
    }

    std::function<bool(const QByteArray &)> m_store;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> m_md;
    bool m_ok = false; // the worker's alone once it runs
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::condition_variable m_doneWake;
    std::deque<QByteArray> m_queue;
    bool m_busy = false; // a part is queued or being stored
    bool m_closed = false;
    bool m_done = false;
    Result m_result;
    std::thread m_thread;
};

EmulatorObjectStorage::EmulatorObjectStorage(std::shared_ptr<EmulatorFileStore> files)
    : m_files(std::move(files))
{
}

void EmulatorObjectStorage::setChunkSize(int bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chunkSize = bytes;
}

int EmulatorObjectStorage::chunkSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_chunkSize;
}

void EmulatorObjectStorage::setReuseStoredContent(bool reuse)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reuse = reuse;
}

QMap<QString, QString> EmulatorObjectStorage::storedFiles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stored;
}

QList<EmulatorObjectStorage::Upload> EmulatorObjectStorage::uploads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uploads.values();
}

QByteArray EmulatorObjectStorage::create(const EmulatorRequest &request, int *status)
{
    const QJsonObject body = request.json();
    const QString md5 = body.value(QStringLiteral("md5")).toString().toLower();
    // Uploads of data in memory come without an MD5: their content is not checked.
    if (!body.contains(QStringLiteral("md5")) || !body.contains(QStringLiteral("size"))) {
        *status = 400;
        return errorBody(QStringLiteral("md5 and size are required"));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Upload up;
    up.uploadId = QStringLiteral("emu-upload-%1").arg(++m_counter);
    up.md5 = md5;
    up.size = qint64(body.value(QStringLiteral("size")).toDouble());
    up.ext = body.value(QStringLiteral("ext")).toString();
    up.fileName = body.value(QStringLiteral("file_name")).toString();
    QJsonObject data{{QStringLiteral("upload_id"), up.uploadId}, {QStringLiteral("chunk_size"), m_chunkSize}};
    if (m_reuse && !md5.isEmpty() && m_fileIdByMd5.contains(md5)) {
        up.fileId = m_fileIdByMd5.value(md5);
        data.insert(QStringLiteral("upload_file_id"), up.fileId);
    } else {
        const QString partName = up.uploadId + QStringLiteral(".part");
        m_files->put(partName, QByteArray());
        const std::shared_ptr<EmulatorFileStore> files = m_files;
        m_sinks.insert(up.uploadId, std::make_shared<PartSink>([files, partName](const QByteArray &bytes) {
            return files->append(partName, bytes);
        }));
    }
    m_uploads.insert(up.uploadId, up);
    *status = 200;
    return compact(QJsonObject{{QStringLiteral("data"), data}});
}

void EmulatorObjectStorage::waitForTurn(const QString &uploadId, int chunkNumber)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto it = m_uploads.constFind(uploadId);
    if (it == m_uploads.constEnd())
        return;
    const int refusals = it->refusals;
    m_turn.wait_for(lock, std::chrono::seconds(5), [&] {
        const auto now = m_uploads.constFind(uploadId);
        return now == m_uploads.constEnd() || now->nextChunk >= chunkNumber || now->refusals != refusals
               || !now->fileId.isEmpty();
    });
}

QByteArray EmulatorObjectStorage::part(const EmulatorRequest &request, int *status)
{
    QJsonObject body;
    QByteArray bytes;
    readPart(request, &body, &bytes);
    const QString id = body.value(QStringLiteral("upload_id")).toString();
    std::unique_lock<std::mutex> lock(m_mutex);
    // Whatever the answer, the parts waiting for their turn look again.
    struct Wake
    {
        std::condition_variable &turn;
        ~Wake() { turn.notify_all(); }
    } wake{m_turn};
    auto it = m_uploads.find(id);
    if (it == m_uploads.end() || !it->fileId.isEmpty()) {
        *status = 404;
        return errorBody(QStringLiteral("no such upload"));
    }
    if (body.value(QStringLiteral("chunk_number")).toInt() != it->nextChunk) {
        ++it->refusals;
        *status = 409;
        return errorBody(QStringLiteral("expected chunk %1").arg(it->nextChunk));
    }
    // The one part of an empty file carries "data": null.
    const bool emptyFilePart = it->size == 0 && body.value(QStringLiteral("data")).isNull()
                               && body.contains(QStringLiteral("data"));
    if ((bytes.isEmpty() && !emptyFilePart) || bytes.size() > m_chunkSize || it->received + bytes.size() > it->size) {
        ++it->refusals;
        *status = 413;
        return errorBody(QStringLiteral("bad chunk size"));
    }
    // The part is stored behind the reply (a part that cannot be stored
    // fails the completion); once a completion has taken the sink, at once.
    if (const std::shared_ptr<PartSink> sink = m_sinks.value(id)) {
        sink->add(bytes);
    } else if (!m_files->append(id + QStringLiteral(".part"), bytes)) {
        ++it->refusals;
        *status = 500;
        return errorBody(QStringLiteral("cannot store"));
    }
    it->received += bytes.size();
    ++it->nextChunk;
    *status = 200;
    return compact(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("upload_id"), id}}}});
}

QByteArray EmulatorObjectStorage::complete(const EmulatorRequest &request, int *status)
{
    const QString id = request.json().value(QStringLiteral("upload_id")).toString();
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_uploads.find(id);
    if (it == m_uploads.end()) {
        *status = 404;
        return errorBody(QStringLiteral("no such upload"));
    }
    if (it->fileId.isEmpty()) {
        const QString partName = id + QStringLiteral(".part");
        const std::shared_ptr<PartSink> sink = m_sinks.take(id);
        const PartSink::Result received = sink ? sink->finish() : PartSink::Result{true, m_files->md5(partName)};
        if (!received.stored) {
            *status = 500;
            return errorBody(QStringLiteral("cannot store"));
        }
        if (it->received != it->size || (!it->md5.isEmpty() && received.md5 != it->md5)) {
            *status = 422;
            return errorBody(QStringLiteral("size or md5 differ"));
        }
        it->fileId = QStringLiteral("emu-file-%1").arg(++m_counter);
        m_turn.notify_all();
        const QString storeName = it->fileId + (it->ext.isEmpty() ? QString() : QLatin1Char('.') + it->ext);
        m_files->rename(partName, storeName);
        m_stored.insert(it->fileId, storeName);
        if (!it->md5.isEmpty())
            m_fileIdByMd5.insert(it->md5, it->fileId);
    }
    *status = 200;
    return compact(
        QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("upload_file_id"), it->fileId}}}});
}

QByteArray EmulatorObjectStorage::cancel(const EmulatorRequest &request, int *status)
{
    const QString id = request.json().value(QStringLiteral("upload_id")).toString();
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_uploads.find(id);
    if (it == m_uploads.end()) {
        *status = 404;
        return errorBody(QStringLiteral("no such upload"));
    }
    // The parts under way are stored before the file goes.
    m_sinks.remove(id);
    if (it->fileId.isEmpty())
        m_files->remove(id + QStringLiteral(".part"));
    m_cancelled.append(id);
    m_uploads.erase(it);
    m_turn.notify_all();
    *status = 200;
    return compact(QJsonObject{{QStringLiteral("data"), QJsonObject()}});
}

QStringList EmulatorObjectStorage::cancelledUploads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

QByteArray EmulatorObjectStorage::info(const EmulatorRequest &request, const QString &baseUrl, int *status)
{
    const QString id = request.queryValue(QStringLiteral("upload_file_id"));
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_stored.contains(id)) {
        *status = 404;
        return errorBody(QStringLiteral("no such file"));
    }
    *status = 200;
    return compact(QJsonObject{
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("url"), baseUrl + QStringLiteral("/files/") + m_stored.value(id)},
                     {QStringLiteral("open_preview_link"), baseUrl + QStringLiteral("/preview/") + id}}}});
}

std::shared_ptr<EmulatorObjectStorage> addObjectStorageRoutes(ServiceEmulator &emu,
                                                              std::shared_ptr<EmulatorFileStore> files)
{
    if (!files)
        files = addFileRoutes(emu);
    auto storage = std::make_shared<EmulatorObjectStorage>(files);
    const QString base = emu.baseUrl().toString();
    auto reply = [](const QByteArray &body, int status) {
        return EmulatorReply::raw(body, "application/json", status);
    };
    emu.on(QStringLiteral("POST"), kObjectStoragePrefix + QStringLiteral("/uploads"), [storage, reply](const EmulatorRequest &r) {
        int status = 200;
        const QByteArray body = storage->create(r, &status);
        return reply(body, status);
    });
    emu.watchBody(QStringLiteral("POST"), kObjectStoragePrefix + QStringLiteral("/uploads/parts"),
                  [storage] { return std::make_shared<PartTextDecoder>(storage); });
    emu.on(QStringLiteral("POST"), kObjectStoragePrefix + QStringLiteral("/uploads/parts"),
           [storage, reply](const EmulatorRequest &r) {
               int status = 200;
               const QByteArray body = storage->part(r, &status);
               return reply(body, status);
           });
    emu.on(QStringLiteral("POST"), kObjectStoragePrefix + QStringLiteral("/uploads/complete"),
           [storage, reply](const EmulatorRequest &r) {
               int status = 200;
               const QByteArray body = storage->complete(r, &status);
               return reply(body, status);
           });
    emu.on(QStringLiteral("GET"), kObjectStoragePrefix + QStringLiteral("/info"), [storage, reply, base](const EmulatorRequest &r) {
        int status = 200;
        const QByteArray body = storage->info(r, base, &status);
        return reply(body, status);
    });
    emu.on(QStringLiteral("POST"), kObjectStoragePrefix + QStringLiteral("/uploads/cancel"),
           [storage, reply](const EmulatorRequest &r) {
               int status = 200;
               const QByteArray body = storage->cancel(r, &status);
               return reply(body, status);
           });
    // Requests enciphered by the host's domain manager ("V7") come to the bare
    // address: their path and body are in the stand-in cipher's headers.
    emu.on(QStringLiteral("POST"), QStringLiteral("/"), [storage, reply](const EmulatorRequest &r) {
        EmulatorRequest plain = r;
        const QJsonObject api = QJsonDocument::fromJson(QByteArray::fromBase64(r.header("API-Parameters"))).object();
        plain.path = api.value(QStringLiteral("path")).toString();
        plain.body = QByteArray::fromBase64(r.body);
        int status = 404;
        QByteArray body = errorBody(QStringLiteral("no such route"));
        if (r.header("Encryption-Algorithm") != "KYEXHOST-V7")
            body = errorBody(QStringLiteral("not enciphered"));
        else if (plain.path == kObjectStoragePrefix + QStringLiteral("/uploads"))
            body = storage->create(plain, &status);
        else if (plain.path == kObjectStoragePrefix + QStringLiteral("/uploads/parts"))
            body = storage->part(plain, &status);
        else if (plain.path == kObjectStoragePrefix + QStringLiteral("/uploads/complete"))
            body = storage->complete(plain, &status);
        else if (plain.path == kObjectStoragePrefix + QStringLiteral("/uploads/cancel"))
            body = storage->cancel(plain, &status);
        return reply(body, status);
    });
    return storage;
}

// ---------------------------------------------------------------- part upload

bool isPartUploadSignatureValid(const EmulatorRequest &request, const QString &accessId, const QString &secret)
{
    const QList<QByteArray> parts = request.header("Authorization").split(':');
    if (parts.size() != 3 || parts[0] != "ZEP" || parts[1] != accessId.toUtf8())
        return false;
    const QByteArray md5 = request.body.isEmpty()
        ? QByteArray()
        : QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex();
    if (request.header("Content-MD5") != md5)
        return false;
    QStringList fields;
    for (const QString &f : {request.method, request.path, QString::fromUtf8(request.header("Date")),
                             QString::fromLatin1(md5), QString::fromUtf8(request.header("Content-Type")),
                             QStringLiteral("zep-pc")}) {
        if (!f.isEmpty())
            fields << f;
    }
    const QByteArray hex = QMessageAuthenticationCode::hash(fields.join(QLatin1Char('&')).toLower().toUtf8(),
                                                            secret.toUtf8(), QCryptographicHash::Sha1)
                               .toHex();
    return parts[2] == hex.toBase64();
}

EmulatorPartUpload::EmulatorPartUpload(std::shared_ptr<EmulatorFileStore> files)
    : m_files(std::move(files))
{
}

void EmulatorPartUpload::setPartSize(int bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_partSize = bytes;
}

void EmulatorPartUpload::setCredentials(const QString &accessId, const QString &secret)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accessId = accessId;
    m_secret = secret;
}

QMap<QString, QString> EmulatorPartUpload::finishedFiles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

bool EmulatorPartUpload::signatureOk(const EmulatorRequest &request) const
{
    return m_accessId.isEmpty() || isPartUploadSignatureValid(request, m_accessId, m_secret);
}

int EmulatorPartUpload::nextSize(const Upload &upload) const
{
    return int(qMin<qint64>(m_partSize, upload.size - upload.received));
}

namespace {
QByteArray partReply(int code, const QString &msg, const QJsonObject &data)
{
    return compact(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}, {QStringLiteral("data"), data}});
}
} // namespace

QByteArray EmulatorPartUpload::open(const EmulatorRequest &request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!signatureOk(request))
        return partReply(401, QStringLiteral("bad signature"), QJsonObject{});
    const QJsonObject body = request.json();
    Upload up;
    up.size = qint64(body.value(QStringLiteral("size")).toDouble());
    up.md5 = body.value(QStringLiteral("md5")).toString().toLower();
    if (up.size <= 0)
        return partReply(1001, QStringLiteral("size is required"), QJsonObject{});
    const QString id = QStringLiteral("emu-part-file-%1").arg(++m_counter);
    m_uploads.insert(id, up);
    m_files->put(id, QByteArray());
    return partReply(0, QStringLiteral("ok"),
                     QJsonObject{{QStringLiteral("file_id"), id}, {QStringLiteral("size"), double(up.size)},
                                 {QStringLiteral("nextpart"), 1}, {QStringLiteral("nextsize"), nextSize(up)},
                                 {QStringLiteral("nextsleep"), 0}});
}

QByteArray EmulatorPartUpload::part(const EmulatorRequest &request, const QString &fileId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!signatureOk(request))
        return partReply(401, QStringLiteral("bad signature"), QJsonObject{});
    auto it = m_uploads.find(fileId);
    if (it == m_uploads.end())
        return partReply(1004, QStringLiteral("no such upload"), QJsonObject{});
    if (request.header("Upload-Part").toInt() != it->nextPart || request.body.size() != nextSize(*it))
        return partReply(1002, QStringLiteral("unexpected part"), QJsonObject{});
    m_files->append(fileId, request.body);
    it->received += request.body.size();
    const bool whole = it->received >= it->size;
    it->nextPart = whole ? 0 : it->nextPart + 1;
    return partReply(0, QStringLiteral("ok"),
                     QJsonObject{{QStringLiteral("size"), double(it->received)},
                                 {QStringLiteral("nextpart"), it->nextPart},
                                 {QStringLiteral("nextsize"), whole ? 0 : nextSize(*it)},
                                 {QStringLiteral("nextsleep"), 0}});
}

QByteArray EmulatorPartUpload::finish(const EmulatorRequest &request, const QString &fileId, const QString &baseUrl)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!signatureOk(request))
        return partReply(401, QStringLiteral("bad signature"), QJsonObject{});
    auto it = m_uploads.find(fileId);
    if (it == m_uploads.end())
        return partReply(1004, QStringLiteral("no such upload"), QJsonObject{});
    if (it->received != it->size || (!it->md5.isEmpty() && m_files->md5(fileId) != it->md5))
        return partReply(1003, QStringLiteral("file is not whole"), QJsonObject{});
    m_finished.insert(fileId, fileId);
    return partReply(0, QStringLiteral("ok"),
                     QJsonObject{{QStringLiteral("file_id"), fileId},
                                 {QStringLiteral("file_url"), baseUrl + QStringLiteral("/files/") + fileId},
                                 {QStringLiteral("expires"), 3600}});
}

std::shared_ptr<EmulatorPartUpload> addPartUploadRoutes(ServiceEmulator &emu, std::shared_ptr<EmulatorFileStore> files)
{
    if (!files)
        files = addFileRoutes(emu);
    auto upload = std::make_shared<EmulatorPartUpload>(files);
    const QString base = emu.baseUrl().toString();
    emu.on(QStringLiteral("POST"), QStringLiteral("/api/v1/upload"), [upload](const EmulatorRequest &r) {
        return EmulatorReply::raw(upload->open(r), "application/json");
    });
    const QRegularExpression byId(QStringLiteral("^/api/v1/upload/([^/]+)$"));
    emu.on(QStringLiteral("POST"), byId, [upload](const EmulatorRequest &r) {
        return EmulatorReply::raw(upload->part(r, r.captures.value(1)), "application/json");
    });
    emu.on(QStringLiteral("PUT"), byId, [upload, base](const EmulatorRequest &r) {
        return EmulatorReply::raw(upload->finish(r, r.captures.value(1), base), "application/json");
    });
    return upload;
}

std::shared_ptr<EmulatorObjectStorage> addFileTransferRoutes(ServiceEmulator &emu)
{
    auto files = addFileRoutes(emu);
    auto storage = addObjectStorageRoutes(emu, files);
    auto parts = addPartUploadRoutes(emu, files);
    parts->setCredentials(emulatorAccessId(), emulatorSigningSecret());
    return storage;
}

} // namespace kyextest
