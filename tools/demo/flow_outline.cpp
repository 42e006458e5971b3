// "outline": the outline page changes slide types. The deck's design has the
// host's usual layouts. Slide 2 becomes a "text" slide (its design's title-only
// layout "仅标题"), slide 3 a "section" slide (every shape but its title goes),
// and slide 1 a "section" slide while the host refuses to delete its shapes, so
// the page's change falls back to the section layout "节标题". The layouts,
// the undo steps and pictures of the changed slides are shown.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "generation/koutlinecontroller.h"

#include "mralite/kjsapiutil.h"
#include "yexcore/kyexhostcontrol.h"

#include <QJsonArray>

namespace {
// The slides of the demo deck on a design with the host's usual layouts.
QJsonObject outlineDeck(const QJsonObject &deck)
{
    auto layout = [](const char *name, int type) { return QJsonObject{{"name", QString::fromUtf8(name)}, {"type", type}}; };
    // Works on a copy of the snapshot, so the caller's object stays as it was. Inserting under an
    // existing key replaces its value: the single master built here takes the place of whatever
    // masters the snapshot had, while its other entries, slides included, are carried over.
    QJsonObject copy = deck;
    copy.insert(QStringLiteral("name"), QStringLiteral("outline.pptx"));
    copy.insert(QStringLiteral("masters"),
                QJsonArray{QJsonObject{{"name", "Office Theme"},
                                       {"layouts", QJsonArray{layout("标题幻灯片", 1), layout("标题和内容", 2),
                                                              layout("节标题", 33), layout("两栏内容", 3),
                                                              layout("仅标题", 11), layout("空白", 12)}}}});
    return copy;
}

// Returns the text of the first shape whose "placeholder" value is 1 or 3, the two values this
// flow counts as a title. A shape without that entry reads as 0 and is passed over; a slide with
// no title gives an empty string.
QString titleOf(const QJsonObject &slide)
{
    for (const QJsonValue &v : slide.value(QStringLiteral("shapes")).toArray()) {
        const int kind = v.toObject().value(QStringLiteral("placeholder")).toInt();
        if (kind == 1 || kind == 3)
            return demoShapeText(v.toObject());
    }
    return QString();
}

// "layout, N shapes, title at (left, top) size w x h".
QString describe(const QJsonObject &slide)
{
    const QJsonArray shapes = slide.value(QStringLiteral("shapes")).toArray();
    QString title;
    // The loop runs to the end without a break, so with two title placeholders the last one is
    // described, whereas titleOf takes the first. With none, the title part stays empty and the
    // line ends after the shape count.
    for (const QJsonValue &v : shapes) {
        const QJsonObject o = v.toObject();
        const int kind = o.value(QStringLiteral("placeholder")).toInt();
        if (kind == 1 || kind == 3)
            title = QStringLiteral(", title at %1, %2 in %3 x %4 pt")
                        .arg(o.value(QStringLiteral("left")).toDouble())
                        .arg(o.value(QStringLiteral("top")).toDouble())
                        .arg(o.value(QStringLiteral("width")).toDouble())
                        .arg(o.value(QStringLiteral("height")).toDouble());
    }
    return QStringLiteral("layout \"%1\", %2 shape(s)%3")
        .arg(slide.value(QStringLiteral("layout")).toString())
        .arg(shapes.size())
        .arg(title);
}

int runOutline(DemoHost &host, const QStringList &)
{
    const QString folder = demoOutputFolder(QStringLiteral("outline"));
    if (folder.isEmpty())
        return 1;
    // The flow edits a second presentation built from a snapshot, so the host's own deck is not
    // the one changed.
    const KComPtr<IKPresentation> deck = KYexHostControl::openPresentation(outlineDeck(demoSnapshot(host.presentation())));
    if (!deck) {
        DemoHost::print(QStringLiteral("host: the outline deck could not be opened"));
        return 1;
    }
    // Remembered before the outline deck is made active, because the end of the flow has to put it
    // back.
    const KComPtr<IKPresentation> previous = KYexHostControl::activePresentation();
    KYexHostControl::setActivePresentation(deck.get());
    const KComPtr<IKDocument> document = KYexHostControl::documentOf(deck.get());
    KOutlineController outline(document.get());

    // Must be taken before the first change: it is the side that writeChangedSlides compares with
    // the final snapshot.
    const QJsonObject before = demoSnapshot(deck.get());
    printDemoSlides(QStringLiteral("the deck before"), before);
    KYexHostControl::clearCalls();
    int failures = 0;
    // Runs one change and reports it. The number counts from 1, so slide 2 is read at index 1. The
    // snapshot is taken anew on each call, which gives the slide's id, title and shapes as earlier
    // changes left them.
    const auto change = [&](int number, const char *type, bool refuseDeletes) {
        const QJsonObject slide = demoSnapshot(deck.get()).value(QStringLiteral("slides")).toArray().at(number - 1).toObject();
        const QString title = titleOf(slide);
        DemoHost::print(QStringLiteral("page: makes slide %1 (\"%2\") a %3 slide").arg(number).arg(title, QLatin1String(type)));
        if (DemoHost::logging())
            DemoHost::print(QStringLiteral("page: changeSlideType slide %1 (\"%2\") to \"%3\"").arg(number).arg(title, QLatin1String(type)));
        DemoHost::print(QStringLiteral("host: slide %1 before: %2").arg(number).arg(describe(slide)));
        if (refuseDeletes) {
            DemoHost::print(QStringLiteral("host: the shapes of slide %1 cannot be deleted now (the host refuses each delete)").arg(number));
            // The failure is set up just before the call and cleared right after it, so it affects
            // this change alone and not the calls that follow.
            KYexHostControl::failCall(QStringLiteral("IKShape::deleteShape"), E_FAIL);
        }
        KJSVariant ret;
        // The page names the slide by the id from the snapshot, not by its position, and sends the
        // current title text along with the wanted type.
        const HRESULT hr = outline.callJsApi(QStringLiteral("changeSlideType"),
                                             {{QStringLiteral("slideId"), slide.value(QStringLiteral("id")).toInt()},
                                              {QStringLiteral("destSlideType"), QLatin1String(type)},
                                              {QStringLiteral("titleShapeText"), title}},
                                             ret);
        KYexHostControl::clearFailures();
        const QJsonObject now = demoSnapshot(deck.get()).value(QStringLiteral("slides")).toArray().at(number - 1).toObject();
        // With logging on, a failed result is shown as eight hexadecimal digits: E_FAIL appears as
        // 0x80004005. The unsigned cast keeps the sign out of the number.
        DemoHost::print(QStringLiteral("host: slide %1 after (%2): %3")
                            .arg(number)
                            .arg(SUCCEEDED(hr) ? QStringLiteral("done")
                                 : DemoHost::logging() ? QStringLiteral("failed, 0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0'))
                                                       : QStringLiteral("failed"))
                            .arg(describe(now)));
        // A failed change is counted but does not stop the flow, so the remaining slides are still
        // tried and shown.
        failures += FAILED(hr) ? 1 : 0;
    };
    change(2, "text", false);
    change(3, "section", false);
    change(1, "section", true);

    QStringList steps;
    for (const QString &step : KYexHostControl::undoStack(deck.get()))
        steps << demoUndoTitle(step);
    DemoHost::print(QStringLiteral("undo steps: %1").arg(steps.join(QStringLiteral(" | "))));
    const QJsonObject after = demoSnapshot(deck.get());
    printDemoSlides(QStringLiteral("the deck after the changes"), after);
    const int pictures = writeChangedSlides(deck.get(), before, after, folder, QStringLiteral("outline"));
    DemoHost::print(QStringLiteral("host: %1 pictures of changed slides in %2").arg(pictures).arg(folder));
    // The earlier presentation becomes active again before the deck is closed, so the host is not
    // left with a closed one as its active presentation.
    KYexHostControl::setActivePresentation(previous.get());
    KYexHostControl::closePresentation(deck.get());
    // Success needs all three changes to succeed and exactly three pictures, one for each changed
    // slide. A change that reports success but leaves its slide as it was gives fewer pictures and
    // so exit code 1.
    return failures == 0 && pictures == 3 ? 0 : 1;
}

const DemoFlowRegistrar s_outline{{QStringLiteral("outline"), QString(),
                                   QStringLiteral("the outline page's slide types: a \"text\" slide on its design's "
                                                  "title-only layout, two \"section\" slides, one by the section layout"),
                                   runOutline}};
} // namespace
