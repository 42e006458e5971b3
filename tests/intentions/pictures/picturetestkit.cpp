/*
 * Provides the surroundings the picture tests run in: an https server that draws its PNG answers
 * on request, a main window that shows the deck, and helpers that speak for the picture page. A
 * test opens its deck first and then calls showMainWindow(), because the document is added to the
 * window only if a presentation exists by then. call() sends a page message through the session,
 * what comes back collects in the panel's replies, and waitForPage() polls those until enough of
 * them name the wanted method.
 */
#include "picturetestkit.h"

#include "kyextestutil.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <QBuffer>
#include <QImage>

namespace pictest {

std::unique_ptr<kyextest::ServiceEmulator> startHttpsPictureServer()
{
    auto server = std::make_unique<kyextest::ServiceEmulator>(kyextest::ServiceEmulator::Https);
    server->trustCertificateInProcess();
    // The name is one path segment and the first capture: "/pictures/broken-1.png" gives
    // "broken-1" and so a 500, while "/pictures/a/b.png" does not match at all.
    server->on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/pictures/([^/]+)\\.png$")),
               [](const kyextest::EmulatorRequest &request) {
                   if (request.captures.value(1).contains(QLatin1String("broken")))
                       return kyextest::EmulatorReply::code(500);
                   QImage image(32, 18, QImage::Format_RGB32);
                   image.fill(Qt::darkCyan);
                   QByteArray png;
                   QBuffer buffer(&png);
                   buffer.open(QIODevice::WriteOnly);
                   image.save(&buffer, "png");
                   return kyextest::EmulatorReply::raw(png, "image/png");
               });
    return server;
}

void PictureFixture::SetUp()
{
    GenerationFixture::SetUp();
    // setPictureConfig() sets its keys in this same list, which starts each test with one empty
    // object.
    kvivaror::control::setListData(61209, QJsonArray{QJsonObject{}});
}

void PictureFixture::TearDown()
{
    // The application was given a bare pointer to the window, so it is cleared before the window
    // is destroyed. The window itself goes last, after the base class has torn down its own
    // objects.
    kxApp->setCurrentMainWindow(nullptr);
    GenerationFixture::TearDown();
    window.reset();
}

void PictureFixture::showMainWindow()
{
    window = std::make_unique<KxMainWindow>();
    // The window shows the deck: the intentions' toasts go to that window.
    if (presentation)
        window->getMdiArea()->addDocument(KYexHostControl::documentOf(presentation.get()).get());
    // The picture pages live in the window's task pane.
    window->show();
    window->taskpaneContainer()->SetVisible(1);
    kxApp->setCurrentMainWindow(window.get());
    // Toasts of earlier tests are dropped, so lastToast() reports only what is shown from here on.
    klitewidgets::clearToasts();
}

QString PictureFixture::lastToast() const
{
    const auto toasts = klitewidgets::shownToasts();
    // The entry of a toast may be null, so an empty text stands for no toast as well as for a last
    // one that is gone.
    return toasts.isEmpty() || !toasts.last() ? QString() : toasts.last()->shownText();
}

void PictureFixture::hideToasts()
{
    for (const auto &toast : klitewidgets::shownToasts()) {
        if (toast)
            toast->hide();
    }
}

QJsonArray PictureFixture::simpleDeck()
{
    return QJsonArray{gentest::slideJson("Ocean life", "Whales\rCorals"), gentest::slideJson("Forests", "Pines")};
}

QJsonArray PictureFixture::deckWithShape(double width, double height)
{
    QJsonArray slides = simpleDeck();
    QJsonObject first = slides[0].toObject();
    QJsonArray shapes = first["shapes"].toArray();
    shapes.append(QJsonObject{{"id", 9}, {"kind", 1}, {"left", 60}, {"top", 60}, {"width", width}, {"height", height}});
    // Qt's JSON values are copies. The shapes have to go back into the slide and the slide back
    // into the array, or the added shape would be lost.
    first["shapes"] = shapes;
    slides[0] = first;
    return slides;
}

void PictureFixture::call(const QString &method, const QVariantMap &params, const QString &bubbleId)
{
    QVariantMap message{{"function_code", "yex_ai_generate_img_intention"}, {"method", method}, {"bubble_id", bubbleId}};
    // Empty params leave the key out of the message entirely instead of sending an empty map.
    if (!params.isEmpty())
        message.insert("params", params);
    send(message);
}

QList<QVariantMap> PictureFixture::pageMessages(const QString &method) const
{
    QList<QVariantMap> out;
    for (const QVariantMap &m : panel.replies) {
        if (m.value("method").toString() == method)
            out.append(m);
    }
    return out;
}

bool PictureFixture::waitForPage(const QString &method, int count)
{
    // The count is a minimum, and messages from before the call count too. To wait for a second
    // message, a test asks for 2 or clears the replies first.
    return kyextest::waitFor([&] { return pageMessages(method).size() >= count; });
}

KGenerateImgIntention *PictureFixture::intention() const
{
    // Null when no intention is current and also when the current one is of another kind.
    return qobject_cast<KGenerateImgIntention *>(current());
}

void PictureFixture::setPictureConfig(const QString &key, const QJsonValue &value)
{
    kvivaror::control::setListItem(61209, key, kvivaror::control::valueFromJson(value));
}

QVariantMap PictureFixture::generateParams(const QString &prompt, int number, const QVariantList &style)
{
    return {{"prompt", prompt}, {"number", number}, {"style", style}, {"ratioType", "16:9"},
            {"entry", "panel"}, {"actionId", "A1"}, {"trackId", "T1"}};
}

} // namespace pictest
