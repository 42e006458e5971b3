// Starting the host's picture expansion on the selected picture.
#include "core/sdk/kxexpandimage.h"

#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace {

const QString kStart = QStringLiteral("IKYexApplication::startPictureCommand");

KComPtr<IKPresentation> openDeck()
{
    KYexHostControl::reset();
    const QJsonObject picture{{"id", 5}, {"kind", 13}, {"left", 10}, {"top", 10}, {"width", 100}, {"height", 80}};
    const QJsonObject box{{"id", 6}, {"kind", 17}, {"text", "words"}};
    return KYexHostControl::openPresentation(
        QJsonObject{{"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", QJsonArray{picture, box}}}}}});
}

} // namespace

TEST(StartExpandImage, StartsOnlyWhileTheViewShowsSelectedShapes)
{
    using Prepare = std::function<void(IKPresentation *)>;
    struct Case
    {
        const char *name;
        Prepare prepare;
        int starts;
    };
    const Case cases[] = {
        {"selected picture", [](IKPresentation *p) { KYexSelectionControl::selectShapes(p, {5}); }, 1},
        {"two shapes, the first is taken", [](IKPresentation *p) { KYexSelectionControl::selectShapes(p, {5, 6}); },
         1},
        {"nothing selected (view type 0)", [](IKPresentation *) {}, 0},
        {"text edited (view type 2)", [](IKPresentation *p) { KYexSelectionControl::selectText(p, 6, 0, 2); }, 0},
        {"another view type",
         [](IKPresentation *p) {
             KYexSelectionControl::selectShapes(p, {5});
             KYexSelectionControl::setViewState(p, 3);
         },
         0},
        {"view type 1 without a shape",
         [](IKPresentation *p) { KYexSelectionControl::setViewState(p, 1); }, 0},
        {"view type refused",
         [](IKPresentation *p) {
             KYexSelectionControl::selectShapes(p, {5});
             KYexHostControl::failCall(QStringLiteral("IKSelectionViewState::getViewState"));
         },
         0},
        {"shape range refused",
         [](IKPresentation *p) {
             KYexSelectionControl::selectShapes(p, {5});
             KYexHostControl::failCall(QStringLiteral("IKSelection::getShapeRange"));
         },
         0},
        {"the host refuses the command",
         [](IKPresentation *p) {
             KYexSelectionControl::selectShapes(p, {5});
             KYexHostControl::failCall(kStart);
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KComPtr<IKPresentation> p = openDeck();
        ASSERT_TRUE(p);
        c.prepare(p.get());
        KYexHostControl::clearCalls();
        startExpandImage();
        EXPECT_EQ(KYexHostControl::callCount(kStart), c.starts);
    }
}

TEST(StartExpandImage, WithoutWindowOrApplicationNothingHappens)
{
    KYexHostControl::reset();
    startExpandImage(); // no presentation, so no active window
    EXPECT_EQ(KYexHostControl::callCount(kStart), 0);

    KComPtr<IKPresentation> p = openDeck();
    KYexSelectionControl::selectShapes(p.get(), {5});
    IKApplication *app = kxApp->coreApplication();
    kxApp->setCoreApplication(nullptr);
    startExpandImage();
    kxApp->setCoreApplication(app);
    EXPECT_EQ(KYexHostControl::callCount(kStart), 0);
    startExpandImage();
    EXPECT_EQ(KYexHostControl::callCount(kStart), 1);
}
