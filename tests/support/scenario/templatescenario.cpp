// The template service's slides, diagrams, library pictures, recommendations
// and matches, the AI gateway's text-to-image matcher and the picture
// strategy. Encrypted members are opened the way the service opens them: the
// RSA private key of a key pair made at run time opens the AES key, which
// (CBC, the emulator's vector) opens the content.
#include "defaultscenario.h"
#include "serviceemulator.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <mutex>

namespace kyextest {
namespace {
using Pkey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

struct KeyPair
{
    QString publicPem;
    QString privatePem;
};

const KeyPair &keyPair()
{
    static const KeyPair pair = [] {
        KeyPair made;
        Pkey key(EVP_RSA_gen(2048), &EVP_PKEY_free);
        std::unique_ptr<BIO, decltype(&BIO_free)> pub(BIO_new(BIO_s_mem()), &BIO_free);
        std::unique_ptr<BIO, decltype(&BIO_free)> priv(BIO_new(BIO_s_mem()), &BIO_free);
        if (key && PEM_write_bio_PUBKEY(pub.get(), key.get()) == 1
            && PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1) {
            char *data = nullptr;
            long size = BIO_get_mem_data(pub.get(), &data);
            made.publicPem = QString::fromLatin1(data, static_cast<int>(size));
            size = BIO_get_mem_data(priv.get(), &data);
            made.privatePem = QString::fromLatin1(data, static_cast<int>(size));
        }
        return made;
    }();
    return pair;
}

QByteArray rsaOpen(const QString &cipherBase64)
{
    const QByteArray pem = keyPair().privatePem.toLatin1();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), pem.size()), &BIO_free);
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    const QByteArray cipher = QByteArray::fromBase64(cipherBase64.toLatin1());
    if (!key || cipher.isEmpty())
        return QByteArray();
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                   &EVP_PKEY_CTX_free);
    size_t length = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(cipher.constData());
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1
        || EVP_PKEY_decrypt(ctx.get(), nullptr, &length, in, cipher.size()) != 1)
        return QByteArray();
    QByteArray plain(static_cast<int>(length), '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &length, in, cipher.size()) != 1)
        return QByteArray();
    plain.resize(static_cast<int>(length));
    return plain;
}

QByteArray aesOpen(const QByteArray &key, const QString &cipherBase64)
{
    if (key.size() != 32)
        return QByteArray();
    return emulatorAesCbcOpen(key, emulatorHybridIv().toLatin1(), QByteArray::fromBase64(cipherBase64.toLatin1()));
}

// The template files and pictures the routes hand out, by file name.
struct FileStore
{
    std::mutex mutex;
    QHash<QString, QByteArray> files;
    QString put(const QString &base, const QString &name, const QByteArray &bytes)
    {
        std::lock_guard<std::mutex> lock(mutex);
        files.insert(name, bytes);
        return base + QStringLiteral("/tplfiles/") + name;
    }
};

QByteArray pngOf(const QString &name)
{
    QImage image(24, 16, QImage::Format_RGB32);
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    image.fill(QColor(quint8(digest[0]), quint8(digest[1]), quint8(digest[2])));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

EmulatorReply json(const QJsonObject &object)
{
    return EmulatorReply::json(object);
}

EmulatorReply singleSlideReply(const EmulatorRequest &r, FileStore &store, const QString &base)
{
    const QJsonObject business = r.json().value(QStringLiteral("beauty_business")).toObject();
    const int sid = business.value(QStringLiteral("template_sid")).toInt();
    const QJsonObject slide = emulatorOpenJson(business.value(QStringLiteral("encrypted_aes_key")).toString(),
                                               business.value(QStringLiteral("encrypted_slide")).toString());
    const auto answer = [](int code, const QString &msg, const QJsonObject &data) {
        return json({{"code", code}, {"msg", msg}, {"result", code ? "error" : "ok"}, {"data", data}});
    };
    if (slide.isEmpty())
        return answer(40003, QStringLiteral("slide not readable"), {});
    switch (sid) {
    case 900: return answer(40001, QStringLiteral("busy"), {});
    case 901: return json({{"code", 0}, {"data", QJsonObject()}});
    case 902: return answer(0, QString(), {});
    case 903: return EmulatorReply::text(QByteArray());
    case 904: return answer(0, QString(), {{"file_url", base + QStringLiteral("/tplfiles/missing.pptx")}});
    default: break;
    }
    const QByteArray file = sid >= 2000 && sid < 3000
        ? emulatorTemplateSlideFile(sid)
        : "single-" + QByteArray::number(sid) + "|" + QJsonDocument(slide).toJson(QJsonDocument::Compact);
    return answer(0, QStringLiteral("ok"),
                  {{"file_url", store.put(base, QStringLiteral("single_%1.pptx").arg(sid), file)}});
}

EmulatorReply batchReply(const EmulatorRequest &r, FileStore &store, const QString &base)
{
    const QString kind = r.captures.value(2);
    const int id = r.json().value(QStringLiteral("ids")).toArray().first().toObject().value(QStringLiteral("id")).toInt();
    const auto listed = [&](const QString &url, int mbId) {
        return json({{"code", 0}, {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{{"storage_url", url}, {"mb_id", mbId}}}}}}});
    };
    switch (id) {
    case 910: return json({{"code", 40010}, {"data", QJsonObject()}});
    case 911: return json({{"data", QJsonObject()}});
    case 912: return json({{"code", 0}, {"data", QJsonObject{{"lists", QJsonArray()}}}});
    case 913: return EmulatorReply::text(QByteArray());
    case 914: return listed(base + QStringLiteral("/tplfiles/missing.pptx"), id);
    case 915: return listed(QString(), id);
    case 916: return listed(store.put(base, QStringLiteral("other.pptx"), "other"), id + 1000);
    default: break;
    }
    const QString name = QStringLiteral("%1_%2.pptx").arg(kind).arg(id);
    const QByteArray file =
        id >= 2000 && id < 3000 ? emulatorTemplateSlideFile(id) : (kind + QLatin1Char('-') + QString::number(id)).toUtf8();
    return listed(store.put(base, name, file), id);
}

EmulatorReply pictureReply(const EmulatorRequest &r, FileStore &store, const QString &base)
{
    const QString id =
        r.json().value(QStringLiteral("ids")).toArray().first().toObject().value(QStringLiteral("third_id")).toString();
    if (id.contains(QStringLiteral("none")))
        return json({{"code", 0}, {"data", QJsonObject{{"lists", QJsonArray()}}}});
    if (id.contains(QStringLiteral("fail")))
        return json({{"code", 7}, {"data", QJsonObject()}});
    // The placeholder pictures of generated slides: "miss…" ids have no
    // picture (code 500010203: try the next id); "pic-…" and "hostile" are
    // stored under /files/slidepics/, the latter named "..\..\x.png".
    if (id.startsWith(QLatin1String("miss")) && !id.contains(QStringLiteral("missing")))
        return json({{"code", 500010203}});
    if (id.startsWith(QLatin1String("pic-")) || id == QLatin1String("hostile")) {
        const QString stored = id == QLatin1String("hostile") ? QStringLiteral("..\\..\\x.png") : id + QStringLiteral(".png");
        return json({{"code", 0},
                     {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{
                                  {"storage_url", base + QStringLiteral("/files/slidepics/") + stored}}}}}}});
    }
    const QString name = id + QStringLiteral(".png");
    const QString url = id.contains(QStringLiteral("missing")) ? base + QStringLiteral("/tplfiles/missing.png")
                                                              : store.put(base, name, pngOf(name));
    return json({{"code", 0}, {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{{"storage_url", url}}}}}}});
}

EmulatorReply matcherReply(const EmulatorRequest &r, FileStore &store, const QString &base)
{
    const QJsonObject page = r.json().value(QStringLiteral("page_infos")).toArray().first().toObject();
    const QString title = page.value(QStringLiteral("page_title")).toString();
    if (title == QLatin1String("fail"))
        return json({{"code", 5001}, {"msg", "matcher failed"}});
    QStringList ids;
    for (const QJsonValue &diagram : page.value(QStringLiteral("page_diagram")).toArray())
        ids << diagram.toObject().value(QStringLiteral("diagram_id")).toString();
    if (ids.isEmpty())
        ids << QStringLiteral("1");
    QJsonObject data;
    for (const QString &id : ids) {
        if (title == QLatin1String("empty")) {
            data.insert(id, QJsonArray());
            continue;
        }
        const QString generated = QStringLiteral("gen-%1-%2.png").arg(title, id);
        store.put(base, generated, pngOf(generated));
        data.insert(id, QJsonArray{QJsonObject{{"type", 0}, {"third_id2", QStringLiteral("lib-%1-%2").arg(title, id)}},
                                   QJsonObject{{"type", 1},
                                               {"img_id", base + QStringLiteral("/tplfiles/gen-%1-%2-internal.png").arg(title, id)}}});
    }
    return json({{"code", 0}, {"data", data}});
}

EmulatorReply recommendationReply(const EmulatorRequest &r)
{
    const QJsonObject body = r.json();
    const QJsonObject outline =
        emulatorOpenJson(body.value(QStringLiteral("token")).toString(), body.value(QStringLiteral("encrypt_data")).toString());
    if (outline.isEmpty())
        return json({{"code", 40003}, {"result", "error"}, {"msg", "outline not readable"}, {"data", QJsonObject()}});
    const QString comment = outline.value(QStringLiteral("data_comment")).toString();
    if (comment == QLatin1String("error"))
        return json({{"code", 40020}, {"result", "error"}, {"msg", "failed"}, {"data", QJsonObject{{"items", QJsonArray{1}}}}});
    if (comment == QLatin1String("illegal"))
        return json({{"code", 0}, {"data", QJsonObject()}});
    if (comment == QLatin1String("noitems"))
        return json({{"code", 7}, {"result", "ok"}, {"msg", ""}, {"data", QJsonObject()}});
    const QString slideType = body.value(QStringLiteral("filter")).toObject().value(QStringLiteral("slide_type")).toString();
    const QString pageType = outline.value(QStringLiteral("root_node")).toObject().value(QStringLiteral("page_type")).toString();
    QJsonArray items;
    if (comment != QLatin1String("none")) {
        for (int i = 1; i <= 2; ++i)
            items.append(QJsonObject{{"id", QStringLiteral("tpl-%1-%2").arg(slideType).arg(i)}, {"page_type", pageType}});
    }
    return json({{"code", 0}, {"result", "ok"}, {"msg", ""}, {"data", QJsonObject{{"items", items}}}});
}

EmulatorReply matchReply(const EmulatorRequest &r)
{
    const QJsonObject body = r.json();
    const QJsonObject presentation = emulatorOpenJson(body.value(QStringLiteral("encrypted_aes_key")).toString(),
                                                      body.value(QStringLiteral("encrypted_pptx")).toString());
    if (presentation.isEmpty())
        return json({{"code", 40003}});
    const QString name = presentation.value(QStringLiteral("name")).toString();
    if (name == QLatin1String("fail"))
        return json({{"code", 3}});
    if (name == QLatin1String("emptydata"))
        return json({{"code", 0}, {"data", QJsonObject()}});
    if (name == QLatin1String("noslides"))
        return json({{"code", 0}, {"data", QJsonObject{{"total", 0}}}});
    QJsonArray slides;
    const QJsonArray asked = presentation.value(QStringLiteral("slides")).toArray();
    for (int i = 0; i < asked.size(); ++i)
        slides.append(QJsonObject{{"index", i}, {"template_id", 100 + i}, {"title", asked.at(i).toObject().value("title")}});
    return json({{"code", 0}, {"data", QJsonObject{{"slides", slides}}}});
}
} // namespace

QString emulatorTemplatePublicKey()
{
    return keyPair().publicPem;
}

QString emulatorHybridIv()
{
    return QStringLiteral("emu-hybrid-iv-16");
}

QJsonObject emulatorOpenJson(const QString &encryptedKey, const QString &cipherText)
{
    return QJsonDocument::fromJson(aesOpen(rsaOpen(encryptedKey), cipherText)).object();
}

QString emulatorStrategyKeyId()
{
    return QStringLiteral("emu-strategy-id1");
}

QString emulatorStrategySecret()
{
    return QStringLiteral("emu-strategy-secret-0123456789ab");
}

QString emulatorOx5TokenSecret()
{
    return QStringLiteral("emu-token-sec15");
}

QString emulatorOx5HeaderSecret()
{
    return QStringLiteral("emu-header-secret1");
}

void addObjectStorageTokenRoutes(ServiceEmulator &emu)
{
    const QString base = emu.baseUrl().toString();
    emu.on(QStringLiteral("POST"), QStringLiteral("/proxy/morvex/api/ox5/v3.php/api/nimbra/ox5/token"),
           [base](const EmulatorRequest &r) {
               QVariantMap parameters = r.json().toVariantMap();
               const QString sig = parameters.take(QStringLiteral("sig")).toString();
               QString text;
               for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
                   text += it.key() + QLatin1Char('=') + it.value().toString();
               const QString expected = QString::fromLatin1(
                   QCryptographicHash::hash((text + emulatorOx5TokenSecret()).toUtf8(), QCryptographicHash::Md5).toHex());
               if (sig != expected)
                   return EmulatorReply::json(QJsonObject{{"result", "bad_sig"}}, 403);
               const QString resource = parameters.value(QStringLiteral("resource")).toString();
               if (resource.contains(QStringLiteral("refuse")))
                   return EmulatorReply::json(QJsonObject{{"result", "fail"}, {"data", QJsonObject{{"authorization", "x"}}}});
               QString key = resource;
               while (key.startsWith(QLatin1Char('/')))
                   key.remove(0, 1);
               return EmulatorReply::json(QJsonObject{
                   {"result", "ok"},
                   {"data", QJsonObject{{"authorization", "emu-auth"}, {"date", "Sat, 26 Dec 2026 10:00:00 GMT"},
                                        {"domain", base}, {"object_key", key}}}});
           });
}

namespace {
// The intranet proxy's check of the "qelt-ox5-*" header signature and of the
// content digest; the object key of the upload on success.
EmulatorReply proxyUploadReply(const EmulatorRequest &r, const QByteArray &body)
{
    QMap<QString, QString> signedHeaders;
    for (const auto &header : r.headers) {
        const QString name = QString::fromLatin1(header.first).toLower();
        if (name.startsWith(QLatin1String("qelt-ox5-")) && name != QLatin1String("qelt-ox5-sig"))
            signedHeaders.insert(name, QString::fromUtf8(header.second));
    }
    QString text;
    for (auto it = signedHeaders.cbegin(); it != signedHeaders.cend(); ++it)
        text += it.key() + QLatin1Char('=') + it.value();
    const QByteArray sig = QCryptographicHash::hash((text + emulatorOx5HeaderSecret()).toUtf8(),
                                                    QCryptographicHash::Sha256).toHex();
    const QByteArray md5 = QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex();
    if (r.header("qelt-ox5-sig") != sig || r.header("qelt-ox5-content-md5") != md5 || body.isEmpty())
        return EmulatorReply::json(QJsonObject{{"code", 403}, {"msg", "bad signature"}}, 403);
    return EmulatorReply::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"objectKey", signedHeaders.value("qelt-ox5-resource")}}}});
}
} // namespace

void addObjectStorageUploadRoutes(ServiceEmulator &emu)
{
    const QString proxyPath = QStringLiteral("/proxy/morvex/api/ox5/api/nimbra/ox5/object/upload");
    emu.on(QStringLiteral("PUT"), QRegularExpression(QStringLiteral("^/glossen-service/.+\\.pptx$")),
           [](const EmulatorRequest &r) {
               if (!r.header("Host").startsWith("glossen-service.") || r.header("Authorization") != "emu-auth"
                   || r.header("x-qzv-acl") != "private" || r.body.isEmpty())
                   return EmulatorReply::text("denied", 403);
               return EmulatorReply::text(QByteArray());
           });
    emu.on(QStringLiteral("PUT"), QStringLiteral("/fenro") + proxyPath,
           [](const EmulatorRequest &r) { return proxyUploadReply(r, r.body); });
    // The host's request cipher (see the domain manager stand-in): the path in
    // "API-Parameters", the body in Base64.
    emu.on(QStringLiteral("PUT"), QStringLiteral("/fenro"), [proxyPath](const EmulatorRequest &r) {
        const QJsonObject api = QJsonDocument::fromJson(QByteArray::fromBase64(r.header("API-Parameters"))).object();
        if (r.header("Encryption-Algorithm") != "KYEXHOST-V7" || api.value("path").toString() != proxyPath)
            return EmulatorReply::json(QJsonObject{{"code", 400}, {"msg", "not enciphered"}}, 400);
        return proxyUploadReply(r, QByteArray::fromBase64(r.body));
    });
}

void addTemplateSlideRoutes(ServiceEmulator &emu)
{
    addObjectStorageTokenRoutes(emu);
    addObjectStorageUploadRoutes(emu);
    auto store = std::make_shared<FileStore>();
    const QString base = emu.baseUrl().toString();
    emu.on(QStringLiteral("POST"), QStringLiteral("/download/beautify/v2/single_ppt/1"),
           [store, base](const EmulatorRequest &r) { return singleSlideReply(r, *store, base); });
    emu.on(QStringLiteral("POST"), QRegularExpression(QStringLiteral("^(/fenro)?/download/v2/adapter/new_diagram_(dy|on)/1$")),
           [store, base](const EmulatorRequest &r) { return batchReply(r, *store, base); });
    emu.on(QStringLiteral("POST"), QStringLiteral("/download/v2/adapter/picture/1"),
           [store, base](const EmulatorRequest &r) { return pictureReply(r, *store, base); });
    emu.on(QStringLiteral("POST"), QStringLiteral("/proxy/tervalogateway/v1/beautify/text_image_matcher"),
           [store, base](const EmulatorRequest &r) { return matcherReply(r, *store, base); });
    emu.on(QStringLiteral("POST"), QStringLiteral("/deliver/meta/v1/rec"), recommendationReply);
    emu.on(QStringLiteral("POST"), QRegularExpression(QStringLiteral("^(/fenro)?/v1/ppt_generator/generate_pptx/match$")),
           matchReply);
    emu.on(QStringLiteral("GET"), QStringLiteral("/v1/beautify/version"), [](const EmulatorRequest &r) {
        const QByteArray md5 = r.header("Content-Md5");
        const QByteArray expectedMd5 = QCryptographicHash::hash(r.path.toUtf8(), QCryptographicHash::Md5).toHex();
        const QByteArray signature = QCryptographicHash::hash(
            emulatorStrategySecret().toUtf8() + md5 + r.header("Content-Type") + r.header("Date"),
            QCryptographicHash::Sha1).toHex();
        const QByteArray expected = "ZEP-2:" + emulatorStrategyKeyId().toUtf8() + ":" + signature;
        if (md5 != expectedMd5 || r.header("Authorization") != expected)
            return EmulatorReply::json(QJsonObject{{"code", 401}, {"msg", "bad signature"}}, 401);
        return EmulatorReply::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"version", "strategy-3"}}}});
    });
    emu.on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/tplfiles/([^/]+)$")), [store](const EmulatorRequest &r) {
        std::lock_guard<std::mutex> lock(store->mutex);
        const auto found = store->files.constFind(r.captures.value(1));
        if (found == store->files.constEnd())
            return EmulatorReply::code(404);
        return EmulatorReply::raw(found.value(), "application/octet-stream");
    });
}
} // namespace kyextest
