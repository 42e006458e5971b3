// The time-limited addresses of slide resources.
#include "figma/kfigma2ppthandle.h"

#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QUrlQuery>

namespace {
// Builds addresses through KFigma2PPTHandle at a fixed time and compares them whole, with md5()
// giving the expected k parameter as lower-case hex. The signing key comes from the plugin
// settings, so the test stores one first and removes it near the end.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
} // namespace

TEST(SignedResourceUrl, SignsThePathFromTheResourceFolderOn)
{
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/figmaResourceSigningKey"), QStringLiteral("secret"));
    const qint64 t = 1798000000000;
    struct Case
    {
        // The signed text is the key, the path from /slide_res/ on and the time in milliseconds,
        // run together; an address without that folder is signed whole after a slash.
        QString url, fileName, address, signedText;
    } cases[] = {
        {"https://cdn.test/x/slide_res/p", "a.png", "https://cdn.test/x/slide_res/p/a.png",
         "secret/slide_res/p/a.png1798000000000"},
        {"https://cdn.test/other", "a.png", "https://cdn.test/other/a.png",
         "secret/https://cdn.test/other/a.png1798000000000"},
        {"https://cdn.test/slide_res/p", "", "https://cdn.test/slide_res/p/", "secret/slide_res/p/1798000000000"},
        {"https://cdn.test/slide_res/p", "a%20b.png", "https://cdn.test/slide_res/p/a b.png", // the default text form
         "secret/slide_res/p/a%20b.png1798000000000"},
        // The url's own query goes: the new one replaces it.
        {"https://cdn.test/slide_res/q?old=1", "", "https://cdn.test/slide_res/q",
         "secret/slide_res/q?old=1/1798000000000"},
    };
    for (const Case &c : cases) {
        const QString address = KFigma2PPTHandle::buildSignedResourceUrl(c.url, c.fileName, t);
        EXPECT_EQ(address, c.address + "?t=1798000000000&k=" + md5(c.signedText)) << c.url.toStdString();
    }
    const QString now = KFigma2PPTHandle::buildSignedResourceUrl("https://cdn.test/slide_res/p", "a.png");
    const qint64 expiry = QUrlQuery(QUrl(now)).queryItemValue("t").toLongLong();
    // Without a time argument, t lies ten minutes ahead; the five seconds allow for a slow run.
    EXPECT_NEAR(double(expiry - QDateTime::currentMSecsSinceEpoch()), 600000.0, 5000.0);

    // With no key the result is no address at all, not an unsigned one.
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/figmaResourceSigningKey"));
    EXPECT_TRUE(KFigma2PPTHandle::buildSignedResourceUrl("https://cdn.test/slide_res/p", "a.png").isEmpty());
}
