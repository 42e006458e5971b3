// The object storage of single-slide files: the signing texts, the object
// URL and key, the proxy's reply, the upload headers and the token request.
#include "templateservicetestkit.h"

#include "intentions/templates/upload/kslideobjectstorage.h"
#include "intentions/templates/upload/kxtokenservice.h"

#include "mralite/kdomainmgrcontrol.h"
#include "vrx/ksettings.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace aislidebeautify;
using tplkit::SignalLog;

namespace {
QString md5(const QByteArray &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

QString sha256(const QByteArray &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

using SlideUpload = tplkit::TemplateServiceTest;
} // namespace

TEST(SlideSigning, SigningTexts)
{
    const QVariantMap value{{"bucket", "b"},
                            {"app_id", "a"},
                            {"content_md5", QString("")},
                            {"skip", QVariant()},
                            {"n", 7},
                            {"yes", true},
                            {"no", false},
                            {"big", qint64(1) << 40},
                            {"list", QVariantList{"x", QVariant(), "z"}},
                            {"nested", QVariantMap{{"k", "v"}}}};
    const QString text = "app_id=abig=bucket=bcontent_md5=list=0=x2=zn=7nested=k=vno=yes=1";
    EXPECT_EQ(signingText(value, QString()), text);
    EXPECT_EQ(signingText(value, "s"), md5((text + "s").toUtf8()));
    const QString wide = "app_id=abig=1099511627776bucket=bcontent_md5=list=0=x2=zn=7nested=k=vno=yes=1";
    EXPECT_EQ(signingTextDigest(value, QString(), 1), wide);
    EXPECT_EQ(signingTextDigest(value, "s", 1), md5((wide + "s").toUtf8()));
    EXPECT_EQ(signingTextDigest(value, "s", 8), sha256((wide + "s").toUtf8()));
}

TEST(SlideSigning, ObjectUrlKeyAndReply)
{
    struct Row
    {
        QString domain;
        QString bucket;
        QString key;
        QString url;
    };
    const QList<Row> rows{{"https://ox5.example", "glossen-service", "a/b.pptx", "https://glossen-service.ox5.example/a/b.pptx"},
                          {"ox5.example", "glossen-service", "k", "ox5.example/glossen-service/k"},
                          {"https://ox5.example", "glossen-service", "", "https://glossen-service.ox5.example"},
                          {"https://ox5.example", "", "k", "https://ox5.example/k"}};
    for (const Row &row : rows) {
        KxTokenService service(nullptr, QByteArray(), QString(), "zep_pc");
        service.domain() = row.domain;
        service.bucket() = row.bucket;
        service.objectKey() = row.key;
        EXPECT_EQ(service.objectUrl(), row.url);
    }
    const QRegularExpression form("^/glossen-service/temp/" + QDate::currentDate().toString("yyyyMMdd")
                                  + "/pptx/[0-9a-f]{32}\\.pptx$");
    const QString first = newObjectKey();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, newObjectKey());

    const QList<QPair<QByteArray, QString>> replies{{"{\"data\":{\"objectKey\":\"k1\"}}", "k1"},
                                                    {"{\"data\":{\"other\":1}}", ""},
                                                    {"{\"data\":3}", ""},
                                                    {"not json", ""},
                                                    {"", ""}};
    for (const auto &reply : replies)
        EXPECT_EQ(replyObjectKey(reply.first), reply.second) << reply.first.constData();
}

TEST_F(SlideUpload, UploadHeadersSignTheContentDigest)
{
    QVariantMap headers;
    ASSERT_TRUE(signUploadHeaders("/any/folder/123.pptx", "slide bytes", "/k.pptx", headers));
    const QString digest = md5("slide bytes");
    EXPECT_EQ(headers.value("qelt-ox5-content-md5").toString(), digest);
    const QString timestamp = headers.value("qelt-ox5-timestamp").toString();
    // Keys in code-unit order: "acl" before "appid".
    const QByteArray text = ("qelt-ox5-acl=privateqelt-ox5-appid=zep_pcqelt-ox5-bucket=glossen-service"
                             "qelt-ox5-content-md5=" + digest + "qelt-ox5-filename=123.pptx"
                             "qelt-ox5-resource=/k.pptxqelt-ox5-timestamp=" + timestamp
                             + kyextest::emulatorOx5HeaderSecret()).toUtf8();
    EXPECT_EQ(headers.value("qelt-ox5-sig").toString(), sha256(text));
    EXPECT_EQ(headers.value("X-Request-Id").toString(), "/k.pptx");
    EXPECT_EQ(headers.value("Qelt-Client-Entrance").toString(), "multiaislidebeautify");

    // Without bytes the file is read; a file that cannot be read drops out.
    QTemporaryDir folder;
    const QString path = folder.filePath("9.pptx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("on disk");
    file.close();
    QVariantMap fromFile;
    ASSERT_TRUE(signUploadHeaders(path, QByteArray(), QString(), fromFile));
    EXPECT_EQ(fromFile.value("qelt-ox5-content-md5").toString(), md5("on disk"));
    EXPECT_FALSE(fromFile.contains("qelt-ox5-resource"));
    QVariantMap unreadable;
    ASSERT_TRUE(signUploadHeaders(folder.filePath("none.pptx"), QByteArray(), QString(), unreadable));
    EXPECT_TRUE(unreadable.value("qelt-ox5-content-md5").isNull());

    vrx::KPluginsSettings settings;
    settings.remove(QStringLiteral("kyexaigc/") + QLatin1String(headerSigningSecretSetting()));
    QVariantMap none;
    EXPECT_FALSE(signUploadHeaders(path, "x", "k", none));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(SlideUpload, TokenRequest)
{
    struct Row
    {
        QString resource;
        QString secret; // empty: the emulator's
        bool removeSecret;
        QString authorization;
    };
    const QList<Row> rows{{"/glossen-service/temp/1/pptx/a.pptx", "", false, "emu-auth"},
                          {"/refuse.pptx", "", false, ""},
                          {"/k.pptx", "wrong-secret-15", false, ""},
                          {"/k.pptx", "", true, ""}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.resource.toStdString() + row.secret.toStdString());
        vrx::KPluginsSettings settings;
        const QString key = QStringLiteral("kyexaigc/") + QLatin1String(tokenSigningSecretSetting());
        if (row.removeSecret)
            settings.remove(key);
        else
            settings.setValue(key, row.secret.isEmpty() ? kyextest::emulatorOx5TokenSecret() : row.secret);
        settings.sync();
        emu().clearRequests();
        KAiLayoutOx5TokenService service(nullptr, QString(), "bytes", row.resource, "zep_pc", "multiaislidebeautify");
        SignalLog log(&service);
        service.requestToken();
        ASSERT_TRUE(log.waitForCount(1));
        EXPECT_EQ(service.authorization(), row.authorization);
        if (!row.authorization.isEmpty()) {
            EXPECT_EQ(service.objectUrl(), emu().baseUrl().toString().replace("://", "://glossen-service.")
                                               + row.resource);
            const auto r = emu().requests().first();
            EXPECT_EQ(r.json().value("headers"), "x-qzv-acl:private\nx-qzv-server-side-encryption:AES256");
            EXPECT_EQ(r.json().value("content_md5"), "");
            EXPECT_EQ(r.header("Qelt-Client-Type"), "personal");
            EXPECT_EQ(r.header("Qelt-Client-Entrance"), "multiaislidebeautify");
        }
        EXPECT_EQ(emu().requests().size(), row.removeSecret ? 0 : 1);
    }
}
