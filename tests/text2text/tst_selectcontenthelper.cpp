// The selection helper that other plug-ins of the host look up by name: it
// is there from the library's load, answers its three methods by name and
// gives its name back when it goes.
#include "text2texttestenv.h"

#include "support/selection/kyexselectionrect.h"
#include "text2text/insertion/kxyexselectcontenthelper.h"

#include "mralite/kpluginmanager.h"

using t2ttest::Text2TextFixture;

namespace {
// What the plug-in framework holds under the name before any test resets
// the stand-ins: the library's own object, made when it was loaded.
QPointer<QObject> g_atLoad;
class LoadTimeLookup : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (KPluginManager *plugins = KPluginManager::getInstance())
            g_atLoad = plugins->getPluginInstanceObject(QStringLiteral("yexSelectContentHelper"));
    }
};
const ::testing::Environment *const g_lookup = ::testing::AddGlobalTestEnvironment(new LoadTimeLookup);

QObject *lookUp()
{
    return KPluginManager::getInstance()->getPluginInstanceObject(QStringLiteral("yexSelectContentHelper"));
}
} // namespace

TEST(SelectContentHelper, TheLibraryRegistersItWhenLoaded)
{
    ASSERT_TRUE(g_atLoad);
    EXPECT_STREQ(g_atLoad->metaObject()->className(), "KxYexSelectContentHelper");
}

TEST_F(Text2TextFixture, TheSelectContentHelperAnswersByNameAndGivesItsNameBack)
{
    openDeck(); // "Our team shipped the release on time."
    {
        KxYexSelectContentHelper helper; // the stand-ins were reset: one as the library makes it
        QObject *byName = lookUp();
        ASSERT_EQ(byName, &helper);

        ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 4, 4));
        QString text = QStringLiteral("earlier");
        ASSERT_TRUE(QMetaObject::invokeMethod(byName, "getSelectContent", Q_ARG(QString &, text)));
        EXPECT_EQ(text, QStringLiteral("team"));
        QLine rect;
        ASSERT_TRUE(QMetaObject::invokeMethod(byName, "getSelectContentPos", Q_ARG(QLine &, rect)));
        EXPECT_EQ(rect, activeSelectionScreenRect());
        EXPECT_LT(rect.x1(), rect.x2());
        EXPECT_LT(rect.y1(), rect.y2());
        GCPRange range{-1, -1};
        ASSERT_TRUE(QMetaObject::invokeMethod(byName, "getSelectRange", Q_ARG(GCPRange &, range)));
        EXPECT_EQ(range.cp, 4);
        EXPECT_EQ(range.cpLim, 8);

        // The whole frame selected: its whole text.
        KYexSelectionControl::selectShapes(presentation.get(), {3});
        ASSERT_TRUE(QMetaObject::invokeMethod(byName, "getSelectRange", Q_ARG(GCPRange &, range)));
        EXPECT_EQ(range.cp, 0);
        EXPECT_EQ(range.cpLim, 37);

        // Nothing selected, or a failing host: the range stays as it was.
        KYexSelectionControl::clearSelection(presentation.get());
        range = GCPRange{7, 9};
        ASSERT_TRUE(QMetaObject::invokeMethod(byName, "getSelectRange", Q_ARG(GCPRange &, range)));
        EXPECT_EQ(range.cp, 7);
        EXPECT_EQ(range.cpLim, 9);
        ASSERT_TRUE(QMetaObject::invokeMethod(byName, "getSelectContent", Q_ARG(QString &, text)));
        EXPECT_EQ(text, QString());
        ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 4, 4));
        KYexHostControl::failCall(QStringLiteral("IKSelection::getTextRange"));
        ASSERT_TRUE(QMetaObject::invokeMethod(byName, "getSelectRange", Q_ARG(GCPRange &, range)));
        EXPECT_EQ(range.cp, 7);
        EXPECT_EQ(range.cpLim, 9);
    }
    EXPECT_EQ(lookUp(), nullptr);
}
