/*
 * Checks what counts as a service failure. Each CodeCase is run through
 * KServiceErrorCode::failed() as a map and as a JSON object, and through ipcResultError(), and the
 * three must agree. A last test pins down when ipcResultError() stores the code and message.
 */
#include "transport/shared/kserviceerrorcode.h"
#include "core/records/knavimoreplymsg.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {
struct CodeCase
{
    const char *name;
    QVariant code;
    bool failure;
    const char *text;
};

class ErrorCodeTest : public ::testing::TestWithParam<CodeCase>
{
};

TEST_P(ErrorCodeTest, decidesFailureTheSameWayForMapsAndObjects)
{
    const CodeCase &c = GetParam();
    QVariantMap map;
    // An invalid QVariant stands for a reply without error_code; the "null" row differs, as it
    // puts a null value under the key.
    if (c.code.isValid())
        map.insert(QStringLiteral("error_code"), c.code);
    // A marker text, so that a write on success would show.
    QString text = QStringLiteral("untouched");
    EXPECT_EQ(KServiceErrorCode::failed(map, &text), c.failure);
    EXPECT_EQ(text, c.failure ? QString::fromUtf8(c.text) : QStringLiteral("untouched"));

    // The same code as it arrives in a parsed JSON reply.
    const QJsonObject json = QJsonObject::fromVariantMap(map);
    QString jsonText = QStringLiteral("untouched");
    EXPECT_EQ(KServiceErrorCode::failed(json, &jsonText), c.failure);
    EXPECT_EQ(jsonText, c.failure ? QString::fromUtf8(c.text) : QStringLiteral("untouched"));

    // And the IPC result check that the reply records share.
    QString code, message;
    // The sense is turned round here: 1 means no error and 0 means an error.
    const int ok = ipcResultError(knavimo::KNavimoIpcResult(0, map), &code, &message);
    EXPECT_EQ(ok, c.failure ? 0 : 1);
}

// A missing, null, empty or zero code is success, whether zero is text, int or double. The other
// rows fail, negative numbers and non-numeric text included. A whole double is written without a
// fraction, so 50014.0 gives "50014", and true gives "true".
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorCodeTest,
    ::testing::Values(CodeCase{"missing", QVariant(), false, ""},
                      CodeCase{"null", QVariant::fromValue(nullptr), false, ""},
                      CodeCase{"emptyText", QVariant(QString()), false, ""},
                      CodeCase{"zeroText", QVariant(QStringLiteral("0")), false, ""},
                      CodeCase{"zeroNumber", QVariant(0), false, ""},
                      CodeCase{"zeroDouble", QVariant(0.0), false, ""},
                      CodeCase{"codeText", QVariant(QStringLiteral("40302")), true, "40302"},
                      CodeCase{"codeNumber", QVariant(50008), true, "50008"},
                      CodeCase{"codeDouble", QVariant(50014.0), true, "50014"},
                      CodeCase{"negative", QVariant(-1), true, "-1"},
                      CodeCase{"nonNumeric", QVariant(QStringLiteral("E_TIMEOUT")), true, "E_TIMEOUT"},
                      CodeCase{"boolTrue", QVariant(true), true, "true"}),
    [](const ::testing::TestParamInfo<CodeCase> &info) { return std::string(info.param.name); });

TEST(ErrorCode, storesTheMessageOnlyOnFailure)
{
    QString code = QStringLiteral("c"), message = QStringLiteral("m");
    QVariantMap map{{QStringLiteral("error_code"), QStringLiteral("0")},
                    {QStringLiteral("error_message"), QStringLiteral("ignored")}};
    EXPECT_EQ(ipcResultError(knavimo::KNavimoIpcResult(0, map), &code, &message), 1);
    EXPECT_EQ(code, QStringLiteral("c"));
    EXPECT_EQ(message, QStringLiteral("m"));

    // The number 40302 comes out as text, and the message, skipped while the code was "0", is now
    // stored.
    map[QStringLiteral("error_code")] = 40302;
    EXPECT_EQ(ipcResultError(knavimo::KNavimoIpcResult(0, map), &code, &message), 0);
    EXPECT_EQ(code, QStringLiteral("40302"));
    EXPECT_EQ(message, QStringLiteral("ignored"));
    // Callers that need just the verdict may pass null for both texts.
    EXPECT_EQ(ipcResultError(knavimo::KNavimoIpcResult(0, map), nullptr, nullptr), 0);
}
} // namespace
