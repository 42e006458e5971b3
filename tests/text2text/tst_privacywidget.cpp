// The privacy strip from the online configuration and the abandon-use
// dialog's revocation through the entry plug-in.
#include "text2texttestenv.h"
#include "text2text/widgets/ktext2textprivacywidget.h"
#include "text2text/widgets/kxtext2textabandonusedialog.h"

#include "kyextestutil.h"

#include "mralite/kassistantentryplugincontrol.h"
#include "mralite/kvivarorcontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {
using Event = QPair<QString, QString>;
using Fields = QHash<QString, QString>;

QJsonObject agreement(const char *key, const char *title)
{
    QJsonObject o{{"title", title}, {"url", QStringLiteral("https://example.invalid/%1").arg(title)}};
    if (key)
        o.insert("key", key);
    return o;
}

void setPrivacyConfig(const QJsonArray &agreements, const QJsonObject &text)
{
    kvivaror::control::setListData(63099, QJsonArray{QJsonObject{{"aiPrivacyConfig", agreements}, {"textConfig", text}}});
}

const QJsonObject kText{{"mainText", "By using you agree to"}, {"abandonBtnText", "Abandon use"}, {"modalContent", "Sure?"}};

QList<Event> events(const QSignalSpy &spy)
{
    QList<Event> out;
    for (const auto &args : spy)
        out << Event(args.at(0).toString(), args.at(1).toString());
    return out;
}
} // namespace

TEST(Text2TextPrivacy, TheStripNeedsTwoFullAgreementsAndBothTexts)
{
    const struct
    {
        QJsonArray agreements;
        QJsonObject text;
        bool built;
        QStringList keys;
    } cases[] = {
        {{agreement("a", "A"), agreement("b", "B"), agreement(nullptr, "C")}, kText, true, {"a", "b", ""}},
        {{agreement(nullptr, "C"), agreement("a", "A"), agreement("b", "B")}, kText, false, {"", "a", "b"}},
        {{agreement("a", "A")}, kText, false, {"a"}},
        {{agreement("a", "A"), agreement("b", "B")}, QJsonObject{{"mainText", "x"}}, false, {"a", "b"}},
    };
    for (const auto &c : cases) {
        kvivaror::control::setProjectInited(128, true);
        setPrivacyConfig(c.agreements, c.text);
        KText2TextPrivacyWidget strip;
        EXPECT_EQ(strip.isBuilt(), c.built);
        EXPECT_EQ(strip.agreementKeys(), c.keys);
        EXPECT_EQ(strip.findChildren<KxText2TextPrivacyButton *>().size(), c.built ? 2 : 0);
    }
}

TEST(Text2TextPrivacy, ALateProjectBuildsTheStripAndShowsAndLinksAreReported)
{
    qRegisterMetaType<Fields>("QHash<QString,QString>");
    kvivaror::control::clear();
    setPrivacyConfig({agreement("a", "A"), agreement("b", "B")}, kText);
    KText2TextPrivacyWidget strip;
    EXPECT_FALSE(strip.isBuilt());
    kvivaror::control::setProjectInited(128, true);
    ASSERT_TRUE(kyextest::waitFor([&] { return strip.isBuilt(); }));
    EXPECT_EQ(strip.modalContent(), "Sure?");
    QSignalSpy reported(&strip, &KText2TextPrivacyWidget::sigSendAiPrivacyPolicyEvent);
    QSignalSpy abandon(&strip, &KText2TextPrivacyWidget::abandonUseClicked);
    strip.show();
    strip.hide();
    strip.show();
    EXPECT_TRUE(strip.hasBeenShown());
    strip.findChildren<KxText2TextPrivacyButton *>().at(1)->click();
    strip.findChild<QPushButton *>("abandonUseButton")->click();
    EXPECT_EQ(events(reported), (QList<Event>{{"show", "tips"}, {"show", "tips"}, {"click", "link"}}));
    EXPECT_EQ(reported.last().at(2).value<Fields>().value("protocol"), "b");
    EXPECT_EQ(abandon.size(), 1);
    EXPECT_TRUE(static_cast<KxText2TextUnderlineButton *>(strip.findChild<QPushButton *>("abandonUseButton"))->isUnderlined());
    EXPECT_FALSE(strip.findChildren<KxText2TextPrivacyButton *>().at(0)->isUnderlined());
}

TEST(Text2TextPrivacy, TheDialogRevokesAllNamesAndEndsByTheReply)
{
    qRegisterMetaType<QHash<QString, QString>>("QHash<QString,QString>");
    const struct
    {
        bool plugin;
        QVariantMap answer;
        bool cancel;
        int result;
        QList<Event> events;
        int toasts;
    } cases[] = {
        {true, {{"isSuccess", true}}, false, 1, {{"click", "confirm"}, {"revoke_success", "default"}}, 0},
        {true, {{"msg", "x"}}, false, 0, {{"click", "confirm"}, {"revoke_fail", "default"}}, 1},
        {true, {}, true, 0, {{"click", "cancel"}}, 0},
        // No plug-in: nothing answers, so the button comes back and the user is told.
        {false, {}, true, 0, {{"click", "confirm"}, {"click", "cancel"}}, 1},
    };
    for (const auto &c : cases) {
        kentryplugin::control::reset();
        if (c.plugin)
            kentryplugin::control::install();
        kentryplugin::control::setRevokeAnswer(c.answer);
        KxText2TextAbandonUseDialog dlg(nullptr, 1);
        dlg.setAgreementNames({"a", "b", ""});
        QSignalSpy reported(&dlg, &KxText2TextAbandonUseDialog::sigSendAiPrivacyPolicyEvent);
        QSignalSpy toasts(&dlg, &KxText2TextAbandonUseDialog::sigShowToastTip);
        QTimer::singleShot(0, &dlg, [&] {
            if (!c.cancel || !c.plugin)
                dlg.button(KLiteContentDlg::Confirm)->click();
            if (!c.plugin)
                EXPECT_TRUE(dlg.button(KLiteContentDlg::Confirm)->isEnabled());
            if (c.cancel)
                dlg.button(KLiteContentDlg::Cancel)->click();
        });
        // A deadline in case the dialog never ends.
        QTimer::singleShot(15000, &dlg, [&] { dlg.done(-1); });
        EXPECT_EQ(dlg.exec(), c.result);
        EXPECT_EQ(events(reported), c.events);
        EXPECT_EQ(toasts.size(), c.toasts);
        if (c.plugin && !c.cancel) {
            const auto calls = kentryplugin::control::recorder().callsOf("revokeUserAgreements");
            ASSERT_EQ(calls.size(), 1);
            EXPECT_EQ(calls[0].args.value(0).toMap().value("names").toStringList(), (QStringList{"a", "b", ""}));
            EXPECT_EQ(kentryplugin::control::recorder().count("setHasEverRevokedAgreement"), 1);
            if (!c.answer.value("isSuccess").toBool())
                EXPECT_EQ(reported.last().at(2).value<Fields>().value("error_reason"), "x");
        }
    }
    kentryplugin::control::reset();
}

TEST(Text2TextPrivacy, TheResultPanelClosesOnlyWhenTheAbandonIsConfirmed)
{
    qRegisterMetaType<Fields>("QHash<QString,QString>");
    kvivaror::control::setProjectInited(128, true);
    setPrivacyConfig({agreement("a", "A"), agreement("b", "B")}, kText);
    for (const bool confirm : {false, true}) {
        kentryplugin::control::reset();
        kentryplugin::control::install();
        KText2TextContentWidget panel(nullptr, {{"isSignPrivacy", false}});
        panel.show();
        ASSERT_TRUE(t2ttest::finishAnswer(panel, "answer"));
        ASSERT_TRUE(panel.privacyWidget()->isVisible());
        panel.refreshPrivacyShown();
        EXPECT_TRUE(panel.isPrivacyShown());
        QSignalSpy closed(&panel, &KText2TextContentWidget::sigClose);
        QSignalSpy reported(&panel, &KText2TextContentWidget::sigSendAiPrivacyPolicyEvent);
        QTimer::singleShot(0, &panel, [&] {
            auto *dlg = panel.findChild<KxText2TextAbandonUseDialog *>();
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->content(), "Sure?");
            EXPECT_EQ(dlg->agreementNames(), (QStringList{"a", "b"}));
            dlg->button(confirm ? KLiteContentDlg::Confirm : KLiteContentDlg::Cancel)->click();
        });
        panel.privacyWidget()->findChild<QPushButton *>("abandonUseButton")->click();
        EXPECT_EQ(panel.isAbandoned(), confirm);
        EXPECT_EQ(closed.size(), confirm ? 1 : 0);
        EXPECT_EQ(events(reported).mid(0, 3),
                  (QList<Event>{{"click", "giveup"}, {"show", "popup"}, {"click", confirm ? "confirm" : "cancel"}}));
        EXPECT_EQ(panel.isPrivacyShown(), !confirm);
        EXPECT_EQ(panel.findChild<KxText2TextAbandonUseDialog *>(), nullptr);
    }
    kentryplugin::control::reset();
}
