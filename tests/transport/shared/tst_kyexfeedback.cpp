// Feature names and the feedback page address.
#include "transport/shared/kyexfeedback.h"

#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/khostbrowsercontrol.h"
#include "mralite/kmxqinfocdetail.h"
#include "vrx/kclientinfo.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/kprocess.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

namespace {
const QString kForm = QStringLiteral("https://feedback.example/form");

// The query items of an address, decoded, in order.
QList<QPair<QString, QString>> items(const QString &address)
{
    return QUrlQuery(QUrl(address)).queryItems(QUrl::FullyDecoded);
}

// Repeated keys are kept, so a test can compare the whole sequence and also count how often a key
// occurs.
QStringList keys(const QString &address)
{
    QStringList out;
    for (const auto &item : items(address))
        out.append(item.first);
    return out;
}

// An absent key and an empty value both read as an empty string here, so tests for absence look at
// keys() instead.
QString item(const QString &address, const QString &key)
{
    return QUrlQuery(QUrl(address)).queryItemValue(key, QUrl::FullyDecoded);
}

void signIn(const QString &userId)
{
    KAccountRecord record;
    record.zepSid = "sid";
    record.userId = userId;
    record.loginState = 1;
    kaccountsdk::control::setRecord(record);
}
} // namespace

// Stands in for the desktop's browser: QDesktopServices hands addresses to this object instead of
// opening them. The slot is found by name, which is why the class needs Q_OBJECT and the moc
// include at the end.
class DesktopUrlCatcher : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public slots:
    // Kept fully encoded, so that an address can be compared with the host browser's text and
    // parsed again without an escaped "&" turning into a separator.
    void open(const QUrl &url) { opened.append(url.toString(QUrl::FullyEncoded)); }
};

// Configures the form address and catches whatever would go to the desktop. A test then chooses
// the route through the host settings and looks at which of the two lists, desktop or host
// browser, has grown.
class FeedbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vrx::hostconfig::setValue("FeedBack", "FeedBackWebUrl", kForm);
        QDesktopServices::setUrlHandler("https", &desktop, "open");
        QDesktopServices::setUrlHandler("http", &desktop, "open");
    }
    void TearDown() override
    {
        // The handlers refer to a member of this fixture, so they are removed before that member
        // is destroyed.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        // One test refuses the form address itself; left in place, that would also stop the form
        // in later tests.
        kprocess::control::clearRefused();
    }
    DesktopUrlCatcher desktop;
};

TEST(FeatureName, ByCommandId)
{
    // The last two rows are ids without a feature, 0 and 1000202, the latter lying between two
    // known ids. Both give an empty name.
    const QList<QPair<int, QString>> table = {{1000201, "Generate Ppt"},   {1000203, "Text To Picture"},
                                              {1000204, "Generate Note"},  {1000239, "YEXAI-Generate Text"},
                                              {1000240, "Generate Slide"}, {1000245, "SelectContentBox"},
                                              {0, ""},                     {1000202, ""}};
    for (const auto &row : table)
        EXPECT_EQ(featureName(row.first), row.second) << row.first;
}

TEST_F(FeedbackTest, WebUrlItemsInOrderWithCategoryByCommand)
{
    const QString address = buildFeedbackWebUrl({}, 1000201);
    EXPECT_TRUE(address.startsWith(kForm + "?")) << address.toStdString();
    // The whole list is compared, so an added, lost or moved item fails. No user_id appears, as
    // nobody is signed in.
    EXPECT_EQ(keys(address), (QStringList{"version", "distsrc", "lang", "show_device", "from", "device_id",
                                          "custom_param", "is_web", "opt_category"}));
    EXPECT_EQ(item(address, "version"), vrx::info::version());
    EXPECT_EQ(item(address, "distsrc"), KMXqInfoCDetail::getMC());
    EXPECT_EQ(item(address, "lang"), vrx::i18n::language(1, true));
    EXPECT_EQ(item(address, "show_device"), "pc");
    EXPECT_EQ(item(address, "from"), "aigc_ppt");
    EXPECT_EQ(item(address, "device_id"), KMXqInfoCDetail::getUuid());
    EXPECT_EQ(item(address, "custom_param"), "guid:" + KMXqInfoCDetail::getGuid());
    EXPECT_EQ(item(address, "is_web"), "1");
    EXPECT_EQ(item(address, "opt_category"), "7");

    EXPECT_EQ(item(buildFeedbackWebUrl({}, 1000239), "opt_category"), "5");
    // This command has no category, so the item is left out altogether and not sent empty.
    EXPECT_FALSE(keys(buildFeedbackWebUrl({}, 1000240)).contains("opt_category"));
    // A category in the extra map suppresses the command's own "7". The builder does not write the
    // caller's "3" either; openFeedback() appends it.
    EXPECT_FALSE(keys(buildFeedbackWebUrl({{"opt_category", "3"}}, 1000201)).contains("opt_category"));
}

TEST_F(FeedbackTest, UserIdOnlyForASignedInUser)
{
    EXPECT_FALSE(keys(buildFeedbackWebUrl({}, 1000201)).contains("user_id"));
    signIn("u-17");
    EXPECT_EQ(item(buildFeedbackWebUrl({}, 1000201), "user_id"), "u-17");
}

TEST_F(FeedbackTest, ValuesAreEncodedAndCannotAddItems)
{
    // Unescaped, the "&" would start a second lang item and the "#" would turn the rest of the
    // address into a fragment. The "+" must also come back as a plus, not as a space.
    vrx::clientinfo::setVersion("1.0 beta&lang=xx#frag+1");
    signIn("a/b?c");
    const QString address = buildFeedbackWebUrl({}, 1000240);
    EXPECT_FALSE(address.contains(' '));
    EXPECT_FALSE(address.contains('#'));
    EXPECT_EQ(item(address, "version"), "1.0 beta&lang=xx#frag+1");
    EXPECT_EQ(item(address, "user_id"), "a/b?c");
    // Only the genuine lang item is there; the "lang=xx" inside the version stayed part of that
    // value.
    EXPECT_EQ(keys(address).count("lang"), 1);
}

TEST_F(FeedbackTest, OpenFromTheFormAppendsTheExtraMapAndPrefersTheHostBrowser)
{
    // Both settings are needed for this test's route: the first selects the form page, the second
    // makes the host browser available.
    vrx::hostconfig::setSupported("FeedbackDlgMgr", true);
    khostbrowser::control::setAvailable(true);
    openFeedback(1000201, {{"opt_category", "3"}, {"note", "a&b c"}});
    ASSERT_EQ(khostbrowser::control::openedUrls().size(), 1);
    EXPECT_TRUE(desktop.opened.isEmpty());
    const QString address = khostbrowser::control::openedUrls().first();
    const QStringList k = keys(address);
    // The extra items come last, in key order and not in the order written in the call: note
    // before opt_category.
    EXPECT_EQ(k.mid(k.size() - 2), (QStringList{"note", "opt_category"}));
    EXPECT_EQ(k.count("opt_category"), 1);
    EXPECT_EQ(item(address, "opt_category"), "3");
    EXPECT_EQ(item(address, "note"), "a&b c");

    // The host browser fails: the desktop's browser opens the same address.
    khostbrowser::control::setOpenResult(-1);
    openFeedback(1000201, {});
    ASSERT_EQ(desktop.opened.size(), 1);
    // The host browser records the failed attempt too, so its last entry is the address that was
    // tried before the desktop got it.
    EXPECT_EQ(desktop.opened.first(), khostbrowser::control::openedUrls().last());

    // A feature that may not use the host browser always goes to the desktop.
    khostbrowser::control::setOpenResult(0);
    // The list still holds the earlier addresses, so the check compares its length before and
    // after the call.
    const int before = khostbrowser::control::openedUrls().size();
    openFeedback(1000203, {});
    EXPECT_EQ(khostbrowser::control::openedUrls().size(), before);
    // One address from the failed host browser attempt and one from this call.
    EXPECT_EQ(desktop.opened.size(), 2);
}

TEST_F(FeedbackTest, OpenThroughTheFeedbackService)
{
    kdomainmgr::control::setDomainUrl("get", "https://get.example");
    // The form is not enabled here, so the address is built from the "get" domain with
    // "/feedback/pc" added. The exact key list below shows that the extra map is not passed on
    // along this route.
    openFeedback(1000203, {{"ignored", "x"}});
    ASSERT_EQ(desktop.opened.size(), 1);
    const QString address = desktop.opened.first();
    EXPECT_TRUE(address.startsWith("https://get.example/feedback/pc?")) << address.toStdString();
    EXPECT_EQ(keys(address), (QStringList{"product_id", "product_name", "app_type", "app_name", "app_version",
                                          "app_dist", "app_guid", "app_hdid", "tofeedback"}));
    EXPECT_EQ(item(address, "product_id"), "1000203");
    EXPECT_EQ(item(address, "product_name"), "Text To Picture");
    EXPECT_EQ(item(address, "app_type"), "client");
    EXPECT_EQ(item(address, "app_name"), vrx::appName());
    EXPECT_EQ(item(address, "app_hdid"), KMXqInfoCDetail::getHdid());
    EXPECT_EQ(item(address, "tofeedback"), "true");
}

TEST_F(FeedbackTest, RefusedAddressIsNotOpened)
{
    // The host browser and the form are both made ready, so that two empty lists can be put down
    // to the refusal and not to a route that was unavailable.
    khostbrowser::control::setAvailable(true);
    vrx::hostconfig::setSupported("FeedbackDlgMgr", true);
    // The refusal works on a prefix, so it also covers the form address with its query items
    // behind it.
    kprocess::control::refuseUrlPrefix(kForm);
    openFeedback(1000201, {});
    EXPECT_TRUE(khostbrowser::control::openedUrls().isEmpty());
    EXPECT_TRUE(desktop.opened.isEmpty());
}

#include "tst_kyexfeedback.moc"
