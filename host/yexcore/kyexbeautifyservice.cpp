// The beautify service stand-in, the window's pane and a shape's slide.
#include "yexcore/kyexbeautifyapi.h"
#include "yexcore/kyexbeautifycontrol.h"
#include "yexcore/kyexbeautifyservice_p.h"
#include "yexcore/kyexmodel_p.h"

#include "vrx/kstandinreset.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QRectF>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

using namespace yexcore;

namespace {

// The service keeps its work as a queue of small steps and runs one per timer turn, so a caller
// gets its bool answer before the first report arrives. Each call is first recorded in a shared
// state together with its receiver and method; unscripted, it then queues reports and a deck edit.
// An edit takes the active presentation as JSON, changes that copy through the helper functions
// and puts it back inside one undo step. The control functions read and set the same shared state,
// and also reach the live service objects through it.
class KYexBeautifyServiceObj;

struct BeautifyState
{
    QVector<kyexbeautify::control::Call> calls;
    int mask = 63;
    bool available = true;
    int created = 0;
    bool scripted = false;
    QHash<QString, bool> results;
    // Raw pointers in order of creation, not owned: each service adds itself in its constructor
    // and removes itself in its destructor. The last entry is therefore the newest live service,
    // which control::fire relies on.
    QVector<KYexBeautifyServiceObj *> live;
    QVector<int> templateStates{CallStateStart, CallStateProposal};
};

BeautifyState &bstate()
{
    static BeautifyState s;
    // A function-local static runs its initialiser once, so the reset hook is added on first use
    // of the state and not again on later calls.
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { kyexbeautify::control::reset(); });
        return true;
    }();
    Q_UNUSED(hooked)
    return s;
}

// The alternatives the service offers: a colour palette and a font each.
struct Alternative
{
    // All three members point at string literals, so an Alternative can be copied and have its
    // pointers swapped for those of a Palette without any ownership to care for.
    const char *accent;
    const char *text;
    const char *font;
};
const Alternative kAlternatives[] = {
    {"#1F4E79", "#1F2A44", "DejaVu Serif"},
    {"#C0504D", "#5A1E1B", "DejaVu Sans Mono"},
    {"#2E7D32", "#1B3D1F", "DejaVu Sans"},
};
// Must equal the number of rows in kAlternatives: it bounds the index in switchAction, wraps it in
// triggerAction and drives the loop in images().
constexpr int kAlternativeCount = 3;

// The palettes the service has for a colour a description names (its accent
// and text colours), in the order a description naming several is read.
struct Palette
{
    const char *names;
    const char *accent;
    const char *text;
};
const Palette kPalettes[] = {
    {"red", "#C0504D", "#5A1E1B"},      {"orange", "#B35A00", "#5C2A04"}, {"yellow", "#8A6D00", "#4D3A02"},
    {"green", "#2E7D32", "#1B3D1F"},    {"blue", "#1F4E79", "#1F2A44"},   {"purple violet", "#6A3D9A", "#2D1A42"},
    {"pink", "#B03A68", "#5A1F35"},     {"grey gray", "#5F6B73", "#262B2F"},
};

// Visits depth first: fn sees a group before its members, and the members are read after fn has
// run, so a change fn makes to them is kept. QJsonArray and QJsonObject are values, so each
// changed copy has to be written back into its parent; without the insert and the replace the
// edits would be lost.
void eachShape(QJsonArray &shapes, const std::function<void(QJsonObject &)> &fn)
{
    for (int i = 0; i < shapes.size(); ++i) {
        QJsonObject shape = shapes.at(i).toObject();
        fn(shape);
        if (shape.contains(QStringLiteral("shapes"))) {
            QJsonArray members = shape.value(QStringLiteral("shapes")).toArray();
            eachShape(members, fn);
            shape.insert(QStringLiteral("shapes"), members);
        }
        shapes.replace(i, shape);
    }
}

// onlySlide counts from 1, and 0 means every slide. With 2, the loop passes over index 0 and edits
// index 1; a number beyond the last slide changes no shape.
void eachSlideShape(QJsonObject &deck, const std::function<void(QJsonObject &)> &fn, int onlySlide = 0)
{
    QJsonArray slides = deck.value(QStringLiteral("slides")).toArray();
    for (int i = 0; i < slides.size(); ++i) {
        if (onlySlide && i + 1 != onlySlide)
            continue;
        QJsonObject slide = slides.at(i).toObject();
        QJsonArray shapes = slide.value(QStringLiteral("shapes")).toArray();
        eachShape(shapes, fn);
        slide.insert(QStringLiteral("shapes"), shapes);
        slides.replace(i, slide);
    }
    deck.insert(QStringLiteral("slides"), slides);
}

bool isTitle(const QJsonObject &shape)
{
    const int ph = shape.value(QStringLiteral("placeholder")).toInt();
    return ph == kPhTitle || ph == kPhCenterTitle;
}

void setFont(QJsonObject &shape, const QString &key, const QJsonValue &value)
{
    QJsonObject font = shape.value(QStringLiteral("font")).toObject();
    font.insert(key, value);
    shape.insert(QStringLiteral("font"), font);
}

// Titles get the accent fill even when they had none before, while other shapes keep their filled
// or unfilled look. With accent #1F4E79, a filled box turns #1F4E79 with white text and an
// unfilled box just gets text in #1F2A44.
void recolour(QJsonObject &deck, const Alternative &alt, int onlySlide = 0)
{
    eachSlideShape(
        deck,
        [&](QJsonObject &shape) {
            if (isTitle(shape)) {
                shape.insert(QStringLiteral("fill"), QLatin1String(alt.accent));
                setFont(shape, QStringLiteral("color"), QStringLiteral("#FFFFFF"));
                return;
            }
            // Text on the accent fill is light, as on the title band; other text takes the palette's.
            const bool filled = shape.contains(QStringLiteral("fill"));
            // The test uses the state read before this insert; inserting a fill unconditionally
            // would turn plain text boxes into coloured blocks.
            if (filled)
                shape.insert(QStringLiteral("fill"), QLatin1String(alt.accent));
            setFont(shape, QStringLiteral("color"), filled ? QStringLiteral("#FFFFFF") : QLatin1String(alt.text));
        },
        onlySlide);
    // The theme belongs to the deck and not to a slide, so accent1 is set whether or not onlySlide
    // limits the shapes.
    QJsonObject theme = deck.value(QStringLiteral("theme")).toObject();
    QJsonObject colors = theme.value(QStringLiteral("colors")).toObject();
    colors.insert(QStringLiteral("accent1"), QLatin1String(alt.accent));
    theme.insert(QStringLiteral("colors"), colors);
    deck.insert(QStringLiteral("theme"), theme);
}

void refont(QJsonObject &deck, const QString &family)
{
    eachSlideShape(deck, [&](QJsonObject &shape) { setFont(shape, QStringLiteral("family"), family); });
}

// The font family that a font description names ("SimHei", "Arial"), as
// the service's font library knows it; empty for a description of a style
// ("elegant serif", "technical monospace").
QString namedFamily(const QVariantMap &params)
{
    const QString font = params.value(QStringLiteral("changefont")).toStringList().join(QLatin1Char(' ')).simplified();
    // More than 40 characters is taken as a description in words rather than a family name.
    if (font.isEmpty() || font.size() > 40)
        return QString();
    static const char *const styleWords[] = {"serif", "sans", "mono", "elegant", "modern", "clean", "technical",
                                             "classic", "bold", "playful", "formal", "round", "handwrit", "style",
                                             "font", "simple", "business", "light", "heavy", "script"};
    // Style words are matched anywhere in the lower-cased text, but the name is returned in its
    // original case: "SimHei" contains none of them and comes back as it is, while "Elegant Serif"
    // gives an empty string and leaves the choice to the alternative's own font.
    const QString lower = font.toLower();
    for (const char *word : styleWords) {
        if (lower.contains(QLatin1String(word)))
            return QString();
    }
    return font;
}

QRectF frameOf(const QJsonObject &shape)
{
    return QRectF(shape.value(QStringLiteral("left")).toDouble(), shape.value(QStringLiteral("top")).toDouble(),
                  shape.value(QStringLiteral("width")).toDouble(), shape.value(QStringLiteral("height")).toDouble());
}

// Takes the shapes of the ids out of the list (members of groups too; a
// group left empty goes as well), gathering their texts and boxes.
void takeShapes(QJsonArray &shapes, const QList<qint64> &ids, QStringList &texts, QRectF &box)
{
    QJsonArray kept;
    for (const QJsonValue &v : shapes) {
        QJsonObject shape = v.toObject();
        // A chosen shape is dropped whole. If it is a group, its own text and frame are gathered
        // and its members are not looked at separately.
        if (ids.contains(shape.value(QStringLiteral("id")).toVariant().toLongLong())) {
            texts.append(shape.value(QStringLiteral("text")).toString());
            // The box grows to enclose each frame taken: a box at 10,10 sized 100x20 and one at
            // 10,40 of the same size give 10,10 sized 100x50. The reference parameters carry this
            // running result through the recursion into groups.
            box = box.isNull() ? frameOf(shape) : box.united(frameOf(shape));
            continue;
        }
        if (shape.contains(QStringLiteral("shapes"))) {
            QJsonArray members = shape.value(QStringLiteral("shapes")).toArray();
            takeShapes(members, ids, texts, box);
            if (members.isEmpty())
                continue;
            shape.insert(QStringLiteral("shapes"), members);
        }
        kept.append(shape);
    }
    shapes = kept;
}

// The selected boxes of the parameters become one SmartArt shape; its
// nodes are the items of the answer ("smartart_items"), else the lines of
// the boxes.
void toSmartArt(QJsonObject &deck, const QVariantMap &params, const Alternative &alt)
{
    // This is compared with the slide's "id" value, not with its position in the deck.
    const qint64 slideId = params.value(QStringLiteral("SelectSlideID")).toLongLong();
    QList<qint64> ids;
    const QVariant idList = params.value(QStringLiteral("SelectShapeIDs"));
    // A list of numbers of any registered list type.
    for (const QVariant &id : idList.value<QVariantList>())
        ids.append(id.toLongLong());
    QJsonArray slides = deck.value(QStringLiteral("slides")).toArray();
    for (int i = 0; i < slides.size(); ++i) {
        QJsonObject slide = slides.at(i).toObject();
        if (slide.value(QStringLiteral("id")).toVariant().toLongLong() != slideId)
            continue;
        QJsonArray shapes = slide.value(QStringLiteral("shapes")).toArray();
        QStringList texts;
        QRectF box;
        takeShapes(shapes, ids, texts, box);
        // Nothing selected was found on the slide. The deck is first written to further down, so
        // returning here leaves it as it was. A selected shape without text still counts, as it
        // adds an empty string to the list.
        if (texts.isEmpty())
            return;
        QJsonArray nodes;
        for (const QVariant &item : params.value(QStringLiteral("smartart_items")).toList()) {
            const QVariantMap node = item.toMap();
            nodes.append(QJsonObject{{QStringLiteral("text"), node.value(QStringLiteral("text")).toString()},
                                     {QStringLiteral("level"), node.value(QStringLiteral("level")).toInt()}});
        }
        // Without items from the answer, each non-empty line becomes a node at level 0. Boxes
        // holding "A\rB" and "C" join to "A\rB\rC" and give three nodes; blank lines are skipped.
        if (nodes.isEmpty()) {
            for (const QString &line : texts.join(QLatin1Char('\r')).split(QLatin1Char('\r'), Qt::SkipEmptyParts))
                nodes.append(QJsonObject{{QStringLiteral("text"), line}, {QStringLiteral("level"), 0}});
        }
        // The diagram takes over the first selected id and the area that enclosed all the removed
        // boxes. The id list can't be empty here, because a shape is gathered only when its id is
        // in it.
        shapes.append(QJsonObject{{QStringLiteral("id"), double(ids.value(0))},
                                  {QStringLiteral("name"), QStringLiteral("SmartArt")},
                                  {QStringLiteral("kind"), int(kShapeSmartArt)},
                                  {QStringLiteral("left"), box.left()},
                                  {QStringLiteral("top"), box.top()},
                                  {QStringLiteral("width"), box.width()},
                                  {QStringLiteral("height"), box.height()},
                                  {QStringLiteral("fill"), QLatin1String(alt.accent)},
                                  {QStringLiteral("font"), QJsonObject{{QStringLiteral("color"), QStringLiteral("#FFFFFF")}}},
                                  {QStringLiteral("smartart"), QJsonObject{{QStringLiteral("nodes"), nodes}}}});
        slide.insert(QStringLiteral("shapes"), shapes);
        slides.replace(i, slide);
        deck.insert(QStringLiteral("slides"), slides);
        return;
    }
}

// The current slide gets a title band and the alternative's colours.
void redesignSlide(QJsonObject &deck, int slideIndex, const Alternative &alt)
{
    const double width = deck.value(QStringLiteral("slide_size")).toObject().value(QStringLiteral("width")).toDouble(960);
    eachSlideShape(
        deck,
        [&](QJsonObject &shape) {
            if (!isTitle(shape))
                return;
            shape.insert(QStringLiteral("left"), 0);
            shape.insert(QStringLiteral("top"), 0);
            shape.insert(QStringLiteral("width"), width);
        },
        slideIndex);
    recolour(deck, alt, slideIndex);
}

// The first alternative follows the descriptions: a red, orange or green
// colour, a monospace font.
int alternativeFor(const QVariantMap &params)
{
    const QString colour = params.value(QStringLiteral("color")).toStringList().join(QLatin1Char(' ')).toLower();
    const QString font = params.value(QStringLiteral("changefont")).toStringList().join(QLatin1Char(' ')).toLower();
    if (colour.contains(QLatin1String("red")) || colour.contains(QLatin1String("orange")) || font.contains(QLatin1String("mono")))
        return 1;
    if (colour.contains(QLatin1String("green")))
        return 2;
    return 0;
}

// The palette of the colour the description names; null when it names none.
const Palette *paletteFor(const QVariantMap &params)
{
    const QString colour = params.value(QStringLiteral("color")).toStringList().join(QLatin1Char(' ')).toLower();
    // The order of the table decides, not the order in the text: "blue with red accents" gives the
    // red palette, since that row comes first. The word boundaries make a name count only as a
    // whole word, so "bluish" does not select blue. A row such as "purple violet" lists several
    // names for one palette.
    for (const Palette &palette : kPalettes) {
        for (const QString &name : QString::fromLatin1(palette.names).split(QLatin1Char(' '))) {
            if (colour.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(name))))
                return &palette;
        }
    }
    return nullptr;
}

// The colours of an alternative: the first shown (the one the description
// gives) takes the palette of the colour it names.
Alternative alternativeColours(int index, const QVariantMap &params)
{
    Alternative alt = kAlternatives[index];
    const Palette *palette = index == alternativeFor(params) ? paletteFor(params) : nullptr;
    if (palette) {
        alt.accent = palette->accent;
        alt.text = palette->text;
    }
    return alt;
}

// The function code of a font download ("lists" of font records).
constexpr int kFontDownloadCode = 64;

class KYexBeautifyServiceObj : public IKBeautifyService
{
public:
    KYexBeautifyServiceObj() : m_context(new QObject) { bstate().live.append(this); }
    ~KYexBeautifyServiceObj() override { bstate().live.removeAll(this); }

    bool execAction(QObject *receiver, const QString &method, const QVariantMap &params) override
    {
        // Has to come before the work is started: it stores the receiver and method that runAction
        // chooses its path by and that report() sends to.
        remember(QStringLiteral("execAction"), receiver, method, params);
        const QVariant code = params.value(QStringLiteral("function_code"));
        // The code may arrive as the registered enum or as a plain number. It is kept as an int
        // because the font download code 64 has no enumerator.
        m_code = code.userType() == qMetaTypeId<AiBeatifyIntentionCode>() ? int(code.value<AiBeatifyIntentionCode>())
                                                                         : code.toInt();
        m_params = params;
        m_alternative = alternativeFor(params);
        m_namedFamily = namedFamily(params);
        if (m_code == kFontDownloadCode) {
            // Font download: the fonts are taken as given and the method is
            // answered once with the success flag (setResult("fontDownload")).
            QPointer<QObject> target(receiver);
            const QByteArray name = method.toLatin1();
            // The flag is read now and captured, so a later setResult does not alter an answer
            // already on its way. This path runs in scripted mode as well.
            const bool ok = result(QStringLiteral("fontDownload"));
            // Using m_context as the timer's context cancels the answer if the service is deleted
            // first, and the QPointer covers a receiver that is deleted first. The name is
            // captured as a byte array so that its characters outlive this call.
            QTimer::singleShot(0, m_context.get(), [target, name, ok] {
                if (target)
                    QMetaObject::invokeMethod(target.data(), name.constData(), Qt::DirectConnection, Q_ARG(bool, ok));
            });
            return result(QStringLiteral("execAction"));
        }
        if (!bstate().scripted)
            runAction(true);
        // The scripted result is just the return value: unscripted, a result of false still leaves
        // the queued edit and reports to run.
        return result(QStringLiteral("execAction"));
    }
    bool stopAction(QObject *receiver, const QString &method, const QVariantMap &params) override
    {
        remember(QStringLiteral("stopAction"), receiver, method, params);
        // Drops the steps that have not run yet. A timer already started then finds the queue
        // empty and does nothing; an edit already made stays in the deck.
        m_steps.clear();
        return result(QStringLiteral("stopAction"));
    }
    bool switchAction(QObject *receiver, const QString &method, const QVariantMap &params) override
    {
        remember(QStringLiteral("switchAction"), receiver, method, params);
        if (!bstate().scripted) {
            const QString id = params.value(QStringLiteral("image_id")).toString();
            // Turns the picture id back into an index: the part after the last dash counts from 1,
            // so "alt-2" gives 1. An id without a number parses as 0 and is raised from -1 to 0.
            m_alternative = qBound(0, id.section(QLatin1Char('-'), -1).toInt() - 1, kAlternativeCount - 1);
            queue([this] { edit(QStringLiteral("IKBeautifyService::switchAction")); });
            queue([this, id] { report({{QStringLiteral("image_id"), id}}, CallStateSwitched); });
            pump();
        }
        return result(QStringLiteral("switchAction"));
    }
    bool triggerAction(QObject *receiver, const QString &method, const QVariantMap &params) override
    {
        remember(QStringLiteral("triggerAction"), receiver, method, params);
        if (!bstate().scripted) {
            // Steps to the next alternative, going from 2 back to 0, and runs the action again
            // with the parameters kept from the last execAction.
            m_alternative = (m_alternative + 1) % kAlternativeCount;
            runAction(true);
        }
        return result(QStringLiteral("triggerAction"));
    }
    bool changeImagesAction(QObject *receiver, const QString &method, const QVariantMap &params) override
    {
        remember(QStringLiteral("changeImagesAction"), receiver, method, params);
        if (!bstate().scripted) {
            // Moves the picture numbers on by one set, so after alt-1 to alt-3 come alt-4 to
            // alt-6. The run that follows offers pictures without editing the deck.
            m_batch += kAlternativeCount;
            runAction(false);
        }
        return result(QStringLiteral("changeImagesAction"));
    }
    bool discardAction(int code) override
    {
        record(QStringLiteral("discardAction"), code);
        m_steps.clear();
        return result(QStringLiteral("discardAction"));
    }
    void applyAction(int code) override { record(QStringLiteral("applyAction"), code); }
    void previewAction(int code) override { record(QStringLiteral("previewAction"), code); }
    void notifyDecision(int code, const QString &decision) override
    {
        record(QStringLiteral("notifyDecision"), code, decision);
    }

    // Unlike report(), this takes the method from the test and not from the last call, and passes
    // on whether Qt could invoke it. The connection is direct, so the receiver's method has
    // finished when fire returns.
    bool fire(const QString &method, const QVariantMap &params, int state)
    {
        if (!m_receiver)
            return false;
        if (method == QLatin1String("callback"))
            return QMetaObject::invokeMethod(m_receiver.data(), "callback", Qt::DirectConnection,
                                             Q_ARG(QVariantMap, params), Q_ARG(CallState, CallState(state)));
        return QMetaObject::invokeMethod(m_receiver.data(), method.toLatin1().constData(), Qt::DirectConnection,
                                         Q_ARG(QVariantMap, params));
    }

private:
    // Replaces the receiver and method too, so reports of steps still waiting go to whoever made
    // the latest call. record(), used for the calls without a receiver, leaves both alone.
    void remember(const QString &name, QObject *receiver, const QString &method, const QVariantMap &params)
    {
        kyexbeautify::control::Call call;
        call.name = name;
        call.method = method;
        call.params = params;
        call.code = params.value(QStringLiteral("function_code")).toInt();
        bstate().calls.append(call);
        m_receiver = receiver;
        m_method = method;
    }
    void record(const QString &name, int code, const QString &decision = QString())
    {
        kyexbeautify::control::Call call;
        call.name = name;
        call.code = code;
        call.decision = decision;
        bstate().calls.append(call);
    }
    // A name that was never set answers true.
    static bool result(const QString &name) { return bstate().results.value(name, true); }

    // Reports to the receiver: "callback" with a call state, any other method
    // with the panel reply map.
    void report(const QVariantMap &map, int state)
    {
        if (!m_receiver)
            return;
        if (m_method == QLatin1String("callback"))
            QMetaObject::invokeMethod(m_receiver.data(), "callback", Qt::DirectConnection, Q_ARG(QVariantMap, map),
                                      Q_ARG(CallState, CallState(state)));
        else
            QMetaObject::invokeMethod(m_receiver.data(), m_method.toLatin1().constData(), Qt::DirectConnection,
                                      Q_ARG(QVariantMap, map));
    }

    void queue(std::function<void()> step) { m_steps.push_back(std::move(step)); }
    // Runs the queued steps one turn of the event loop apart; nothing runs
    // once the service is gone.
    void pump()
    {
        QTimer::singleShot(0, m_context.get(), [this] {
            if (m_steps.empty())
                return;
            std::function<void()> step = std::move(m_steps.front());
            // The step is taken out of the queue before it runs, because it may call straight into
            // the receiver, which may call the service again and clear or refill the queue.
            m_steps.pop_front();
            // The receiver may even delete the service during the step. m_context dies with the
            // service, so this pointer turns null and the line after the step then leaves the
            // destroyed m_steps untouched.
            QPointer<QObject> alive(m_context.get());
            step();
            if (alive && !m_steps.empty())
                pump();
        });
    }

    // Gives the map that fits a scripted state: the batch flag for the start, one picture with its
    // id as the default for either kind of proposal, and an empty map for the rest.
    QVariantMap templateRunReport(int state) const
    {
        if (state == CallStateStart)
            return {{QStringLiteral("isTriggerBeautifyChangeBatch"), false}};
        if (state != CallStateProposal && state != CallStateDirectProposal)
            return {};
        const QVariantList one{images().first()};
        return {{QStringLiteral("images"), one},
                {QStringLiteral("defaultIdx"), one.first().toMap().value(QStringLiteral("id"))}};
    }

    QVariantList images() const
    {
        QVariantList list;
        for (int i = 1; i <= kAlternativeCount; ++i) {
            const QString id = QStringLiteral("alt-%1").arg(m_batch + i);
            list.append(QVariantMap{{QStringLiteral("id"), id},
                                    {QStringLiteral("src"), QStringLiteral("beautify://%1").arg(id)},
                                    {QStringLiteral("origin_meta_data"),
                                     QVariantMap{{QStringLiteral("accent"), QLatin1String(alternativeColours(i - 1, m_params).accent)}}}});
        }
        return list;
    }

    // Runs as a queued step, so it works on the presentation that is active at that moment, which
    // need not be the one active when the action was called. The argument is the call name handed
    // to beginEdit.
    void edit(const QString &call)
    {
        KYexApplicationObj *app = applicationObject();
        KYexPresentationObj *p = app ? app->activePresentation() : nullptr;
        if (!p)
            return;
        QJsonObject deck = p->toJson();
        const Alternative alt = alternativeColours(m_alternative, m_params);
        // The first alternative of a font change takes the family the
        // description names.
        const QString family = m_alternative == 0 && !m_namedFamily.isEmpty() ? m_namedFamily : QLatin1String(alt.font);
        switch (m_code) {
        case AiBeatifyColor: recolour(deck, alt); break;
        case AiBeatifyFont: refont(deck, family); break;
        case AiBeatifyTheme:
            recolour(deck, alt);
            refont(deck, QLatin1String(alt.font));
            break;
        case AiBeatifySmartArt:
            // Alternative 0 replaces the selected boxes with a diagram. The others build nothing
            // and just refill the SmartArt shapes already in the deck, on every slide.
            if (m_alternative == 0) {
                toSmartArt(deck, m_params, alt);
            } else {
                eachSlideShape(deck, [&](QJsonObject &shape) {
                    if (shape.value(QStringLiteral("kind")).toInt() == kShapeSmartArt)
                        shape.insert(QStringLiteral("fill"), QLatin1String(alt.accent));
                });
            }
            break;
        case AiBeatifySlide: {
            KYexWindowObj *window = p->firstWindow();
            // Without a window there is no current slide, and the first one is redesigned.
            redesignSlide(deck, window ? window->currentSlide : 1, alt);
            break;
        }
        // Leaves before beginEdit, so a code without a case here makes no undo step.
        default: return;
        }
        HRESULT hr = S_OK;
        // The changes so far are in the JSON copy. If the edit can't be begun, the copy is dropped
        // and the presentation stays as it was.
        if (p->beginEdit(call, QString::number(m_code), &hr)) {
            p->restore(deck);
            p->endEdit();
        }
    }

    // Clears what an earlier run left waiting and then queues one of three sequences: two panel
    // replies for an ordinary method, the scripted states for a template run, or start, progress
    // and proposal for a "callback". Nothing runs inside this call; pump() at the end of each path
    // starts the first step.
    void runAction(bool withEdit)
    {
        m_steps.clear();
        if (m_method != QLatin1String("callback")) {
            // Panel replies straight for the caller's panel.
            const QString bubbleId = m_params.value(QStringLiteral("bubble_id")).toString();
            queue([this, bubbleId] {
                report({{QStringLiteral("reply_status"), QStringLiteral("process")},
                        {QStringLiteral("reply_bubble"),
                         QVariantMap{{QStringLiteral("bubble_id"), bubbleId},
                                     {QStringLiteral("bubble_data"), QStringLiteral("Designing the slide...")}}}},
                       0);
            });
            if (withEdit)
                queue([this] { edit(QStringLiteral("IKBeautifyService::execAction")); });
            queue([this, bubbleId] {
                report({{QStringLiteral("reply_status"), QStringLiteral("finished")},
                        {QStringLiteral("enable_input"), true},
                        {QStringLiteral("reply_bubble"),
                         QVariantMap{{QStringLiteral("bubble_id"), bubbleId},
                                     {QStringLiteral("bubble_template"), QStringLiteral("templateText")},
                                     {QStringLiteral("bubble_data"), QStringLiteral("The slide has a new design.")}}}},
                       0);
            });
            pump();
            return;
        }
        if (m_params.value(QStringLiteral("m_third")).toBool()) {
            // A theme-template run over a generated deck: its scripted call
            // states and one proposal picture; the deck takes the template's
            // colours and font before the proposal is reported.
            for (int state : bstate().templateStates) {
                // The edit is tied to CallStateProposal alone. A list of states without it, such
                // as one with CallStateDirectProposal instead, reports its picture but leaves the
                // deck unedited.
                if (withEdit && state == CallStateProposal)
                    queue([this] { edit(QStringLiteral("IKBeautifyService::execAction")); });
                queue([this, state] { report(templateRunReport(state), state); });
            }
            pump();
            return;
        }
        queue([this] { report({{QStringLiteral("isTriggerBeautifyChangeBatch"), false}}, CallStateStart); });
        if (withEdit && m_code == AiBeatifyTheme) {
            KYexApplicationObj *app = applicationObject();
            KYexPresentationObj *p = app ? app->activePresentation() : nullptr;
            const int total = p ? p->slides.size() : 0;
            // Progress is reported for a theme alone, one step per slide, with the count taken
            // now. A theme over three slides queues the start, 1 of 3, 2 of 3, 3 of 3, the edit
            // and the proposal: six turns of the event loop.
            for (int i = 1; i <= total; ++i) {
                queue([this, i, total] {
                    report({{QStringLiteral("index"), i}, {QStringLiteral("total"), total}}, CallStateApplying);
                });
            }
        }
        if (withEdit)
            queue([this] { edit(QStringLiteral("IKBeautifyService::execAction")); });
        // Queued after the edit, so the receiver sees the changed deck when the proposal arrives.
        // The default picture is the alternative just applied: index 1 in the first batch gives
        // "alt-2".
        queue([this] {
            QVariantMap proposal{{QStringLiteral("images"), images()},
                                 {QStringLiteral("defaultIdx"), QStringLiteral("alt-%1").arg(m_batch + m_alternative + 1)},
                                 {QStringLiteral("subTexts"), QStringList{QStringLiteral("brighter"), QStringLiteral("calmer")}}};
            if (m_code == AiBeatifySmartArt) {
                const QString type = m_params.value(QStringLiteral("smartart_type")).toString();
                proposal.insert(QStringLiteral("TextToSmartArtTitle"),
                                QStringLiteral("The text has become a %1 diagram.")
                                    .arg(type.isEmpty() ? QStringLiteral("list") : type));
                proposal.insert(QStringLiteral("TextToSmartArtContent"), QStringLiteral("Pick another form below."));
            }
            report(proposal, CallStateProposal);
        });
        pump();
    }

    std::unique_ptr<QObject> m_context; // timers of the pending steps
    std::deque<std::function<void()>> m_steps;
    QPointer<QObject> m_receiver;
    QString m_method;
    QVariantMap m_params;
    int m_code = 0;
    int m_alternative = 0;
    QString m_namedFamily;
    // Offset added to the numbers in the picture ids. A new execAction does not set it back to 0.
    int m_batch = 0;
};

} // namespace

namespace kyexbeautify {

// Gives null when the service is switched off or there is no active presentation, and such
// attempts are not counted as created. The new object is entered in the live list by its
// constructor; nothing in this file deletes it.
IKBeautifyService *createService()
{
    BeautifyState &s = bstate();
    KYexApplicationObj *app = applicationObject();
    if (!s.available || !app || !app->activePresentation())
        return nullptr;
    ++s.created;
    return new KYexBeautifyServiceObj;
}

int mask()
{
    return bstate().mask;
}

bool isDiagramShape(drawing::AbstractShape *shape)
{
    return shape && shape->extra().value(QStringLiteral("diagram")).toBool();
}

namespace control {

QVector<Call> calls()
{
    return bstate().calls;
}

QStringList callNames()
{
    QStringList names;
    for (const Call &c : bstate().calls)
        names.append(c.name);
    return names;
}

void clearCalls()
{
    bstate().calls.clear();
}

void setMask(int mask)
{
    bstate().mask = mask;
}

void setServiceAvailable(bool available)
{
    bstate().available = available;
}

int servicesCreated()
{
    return bstate().created;
}

int liveServices()
{
    return bstate().live.size();
}

void setScripted(bool scripted)
{
    bstate().scripted = scripted;
}

void setResult(const QString &name, bool result)
{
    bstate().results.insert(name, result);
}

// Works in scripted and unscripted mode alike, and reaches the newest live service even if an
// older one was called last.
bool fire(const QString &method, const QVariantMap &params, int state)
{
    BeautifyState &s = bstate();
    if (s.live.isEmpty())
        return false;
    return s.live.last()->fire(method, params, state);
}

void setPaneType(IKPresentation *presentation, int type)
{
    // A null presentation, one of another class or one without a window is passed over silently.
    auto *p = dynamic_cast<KYexPresentationObj *>(presentation);
    if (KYexWindowObj *window = p ? p->firstWindow() : nullptr)
        window->paneType = type;
}

// The live list is left out on purpose of bookkeeping: services that still exist remove themselves
// when deleted, and liveServices() goes on counting them. Pane types set on windows are not
// touched either.
void reset()
{
    BeautifyState &s = bstate();
    s.calls.clear();
    s.mask = 63;
    s.available = true;
    s.created = 0;
    s.scripted = false;
    s.results.clear();
    s.templateStates = {CallStateStart, CallStateProposal};
}

void setTemplateRunStates(const QVector<int> &states)
{
    bstate().templateStates = states;
}

} // namespace control
} // namespace kyexbeautify

namespace yexcore {

HRESULT KYexWindowObj::getPaneType(int *type)
{
    KYEX_ENTER("IKViewPane::getPaneType");
    if (!type)
        return E_POINTER;
    *type = paneType;
    return S_OK;
}

HRESULT KYexShapeObj::getParentSlide(IKSlide **slide)
{
    KYEX_ENTER("IKShapeParent::getParentSlide");
    return giveOut<IKSlide>(m_slide, slide);
}

} // namespace yexcore
